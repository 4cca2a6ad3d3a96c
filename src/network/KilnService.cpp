/*
 * Answers the cloud's remote commands against the kiln's stored data, its configuration and the
 * running firing. Each handler runs a chain of small checks joined by &&; each check records its
 * failure in an Outcome and returns false, so the first one to fail decides the status and the
 * error text. answer() then turns the Outcome into either the success bytes or an error JSON. The
 * running firing is reached only through firingManager, under firingMutex, as the host sets it.
 * Handlers read a copy of its data, and they skip, abort or re-schedule the firing by emitting
 * signals.
 */
#include "network/KilnService.h"

#include "constants/ConfigConstants.h"
#include "data/SectionValue.h"
#include "data/SettingLimits.h"
#include "data/configMgr.h"
#include "engine/firingData.h"
#include "engine/firingMgr.h"
#include "engine/logsManager.h"
#include "network/dataMgr.h"

#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonParseError>

using namespace NetworkConstants;

namespace {

// Member names of the request and reply JSON objects.
const QString uidKey = QStringLiteral("uid");
const QString scheduleKey = QStringLiteral("schedule");
const QString clearFieldsKey = QStringLiteral("clearFields");
const QString stepKey = QStringLiteral("step");
const QString errorKey = QStringLiteral("error");
const QString errorCodeKey = QStringLiteral("errorCode");
const QString okKey = QStringLiteral("ok");
const QString fileTypeKey = QStringLiteral("fileType");
const QString errorLogsKey = QStringLiteral("errorLogs");
const QString firingLogKey = QStringLiteral("firingLog");
const QString textSuffix = QStringLiteral(".txt");

// Error texts for the reply's error member; those holding %1 are filled by arg() with a key name
// or a step number.
const QString incorrectQuery = QStringLiteral("Incorrect query parameters");
// The query-string check and the body check send different mismatch texts.
const QString fieldUidMismatch = QStringLiteral("UID does not match");
const QString bodyUidMismatch = QStringLiteral("UID doesn't match");
const QString missingUid = QStringLiteral("Missing 'uid' query parameter");
const QString titleNotFound = QStringLiteral("Title does not exist");
const QString unsafeTitle = QStringLiteral("The title or schedule is not valid");
const QString firingLogUnreadable = QStringLiteral("Could not read the firing log");
const QString removeLogFailed = QStringLiteral("Error while removing log");
const QString removeAllLogsFailed = QStringLiteral("Error while removing all logs");
const QString runningLogRefused = QStringLiteral("The log of the running firing cannot be deleted");
const QString runningLogKept = QStringLiteral("Every firing log was deleted but the running firing's, which was kept");
const QString clearErrorLogFailed = QStringLiteral("Error while clearing error log file");
const QString noScheduleTitle = QStringLiteral("No 'scheduleTitle' parameter specified");
const QString removeScheduleFailed = QStringLiteral("Could not remove schedule");
const QString scheduleMissing = QStringLiteral("The schedule does not exist");
const QString missingUidOrSchedule = QStringLiteral("Request body doesn't contain either 'uid' or 'schedule' values");
const QString saveFailed = QStringLiteral("Unable to save the schedule");
const QString missingUidOrClearFields =
    QStringLiteral("Request body doesn't contain either 'uid' or 'clearFields' values");
const QString clearFieldsNotNames = QStringLiteral("The 'clearFields' value is not an array of names");
const QString clearDiagnosticsFailed = QStringLiteral("Error while clearing diagnostic value(s)");
const QString settingsMissingUid = QStringLiteral("Request should contain 'uid' and settings parameter name");
const QString invalidSettingName = QStringLiteral("Invalid setting parameter name '%1'");
const QString invalidValue = QStringLiteral("Invalid value of setting parameter '%1'");
const QString noSettings = QStringLiteral("No valid settings parameters were specified");
const QString configurationMissingUid = QStringLiteral("Request should contain 'uid' field");
const QString noTcTypes = QStringLiteral("No settings parameter name specified");
const QString readByFiring =
    QStringLiteral("The setting parameter '%1' cannot change while a firing runs; change it once the firing has ended");
const QString logsUnavailable = QStringLiteral("The logs are not available");
const QString archiveUnreadable = QStringLiteral("Could not open zip files containing logs");
const QString missingUidOrStep = QStringLiteral("Request body doesn't contain either 'uid' or 'step' values");
const QString missingUidOrTitle = QStringLiteral("Request body doesn't contain either 'uid' or 'scheduleTitle' values");
const QString notFiring = QStringLiteral("Kiln is not in firing mode");
const QString alreadyFiring = QStringLiteral("Kiln is already in firing mode");
const QString stepMismatch = QStringLiteral("Step number %1 doesn't match current step %2");
const QString scheduleNameMismatch = QStringLiteral("The current schedule name doesn't match");
const QString firingDataUnaccessible = QStringLiteral("Firing data is unaccessible");
const QString scheduleLacksTitle =
    QStringLiteral("A schedule object in the request body doesn't contain 'scheduleTitle'");
const QString wrongType = QStringLiteral("The '%1' value has the wrong type");
const QString replyNotBuilt = QStringLiteral("The reply could not be built");

// Indices 0, 1 and 2 stand for TC1, TC2 and TC3 here, in storeTcType, in currentTcTypes and in
// storeTcTypes.
const QString tcTypeKeys[] = {ConfigConstants::tc1TypeKey, ConfigConstants::tc2TypeKey, ConfigConstants::tc3TypeKey};

// Stores the type of the thermocouple at index (0 for TC1) and reads it
// back.
ConfigConstants::tcType storeTcType(configurationData& configuration, int index, ConfigConstants::tcType type)
{
    // Any index above 1 reaches TC3; storeTcTypes passes only 0 to 2. The read-back value is
    // returned rather than the requested one, so the reply shows what the configuration holds.
    switch (index) {
    case 0:
        configuration.setTc1Type(type);
        return configuration.getTc1Type();
    case 1:
        configuration.setTc2Type(type);
        return configuration.getTc2Type();
    default:
        configuration.setTc3Type(type);
        return configuration.getTc3Type();
    }
}

// Every reply body, success or error, is indented JSON.
QByteArray replyOf(const QJsonObject& object)
{
    return QJsonDocument(object).toJson(QJsonDocument::Indented);
}

}  // namespace

