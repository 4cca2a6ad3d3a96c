#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QStringList>

// The file layer: every file the system keeps under the data root /usr/
// (apart from the configuration file) is read and written through it.
// Stateless; make one per call on any thread. A file that cannot be opened
// reads as the sentinel readError ("Read Error", or a one-line list of it);
// every write and delete is followed by the blocking "sync".
class fileIO : public QObject
{
    Q_OBJECT

public:
    static const QString readError;

    explicit fileIO(QObject* parent = nullptr);

    QStringList readFileList(const QString& dir) const;
    QStringList readFile(const QString& file) const;
    QString readFileAsString(const QString& file) const;
    QString readFileAsString(const QString& file, bool* ok) const;
    QByteArray readFileAsByteArray(const QString& file) const;
    QStringList readResource(const QString& path) const;
    QString readResourceAsString(const QString& path) const;
    QString readStylesheet(const QString& theme) const;

    // Writers return whether the file could be opened and written.
    bool writeFile(const QString& file, const QStringList& lines) const;
    bool appendToFile(const QString& file, const QString& line) const;
    bool writeFileAsString(const QString& file, const QString& text) const;
    bool writeSystemFile(const QString& absolutePath, const QStringList& lines) const;

    bool deleteFile(const QString& dir, const QString& name) const;
    void deleteSystemFile(const QString& absoluteDir, const QString& name) const;

    bool fileExists(const QString& file) const;
    bool dirExists(const QString& dir) const;
    void createDir(const QString& dir) const;

private:
    QString absolutePath(const QString& relative) const;
    static QStringList readLines(const QString& absolute);
    static QString readWhole(const QString& absolute, bool* ok);
    static bool writeLines(const QString& absolute, const QStringList& lines);
    static bool removeFile(const QString& absoluteDir, const QString& name);

    const QString prefix;
};
