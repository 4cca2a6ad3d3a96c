#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>

// A file written piece by piece as it arrives (a download), so that it is
// never held whole in memory, and put in place only once it is whole and
// checked. The pieces go into the hidden temporary file that AtomicFile
// would use beside the target, so one cut short by a crash is cleared at
// the next start like an unfinished rewrite; a file destroyed before
// place() takes its temporary file with it.
class StreamedFile
{
public:
    explicit StreamedFile(const QString& path);
    ~StreamedFile();
    StreamedFile(const StreamedFile&) = delete;
    StreamedFile& operator=(const StreamedFile&) = delete;

    // Creates the temporary file; false when it cannot be made.
    bool open();
    bool write(const QByteArray& piece);
    // Flushes the bytes to disk, gives the mode and closes the file.
    bool finish(int mode);
    // The finished file takes the target's name, and the folder is flushed.
    bool place();

    QString path() const { return target; }

private:
    void discard();

    const QString target;
    QByteArray temporary;
    QFile file;
    bool placed = false;
};