// Always returns false, so a check can end with "return outcome.fail(...)" or stand as "ok ||
// outcome.fail(...)", and that expression stays false on failure.
bool KilnService::Outcome::fail(TStatusCode code, const QString& text)
{
    status = code;
    error = text;
    return false;
}

// Done becomes 200 and true. Refused becomes 400 with the invalid-title text, whatever the caller
// passed. NotFound becomes 404 with notFound. Failed becomes 502 with failed.
bool KilnService::Outcome::settle(dataMgr::Result result, const QString& notFound, const QString& failed)
{
    switch (result) {
    case dataMgr::Result::Done:
        status = statusOk;
        return true;
    case dataMgr::Result::Refused:
        return fail(statusBadRequest, unsafeTitle);
    case dataMgr::Result::NotFound:
        return fail(statusNotFound, notFound);
    case dataMgr::Result::Failed:
        break;
    }
    return fail(statusBadGateway, failed);
}

KilnService::KilnService(dataMgr* data, configMgr* config, QObject* parent)
    : QObject(parent)
    , data(data)
    , config(config)
{
}

void KilnService::setFiringManager(firingMgr* manager)
{
    // The setter and every reader lock the same mutex, so a command thread sees either the old
    // manager or the new one, never a change mid-read.
    std::lock_guard<std::mutex> lock(firingMutex);
    firingManager = manager;
}

QByteArray KilnService::generateErrorResponseJson(const QString& text, TStatusCode& status)
{
    // The code goes into the body as a number as well as being the reply's status.
    return replyOf({{errorKey, text}, {errorCodeKey, int(status)}});
}

QByteArray KilnService::generateOkStatusResponseJson(bool ok, const QString& text)
{
    // ok is the text "true" or "false", not a JSON boolean; an empty text adds no error member.
    QJsonObject object{{okKey, ok ? QStringLiteral("true") : QStringLiteral("false")}};
    if (!text.isEmpty())
        object.insert(errorKey, text);
    return replyOf(object);
}

