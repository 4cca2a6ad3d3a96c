/*
 * Tests scheduleData, which loads the schedule for a title from /usr/schedules/<title>.txt inside
 * a sysroot, one entry per line. The entries are the title, a second entry, then seven per step:
 * ramp rate, setpoint, hold time and four Yes/No flags. The fixture plants and reads such files,
 * and the reading tests check step counting and the getters' 1-based step indices. Static tests
 * cover validateSchedule, the per-entry text checks and formatSchedule. Saving goes through
 * writeSchedule, whose callback reports whether the file was written; a successful save also
 * rereads the file and emits scheduleUpdated.
 */
#include "Eventually.h"
#include "SysrootFixture.h"

#include "data/scheduleData.h"

#include <QDir>
#include <QFileInfo>
#include <QSignalSpy>

#include <climits>
#include <optional>
#include <string>

namespace {

// Flags are stored as these exact texts; any other spelling reads false.
const QString yes = QStringLiteral("Yes");
const QString no = QStringLiteral("No");

// Two steps whose entries all differ, so that a getter reading the wrong
// index shows. Flags of step 1: Yes No No Yes; of step 2: No Yes Yes No.
const QStringList twoStepRecord{QStringLiteral("Glaze"),
                                QStringLiteral("0"),
                                QStringLiteral("9999"),
                                QStringLiteral("1000"),
                                QStringLiteral("0.30"),
                                yes,
                                no,
                                no,
                                yes,
                                QStringLiteral("150"),
                                QStringLiteral("1828"),
                                QStringLiteral("15"),
                                no,
                                yes,
                                yes,
                                no};

class ScheduleDataTest : public SysrootFixture
{
protected:
    // Writes a line feed after every entry, including the last, at the path the schedule reads for
    // that title.
    void plantSchedule(const QString& title, const QStringList& record) const
    {
        QByteArray content;
        for (const QString& entry : record)
            content += entry.toUtf8() + '\n';
        writeFile(QStringLiteral("/usr/schedules/") + title + QStringLiteral(".txt"), content);
    }

    // An empty file yields an empty list, because removeLast drops the single empty piece left by
    // the split.
    QStringList scheduleFileLines(const QString& title) const
    {
        const QByteArray content = readFile(QStringLiteral("/usr/schedules/") + title + QStringLiteral(".txt"));
        QStringList lines = QString::fromUtf8(content).split(QLatin1Char('\n'));
        lines.removeLast();  // after the final line feed
        return lines;
    }
};

// ---------------------------------------------------------------- reading

TEST_F(ScheduleDataTest, MissingScheduleHoldsTheSentinelAndNoSteps)
{
    // No file was planted, so loading fails: the title becomes "Read Error", no steps exist, and
    // step 1 answers empty text and false.
    const scheduleData schedule(QStringLiteral("Glaze"));
    EXPECT_EQ(schedule.getScheduleTitle(), QStringLiteral("Read Error"));
    EXPECT_EQ(schedule.getStepCount(), 0);
    EXPECT_EQ(schedule.getRampRate(1), QString());
    EXPECT_FALSE(schedule.getAux1Output(1));
}

TEST_F(ScheduleDataTest, UnsafeTitleReadsAsTheSentinel)
{
    // A file exists where "../x" would lead from the schedules folder, so the sentinel shows such
    // a title is refused rather than followed.
    writeFile(QStringLiteral("/usr/x.txt"), "x\n0\n");
    const scheduleData schedule(QStringLiteral("../x"));
    EXPECT_EQ(schedule.getScheduleTitle(), QStringLiteral("Read Error"));
    EXPECT_EQ(schedule.getStepCount(), 0);
}

TEST_F(ScheduleDataTest, StepCountIgnoresAnIncompleteLastStep)
{
    const struct {
        int entries;
        int steps;
    } cases[] = {{1, 0}, {2, 0}, {8, 0}, {9, 1}, {15, 1}, {16, 2}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.entries);
        // Pads with "0" entries, so only the number of entries varies between cases.
        QStringList record{QStringLiteral("Glaze")};
        while (record.size() < c.entries)
            record << QStringLiteral("0");
        plantSchedule(QStringLiteral("Glaze"), record);
        EXPECT_EQ(scheduleData(QStringLiteral("Glaze")).getStepCount(), c.steps);
    }
}

