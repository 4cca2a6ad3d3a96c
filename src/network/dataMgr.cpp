/*
 * Translates between the schedule record (a string list of the title, the marker "0" and seven
 * entries per step) and the schedule JSON, and wraps the file layer's schedule, firing-log and
 * error-log calls in Result codes. JSON from the cloud passes three stages in order: member
 * presence, exact JSON types and step count, then the record checks built on the schedule editors'
 * own rules. Only a record that passes all three is returned or written. jsonOf does no checking,
 * so a short or odd file gives fewer steps rather than an error. The log-manager pointer is read
 * once into a local per call, so one call never mixes two managers.
 */
#include "network/dataMgr.h"

#include "constants/NetworkConstants.h"
#include "data/scheduleData.h"
#include "engine/errorLogManager.h"
#include "engine/logsManager.h"
#include "storage/JsonWriter.h"
#include "storage/PathUtils.h"
#include "storage/fileIO.h"

#include <QJsonArray>
#include <QJsonValue>

namespace {

using namespace NetworkConstants;

// A record of two steps has 2 + 2 × 7 = 16 entries.
constexpr int headerEntries = 2;
constexpr int entriesPerStep = 7;

// Positions within a step of the record, in the order of stepKeys.
constexpr int rampRatePosition = 0;
constexpr int setpointPosition = 1;
constexpr int holdTimePosition = 2;
// Positions from here to the end of the step are the four Yes/No flags.
constexpr int firstFlagPosition = 3;

// The step members in the order of their strings in the record.
const QString stepKeys[entriesPerStep] = {rampRateKey, setpointKey, holdTimeKey, setpointAlertEnableKey,
                                          holdTimeAlertEnableKey, aux1EnableKey, aux2EnableKey};

// The record's flag texts; the cloud sends them as the numbers 1 and 0.
const QString yes = QStringLiteral("Yes");
const QString no = QStringLiteral("No");
const QString recordMarker = QStringLiteral("0");
const QString textSuffix = QStringLiteral(".txt");
const QString pageSuffix = QStringLiteral(".html");
const QString firingLogsKey = QStringLiteral("firingLogs");
// The opening of getFiringLog's fragment; getFiringLog adds the closing quote.
const QString fragmentStart = QStringLiteral("\"firingLog\" : \"");

const QString missingMember = QStringLiteral("No %1 JSON property found");
const QString missingArray = QStringLiteral("No %1 JSON property found or %1 is not array");
const QString missingStepMember = QStringLiteral("No %1 JSON property found in the 'steps' array");
const QString titleNotText = QStringLiteral("The %1 JSON property is not a string");
const QString unsafeTitle = QStringLiteral("The %1 JSON property is not a valid schedule title");
const QString incompleteRecord = QStringLiteral("The schedule has no '0' entry or an incomplete step");
const QString stepCountOutOfRange = QStringLiteral("The schedule must have 1 to %1 steps");
const QString stepWrongType = QStringLiteral("The %1 JSON property of step %2 has the wrong type");
const QString stepInvalid = QStringLiteral("The %1 JSON property of step %2 is not a valid value");

// Callers check the title with isSafeTitle before building this path.
QString firingLogFile(const QString& title)
{
    return PathUtils::firingLogsDir() + QLatin1Char('/') + title + textSuffix;
}

QString chartPage(const QString& title)
{
    return PathUtils::htmlLogsDir() + QLatin1Char('/') + title + pageSuffix;
}

// -------------------------------------------------------- record to JSON

QJsonObject stepObject(const QStringList& step, int number)
{
    QJsonObject object{{stepNumberKey, number},
                       {rampRateKey, step.at(rampRatePosition).toDouble()},
                       {setpointKey, step.at(setpointPosition).toDouble()},
                       {holdTimeKey, step.at(holdTimePosition)}};
    // Only the exact text "Yes" gives 1; "yes" or any other text gives 0.
    for (int position = firstFlagPosition; position < entriesPerStep; ++position)
        object.insert(stepKeys[position], step.at(position) == yes ? 1 : 0);
    return object;
}

// -------------------------------------------------------- JSON to record

// The first member of the step order that the element lacks, or "".
QString firstMissingStepMember(const QJsonValue& element)
{
    // A step element that is not an object becomes an empty object, so it lacks the first key, the
    // ramp rate.
    const QJsonObject step = element.toObject();
    for (const QString& key : stepKeys) {
        if (!step.contains(key))
            return key;
    }
    return {};
}

// As the cloud has always reported it: when several elements lack members,
// the last of them is named.
QString missingMemberError(const QJsonObject& json)
{
    if (!json.contains(scheduleTitleKey))
        return missingMember.arg(scheduleTitleKey);
    // Also true when "steps" is absent.
    if (!json.value(stepsKey).isArray())
        return missingArray.arg(stepsKey);
    QString error;
    // Example: step 1 lacks the setpoint and step 3 lacks the aux2 flag; the loop overwrites
    // error, so the aux2 key is reported.
    for (const QJsonValue& element : json.value(stepsKey).toArray()) {
        const QString missing = firstMissingStepMember(element);
        if (!missing.isEmpty())
            error = missingStepMember.arg(missing);
    }
    return error;
}

// The record's text of one step member, or "" with the reason in error when
// the member has the wrong JSON type. Numbers keep six significant digits;
// a flag is the number 0 or 1.
QString entryText(const QJsonValue& value, int position, int stepNumber, QString& error)
{
    const QString& key = stepKeys[position];
    const bool isText = position == holdTimePosition;
    // The hold time must be a JSON string and every other member a number, so a boolean flag or a
    // numeric hold time is refused here.
    if (isText ? !value.isString() : !value.isDouble()) {
        error = stepWrongType.arg(key).arg(stepNumber);
        return {};
    }
    if (isText)
        return value.toString();
    const double number = value.toDouble();
    if (position < firstFlagPosition)
        return QString::number(number, 'g', 6);
    // A flag of 0.5 or 2 matches neither case and is refused.
    if (number == 1)
        return yes;
    if (number == 0)
        return no;
    error = stepInvalid.arg(key).arg(stepNumber);
    return {};
}

QStringList stepEntries(const QJsonObject& step, int stepNumber, QString& error)
{
    QStringList entries;
    // The loop stops at the first bad member, so the list may be short; the caller discards it
    // whenever error is set.
    for (int position = 0; position < entriesPerStep && error.isEmpty(); ++position)
        entries << entryText(step.value(stepKeys[position]), position, stepNumber, error);
    return entries;
}

// -------------------------------------------------------- record checks

// Whether a step's entry is one the schedule editors can store.
bool isValidEntry(int position, const QString& text)
{
    // Ramp rate, setpoint and hold time use scheduleData's text checks; the flag positions accept
    // only the exact texts "Yes" and "No".
    switch (position) {
    case rampRatePosition:
        return scheduleData::isRampRateText(text);
    case setpointPosition:
        return scheduleData::isSetpointText(text);
    case holdTimePosition:
        return scheduleData::isHoldTimeText(text);
    default:
        return text == yes || text == no;
    }
}

// Why the record is not one the schedule editors could have saved, or "".
// Every entry becomes a line of the schedule file, so none may hold a line
// break: the title check and the entries' whole-text forms refuse them.
QString recordError(const QStringList& record)
{
    // The checks run in order: title, shape, step count, then each entry. The first failure is
    // returned.
    if (record.isEmpty() || !PathUtils::isSafeTitle(record.first()))
        return unsafeTitle.arg(scheduleTitleKey);
    // The size test comes first, so at(1) is never read from a one-entry record. Example: 17
    // entries leave (17 − 2) % 7 = 1 and are refused.
    if (record.size() < headerEntries || record.at(1) != recordMarker
        || (record.size() - headerEntries) % entriesPerStep != 0)
        return incompleteRecord;
    const int steps = (record.size() - headerEntries) / entriesPerStep;
    if (steps < 1 || steps > scheduleData::maxSteps)
        return stepCountOutOfRange.arg(scheduleData::maxSteps);
    for (int i = headerEntries; i < record.size(); ++i) {
        // Example: i = 10 gives position 8 % 7 = 1, the setpoint, of step 8 / 7 + 1 = 2.
        const int position = (i - headerEntries) % entriesPerStep;
        if (!isValidEntry(position, record.at(i)))
            return stepInvalid.arg(stepKeys[position]).arg((i - headerEntries) / entriesPerStep + 1);
    }
    return {};
}

// -------------------------------------------------------- firing logs

// A JSON string body: the quote and the backslash escaped, and the control
// characters that simplified() leaves (it turns only white space to blanks).
QString jsonStringBody(const QString& text)
{
    QString body;
    body.reserve(text.size());
    for (const QChar c : text) {
        if (c.unicode() < 0x20) {
            body += QStringLiteral("\\u%1").arg(c.unicode(), 4, 16, QLatin1Char('0'));
            continue;
        }
        if (c == QLatin1Char('"') || c == QLatin1Char('\\'))
            body += QLatin1Char('\\');
        body += c;
    }
    return body;
}

}  // namespace