// ------------------------------------------------------------ shared checks

bool KilnService::checkFieldUid(const QString& uid, Outcome& outcome)
{
    // For uids taken from a query string. A match returns true and leaves outcome untouched; a
    // mismatch records 400.
    return uid == config->configuration->getControllerUid() || outcome.fail(statusBadRequest, fieldUidMismatch);
}

// A uid that is not a text matches no controller.
bool KilnService::checkBodyUid(const QJsonObject& request, Outcome& outcome)
{
    const QJsonValue uid = request.value(uidKey);
    return (uid.isString() && uid.toString() == config->configuration->getControllerUid())
        || outcome.fail(statusBadRequest, bodyUidMismatch);
}

// A top-level array reads as an empty object, which lacks every member.
bool KilnService::parseBody(const QByteArray& body, QJsonObject& request, Outcome& outcome)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(body, &error);
    // A body that does not parse is answered with 400 and Qt's own parse error text.
    if (error.error != QJsonParseError::NoError)
        return outcome.fail(statusBadRequest, error.errorString());
    request = document.object();
    return true;
}

bool KilnService::firingDataCopy(QJsonObject& copy)
{
    // The copy is made while the lock is held, so the host cannot swap the manager during the
    // read. It returns false when no manager is set or the manager has no firing data.
    std::lock_guard<std::mutex> lock(firingMutex);
    firingData* const firing = firingManager ? firingManager->getFiringData() : nullptr;
    if (!firing)
        return false;
    copy = firing->getFiringData();
    return true;
}

QString KilnService::runningLogTitle()
{
    QJsonObject firing;
    // Empty when no firing runs; the log removal then has no log to spare.
    return firingDataCopy(firing) ? firing.value(ConfigConstants::currentFiringLogTitleKey).toString() : QString();
}

bool KilnService::inFiringMode()
{
    std::lock_guard<std::mutex> lock(firingMutex);
    return firingManager != nullptr;
}

bool KilnService::hasMembers(const QJsonObject& object, std::initializer_list<QString> keys, const QString& text,
                             Outcome& outcome)
{
    // Only presence is checked, not type; the first absent key fails with the caller's single
    // text.
    for (const QString& key : keys) {
        if (!object.contains(key))
            return outcome.fail(statusBadRequest, text);
    }
    return true;
}

bool KilnService::readFiring(QJsonObject& firing, Outcome& outcome)
{
    // When no firing data can be copied, the answer is 400 "not in firing mode".
    return firingDataCopy(firing) || outcome.fail(statusBadRequest, notFiring);
}

bool KilnService::textMember(const QJsonObject& object, const QString& key, QString& text, Outcome& outcome)
{
    const QJsonValue value = object.value(key);
    // A member present as a number, a boolean or null fails with 400, naming its key.
    if (!value.isString())
        return outcome.fail(statusBadRequest, wrongType.arg(key));
    text = value.toString();
    return true;
}

void KilnService::answer(const Outcome& outcome, const QByteArray& success, QByteArray& reply, TStatusCode& status)
{
    status = outcome.status;
    // The success bytes are used only for 200; any other status sends the error JSON built from
    // outcome.error.
    reply = status == statusOk ? success : generateErrorResponseJson(outcome.error, status);
}

// ------------------------------------------------------------ logs

void KilnService::getFiringLogs(const QString& uid, const QString& title, QByteArray& reply, TStatusCode& status)
{
    Outcome outcome;
    QByteArray success;
    // Both query values must be non-empty before the uid is compared at all.
    if (uid.isEmpty() || title.isEmpty())
        outcome.fail(statusBadRequest, incorrectQuery);
    else if (checkFieldUid(uid, outcome))
        success = firingLogReply(title, outcome);
    answer(outcome, success, reply, status);
}

