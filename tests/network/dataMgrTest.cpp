/*
 * Tests dataMgr against a fixture that provides a private system root, with paths such as
 * /usr/schedules. Schedule files planted there are read back as JSON, JSON is parsed into schedule
 * records, and those records are written with createNewSchedule. Firing logs and the error log are
 * listed, read and cleared. Most tests plant files, call dataMgr, then compare the returned value,
 * a file's bytes, or a snapshot of the whole tree taken before and after, so a refused or failed
 * call must leave every file as it was. A QSignalSpy counts the postSchedulesRequested signals
 * each successful write sends.
 */
#include "ScheduleRecord.h"
#include "SysrootFixture.h"

#include "data/scheduleData.h"
#include "engine/errorLogManager.h"
#include "engine/logsManager.h"
#include "network/dataMgr.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMetaEnum>
#include <QRegularExpression>
#include <QSignalSpy>

#include <functional>
#include <ostream>

using Result = dataMgr::Result;

// gtest uses this overload when a Result comparison fails, so the message shows the enum key name
// instead of a bare number. QMetaEnum::fromType only works because Result is known to Qt's
// meta-object system.
void PrintTo(Result result, std::ostream* os)
{
    *os << QMetaEnum::fromType<Result>().valueToKey(int(result));
}

// Prints a QString as a one-element compact JSON array, so line breaks, quotes and control
// characters in a title show up escaped in failure output. For example, a title with a line feed
// between a and b prints as ["a\nb"].
static void PrintTo(const QString& text, std::ostream* os)
{
    *os << QJsonDocument(QJsonArray{text}).toJson(QJsonDocument::Compact).toStdString();
}

// Prints the object as compact JSON text, so a failed comparison shows both objects in full.
static void PrintTo(const QJsonObject& object, std::ostream* os)
{
    *os << QJsonDocument(object).toJson(QJsonDocument::Compact).toStdString();
}

namespace {

// One step of a schedule record; flags as four letters, Y or N, in the
// order setpoint alert, hold alert, aux 1, aux 2.
QStringList step(const char* ramp, const char* setpoint, const char* hold, const char* flags)
{
    // Only the letter 'Y' turns a flag on; any other letter counts as off. flags must have at
    // least four characters, because indexes 0 to 3 are read.
    const auto on = [flags](int i) { return flags[i] == 'Y'; };
    // fields() gives the step's seven record entries: ramp, setpoint, hold and four flags. The
    // cases below edit a record by these positions.
    return ScheduleStep{QString::fromUtf8(ramp), QString::fromUtf8(setpoint), QString::fromUtf8(hold),
                        on(0), on(1), on(2), on(3)}.fields();
}

// A parse error only adds an EXPECT failure, and the test goes on. In that case document.object()
// is empty, so a later comparison also fails instead of crashing.
QJsonObject json(const char* text)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(QByteArray(text), &error);
    EXPECT_EQ(error.error, QJsonParseError::NoError) << text;
    return document.object();
}

// Its first step's flags YNNY turn into setpointAlertEnable 1 and aux2Enable 1 in the JSON below.
// The second step's "1500.5" setpoint tests a fractional number.
const QStringList partExample = scheduleRecord(QStringLiteral("Two Step"), {step("9999", "1000", "30", "YNNY"),
                                                                            step("300", "1500.5", "1.30", "NNNN")});

// Ramp rate and setpoint become JSON numbers, the hold time stays a string, the flags are 0 or 1,
// and stepNumber counts from 1.
const char* const partExampleJson = R"({"scheduleTitle": "Two Step", "steps": [
    {"stepNumber": 1, "rampRate": 9999, "setpoint": 1000, "holdTime": "30", "setpointAlertEnable": 1,
     "holdTimeAlertEnable": 0, "aux1Enable": 0, "aux2Enable": 1},
    {"stepNumber": 2, "rampRate": 300, "setpoint": 1500.5, "holdTime": "1.30", "setpointAlertEnable": 0,
     "holdTimeAlertEnable": 0, "aux1Enable": 0, "aux2Enable": 0}]})";

// The title of the firing log that several tests plant and then read, list or clear.
const QString glazeLog = QStringLiteral("20261201_090000_Glaze");

// Each test gets its own dataMgr and spy on top of the fixture's file helpers. rooted maps a /usr
// path onto the real file, and snapshot captures the tree as a map of relative paths.
class DataMgrTest : public SysrootFixture
{
protected:
    // Entry 0 of a record is its title, so the file is named after the title plus ".txt", with
    // nothing trimmed or changed.
    void plantSchedule(const QStringList& entries) const
    {
        writeFile(QStringLiteral("/usr/schedules/") + entries.first() + QStringLiteral(".txt"), fileContent(entries));
    }

