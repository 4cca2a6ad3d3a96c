#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QObject>
#include <QString>
#include <QStringList>

#include <atomic>

class logsManager;

// The cloud side's access to the controller's files: schedule files to and
// from the schedule JSON, schedule writes and deletes, the firing logs and
// the error log, for the REST client ("Network Thread") and the remote
// command service ("Command Thread"). It keeps no state besides the log
// manager, so it takes no lock: each operation is a few short file-layer
// calls, and every write goes through the file layer's atomic writer.
//
// Whatever the cloud names becomes a path or a line of a file, so it is
// checked before any file is touched: titles by PathUtils::isSafeTitle (no
// path character, control character or line break), step values by the
// schedule record's own checks of what the editors can store, and JSON
// types exactly: a number where the hold time's text belongs, or a boolean
// for a flag, is refused, never stored as an empty text or "No".
class dataMgr : public QObject
{
    Q_OBJECT

public:
    // How an operation that names a file ended, so that the remote command
    // service can tell the cloud whose fault it was:
    //   Done      the file was read, written or removed (200);
    //   Refused   the request itself is wrong: an unsafe title, or a record
    //             the schedule editors could not have saved. No file was
    //             touched (400);
    //   NotFound  there is no file of that title (404);
    //   Failed    the request was good but the file operation failed, for
    //             example on a full or read-only disk (502).
    enum class Result { Done, Refused, NotFound, Failed };
    Q_ENUM(Result)

    explicit dataMgr(QObject* parent = nullptr);

    // Not owned. Set before the cloud threads start; its error-log manager
    // does the remote clear, so that its lock and lines stay the one truth.
    void setLogs(logsManager* logs);
    logsManager* getLogs() const;

    // The schedule file names, with ".txt", in the file layer's order.
    QStringList getScheduleStringList() const;

    // The schedule JSON of the schedule of that title. A title is taken as it
    // is: "x.txt" names the schedule file "x.txt.txt", never "x.txt"; callers
    // holding a listed file name take its title with
    // PathUtils::titleOfListedFile first. A file that cannot be read (or an
    // unsafe title) gives
    // {"scheduleTitle": "Read Error", "steps": []}.
    QJsonObject getJsonSchedule(const QString& title) const;
    // The same in json, but false (json untouched) when the file cannot be
    // read: a schedule gone since it was listed is told apart in one read.
    bool readJsonSchedule(const QString& title, QJsonObject& json) const;

    // The schedule record of a schedule JSON. A refusal gives an empty list
    // and the reason in error (the caller passes it empty): a missing member,
    // a member of the wrong JSON type, an unsafe title, or a step value the
    // editors would not accept, or a "steps" array of no step or of more
    // than scheduleData::maxSteps.
    QStringList parseScheduleFromJson(const QJsonObject& json, QString& error) const;

    // Writes the record to its title's schedule file, replacing one of that
    // title, and then asks the REST client to post it back. Refused, with
    // nothing touched or posted, for a record the editors could not have
    // saved; Failed, with nothing posted, when the write failed.
    Result createNewSchedule(const QStringList& record);

    // Whether the schedule folder holds exactly title + ".txt"; false for an
    // unsafe title, without looking.
    bool scheduleExists(const QString& title) const;

    // Removes the schedule file of the title; the favourites stay as they are.
    Result deleteSchedule(const QString& title) const;

    // The firing log's chart page as the text fragment
    //   "firingLog" : "<the page on one line, as a JSON string body>"
    // for the service to paste into its reply. Empty unless Done.
    Result getFiringLog(const QString& title, QString& fragment) const;

    // Removes the firing log and its chart page; NotFound when neither exists,
    // Failed unless both went.
    Result clearFiringLog(const QString& title) const;
    // Every firing log but the one of runningTitle, the running firing's.
    Result clearAllFiringLogs(const QString& runningTitle) const;

    // {"firingLogs": [the firing-log file names, with ".txt"]}, indented.
    QByteArray getFiringLogList() const;

    // The error log's lines, as the error-log manager holds them (read from
    // the file when no log manager is set).
    QStringList getErrorLogLines() const;

    // Restarts the error log with its "Log cleared" line through the
    // error-log manager; Failed also when no log manager is set.
    Result clearErrorLog() const;

signals:
    // A schedule was written from the cloud; the REST client posts it back.
    void postSchedulesRequested(QString scheduleTitle);

private:
    static QJsonObject jsonOf(const QStringList& record);

    std::atomic<logsManager*> logs{nullptr};
};