// The page's fragment is pasted into an object and read back, so that only
// a reply the JSON classes can read goes out.
QByteArray KilnService::firingLogReply(const QString& title, Outcome& outcome)
{
    QString fragment;
    // An unknown title gives 404 and a refused title 400. A failed read gives 502.
    if (!outcome.settle(data->getFiringLog(title, fragment), titleNotFound, firingLogUnreadable))
        return {};
    // The fragment is wrapped in braces and parsed. A fragment that does not parse yields an empty
    // object, so the check below fails and the reply is 502.
    const QJsonDocument document = QJsonDocument::fromJson('{' + fragment.toUtf8() + '}');
    if (!document.object().value(firingLogKey).isString()) {
        outcome.fail(statusBadGateway, replyNotBuilt);
        return {};
    }
    // The reply is the object as written back out, not the fragment as received.
    return document.toJson(QJsonDocument::Indented);
}

// An empty title clears every firing log and is answered with the ok
// status reply, also when refused; a title is answered with the remaining
// logs.
void KilnService::deleteFiringLogs(const QString& uid, const QString& title, QByteArray& reply,
                                   TStatusCode& status)
{
    Outcome outcome;
    // Read before the uid check. It spares the running log in a clear-all, and for an empty title
    // it decides whether the reply mentions the kept log.
    const QString running = runningLogTitle();
    if (uid.isEmpty())
        outcome.fail(statusBadRequest, missingUid);
    else if (checkFieldUid(uid, outcome) && removeFiringLogs(title, running, outcome))
        emit firingLogsUpdated();
    // With a firing whose log title is set, a successful clear-all answers
    // {"ok":"true","error":"Every firing log was deleted but the running firing's, which was
    // kept"} at status 200. A failure gives ok "false" with the failure's text.
    if (title.isEmpty()) {
        status = outcome.status;
        const bool kept = status == statusOk && !running.isEmpty();
        reply = generateOkStatusResponseJson(status == statusOk, kept ? runningLogKept : outcome.error);
        return;
    }
    // The remaining log list is fetched only on success; it is the reply for a named deletion.
    answer(outcome, outcome.status == statusOk ? data->getFiringLogList() : QByteArray(), reply, status);
}

// The running firing goes on appending to its log: that log is never
// removed, named or among all.
bool KilnService::removeFiringLogs(const QString& title, const QString& running, Outcome& outcome)
{
    // The running title goes to the clear-all so that log is left; an unknown result and a failed
    // one both give the same all-logs text.
    if (title.isEmpty())
        return outcome.settle(data->clearAllFiringLogs(running), removeAllLogsFailed, removeAllLogsFailed);
    // The names are compared exactly, so deleting the running log by name is refused with 400.
    if (!running.isEmpty() && title == running)
        return outcome.fail(statusBadRequest, runningLogRefused);
    return outcome.settle(data->clearFiringLog(title), titleNotFound, removeLogFailed);
}

void KilnService::deleteErrorLogs(const QString& uid, QByteArray& reply, TStatusCode& status)
{
    Outcome outcome;
    QByteArray success;
    if (uid.isEmpty())
        outcome.fail(statusBadRequest, missingUid);
    else if (checkFieldUid(uid, outcome)
             && outcome.settle(data->clearErrorLog(), clearErrorLogFailed, clearErrorLogFailed)) {
        // On a successful clear the pages are told, and the reply holds the error log's lines as
        // read back after the clear.
        emit errorLogUpdated();
        success = replyOf({{errorLogsKey, QJsonArray::fromStringList(data->getErrorLogLines())}});
    }
    answer(outcome, success, reply, status);
}