    // A firing log is a pair of files: a data file under firingLogs and an HTML page under html,
    // both with the same title. The clear cases expect both files to go.
    void plantFiringLog(const QString& title, const QByteArray& page) const
    {
        writeFile(QStringLiteral("/usr/firingLogs/") + title + QStringLiteral(".txt"), "0,70,70\n");
        writeFile(QStringLiteral("/usr/html/") + title + QStringLiteral(".html"), page);
    }

    // The data root's files and folders; the stand-ins' command log is left out.
    QMap<QString, QByteArray> dataFiles() const
    {
        // Snapshot keys are relative to the root with no leading slash, as in
        // "usr/schedules/Glaze.txt".
        QMap<QString, QByteArray> files = snapshot();
        for (auto it = files.begin(); it != files.end();)
            it = it.key().startsWith(QLatin1String("usr/")) ? std::next(it) : files.erase(it);
        return files;
    }

    // Must be declared before posted: members are initialised in declaration order, and the spy's
    // initialiser takes data's address.
    dataMgr data;
    // Each emission is stored as a list of arguments, and argument 0 is the posted title.
    QSignalSpy posted{&data, &dataMgr::postSchedulesRequested};
};

// ------------------------------------------------- schedule file <-> JSON

TEST_F(DataMgrTest, ScheduleFileBecomesTheScheduleJson)
{
    // The file holds the text record, and the expected JSON is the same two-step schedule.
    plantSchedule(partExample);
    const QJsonObject expected = json(partExampleJson);
    // QJsonObject equality compares types too: the hold time stays a text, the flags are numbers.
    EXPECT_EQ(data.getJsonSchedule(QStringLiteral("Two Step")), expected);
    // readJsonSchedule fills an out-parameter and reports success, and it must agree with
    // getJsonSchedule.
    QJsonObject read;
    EXPECT_TRUE(data.readJsonSchedule(QStringLiteral("Two Step"), read));
    EXPECT_EQ(read, expected);
}

// A title is never cut: "x.txt" is the schedule of that title, not "x".
TEST_F(DataMgrTest, TitleIsTakenAsItIsDotsAndSuffixIncluded)
{
    // Each title becomes its own file. For example, "x.txt" is stored as "x.txt.txt" beside
    // "x.txt", and reading one must not return the other.
    for (const char* title : {"Cone 6.5", "x.txt", "x"})
        plantSchedule(scheduleRecord(QString::fromUtf8(title), {step("100", "1000", "0", "NNNN")}));
    for (const char* title : {"Cone 6.5", "x.txt", "x"}) {
        const QJsonObject schedule = data.getJsonSchedule(QString::fromUtf8(title));
        EXPECT_EQ(schedule.value(QStringLiteral("scheduleTitle")), QString::fromUtf8(title));
        EXPECT_EQ(schedule.value(QStringLiteral("steps")).toArray().size(), 1) << title;
    }
}

TEST_F(DataMgrTest, UnreadableOrUnsafeScheduleGivesTheReadErrorJson)
{
    // Puts a valid schedule one folder above /usr/schedules, where "../x" would lead if the title
    // were joined to the path unchecked.
    writeFile(QStringLiteral("/usr/x.txt"), fileContent(scheduleRecord(QStringLiteral("x"), {step("1", "70", "0", "NNNN")})));
    // getJsonSchedule gives back this same fallback object for a missing title and for an unsafe
    // one.
    const QJsonObject readError = json(R"({"scheduleTitle": "Read Error", "steps": []})");
    EXPECT_EQ(data.getJsonSchedule(QStringLiteral("Missing")), readError);
    EXPECT_EQ(data.getJsonSchedule(QStringLiteral("../x")), readError);
    // Told apart in the read itself.
    for (const char* title : {"Missing", "../x"}) {
        // A failed readJsonSchedule must return false and leave the out object as it was. The
        // "kept" member shows that nothing cleared or rewrote it.
        QJsonObject untouched{{QStringLiteral("kept"), 1}};
        EXPECT_FALSE(data.readJsonSchedule(QString::fromUtf8(title), untouched)) << title;
        EXPECT_EQ(untouched, (QJsonObject{{QStringLiteral("kept"), 1}})) << title;
    }
}

TEST_F(DataMgrTest, IncompleteLastStepIsLeftOut)
{
    // Appends only the first six of a step's seven entries. The result must still equal the
    // two-step JSON, so the partial third step is dropped without an error.
    plantSchedule(partExample + step("100", "200", "5", "NNNN").mid(0, 6));
    EXPECT_EQ(data.getJsonSchedule(QStringLiteral("Two Step")), json(partExampleJson));
}