TEST_F(ScheduleDataTest, GettersReadTheirStepsEntries)
{
    plantSchedule(QStringLiteral("Glaze"), twoStepRecord);
    const scheduleData schedule(QStringLiteral("Glaze"));
    EXPECT_EQ(schedule.getScheduleTitle(), QStringLiteral("Glaze"));
    EXPECT_EQ(schedule.getStepCount(), 2);

    // Step 1 starts at entry 2 and step 2 at entry 9, seven apart.
    EXPECT_EQ(schedule.getRampRate(1), QStringLiteral("9999"));
    EXPECT_EQ(schedule.getSetpoint(1), QStringLiteral("1000"));
    EXPECT_EQ(schedule.getHoldTime(1), QStringLiteral("0.30"));
    EXPECT_TRUE(schedule.getSetpointAlert(1));
    EXPECT_FALSE(schedule.getHoldTimeAlert(1));
    EXPECT_FALSE(schedule.getAux1Output(1));
    EXPECT_TRUE(schedule.getAux2Output(1));

    EXPECT_EQ(schedule.getRampRate(2), QStringLiteral("150"));
    EXPECT_EQ(schedule.getSetpoint(2), QStringLiteral("1828"));
    EXPECT_EQ(schedule.getHoldTime(2), QStringLiteral("15"));
    EXPECT_FALSE(schedule.getSetpointAlert(2));
    EXPECT_TRUE(schedule.getHoldTimeAlert(2));
    EXPECT_TRUE(schedule.getAux1Output(2));
    EXPECT_FALSE(schedule.getAux2Output(2));
}

TEST_F(ScheduleDataTest, OnlyAnExactYesIsTrue)
{
    for (const QString& flag : {QStringLiteral("yes"), QStringLiteral("YES"), QStringLiteral(" Yes"), QString()}) {
        SCOPED_TRACE(flag.toStdString());
        // The first nine entries make one full step, and entry 5 is its setpoint alert flag.
        QStringList record = twoStepRecord.mid(0, 9);
        record[5] = flag;
        plantSchedule(QStringLiteral("Glaze"), record);
        EXPECT_FALSE(scheduleData(QStringLiteral("Glaze")).getSetpointAlert(1));
    }
}

TEST_F(ScheduleDataTest, StepsOutsideTheScheduleAnswerEmptyAndFalse)
{
    // An incomplete third step is no step.
    plantSchedule(QStringLiteral("Glaze"), twoStepRecord + twoStepRecord.mid(2, 6));
    const scheduleData schedule(QStringLiteral("Glaze"));
    // Six extra entries leave the third step one short, so step 3, zero, negatives and the int
    // extremes all answer empty text and false.
    for (const int step : {0, -1, 3, INT_MAX, INT_MIN}) {
        SCOPED_TRACE(step);
        EXPECT_EQ(schedule.getRampRate(step), QString());
        EXPECT_EQ(schedule.getSetpoint(step), QString());
        EXPECT_EQ(schedule.getHoldTime(step), QString());
        EXPECT_FALSE(schedule.getSetpointAlert(step));
        EXPECT_FALSE(schedule.getHoldTimeAlert(step));
        EXPECT_FALSE(schedule.getAux1Output(step));
        EXPECT_FALSE(schedule.getAux2Output(step));
    }
}

TEST_F(ScheduleDataTest, UpdateScheduleRereadsTheFile)
{
    plantSchedule(QStringLiteral("Glaze"), twoStepRecord);
    scheduleData schedule(QStringLiteral("Glaze"));
    plantSchedule(QStringLiteral("Bisque"), twoStepRecord.mid(0, 9));
    // Rereads from the new title's file, so the one-step Bisque record replaces Glaze, and a title
    // with no file falls back to the sentinel.
    schedule.updateSchedule(QStringLiteral("Bisque"));
    EXPECT_EQ(schedule.getStepCount(), 1);
    schedule.updateSchedule(QStringLiteral("Missing"));
    EXPECT_EQ(schedule.getScheduleTitle(), QStringLiteral("Read Error"));
}

// ---------------------------------------------------------------- validation

TEST(ScheduleDataValidation, NeedsMoreThanThreeEntriesNoneEmpty)
{
    const QString a = QStringLiteral("a");
    const struct {
        const char* name;
        QStringList record;
        bool valid;
    } cases[] = {
        {"empty", {}, false},
        {"sentinel", {QStringLiteral("Read Error")}, false},
        {"three entries", {a, a, a}, false},
        {"four entries, values unchecked", {a, a, a, a}, true},
        {"a full step", twoStepRecord.mid(0, 9), true},
        {"an empty entry", {a, a, a, a, QString(), a}, false},
        {"an empty title", {QString(), a, a, a}, false},
    };
    // Only the entry count and empty entries matter here, so the lone "Read Error" record is too
    // short and four arbitrary texts pass.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(scheduleData::validateSchedule(c.record), c.valid);
    }
}