// Builds the archive, reads it whole and removes it, read or not.
bool KilnService::readArchive(std::shared_ptr<const std::string>& archive, QString& fileType, Outcome& outcome)
{
    logsManager* const logs = data->getLogs();
    // A data manager without a log manager answers 417.
    if (!logs)
        return outcome.fail(statusExpectationFailed, logsUnavailable);
    QString path;
    QString error;
    // The log manager's own error text becomes the reply's error.
    if (!logs->zipOffloadLogs(path, error))
        return outcome.fail(statusExpectationFailed, error);
    QFile file(path);
    const bool opened = file.open(QIODevice::ReadOnly);
    const QByteArray bytes = opened ? file.readAll() : QByteArray();
    // A short read counts as a failure: the bytes read must equal the file's size.
    const bool whole = opened && bytes.size() == file.size();
    file.close();
    // Removed before the result is judged, so neither a failed open nor a short read leaves the
    // archive on disk.
    QFile::remove(path);
    if (!whole)
        return outcome.fail(statusExpectationFailed, archiveUnreadable);
    // Held as shared const bytes, so the caller may keep them after this call returns.
    archive = std::make_shared<const std::string>(bytes.constData(), size_t(bytes.size()));
    // completeSuffix works on the name alone, so it still works after the removal; for
    // "logs.tar.gz" it gives "tar.gz".
    fileType = QFileInfo(path).completeSuffix();
    outcome.status = statusOk;
    return true;
}

void KilnService::getOffloadLogsZipBinaryData(const QString& uid, std::shared_ptr<const std::string>& archive,
                                              QByteArray& reply, TStatusCode& status)
{
    Outcome outcome;
    QByteArray success;
    QString fileType;
    if (uid.isEmpty())
        outcome.fail(statusBadRequest, missingUid);
    else if (checkFieldUid(uid, outcome) && readArchive(archive, fileType, outcome))
        success = replyOf({{okKey, QStringLiteral("true")}, {fileTypeKey, fileType}});
    answer(outcome, success, reply, status);
}

// ------------------------------------------------------------ schedules

// Always the ok status reply. Neither the favourites nor a running firing
// are consulted.
void KilnService::deleteSchedule(const QString& uid, const QString& title, QByteArray& reply, TStatusCode& status)
{
    Outcome outcome;
    if (uid.isEmpty())
        outcome.fail(statusBadRequest, missingUid);
    else if (checkFieldUid(uid, outcome)) {
        // A valid uid with an empty title is 400. Otherwise a missing schedule is 404 and a failed
        // removal 502, each carried in the ok "false" reply.
        if (title.isEmpty())
            outcome.fail(statusBadRequest, noScheduleTitle);
        else
            outcome.settle(data->deleteSchedule(title), scheduleMissing, removeScheduleFailed);
    }
    status = outcome.status;
    reply = generateOkStatusResponseJson(status == statusOk, outcome.error);
}

// Writes the schedule of a schedule JSON; false, writing nothing, for one
// the editors could not have saved.
bool KilnService::storeSchedule(const QJsonObject& schedule, QString& title, Outcome& outcome)
{
    QString error;
    // The parser reports failure only through its error text; a non-empty text refuses the
    // schedule with 400 and nothing is written.
    const QStringList record = data->parseScheduleFromJson(schedule, error);
    if (!error.isEmpty())
        return outcome.fail(statusBadRequest, error);
    // The schedule's title is the record's first entry; a parse that reports no error must return
    // at least that entry.
    title = record.first();
    return outcome.settle(data->createNewSchedule(record), saveFailed, saveFailed);
}

void KilnService::createNewSchedule(const QByteArray& body, QByteArray& reply, TStatusCode& status)
{
    Outcome outcome;
    QJsonObject request;
    QByteArray success;
    QString title;
    if (parseBody(body, request, outcome) && hasMembers(request, {uidKey, scheduleKey}, missingUidOrSchedule, outcome)
        && checkBodyUid(request, outcome) && storeSchedule(request.value(scheduleKey).toObject(), title, outcome)) {
        // The save is confirmed by the schedule list holding the title plus ".txt". For "Bisque"
        // the list must hold "Bisque.txt"; otherwise the reply is 502 even though the store
        // reported done.
        if (data->getScheduleStringList().contains(title + textSuffix))
            success = replyOf(data->getJsonSchedule(title));
        else
            outcome.fail(statusBadGateway, saveFailed);
    }
    answer(outcome, success, reply, status);
}

// ------------------------------------------------------------ diagnostics, settings, configuration