// Every step form the editors store, in °F and saved from °C, goes file ->
// JSON -> record -> file and comes back byte for byte.
TEST_F(DataMgrTest, EveryStoredStepFormRoundTrips)
{
    // Each case is planted, read as JSON, parsed back, and written again. Celsius-saved texts such
    // as "0.9" and "69.8" test that fractional numbers keep their exact text.
    const struct {
        const char* name;
        QStringList entries;
    } cases[] = {
        {"the two-step example", partExample},
        {"lowest editor entries", scheduleRecord(QStringLiteral("Low"), {step("1", "70", "0", "NNNN")})},
        {"highest editor entries", scheduleRecord(QStringLiteral("High"), {step("2500", "3200", "999.59", "YYYY")})},
        {"as fast as possible, indefinite hold", scheduleRecord(QStringLiteral("Afap"), {step("9999", "1000", "9999", "YNYN")})},
        {"hold forms", scheduleRecord(QStringLiteral("Holds"), {step("100", "200", ".5", "NYNY"), step("100", "300", ".30", "NNYY"),
                                                                step("100", "400", "2.45", "YYNN"), step("100", "500", "45", "NNNY")})},
        {"saved from Celsius", scheduleRecord(QStringLiteral("Celsius"), {step("4500", "5792", "1", "NNNN"),
                                                                          step("0.9", "69.8", "1.5", "NNNN"),
                                                                          step("180", "1832.5", "10", "NNNN")})},
        {"title of punctuation and non-ASCII", scheduleRecord(QStringLiteral("Cone 6.5 – Glaze #2 (°F)"),
                                                              {step("300", "2232", "10", "YNNN")})},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString title = c.entries.first();
        const QString file = QStringLiteral("/usr/schedules/") + title + QStringLiteral(".txt");
        plantSchedule(c.entries);
        const QByteArray original = readFile(file);

        // Through the JSON text, as the cloud sees it.
        const QJsonObject sent = QJsonDocument::fromJson(QJsonDocument(data.getJsonSchedule(title)).toJson()).object();
        // Removes the planted file so createNewSchedule has to create it. The byte comparison at
        // the end then proves the rewrite matches the original exactly.
        ASSERT_TRUE(QFile::remove(rooted(file)));
        QString error;
        const QStringList parsed = data.parseScheduleFromJson(sent, error);
        EXPECT_EQ(error, QString());
        EXPECT_EQ(parsed, c.entries);
        // Clears earlier cases' emissions, so the count shows only this write: exactly one post,
        // carrying the title.
        posted.clear();
        EXPECT_EQ(data.createNewSchedule(parsed), Result::Done);
        EXPECT_EQ(readFile(file), original);
        ASSERT_EQ(posted.count(), 1);
        EXPECT_EQ(posted.at(0).at(0).toString(), title);
    }
}

TEST_F(DataMgrTest, JsonValuesBecomeTheirRecordTexts)
{
    const struct {
        const char* name;
        const char* json;
        QStringList expected;
    } cases[] = {
        {"a setpoint with two decimals", R"({"scheduleTitle": "A", "steps": [{"rampRate": 300, "setpoint": 1000.25,
             "holdTime": "30", "setpointAlertEnable": 0, "holdTimeAlertEnable": 0, "aux1Enable": 0, "aux2Enable": 0}]})",
         scheduleRecord(QStringLiteral("A"), {step("300", "1000.25", "30", "NNNN")})},
        {"flags written as 1.0, step number ignored", R"({"scheduleTitle": "A", "steps": [{"stepNumber": "x",
             "rampRate": 300, "setpoint": 1000, "holdTime": "30", "setpointAlertEnable": 1.0, "holdTimeAlertEnable": 0,
             "aux1Enable": 1.0, "aux2Enable": 0}]})",
         scheduleRecord(QStringLiteral("A"), {step("300", "1000", "30", "YNYN")})},
        {"more than six digits are rounded", R"({"scheduleTitle": "A", "steps": [{"rampRate": 123.4567,
             "setpoint": 1000.123456, "holdTime": "30", "setpointAlertEnable": 0, "holdTimeAlertEnable": 0,
             "aux1Enable": 0, "aux2Enable": 0}]})",
         scheduleRecord(QStringLiteral("A"), {step("123.457", "1000.12", "30", "NNNN")})},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QString error;
        EXPECT_EQ(data.parseScheduleFromJson(json(c.json), error), c.expected);
        EXPECT_EQ(error, QString());
    }
}