// A stored entry is checked whole: white space around a number, or a line
// break after a hold time, is not an editor's value.
TEST(ScheduleDataValidation, StoredStepTextsAreCheckedWhole)
{
    const struct {
        const char* name;
        bool (*check)(const QString&);
        const char* text;
        bool valid;
    } cases[] = {
        {"ramp", scheduleData::isRampRateText, "2500", true},
        {"ramp saved from Celsius", scheduleData::isRampRateText, "0.9", true},
        {"ramp as fast as possible", scheduleData::isRampRateText, "9999", true},
        {"ramp zero", scheduleData::isRampRateText, "0", false},
        {"ramp ending in a line feed", scheduleData::isRampRateText, "300\n", false},
        {"ramp with a leading blank", scheduleData::isRampRateText, " 300", false},
        {"setpoint", scheduleData::isSetpointText, "1500.5", true},
        {"setpoint below the editors'", scheduleData::isSetpointText, "50", false},
        {"setpoint ending in a carriage return", scheduleData::isSetpointText, "1000\r", false},
        {"hold", scheduleData::isHoldTimeText, "1.30", true},
        {"hold of minutes only", scheduleData::isHoldTimeText, ".5", true},
        {"hold ending in a line feed", scheduleData::isHoldTimeText, "30\n", false},
        {"hold of three decimals", scheduleData::isHoldTimeText, "1.345", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A ramp must be above zero and may carry a fraction, a setpoint of 50 is too low, and a
        // hold time takes at most two decimals. Any leading blank or trailing line break fails.
        EXPECT_EQ(c.check(QString::fromUtf8(c.text)), c.valid);
    }
}

// ---------------------------------------------------------------- stored form

// Title "AFAP" and hold time "AFAP": only ramp rates are replaced.
const QStringList editedRecord{QStringLiteral("AFAP"),
                               QStringLiteral("0"),
                               QStringLiteral("AFAP"),
                               QStringLiteral("500"),
                               QStringLiteral("AFAP"),
                               yes,
                               no,
                               yes,
                               no,
                               QStringLiteral("100"),
                               QStringLiteral("1000"),
                               QStringLiteral("1.30"),
                               no,
                               yes,
                               no,
                               yes};

// Only a ramp of "AFAP" becomes "9999", and the title and the hold time "AFAP" stay as they are.
// Setpoints go through ×9/5 + 32 (500 to 932, 1000 to 1832), while ramp 100 becomes 180 by ×9/5
// alone, since a rate takes no offset.
TEST(ScheduleDataFormat, CelsiusConvertsRampsAndSetpointsToFahrenheit)
{
    QStringList expected = editedRecord;
    expected[2] = QStringLiteral("9999");
    expected[3] = QStringLiteral("932");
    expected[9] = QStringLiteral("180");
    expected[10] = QStringLiteral("1832");
    EXPECT_EQ(scheduleData::formatSchedule(editedRecord, true), expected);
}

TEST(ScheduleDataFormat, FahrenheitOnlyReplacesAfap)
{
    QStringList expected = editedRecord;
    expected[2] = QStringLiteral("9999");
    EXPECT_EQ(scheduleData::formatSchedule(editedRecord, false), expected);
    // A record of a title and one entry holds no step, so it comes back unchanged even in Celsius.
    EXPECT_EQ(scheduleData::formatSchedule(editedRecord.mid(0, 2), true), editedRecord.mid(0, 2));
}

// ---------------------------------------------------------------- saving

constexpr int writeLimitMs = 10000;

// Saves the edited record in its stored form through the writer thread and
// waits for the result the schedule hands back; nullopt when none came.
std::optional<bool> save(scheduleData& schedule, const QStringList& edited, bool celsius)
{
    std::optional<bool> result;
    // The callback only stores the result, which the wait below polls.
    schedule.writeSchedule(&schedule, scheduleData::formatSchedule(edited, celsius),
                           [&result](bool written) { result = written; });
    // Waits at most writeLimitMs; if the callback never ran, result stays empty and the caller's
    // comparison fails.
    eventually([&result] { return result.has_value(); }, writeLimitMs);
    return result;
}

TEST_F(ScheduleDataTest, SavingWritesTheStoredFormThenRereadsAndSignals)
{
    plantSchedule(QStringLiteral("Old"), twoStepRecord);
    scheduleData schedule(QStringLiteral("Old"));
    QSignalSpy updated(&schedule, &scheduleData::scheduleUpdated);

    const QStringList edited{QStringLiteral("New"), QStringLiteral("0"), QStringLiteral("AFAP"),
                             QStringLiteral("500"), QStringLiteral("1.30"), yes, no, no, yes};
    ASSERT_EQ(save(schedule, edited, true), true);

    const QStringList stored{QStringLiteral("New"), QStringLiteral("0"), QStringLiteral("9999"),
                             QStringLiteral("932"), QStringLiteral("1.30"), yes, no, no, yes};
    // The file is named by the new title and the old file stays as planted, so a save under a new
    // title writes a second file.
    EXPECT_EQ(scheduleFileLines(QStringLiteral("New")), stored);
    EXPECT_EQ(scheduleFileLines(QStringLiteral("Old")), twoStepRecord);
    // Exactly one sync follows the single write.
    EXPECT_EQ(countSyncs(), 1);

    // The schedule now holds the stored form, so step 1 reads setpoint 932 rather than the edited
    // 500.
    EXPECT_EQ(schedule.getScheduleTitle(), QStringLiteral("New"));
    EXPECT_EQ(schedule.getStepCount(), 1);
    EXPECT_EQ(schedule.getSetpoint(1), QStringLiteral("932"));
    EXPECT_TRUE(schedule.getAux2Output(1));
    ASSERT_EQ(updated.count(), 1);
    EXPECT_EQ(updated.first().first().toString(), QStringLiteral("New"));
}

// A saved schedule's aux 2 "Yes" survives a load and save unchanged.
TEST_F(ScheduleDataTest, ReloadedScheduleSavesBackUnchanged)
{
    plantSchedule(QStringLiteral("Glaze"), twoStepRecord);
    scheduleData schedule(QStringLiteral("Glaze"));
    // Rebuilds the edited form from the getters, turning flags back into "Yes" or "No", so the
    // save sees exactly what the load produced.
    QStringList edited{schedule.getScheduleTitle(), QStringLiteral("0")};
    for (int step = 1; step <= schedule.getStepCount(); ++step) {
        const auto text = [](bool flag) { return flag ? yes : no; };
        edited << schedule.getRampRate(step) << schedule.getSetpoint(step) << schedule.getHoldTime(step)
               << text(schedule.getSetpointAlert(step)) << text(schedule.getHoldTimeAlert(step))
               << text(schedule.getAux1Output(step)) << text(schedule.getAux2Output(step));
    }
    // In Fahrenheit, formatSchedule changes nothing in this record, so the file must match the
    // planted lines exactly.
    ASSERT_EQ(save(schedule, edited, false), true);
    EXPECT_EQ(scheduleFileLines(QStringLiteral("Glaze")), twoStepRecord);
}

TEST_F(ScheduleDataTest, FailedSaveKeepsTheRecordAndStaysSilent)
{
    plantSchedule(QStringLiteral("Glaze"), twoStepRecord);
    // The file of "Locked" cannot be opened: a folder stands in its place.
    ASSERT_TRUE(QDir().mkpath(rooted(QStringLiteral("/usr/schedules/Locked.txt"))));
    scheduleData schedule(QStringLiteral("Glaze"));
    QSignalSpy updated(&schedule, &scheduleData::scheduleUpdated);

    // A parent-folder title, an unopenable file and an empty title each make the save answer false
    // and leave the loaded Glaze schedule in place.
    for (const QString& title : {QStringLiteral("../x"), QStringLiteral("Locked"), QString()}) {
        SCOPED_TRACE(title.toStdString());
        QStringList edited = twoStepRecord;
        edited[0] = title;
        EXPECT_EQ(save(schedule, edited, false), false);
        EXPECT_EQ(schedule.getScheduleTitle(), QStringLiteral("Glaze"));
        EXPECT_EQ(schedule.getStepCount(), 2);
    }
    EXPECT_EQ(save(schedule, {}, false), false);
    EXPECT_EQ(updated.count(), 0);
    // No file appears where "../x" would lead, so the refused title wrote nothing outside the
    // schedules folder.
    EXPECT_FALSE(QFileInfo::exists(rooted(QStringLiteral("/usr/x.txt"))));
}

}  // namespace