void KilnService::deleteDiagnosticValues(const QByteArray& body, QByteArray& reply, TStatusCode& status)
{
    Outcome outcome;
    QJsonObject request;
    QByteArray success;
    if (parseBody(body, request, outcome)
        && hasMembers(request, {uidKey, clearFieldsKey}, missingUidOrClearFields, outcome)
        && checkBodyUid(request, outcome)) {
        QStringList names;
        // A clearFields value that is not an array, or that holds any non-string entry, is refused
        // before anything is cleared.
        if (!namesOf(request.value(clearFieldsKey), names))
            outcome.fail(statusBadRequest, clearFieldsNotNames);
        else if (!config->clearDiagnostics(names))
            outcome.fail(statusBadRequest, clearDiagnosticsFailed);
        else {
            outcome.status = statusOk;
            // The reply is the whole diagnostics object as it stands after the clear.
            success = replyOf(config->diagnostics->getDiagnostics());
        }
    }
    answer(outcome, success, reply, status);
}

bool KilnService::namesOf(const QJsonValue& value, QStringList& names)
{
    if (!value.isArray())
        return false;
    // An empty array gives true with no names; on a bad entry the names already gathered are left
    // for the caller to discard.
    for (const QJsonValue& name : value.toArray()) {
        if (!name.isString())
            return false;
        names << name.toString();
    }
    return true;
}

// Every member but "uid" in key order: a settings field with a value the
// pages accept.
bool KilnService::checkSettings(const QJsonObject& request, Outcome& outcome)
{
    // QJsonObject iterates its keys sorted. With {"zones":"x","alpha":1}, where neither is valid,
    // "alpha" is reported first.
    for (auto member = request.begin(); member != request.end(); ++member) {
        if (member.key() == uidKey)
            continue;
        if (!SettingLimits::isSetting(member.key()))
            return outcome.fail(statusBadRequest, invalidSettingName.arg(member.key()));
        if (!SettingLimits::acceptsSetting(member.key(), member.value()))
            return outcome.fail(statusBadRequest, invalidValue.arg(member.key()));
    }
    return true;
}

// All named settings in one merge under the settings' own lock, so that a
// page's change made meanwhile on the backend thread is kept.
void KilnService::putKilnSettings(const QByteArray& body, QByteArray& reply, TStatusCode& status)
{
    Outcome outcome;
    QJsonObject request;
    QByteArray success;
    if (parseBody(body, request, outcome) && hasMembers(request, {uidKey}, settingsMissingUid, outcome)
        && checkBodyUid(request, outcome) && checkSettings(request, outcome)
        && checkUnchangedWhileFiring(request, config->settings->getSettings(), outcome)) {
        // "uid" is taken out so that only setting members reach the merge.
        QJsonObject members = request;
        members.remove(uidKey);
        QString unknown;
        // A body holding only "uid" has nothing to merge and is answered with 400.
        if (members.isEmpty())
            outcome.fail(statusBadRequest, noSettings);
        else if (!config->settings->mergeSettings(members, &unknown))
            outcome.fail(statusBadRequest, invalidSettingName.arg(unknown));
        else {
            outcome.status = statusOk;
            // Pages are told before the reply, which holds the settings as read back after the
            // merge.
            emit settingsUpdated();
            success = replyOf(config->settings->getSettings());
        }
    }
    answer(outcome, success, reply, status);
}

bool KilnService::checkTcTypes(const QJsonObject& request, Outcome& outcome)
{
    // At least one of the three type keys must be present, and each one present must hold an
    // accepted type; other keys besides "uid" are ignored.
    bool named = false;
    for (const QString& key : tcTypeKeys) {
        if (!request.contains(key))
            continue;
        if (!SettingLimits::acceptsTcType(request.value(key)))
            return outcome.fail(statusBadRequest, invalidValue.arg(key));
        named = true;
    }
    return named || outcome.fail(statusBadRequest, noTcTypes);
}

// A running firing reads some values every control period: while it runs
// they keep theirs. Sending a value unchanged is no change.
bool KilnService::checkUnchangedWhileFiring(const QJsonObject& request, const QJsonObject& current, Outcome& outcome)
{
    // Outside a firing every change passes.
    if (!inFiringMode())
        return true;
    for (auto member = request.begin(); member != request.end(); ++member) {
        // Values are compared as JSON values, so a string "5" sent for a stored number 5 counts as
        // a change.
        if (SettingLimits::isReadByFiring(member.key()) && member.value() != current.value(member.key()))
            return outcome.fail(statusBadRequest, readByFiring.arg(member.key()));
    }
    return true;
}