// On a missing or wrongly shaped member, parsing returns an empty list and names one member.
// Within a step, the first missing member is named, checked in the order rampRate, setpoint,
// holdTime and the flags. Across steps, a later step's error replaces an earlier one. A step that
// is not an object is reported as lacking rampRate.
TEST_F(DataMgrTest, MissingMembersAreNamed)
{
    const struct {
        const char* name;
        const char* json;
        const char* error;
    } cases[] = {
        {"no title", R"({"steps": []})", "No scheduleTitle JSON property found"},
        {"steps not an array", R"({"scheduleTitle": "A", "steps": {}})",
         "No steps JSON property found or steps is not array"},
        {"no steps", R"({"scheduleTitle": "A"})", "No steps JSON property found or steps is not array"},
        {"a step lacking two members names the first", R"({"scheduleTitle": "A", "steps": [{"rampRate": 300,
             "setpoint": 1000, "setpointAlertEnable": 0, "holdTimeAlertEnable": 0, "aux2Enable": 0}]})",
         "No holdTime JSON property found in the 'steps' array"},
        {"of several steps lacking members the last is named", R"({"scheduleTitle": "A", "steps": [
             {"setpoint": 1000, "holdTime": "30", "setpointAlertEnable": 0, "holdTimeAlertEnable": 0,
              "aux1Enable": 0, "aux2Enable": 0},
             {"rampRate": 300, "setpoint": 1000, "holdTime": "30", "setpointAlertEnable": 0,
              "holdTimeAlertEnable": 0, "aux1Enable": 0}]})",
         "No aux2Enable JSON property found in the 'steps' array"},
        {"a step that is not an object", R"({"scheduleTitle": "A", "steps": [5]})",
         "No rampRate JSON property found in the 'steps' array"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QString error;
        EXPECT_EQ(data.parseScheduleFromJson(json(c.json), error), QStringList());
        EXPECT_EQ(error, QString::fromUtf8(c.error));
    }
}

// The remote command's path: parse, then write what parsing gave. A refused
// schedule names its fault and touches no file, not even one of its title.
TEST_F(DataMgrTest, RefusedSchedulesTouchNoFile)
{
    // Each case changes one thing in this valid request. An undefined title means the title is
    // left as "Two Step".
    const QJsonObject good = json(partExampleJson);
    const QJsonValue keep(QJsonValue::Undefined);
    const struct {
        const char* name;
        QJsonValue title;  // keep: "Two Step"
        int step;          // 1 or 2; the member below is replaced in that step
        // The member to overwrite in the chosen step, and the value to put there. The value may be
        // null or of the wrong type.
        QString key;
        QJsonValue value;
        const char* error;
    } cases[] = {
        {"title leaving its folder", QStringLiteral("../escape"), 0, {}, {},
         "The scheduleTitle JSON property is not a valid schedule title"},
        {"title with a slash", QStringLiteral("a/b"), 0, {}, {},
         "The scheduleTitle JSON property is not a valid schedule title"},
        {"title with a backslash", QStringLiteral("a\\b"), 0, {}, {},
         "The scheduleTitle JSON property is not a valid schedule title"},
        {"title with a line feed", QStringLiteral("Two Step\nInjected"), 0, {}, {},
         "The scheduleTitle JSON property is not a valid schedule title"},
        {"title with a carriage return", QStringLiteral("Two\rStep"), 0, {}, {},
         "The scheduleTitle JSON property is not a valid schedule title"},
        {"title with a control character", QStringLiteral("Two\x01Step"), 0, {}, {},
         "The scheduleTitle JSON property is not a valid schedule title"},
        {"title with a line separator", QStringLiteral("Two\u2028Step"), 0, {}, {},
         "The scheduleTitle JSON property is not a valid schedule title"},
        {"hidden-file title", QStringLiteral(".hidden"), 0, {}, {},
         "The scheduleTitle JSON property is not a valid schedule title"},
        {"empty title", QStringLiteral(""), 0, {}, {},
         "The scheduleTitle JSON property is not a valid schedule title"},
        {"title a number", 42, 0, {}, {}, "The scheduleTitle JSON property is not a string"},
        {"title null", QJsonValue::Null, 0, {}, {}, "The scheduleTitle JSON property is not a string"},
        {"hold time a number", keep, 1, QStringLiteral("holdTime"), 30,
         "The holdTime JSON property of step 1 has the wrong type"},
        {"hold time with a line feed", keep, 2, QStringLiteral("holdTime"), QStringLiteral("30\nYes"),
         "The holdTime JSON property of step 2 is not a valid value"},
        {"hold time ending in a line feed", keep, 2, QStringLiteral("holdTime"), QStringLiteral("30\n"),
         "The holdTime JSON property of step 2 is not a valid value"},
        {"hold time ending in a line break", keep, 2, QStringLiteral("holdTime"), QStringLiteral("1.30\r\n"),
         "The holdTime JSON property of step 2 is not a valid value"},
        {"hold time of three decimals", keep, 1, QStringLiteral("holdTime"), QStringLiteral("1.345"),
         "The holdTime JSON property of step 1 is not a valid value"},
        {"hold time not a number", keep, 1, QStringLiteral("holdTime"), QStringLiteral("abc"),
         "The holdTime JSON property of step 1 is not a valid value"},
        {"hold time empty", keep, 1, QStringLiteral("holdTime"), QStringLiteral(""),
         "The holdTime JSON property of step 1 is not a valid value"},
        {"ramp rate a text", keep, 1, QStringLiteral("rampRate"), QStringLiteral("300"),
         "The rampRate JSON property of step 1 has the wrong type"},
        {"ramp rate above the editors'", keep, 1, QStringLiteral("rampRate"), 2500000,
         "The rampRate JSON property of step 1 is not a valid value"},
        {"ramp rate zero", keep, 2, QStringLiteral("rampRate"), 0,
         "The rampRate JSON property of step 2 is not a valid value"},
        {"setpoint below the editors'", keep, 1, QStringLiteral("setpoint"), 50,
         "The setpoint JSON property of step 1 is not a valid value"},
        {"setpoint above the editors'", keep, 2, QStringLiteral("setpoint"), 6000,
         "The setpoint JSON property of step 2 is not a valid value"},
        {"setpoint null", keep, 1, QStringLiteral("setpoint"), QJsonValue::Null,
         "The setpoint JSON property of step 1 has the wrong type"},
        {"flag a boolean", keep, 1, QStringLiteral("setpointAlertEnable"), true,
         "The setpointAlertEnable JSON property of step 1 has the wrong type"},
        {"flag a text", keep, 2, QStringLiteral("aux1Enable"), QStringLiteral("1"),
         "The aux1Enable JSON property of step 2 has the wrong type"},
        {"flag two", keep, 1, QStringLiteral("aux2Enable"), 2,
         "The aux2Enable JSON property of step 1 is not a valid value"},
        {"flag a fraction", keep, 2, QStringLiteral("holdTimeAlertEnable"), 1.5,
         "The holdTimeAlertEnable JSON property of step 2 is not a valid value"},
    };
    // A schedule with the valid title, and a file where "../escape" would lead, are planted. A
    // write through any refused title, even one that escapes its folder, would change the
    // snapshot.
    plantSchedule(scheduleRecord(QStringLiteral("Two Step"), {step("100", "200", "5", "NNNN")}));
    writeFile(QStringLiteral("/usr/escape.txt"), "outside\n");
    const auto before = snapshot();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QJsonObject request = good;
        // Null, numbers and every unsafe string replace the title. Only the undefined marker keeps
        // it.
        if (!c.title.isUndefined())
            request.insert(QStringLiteral("scheduleTitle"), c.title);
        // QJsonArray and QJsonObject are value types. So the changed step has to be put back into
        // its copied array, and the array back into the request; step is 1-based.
        if (c.step > 0) {
            QJsonArray steps = request.value(QStringLiteral("steps")).toArray();
            QJsonObject changed = steps.at(c.step - 1).toObject();
            changed.insert(c.key, c.value);
            steps.replace(c.step - 1, changed);
            request.insert(QStringLiteral("steps"), steps);
        }
        QString error;
        // A refused parse gives an empty list, and createNewSchedule must refuse that list. So the
        // remote path, which writes whatever parsing gave, writes nothing.
        const QStringList parsed = data.parseScheduleFromJson(request, error);
        EXPECT_EQ(parsed, QStringList());
        EXPECT_EQ(error, QString::fromUtf8(c.error));
        EXPECT_EQ(data.createNewSchedule(parsed), Result::Refused);
    }
    // After all cases, no file was created, changed or removed, and no schedule was posted.
    EXPECT_EQ(snapshot(), before);
    EXPECT_EQ(posted.count(), 0);
}

