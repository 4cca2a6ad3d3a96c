#pragma once

#include <QDateTime>
#include <QJsonObject>
#include <QObject>
#include <QString>
#include <QStringList>

#include <mutex>

// The system's error log: time-stamped lines held in memory and written to
// the error log file, the list no longer than the file's cap (see
// appendLine). It lives on the file-writing thread: an append from
// another thread (the firing's safety checks) is stamped at once and queued
// there, so the caller never waits for the disk and the lines keep their
// order. Copies may be taken from any thread.
class errorLogManager : public QObject
{
    Q_OBJECT

public:
    explicit errorLogManager(QObject* parent = nullptr);

    // Re-reads the lines from the file; emits nothing.
    void initializeErrorLog();

    // Appends "[yyyy-MMMM-dd hh:mm] " + message to the list and the file.
    void updateErrorLog(const QString& message);

    // {"errorLogs": the lines joined by ";"}.
    QJsonObject getErrorLog();

    // A copy of the current lines.
    QStringList getLines();

public slots:
    // Whether the file was cleared; the lines are re-read and announced
    // either way. Any thread may call it: the remote clear runs on the
    // remote commands' thread.
    bool clearErrorLog();

signals:
    void errorLogUpdated(QStringList lines);
    void errorLogUpdated();
    // After each write of the file (an appended line, a clear): whether it
    // succeeded. The line stays in the list either way.
    void fileWritten(bool written);

protected:
    // The moment that stamps an appended line; tests pin it.
    virtual QDateTime now() const;

private:
    void appendLine(const QString& line);
    void announce();

    QStringList lines;
    std::mutex mutex;  // not recursive; unlike QMutex, ThreadSanitizer sees its locking
    // Keeps the file's line order that of the list when an append from the
    // firing thread meets a clear from the backend thread. Taken before, and
    // never inside, mutex.
    std::mutex fileMutex;
};