QJsonObject KilnService::currentTcTypes() const
{
    configurationData& configuration = *config->configuration;
    // Numbers, so they compare with the numbers a request sends for the same keys.
    return {{tcTypeKeys[0], int(configuration.getTc1Type())},
            {tcTypeKeys[1], int(configuration.getTc2Type())},
            {tcTypeKeys[2], int(configuration.getTc3Type())}};
}

// Each type as the type page stores it; the reply holds what reads back.
QJsonObject KilnService::storeTcTypes(const QJsonObject& request)
{
    QJsonObject stored;
    for (int index = 0; index < 3; ++index) {
        const QString& key = tcTypeKeys[index];
        if (request.contains(key)) {
            // checkTcTypes has already accepted each value present, so the cast reads a type it
            // allows.
            const auto type = ConfigConstants::tcType(request.value(key).toInt());
            stored.insert(key, int(storeTcType(*config->configuration, index, type)));
        }
    }
    return stored;
}

void KilnService::putKilnConfigurations(const QByteArray& body, QByteArray& reply, TStatusCode& status)
{
    Outcome outcome;
    QJsonObject request;
    QByteArray success;
    if (parseBody(body, request, outcome) && hasMembers(request, {uidKey}, configurationMissingUid, outcome)
        && checkBodyUid(request, outcome) && checkTcTypes(request, outcome)
        && checkUnchangedWhileFiring(request, currentTcTypes(), outcome)) {
        // The reply holds only the types the request named, each as read back.
        success = replyOf(storeTcTypes(request));
        outcome.status = statusOk;
        emit configurationUpdated();
    }
    answer(outcome, success, reply, status);
}

// ------------------------------------------------------------ the running firing

void KilnService::skipScheduleStep(const QByteArray& body, QByteArray& reply, TStatusCode& status)
{
    Outcome outcome;
    QJsonObject request;
    QJsonObject firing;
    QByteArray success;
    // Skipping needs a running firing and a step that passes checkStep; each earlier check must
    // pass first.
    if (parseBody(body, request, outcome) && hasMembers(request, {uidKey, stepKey}, missingUidOrStep, outcome)
        && checkBodyUid(request, outcome) && readFiring(firing, outcome) && checkStep(request, firing, outcome)) {
        // Answered from the copy checked above: a skip of the last step ends
        // the firing on its own thread, which blanks its data before the
        // host takes the manager back.
        emit skipStep();
        // The reply's step is the one current when the skip was asked, not the step that follows.
        outcome.status = statusOk;
        success = replyOf({{scheduleTitleKey, firing.value(ConfigConstants::scheduleTitleKey)},
                           {stepKey, firing.value(ConfigConstants::currentStepKey)}});
    }
    answer(outcome, success, reply, status);
}

// A step that is a number but not a whole one reads 0. While a delay start
// still runs any step is taken: the skip ends the delay.
bool KilnService::checkStep(const QJsonObject& request, const QJsonObject& firing, Outcome& outcome)
{
    // The step must be a JSON number; a text such as "3" is refused with 400.
    if (!request.value(stepKey).isDouble())
        return outcome.fail(statusBadRequest, wrongType.arg(stepKey));
    // While the delay start has not completed, any step is taken.
    if (!firing.value(ConfigConstants::isDelayStartCompleteKey).toBool())
        return true;
    const int requested = SectionValue::wholeNumber(request.value(stepKey));
    const int current = SectionValue::wholeNumber(firing.value(ConfigConstants::currentStepKey));
    // A request for step 3 while the firing is on step 2 is answered with 400 "Step number 3
    // doesn't match current step 2".
    return requested == current || outcome.fail(statusBadRequest, stepMismatch.arg(requested).arg(current));
}