// A record handed in directly is checked as well: each entry becomes a line.
TEST_F(DataMgrTest, RecordsTheEditorsCouldNotSaveAreNotWritten)
{
    // The positions in this record are: 0 the title, 1 "0", 2 ramp, 3 setpoint, 4 hold, 5 to 8 the
    // flags. with changes one entry and leaves the others.
    const QStringList good = scheduleRecord(QStringLiteral("Glaze"), {step("300", "1000", "30", "NNNN")});
    auto with = [&good](int index, const QString& entry) {
        QStringList changed = good;
        changed[index] = entry;
        return changed;
    };
    // The cases test the count checks (empty, title only, a partial or missing step, maxSteps + 1
    // steps) and the per-entry checks. Stray line breaks, a leading blank or a lower-case flag
    // must each be refused.
    const struct {
        const char* name;
        QStringList entries;
    } cases[] = {
        {"empty", {}},
        {"title only", {QStringLiteral("Glaze")}},
        {"unsafe title", with(0, QStringLiteral("../Glaze"))},
        {"title with a line break", with(0, QStringLiteral("Glaze\nx"))},
        {"second entry not 0", with(1, QStringLiteral("1"))},
        {"an incomplete step", good.mid(0, 8)},
        {"no step", good.mid(0, 2)},
        {"a step more than a schedule holds", scheduleRecord(QStringLiteral("Glaze"),
                                                             QVector<QStringList>(scheduleData::maxSteps + 1,
                                                                                  step("300", "1000", "30", "NNNN")).toList())},
        {"ramp rate ending in a line feed", with(2, QStringLiteral("300\n"))},
        {"ramp rate with a leading blank", with(2, QStringLiteral(" 300"))},
        {"setpoint carrying a second line", with(3, QStringLiteral("1000\nYes"))},
        {"hold time ending in a line feed", with(4, QStringLiteral("30\n"))},
        {"flag in lower case", with(5, QStringLiteral("yes"))},
        {"flag ending in a carriage return", with(8, QStringLiteral("No\r"))},
    };
    // "/usr/Glaze.txt" is where the "../Glaze" case would write if its title were not checked.
    plantSchedule(scheduleRecord(QStringLiteral("Glaze"), {step("100", "200", "5", "NNNN")}));
    writeFile(QStringLiteral("/usr/Glaze.txt"), "outside\n");
    const auto before = snapshot();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(data.createNewSchedule(c.entries), Result::Refused);
    }
    EXPECT_EQ(snapshot(), before);
    EXPECT_EQ(posted.count(), 0);
}

