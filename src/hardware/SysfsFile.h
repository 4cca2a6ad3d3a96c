#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

// The one place that touches the board's GPIO, PWM and IIO sysfs files (the
// real-time clock's, which a page reads, are read by RealTimeClock in the
// storage library). Each call
// opens the file, reads or writes one value and closes it again. Paths are
// the board's ("/sys/class/gpio/export"); they are moved under the system
// root, so the board simulator's tree stands in for the real one.
//
// An object stands for one value file read over and over, as a converter's
// code is, a hundred times a reading: its path is moved under the system
// root once, and each read is one open, read and close with nothing
// allocated, so that each read still gets a fresh conversion.
class SysfsFile
{
public:
    explicit SysfsFile(const QString& path);

    // The whole number on the first line, up to a NUL and without the
    // blanks around it; nothing when the file cannot be opened or read
    // (*opened false) or the line holds no number.
    std::optional<int> readInt(bool* opened = nullptr) const;

    // Writes the text without a line end. The file is also truncated: real
    // sysfs ignores that, and it keeps a shorter value written over a longer
    // one right on the simulator's regular files.
    static bool write(const QString& path, const QString& text);

    // Appends the text without a line end (the export files). False when the
    // file cannot be opened (*opened false) or the write fails.
    static bool append(const QString& path, const QString& text, bool* opened = nullptr);

    // The first line without its line end; *ok false when the file cannot
    // be opened.
    static QString readLine(const QString& path, bool* ok = nullptr);

private:
    QByteArray localPath;
};