dataMgr::dataMgr(QObject* parent)
    : QObject(parent)
{
}

void dataMgr::setLogs(logsManager* manager)
{
    logs = manager;
}

logsManager* dataMgr::getLogs() const
{
    return logs;
}

QStringList dataMgr::getScheduleStringList() const
{
    // The file names still end in ".txt".
    return fileIO().readScheduleTitles();
}

QJsonObject dataMgr::getJsonSchedule(const QString& title) const
{
    // No failure check here: the file layer's single readError entry becomes that title with an
    // empty steps array.
    return jsonOf(fileIO().readSchedule(title));
}

bool dataMgr::readJsonSchedule(const QString& title, QJsonObject& json) const
{
    const QStringList record = fileIO().readSchedule(title);
    // A failed read is a list of exactly that one entry, so the whole list is compared.
    if (record == QStringList{fileIO::readError})
        return false;
    json = jsonOf(record);
    return true;
}

QJsonObject dataMgr::jsonOf(const QStringList& record)
{
    QJsonArray steps;
    // A trailing partial step is dropped. Example: 10 entries give one step (first = 2); the next
    // start, 9, would need 16 entries.
    for (int first = headerEntries; first + entriesPerStep <= record.size(); first += entriesPerStep)
        steps.append(stepObject(record.mid(first, entriesPerStep), steps.size() + 1));
    // value(0) gives an empty title for an empty record instead of failing.
    return {{scheduleTitleKey, record.value(0)}, {stepsKey, steps}};
}