TEST_F(DataMgrTest, NewScheduleReplacesOneOfItsTitle)
{
    plantSchedule(partExample);
    const QStringList oneStep = scheduleRecord(QStringLiteral("Two Step"), {step("150", "1800", "15", "NYYN")});
    EXPECT_EQ(data.createNewSchedule(oneStep), Result::Done);
    EXPECT_EQ(readFile(QStringLiteral("/usr/schedules/Two Step.txt")), fileContent(oneStep));
    ASSERT_EQ(posted.count(), 1);
    EXPECT_EQ(posted.at(0).at(0).toString(), QStringLiteral("Two Step"));
}

// With the folder read-only, the write returns Failed, not Refused. The old file must stay, and no
// post may be sent, because posting happens only after a successful write.
TEST_F(DataMgrTest, FailedWriteKeepsTheOldScheduleAndPostsNothing)
{
    plantSchedule(partExample);
    ASSERT_TRUE(makeReadOnly(QStringLiteral("/usr/schedules")));
    // Compared through dataFiles, which keeps only usr/ entries.
    const auto before = dataFiles();
    EXPECT_EQ(data.createNewSchedule(scheduleRecord(QStringLiteral("Two Step"), {step("150", "1800", "15", "NNNN")})),
              Result::Failed);
    EXPECT_EQ(dataFiles(), before);
    EXPECT_EQ(posted.count(), 0);
}

// The title must match the file name exactly. Case, a ".txt" suffix, a path part or a trailing
// line feed each make it a different title, and "/usr/Cone.txt" is the file "../Cone" would reach.
TEST_F(DataMgrTest, ScheduleExistsOnlyForItsExactFileName)
{
    plantSchedule(scheduleRecord(QStringLiteral("Cone 6"), {step("100", "1000", "0", "NNNN")}));
    writeFile(QStringLiteral("/usr/Cone.txt"), "outside\n");
    EXPECT_TRUE(data.scheduleExists(QStringLiteral("Cone 6")));
    for (const char* title : {"Cone", "cone 6", "Cone 6.txt", "../Cone", "Cone 6\n"}) {
        SCOPED_TRACE(title);
        EXPECT_FALSE(data.scheduleExists(QString::fromUtf8(title)));
    }
    plantSchedule(scheduleRecord(QStringLiteral("Cone"), {step("100", "1000", "0", "NNNN")}));
    EXPECT_TRUE(data.scheduleExists(QStringLiteral("Cone")));
    // The list gives file names with their suffix, in sorted order. "Cone 6.txt" sorts before
    // "Cone.txt" because a space sorts before a dot.
    EXPECT_EQ(data.getScheduleStringList(), (QStringList{QStringLiteral("Cone 6.txt"), QStringLiteral("Cone.txt")}));
}

// ------------------------------------------------- files named by the cloud

struct FileCase {
    const char* name;
    // Wraps the dataMgr call so methods with different signatures can share one test body.
    std::function<Result(dataMgr&, const QString&)> operation;
    QString title;
    const char* readOnlyFolder;  // nullptr: all writable
    Result expected;
    QStringList removed;  // relative to the system root, when Done
};

// gtest prints the case name when a parameter needs to be shown.
void PrintTo(const FileCase& c, std::ostream* os)
{
    *os << c.name;
}

Result deleteSchedule(dataMgr& data, const QString& title)
{
    return data.deleteSchedule(title);
}

Result clearFiringLog(dataMgr& data, const QString& title)
{
    return data.clearFiringLog(title);
}

// The fragment must be filled exactly when the result is Done, and stay empty on every other
// result.
Result readFiringLog(dataMgr& data, const QString& title)
{
    QString fragment;
    const Result result = data.getFiringLog(title, fragment);
    EXPECT_EQ(fragment.isEmpty(), result != Result::Done);
    return result;
}