void KilnService::abortScheduleFiring(const QByteArray& body, QByteArray& reply, TStatusCode& status)
{
    Outcome outcome;
    QJsonObject request;
    QJsonObject firing;
    QByteArray success;
    QString title;
    if (parseBody(body, request, outcome)
        && hasMembers(request, {uidKey, scheduleTitleKey}, missingUidOrTitle, outcome)
        && checkBodyUid(request, outcome) && readFiring(firing, outcome)
        && textMember(request, scheduleTitleKey, title, outcome)) {
        // The title must equal the running schedule's title exactly; otherwise the firing is left
        // running.
        if (firing.value(ConfigConstants::scheduleTitleKey).toString() != title)
            outcome.fail(statusBadRequest, scheduleNameMismatch);
        else {
            // The firing as it ran: once aborted, its data is blanked on
            // its own thread before the host takes the manager back.
            emit abortFiring();
            outcome.status = statusOk;
            // The reply is the copy taken before the abort.
            success = replyOf(firing);
        }
    }
    answer(outcome, success, reply, status);
}

// The host refuses a start while a firing runs; its answer decides, since a
// firing may have started on the screen after the check here. No lock is
// held across the start: the host sets the firing manager before it
// returns.
void KilnService::startScheduleFiring(const QByteArray& body, QByteArray& reply, TStatusCode& status)
{
    Outcome outcome;
    QJsonObject request;
    QByteArray success;
    QString title;
    if (parseBody(body, request, outcome)
        && hasMembers(request, {uidKey, scheduleTitleKey}, missingUidOrTitle, outcome)
        && checkBodyUid(request, outcome) && textMember(request, scheduleTitleKey, title, outcome)
        && checkStartable(title, outcome))
        success = startedFiringReply(title, outcome);
    answer(outcome, success, reply, status);
}

bool KilnService::checkStartable(const QString& title, Outcome& outcome)
{
    // Existence is checked first: for a missing schedule the answer is "does not exist" even while
    // a firing runs.
    if (!data->scheduleExists(title))
        return outcome.fail(statusBadRequest, scheduleMissing);
    // This check only refuses early; the host's own answer in startFiring decides.
    return !inFiringMode() || outcome.fail(statusBadRequest, alreadyFiring);
}

QByteArray KilnService::startedFiringReply(const QString& title, Outcome& outcome)
{
    if (!startFiring(title)) {
        // After a refused start, whether a firing now runs tells the cause: one running gives 400
        // "already firing", none gives 502.
        const bool running = inFiringMode();
        outcome.fail(running ? statusBadRequest : statusBadGateway, running ? alreadyFiring : firingDataUnaccessible);
        return {};
    }
    // If the new firing's data cannot be copied, the reply is 502, and the firing started here is
    // aborted rather than left running unreported.
    const QByteArray firing = firingReply(outcome);
    if (outcome.status != statusOk)
        emit abortFiring();
    return firing;
}

void KilnService::updateScheduleFiring(const QByteArray& body, QByteArray& reply, TStatusCode& status)
{
    Outcome outcome;
    QJsonObject request;
    QByteArray success;
    QString title;
    QJsonObject firing;
    // A running firing is required, and the new schedule must carry its title before it is stored;
    // it is then written like a created schedule.
    if (parseBody(body, request, outcome) && hasMembers(request, {uidKey, scheduleKey}, missingUidOrSchedule, outcome)
        && checkBodyUid(request, outcome) && readFiring(firing, outcome)
        && hasMembers(request.value(scheduleKey).toObject(), {scheduleTitleKey}, scheduleLacksTitle, outcome)
        && storeSchedule(request.value(scheduleKey).toObject(), title, outcome)) {
        // Sent once the schedule is stored, naming the title read from that schedule.
        emit firingScheduleUpdated(title);
        success = firingReply(outcome);
    }
    answer(outcome, success, reply, status);
}

// A copy of the whole firing data as the reply; 502 once the firing has
// ended.
QByteArray KilnService::firingReply(Outcome& outcome)
{
    QJsonObject firing;
    // 502 once the firing has ended, or when its manager holds no firing data.
    if (!firingDataCopy(firing)) {
        outcome.fail(statusBadGateway, firingDataUnaccessible);
        return {};
    }
    outcome.status = statusOk;
    return replyOf(firing);
}