QStringList dataMgr::parseScheduleFromJson(const QJsonObject& json, QString& error) const
{
    error = missingMemberError(json);
    if (!error.isEmpty())
        return {};
    const QJsonValue title = json.value(scheduleTitleKey);
    if (!title.isString()) {
        error = titleNotText.arg(scheduleTitleKey);
        return {};
    }
    const QJsonArray steps = json.value(stepsKey).toArray();
    // Example: an empty "steps" array is refused here, before any type check.
    if (steps.isEmpty() || steps.size() > scheduleData::maxSteps) {
        error = stepCountOutOfRange.arg(scheduleData::maxSteps);
        return {};
    }
    QStringList record{title.toString(), recordMarker};
    // Stops at the first step with a wrong type or an invalid flag number.
    for (int i = 0; i < steps.size() && error.isEmpty(); ++i)
        record << stepEntries(steps.at(i).toObject(), i + 1, error);
    // Only a record whose JSON types all passed reaches the editors' checks.
    if (error.isEmpty())
        error = recordError(record);
    return error.isEmpty() ? record : QStringList();
}

dataMgr::Result dataMgr::createNewSchedule(const QStringList& record)
{
    // Records reach this method from callers other than parseScheduleFromJson too, so the checks
    // run again before any write.
    if (!recordError(record).isEmpty())
        return Result::Refused;
    if (!fileIO().writeSchedule(record))
        return Result::Failed;
    // Emitted only after a successful write, so the client never posts a schedule that is not on
    // disk.
    emit postSchedulesRequested(record.first());
    return Result::Done;
}

bool dataMgr::scheduleExists(const QString& title) const
{
    // The title check comes first, so an unsafe title never leads to a folder listing. The exact
    // file name is compared, so "x" matches only "x.txt".
    return PathUtils::isSafeTitle(title) && getScheduleStringList().contains(title + textSuffix);
}

dataMgr::Result dataMgr::deleteSchedule(const QString& title) const
{
    if (!PathUtils::isSafeTitle(title))
        return Result::Refused;
    // Sorts a missing file into NotFound before the delete, so a Failed result means the delete
    // itself failed.
    if (!scheduleExists(title))
        return Result::NotFound;
    return fileIO().deleteSchedule(title + textSuffix) ? Result::Done : Result::Failed;
}

dataMgr::Result dataMgr::getFiringLog(const QString& title, QString& fragment) const
{
    fragment.clear();
    if (!PathUtils::isSafeTitle(title))
        return Result::Refused;
    const fileIO io;
    // Existence is tested first, so a missing page is NotFound and only an unreadable one is
    // Failed.
    if (!io.fileExists(chartPage(title)))
        return Result::NotFound;
    bool read = false;
    const QString page = io.readHtmlFiringLogAsString(chartPage(title), &read);
    if (!read)
        return Result::Failed;
    // simplified turns every run of white space, line breaks included, into one blank and trims
    // the ends, so the page fits on one line.
    fragment = fragmentStart + jsonStringBody(page.simplified()) + QLatin1Char('"');
    return Result::Done;
}

dataMgr::Result dataMgr::clearFiringLog(const QString& title) const
{
    if (!PathUtils::isSafeTitle(title))
        return Result::Refused;
    const fileIO io;
    // NotFound only when neither file exists; with either present the file layer removes both.
    if (!io.fileExists(firingLogFile(title)) && !io.fileExists(chartPage(title)))
        return Result::NotFound;
    return io.deleteFiringLog(title) ? Result::Done : Result::Failed;
}

dataMgr::Result dataMgr::clearAllFiringLogs(const QString& runningTitle) const
{
    // Takes no title check: runningTitle only tells the file layer which log to keep.
    return fileIO().clearFiringLog(-1, runningTitle) ? Result::Done : Result::Failed;
}

QByteArray dataMgr::getFiringLogList() const
{
    const QStringList names = fileIO().readFiringLogList();
    return JsonWriter::indented({{firingLogsKey, QJsonArray::fromStringList(names)}});
}

QStringList dataMgr::getErrorLogLines() const
{
    logsManager* const manager = logs;
    // Without a manager the lines come straight from the file.
    return manager ? manager->getErrorLogManager()->getLines() : fileIO().readErrorLog();
}

dataMgr::Result dataMgr::clearErrorLog() const
{
    logsManager* const manager = logs;
    // Unlike reading, clearing has no file fallback.
    if (!manager)
        return Result::Failed;
    return manager->getErrorLogManager()->clearErrorLog() ? Result::Done : Result::Failed;
}