// Runs ResultTellsWhoseFaultItWas once for each FileCase below.
class DataMgrFileTest : public DataMgrTest, public ::testing::WithParamInterface<FileCase>
{
};

// The fixture plants, beside the named files, files just outside their
// folders where "../escape" would lead, and the favourites.
TEST_P(DataMgrFileTest, ResultTellsWhoseFaultItWas)
{
    const FileCase& c = GetParam();
    plantSchedule(scheduleRecord(QStringLiteral("Glaze"), {step("100", "1000", "0", "NNNN")}));
    // The favourites list names Glaze. Deleting the schedule is expected to remove only the
    // schedule file, and leave the list alone.
    writeFile(QStringLiteral("/usr/favorites.txt"), "Glaze\n");
    plantFiringLog(glazeLog, "<html></html>\n");
    writeFile(QStringLiteral("/usr/escape.txt"), "outside\n");
    writeFile(QStringLiteral("/usr/escape.html"), "outside\n");
    // A read-only folder turns a removal inside it into Failed.
    if (c.readOnlyFolder) {
        ASSERT_TRUE(makeReadOnly(QString::fromUtf8(c.readOnlyFolder)));
    }
    // The expected tree is the tree before the call minus the listed paths. Any other change, such
    // as touching the escape files, fails the comparison.
    auto expected = dataFiles();
    for (const QString& path : c.removed)
        expected.remove(path);

    EXPECT_EQ(c.operation(data, c.title), c.expected);
    EXPECT_EQ(dataFiles(), expected);
}

// Would reach the escape files planted in /usr if it were joined to a schedules, firingLogs or
// html path.
const QString escape = QStringLiteral("../escape");

// Results separate a bad title (Refused), an absent file (NotFound) and a failed removal (Failed).
// In clearFiringLogReadOnly the HTML page is removed while the read-only data file stays, and the
// call still reports Failed. The last lambda names each generated test after its case.
INSTANTIATE_TEST_SUITE_P(
    Cases, DataMgrFileTest,
    ::testing::Values(
        FileCase{"deleteSchedule", deleteSchedule, QStringLiteral("Glaze"), nullptr, Result::Done,
                 {QStringLiteral("usr/schedules/Glaze.txt")}},
        FileCase{"deleteScheduleUnsafe", deleteSchedule, escape, nullptr, Result::Refused, {}},
        FileCase{"deleteScheduleLineBreak", deleteSchedule, QStringLiteral("Glaze\n"), nullptr, Result::Refused, {}},
        FileCase{"deleteScheduleMissing", deleteSchedule, QStringLiteral("Bisque"), nullptr, Result::NotFound, {}},
        FileCase{"deleteScheduleReadOnly", deleteSchedule, QStringLiteral("Glaze"), "/usr/schedules", Result::Failed,
                 {}},
        FileCase{"clearFiringLog", clearFiringLog, glazeLog, nullptr, Result::Done,
                 {QStringLiteral("usr/firingLogs/") + glazeLog + QStringLiteral(".txt"),
                  QStringLiteral("usr/html/") + glazeLog + QStringLiteral(".html")}},
        FileCase{"clearFiringLogUnsafe", clearFiringLog, escape, nullptr, Result::Refused, {}},
        FileCase{"clearFiringLogBackslash", clearFiringLog, QStringLiteral("..\\escape"), nullptr, Result::Refused, {}},
        FileCase{"clearFiringLogMissing", clearFiringLog, QStringLiteral("20261202_090000_Bisque"), nullptr,
                 Result::NotFound, {}},
        FileCase{"clearFiringLogReadOnly", clearFiringLog, glazeLog, "/usr/firingLogs", Result::Failed,
                 {QStringLiteral("usr/html/") + glazeLog + QStringLiteral(".html")}},
        FileCase{"getFiringLog", readFiringLog, glazeLog, nullptr, Result::Done, {}},
        FileCase{"getFiringLogUnsafe", readFiringLog, escape, nullptr, Result::Refused, {}},
        FileCase{"getFiringLogMissing", readFiringLog, QStringLiteral("20261202_090000_Bisque"), nullptr,
                 Result::NotFound, {}}),
    [](const ::testing::TestParamInfo<FileCase>& info) { return std::string(info.param.name); });

// ------------------------------------------------- firing logs, error log

TEST_F(DataMgrTest, FiringLogPageBecomesOneEscapedLine)
{
    plantFiringLog(glazeLog, "<html>\n  <p class=\"t\">C:\\logs</p>\r\n\t<p>1832 \xc2\xb0""F\x01</p>\n</html>\n");
    QString fragment;
    ASSERT_EQ(data.getFiringLog(glazeLog, fragment), Result::Done);
    EXPECT_EQ(fragment, QStringLiteral("\"firingLog\" : \"<html> <p class=\\\"t\\\">C:\\\\logs</p> "
                                       "<p>1832 \u00b0F\\u0001</p> </html>\""));
    // The service's reply wraps it in braces: that must be JSON.
    const QJsonObject reply = QJsonDocument::fromJson("{" + fragment.toUtf8() + "}").object();
    EXPECT_EQ(reply.value(QStringLiteral("firingLog")).toString(),
              QStringLiteral("<html> <p class=\"t\">C:\\logs</p> <p>1832 \u00b0F\x01</p> </html>"));
}

