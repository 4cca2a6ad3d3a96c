#pragma once

#include "engine/errorLogManager.h"
#include "engine/firingLogManager.h"

#include <QJsonObject>
#include <QObject>
#include <QString>
#include <QStringList>

#include <memory>
#include <mutex>

// The firing engine's one entry to its logs: the running firing's log, the
// stored firing logs, the error log manager it owns, and the offload archive
// sent to the cloud. Lives, with the error log manager, on the file-writing
// thread ("Logs Thread"): the firing reaches the start, rows and end only by
// queued signals and calls, whose queue keeps every row in order however
// long the disk takes. The remote commands' thread calls the archive directly.
//
// A failed log write is reported from here, queued to the pages: during a
// firing (from its log's start to its end) once per firing, with a line in
// the error log when that can be written; outside a firing a failed
// error-log write once, and again only after an error-log write succeeded.
class logsManager : public QObject
{
    Q_OBJECT

public:
    explicit logsManager(QObject* parent = nullptr);
    ~logsManager() override;

    // Owned for the life of the log manager; the safety checks append to it
    // and the cloud client reads it.
    errorLogManager* getErrorLogManager() const;

    // Appends a line about a failure the user has been told of already: if
    // the line cannot be written either, that is not told again. From any
    // thread.
    void updateErrorLogOfReport(const QString& message);

    // {"currentFiringLogTitle": the running firing's log title, or ""}.
    QJsonObject getData();
    // The same title alone.
    QString runningLogTitle();

    // Emits firingLogTitlesUpdated with the stored logs and returns
    // {"firingLogs": their file names joined by ";"}.
    QJsonObject getFiringLogTitles();

    // Builds tempOffloadLogs/{date-time}_Tovik_Logs.tar of the error, general
    // and firing logs. True with its absolute path in archivePath, else false
    // with the reason in error.
    bool zipOffloadLogs(QString& archivePath, QString& error);
    // Copies the logs into subDir and lists the copies' absolute paths.
    bool copyOffloadLogsToTempDir(const QString& subDir, QStringList& copies, QString& error);
    // Removes a folder with everything in it; a missing folder counts as removed.
    bool removeDir(const QString& path) const;

public slots:
    void initializeFiringLog(const QJsonObject& data);
    void updateFiringLog(const QJsonObject& data);
    void finalizeFiringLog(const QJsonObject& data);
    void renameFiringLog(const QString& newSchedule);

    // index is a row of the firing-log list, or -1 for every log. None of
    // these removes the running firing's log.
    void clearFiringLog(int index);
    void deleteFiringLog(const QString& title);
    void deleteAllLogs();
    void firingLogsUpdatedFromNetwork();
    void errorLogUpdatedFromNetwork();
    // message's lowest place marker takes the elapsed time as text.
    void updateErrorLog(const QString& message, int elapsedSeconds);

signals:
    void firingLogTitlesUpdated(QStringList titles);
    void firingLogListUpdated();
    void errorLogUpdated(QStringList lines);
    void errorLogUpdated();
    void clearErrorLog();
    // Relayed from the running firing's log after a rename, on the renaming
    // thread, with this manager's mutex held.
    void firingScheduleLogTitleGenerated(const QString& title);
    // A firing log has opened under this title.
    void firingLogOpened(const QString& title);
    // A log write of the running firing failed; at most once per firing.
    void firingLogWriteFailed(QString text);
    // An error-log write failed outside a firing; once until one succeeds.
    void errorLogWriteFailed(QString title, QString text);

private:
    void openFiringReport();
    void closeFiringReport();
    // A write of the firing's own log (text log or page) failed.
    void firingLogFailed(const QString& logTitle);
    void errorLogWritten(bool written);
    // True for the first failure of the running firing only.
    bool takeFiringReport();
    void setWritingLineOfReport(bool writing);
    void announceFiringLogs();
    // A row carries the log's own title: one queued while the title was on
    // its way to the firing data would lack it.
    QJsonObject withLogTitle(QJsonObject data) const;
    bool makeOffloadSubDir(QString& subDir, QString& error) const;
    bool writeContentFile(const QString& subDir, const QStringList& copies) const;
    bool archive(const QString& subDir, QString& archivePath) const;

    std::mutex mutex;  // not recursive; unlike QMutex, ThreadSanitizer sees its locking
    std::unique_ptr<firingLogManager> currentFiringLog;
    // A child, so that it moves to this manager's thread with it.
    errorLogManager* const errorLog;

    // The report's state, taken apart from mutex: the error-log line of a
    // report calls back into errorLogWritten.
    std::mutex reportMutex;
    bool firingOpen = false;
    bool firingReported = false;
    bool idleReported = false;
    bool writingLineOfReport = false;
};
