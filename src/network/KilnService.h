#pragma once

#include "constants/NetworkConstants.h"
#include "network/dataMgr.h"

#include <QByteArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QObject>
#include <QString>
#include <QStringList>

#include <initializer_list>
#include <memory>
#include <mutex>
#include <string>

class configMgr;
class firingMgr;

// Carries out the cloud's remote commands. The socket.io channel calls one
// operation per command event on its command thread, one at a time; each ends
// with a status (an HTTP number) and a JSON reply, which the channel returns
// as the event's acknowledgement.
//
// Whatever the cloud sends is checked before anything is touched: titles by
// the one title check (through dataMgr), settings and thermocouple types
// against what the settings pages accept (SettingLimits), JSON types
// exactly; a refused title, schedule, setting or thermocouple type touches
// no file and stores nothing. Replies are built with the JSON classes; a
// reply that cannot be built is answered 502, never as an empty success.
//
// The engine host connects the signals (queued, but startFiring, which it
// runs on the caller's thread and answers whether the firing runs) and
// hands in the running firing's manager at each start and end.
class KilnService : public QObject
{
    Q_OBJECT

public:
    KilnService(dataMgr* data, configMgr* config, QObject* parent = nullptr);

    // The running firing's manager, or nullptr when it has ended; called by
    // the engine host before it releases the manager. Once this returns no
    // operation reads the old one any more.
    void setFiringManager(firingMgr* manager);

    // "get.firingLogs": the firing log's chart page as {"firingLog": text}.
    void getFiringLogs(const QString& uid, const QString& title, QByteArray& reply,
                       NetworkConstants::TStatusCode& status);
    // "delete.firingLogs": one firing log, or every one for an empty title;
    // never the running firing's log.
    void deleteFiringLogs(const QString& uid, const QString& title, QByteArray& reply,
                          NetworkConstants::TStatusCode& status);
    // "delete.errorLogs": the error log restarts through its manager.
    void deleteErrorLogs(const QString& uid, QByteArray& reply, NetworkConstants::TStatusCode& status);
    // "delete.schedules": the schedule file of the title.
    void deleteSchedule(const QString& uid, const QString& title, QByteArray& reply,
                        NetworkConstants::TStatusCode& status);
    // "post.schedules": writes the schedule of the body's schedule JSON.
    void createNewSchedule(const QByteArray& body, QByteArray& reply, NetworkConstants::TStatusCode& status);
    // "delete.diagnostics": sets the named diagnostics values to null.
    void deleteDiagnosticValues(const QByteArray& body, QByteArray& reply, NetworkConstants::TStatusCode& status);
    // "put.settings": merges the named settings, all or none; none while a
    // firing runs that changes one the firing reads every period.
    void putKilnSettings(const QByteArray& body, QByteArray& reply, NetworkConstants::TStatusCode& status);
    // "put.configurations": the thermocouple types, all or none; none that
    // changes one while a firing runs.
    void putKilnConfigurations(const QByteArray& body, QByteArray& reply, NetworkConstants::TStatusCode& status);
    // "get.offloadLogs": the log archive's bytes in archive; the reply names
    // its file type. Blocks until the archive is built.
    void getOffloadLogsZipBinaryData(const QString& uid, std::shared_ptr<const std::string>& archive,
                                     QByteArray& reply, NetworkConstants::TStatusCode& status);

    // Commands on the running firing.
    void skipScheduleStep(const QByteArray& body, QByteArray& reply, NetworkConstants::TStatusCode& status);
    void abortScheduleFiring(const QByteArray& body, QByteArray& reply, NetworkConstants::TStatusCode& status);
    // Starts the stored schedule; refused while a firing runs.
    void startScheduleFiring(const QByteArray& body, QByteArray& reply, NetworkConstants::TStatusCode& status);
    // Replaces a schedule file and has the running firing re-read it.
    void updateScheduleFiring(const QByteArray& body, QByteArray& reply, NetworkConstants::TStatusCode& status);

    // {"error": text, "errorCode": status}.
    static QByteArray generateErrorResponseJson(const QString& text, NetworkConstants::TStatusCode& status);
    // {"ok": "true" or "false"} with "error": text when text is not empty.
    static QByteArray generateOkStatusResponseJson(bool ok, const QString& text);

signals:
    void skipStep();
    void abortFiring();
    // Connected directly to the engine host's remote start, which answers
    // whether the firing runs when it returns; unconnected it answers false.
    bool startFiring(const QString& title);
    void firingScheduleUpdated(QString title);
    void settingsUpdated();
    void configurationUpdated();
    void errorLogUpdated();
    void firingLogsUpdated();

private:
    // One command's checks and outcome; every operation starts with 400.
    struct Outcome
    {
        NetworkConstants::TStatusCode status = NetworkConstants::statusBadRequest;
        QString error;
        // Sets the status and the text; false, so that a check can end
        // with it.
        bool fail(NetworkConstants::TStatusCode code, const QString& text);
        // The status of a file operation: 200, 400 for a refused title or
        // record, 404 with notFound, 502 with failed.
        bool settle(dataMgr::Result result, const QString& notFound, const QString& failed);
    };

    bool checkFieldUid(const QString& uid, Outcome& outcome);
    bool checkBodyUid(const QJsonObject& request, Outcome& outcome);
    static bool parseBody(const QByteArray& body, QJsonObject& request, Outcome& outcome);
    // The text of a member read as a title; a member of another type is
    // refused rather than read as an empty text.
    static bool textMember(const QJsonObject& object, const QString& key, QString& text, Outcome& outcome);
    // The status, and the success body or else the error reply.
    static void answer(const Outcome& outcome, const QByteArray& success, QByteArray& reply,
                       NetworkConstants::TStatusCode& status);

    static bool namesOf(const QJsonValue& value, QStringList& names);
    static bool checkSettings(const QJsonObject& request, Outcome& outcome);
    static bool checkTcTypes(const QJsonObject& request, Outcome& outcome);
    bool checkUnchangedWhileFiring(const QJsonObject& request, const QJsonObject& current, Outcome& outcome);
    QJsonObject currentTcTypes() const;
    static bool checkStep(const QJsonObject& request, const QJsonObject& firing, Outcome& outcome);
    // Whether the object has every key; else 400 with text.
    static bool hasMembers(const QJsonObject& object, std::initializer_list<QString> keys, const QString& text,
                           Outcome& outcome);
    bool readFiring(QJsonObject& firing, Outcome& outcome);
    bool checkStartable(const QString& title, Outcome& outcome);
    QByteArray startedFiringReply(const QString& title, Outcome& outcome);

    QByteArray firingLogReply(const QString& title, Outcome& outcome);
    bool removeFiringLogs(const QString& title, const QString& running, Outcome& outcome);
    bool readArchive(std::shared_ptr<const std::string>& archive, QString& fileType, Outcome& outcome);
    bool storeSchedule(const QJsonObject& schedule, QString& title, Outcome& outcome);
    QJsonObject storeTcTypes(const QJsonObject& request);
    QByteArray firingReply(Outcome& outcome);

    // A copy of the running firing's data; false while no firing runs.
    bool firingDataCopy(QJsonObject& data);
    bool inFiringMode();
    // The running firing's log title; empty while idle or before its log
    // has opened.
    QString runningLogTitle();

    dataMgr* const data;
    configMgr* const config;

    // Guards the manager only while its firing data is copied, so that the
    // engine host cannot release it under a reader. Never held across a
    // signal: the remote start sets the manager before it returns.
    std::mutex firingMutex;
    firingMgr* firingManager = nullptr;
};