// Returns the raw bytes of a four-space indented JSON document. The names keep their .txt suffix
// and come out in sorted order.
TEST_F(DataMgrTest, FiringLogListIsTheIndentedDocument)
{
    plantFiringLog(glazeLog, "<html></html>\n");
    plantFiringLog(QStringLiteral("20261101_080000_Bisque"), "<html></html>\n");
    EXPECT_EQ(data.getFiringLogList(), QByteArray("{\n"
                                                  "    \"firingLogs\": [\n"
                                                  "        \"20261101_080000_Bisque.txt\",\n"
                                                  "        \"20261201_090000_Glaze.txt\"\n"
                                                  "    ]\n"
                                                  "}"));
}

// With an empty title, every firing log data file is removed, and so is every HTML page except
// jsChart.html.
TEST_F(DataMgrTest, ClearingAllFiringLogsLeavesTheChartTemplate)
{
    plantFiringLog(glazeLog, "<html></html>\n");
    plantFiringLog(QStringLiteral("20261101_080000_Bisque"), "<html></html>\n");
    writeFile(QStringLiteral("/usr/html/jsChart.html"), "<html></html>\n");
    EXPECT_EQ(data.clearAllFiringLogs(QString()), Result::Done);
    EXPECT_EQ(QDir(rooted(QStringLiteral("/usr/firingLogs"))).entryList(QDir::Files), QStringList());
    EXPECT_EQ(QDir(rooted(QStringLiteral("/usr/html"))).entryList(QDir::Files),
              QStringList{QStringLiteral("jsChart.html")});
}

// Two earlier lines that the clear must replace.
const QByteArray twoErrorLines = "[2026-December-01 10:00] Thermocouple 1 open\n"
                                 "[2026-December-01 10:05] Firing aborted\n";

// setLogs stores the logsManager the clear goes through. qOverload picks the QStringList overload
// of errorLogUpdated for the spy.
TEST_F(DataMgrTest, ErrorLogClearGoesThroughTheErrorLogManager)
{
    writeFile(QStringLiteral("/usr/errorLog/errorLog.txt"), twoErrorLines);
    logsManager logs;
    data.setLogs(&logs);
    EXPECT_EQ(data.getLogs(), &logs);
    EXPECT_EQ(data.getErrorLogLines().size(), 2);
    QSignalSpy announced(&logs, qOverload<QStringList>(&logsManager::errorLogUpdated));

    // After the clear, the file, the manager's lines and the one signal must all hold the same
    // single "Log cleared" line with its timestamp.
    EXPECT_EQ(data.clearErrorLog(), Result::Done);
    const QStringList lines = data.getErrorLogLines();
    ASSERT_EQ(lines.size(), 1);
    // \A and \z anchor the pattern to the whole line, so nothing may come before the bracketed
    // timestamp or after "Log cleared".
    EXPECT_TRUE(QRegularExpression(QStringLiteral("\\A\\[\\d{4}-[A-Za-z]+-\\d{2} \\d{2}:\\d{2}\\] Log cleared\\z"))
                    .match(lines.first())
                    .hasMatch())
        << lines.first().toStdString();
    EXPECT_EQ(readFile(QStringLiteral("/usr/errorLog/errorLog.txt")), fileContent(lines));
    EXPECT_EQ(logs.getErrorLogManager()->getLines(), lines);
    ASSERT_EQ(announced.count(), 1);
    EXPECT_EQ(announced.at(0).at(0).toStringList(), lines);
}

// clearErrorLog fails in two ways: with no logsManager set, and with one set whose folder is
// read-only. After both, the file and the two lines must be unchanged.
TEST_F(DataMgrTest, ErrorLogClearThatCannotWriteFails)
{
    writeFile(QStringLiteral("/usr/errorLog/errorLog.txt"), twoErrorLines);
    const auto before = dataFiles();
    // Without its manager the clear is not done around it.
    EXPECT_EQ(data.clearErrorLog(), Result::Failed);
    EXPECT_EQ(data.getErrorLogLines().size(), 2);

    logsManager logs;
    data.setLogs(&logs);
    ASSERT_TRUE(makeReadOnly(QStringLiteral("/usr/errorLog")));
    EXPECT_EQ(data.clearErrorLog(), Result::Failed);
    EXPECT_EQ(dataFiles(), before);
    EXPECT_EQ(data.getErrorLogLines().size(), 2);
}

}  // namespace
