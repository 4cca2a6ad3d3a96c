/*
 * Tests the mct clock against a time source that the fixture controls. Each test sets a start
 * moment and builds the clock, then either advances the moment and calls updateTime by hand or
 * lets the clock's own timer run. Signal spies capture the time texts, the date texts and the
 * once-per-second ticks. The sysroot fixture supplies the last-date file and records the date and
 * hwclock commands the clock issues. Tables cover the text formats and the last-date floor; other
 * tests cover minute counting, day changes, setting the clock back, and starting, stopping and
 * restarting the timer.
 */
#include "SysrootFixture.h"

#include "data/configMgr.h"
#include "engine/mct.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSignalSpy>
#include <QThread>
#include <QTimer>

#include <memory>
#include <string>

namespace {

// Holds the last day seen as a decimal day count; the tables pair counts with dates, such as 2800
// with 2022-09-01 and 8419 with 2038-01-19.
const QString lastDateFile = QStringLiteral("/usr/settings/lastDate.txt");

// The clock reads "now" from the fixture, so a test moves time by hand.
class MctTest : public SysrootFixture
{
protected:
    void SetUp() override
    {
        SysrootFixture::SetUp();
        // Built after the base fixture so it is created inside the prepared sysroot; tests then
        // change its settings in memory.
        config = std::make_unique<configMgr>();
    }

    void TearDown() override
    {
        // The clock was given config's raw pointer, so it is destroyed before config, and both go
        // before the sysroot is torn down.
        clock.reset();
        config.reset();
        SysrootFixture::TearDown();
    }

    mct& makeClock(const QDateTime& start)
    {
        // The moment is set before construction because the floor tests expect the date and
        // hwclock commands while the clock is being built. The lambda captures this, so the clock
        // sees every later change to moment. Each call replaces any earlier clock.
        moment = start;
        clock = std::make_unique<mct>(config.get(), nullptr, [this] { return moment; });
        return *clock;
    }

    // One tick from the outside, as the firing manager drives it.
    void tick(int count = 1)
    {
        for (int i = 0; i < count; ++i) {
            // The moment advances before updateTime, so each call reads a time one second later;
            // from 10:00:57, tick(3) gives readings at 10:00:58, 10:00:59 and 10:01:00.
            moment = moment.addSecs(1);
            clock->updateTime();
        }
    }

    QList<QStringList> clockCommands() const
    {
        QList<QStringList> commands;
        // Keeps only date and hwclock commands, in recorded order, so other recorded commands
        // don't disturb the comparisons; an empty command gives an empty value(0), which matches
        // neither.
        for (const QStringList& command : recordedCommands()) {
            if (command.value(0) == QLatin1String("date") || command.value(0) == QLatin1String("hwclock"))
                commands << command;
        }
        return commands;
    }

    // The time the clock reads; tests also assign it directly to jump the wall clock without a
    // tick.
    QDateTime moment;
    std::unique_ptr<configMgr> config;
    std::unique_ptr<mct> clock;
};

QDateTime at(int year, int month, int day, int hour, int minute, int second = 0)
{
    return QDateTime(QDate(year, month, day), QTime(hour, minute, second));
}

// --- Texts -----------------------------------------------------------------

struct TextCase {
    // Used as the generated test name, so it must be a valid identifier and unique within its
    // table.
    const char* name;
    // Display format code as stored in the settings; the tables also include codes outside the
    // known ones.
    int format;
    QDateTime moment;
    const char* expected;
};

class MctTimeText : public MctTest, public ::testing::WithParamInterface<TextCase> {};

TEST_P(MctTimeText, FollowsTheTimeFormat)
{
    config->settings->setTimeDisplayFormat(GetParam().format);
    mct& clock = makeClock(GetParam().moment);
    // The spy is attached after construction, so only the text sent by the format update is
    // counted.
    QSignalSpy texts(&clock, &mct::timeUpdated);

    clock.updateTimeDisplayFormat(GetParam().format);

    ASSERT_EQ(texts.count(), 1);
    EXPECT_EQ(texts.at(0).at(0).toString(), QLatin1String(GetParam().expected));
}

// Format 0 is twelve-hour with no leading zero, 1 is zero-padded twenty-four-hour, and code 2
// falls back to twelve-hour; midnight reads 12 AM and noon 12 PM.
INSTANTIATE_TEST_SUITE_P(
    Table, MctTimeText,
    ::testing::Values(
        TextCase{"TwelveHourAfternoon", 0, at(2023, 3, 7, 14, 5), "2:05 PM"},
        TextCase{"TwelveHourMidnight", 0, at(2023, 3, 7, 0, 7), "12:07 AM"},
        TextCase{"TwelveHourNoon", 0, at(2023, 3, 7, 12, 0), "12:00 PM"},
        TextCase{"TwelveHourMorning", 0, at(2023, 3, 7, 9, 30), "9:30 AM"},
        TextCase{"TwentyFourHour", 1, at(2023, 3, 7, 14, 5), "14:05"},
        TextCase{"TwentyFourHourPadded", 1, at(2023, 3, 7, 9, 3), "09:03"},
        TextCase{"OtherIsTwelveHour", 2, at(2023, 3, 7, 14, 5), "2:05 PM"}),
    [](const ::testing::TestParamInfo<TextCase>& info) { return std::string(info.param.name); });

// Date format 0 is month/day/year, 1 is day-month name-year and 2 is day/month/year, all with
// two-digit years; any other code, negatives included, yields an empty text.
class MctDateText : public MctTest, public ::testing::WithParamInterface<TextCase> {};

TEST_P(MctDateText, FollowsTheDateFormat)
{
    config->settings->setDateDisplayFormat(GetParam().format);
    mct& clock = makeClock(GetParam().moment);
    QSignalSpy texts(&clock, &mct::dateUpdated);

    clock.updateDateDisplayFormat(GetParam().format);

    ASSERT_EQ(texts.count(), 1);
    EXPECT_EQ(texts.at(0).at(0).toString(), QLatin1String(GetParam().expected));
}

// Run under a French locale: month names stay English.
INSTANTIATE_TEST_SUITE_P(
    Table, MctDateText,
    ::testing::Values(
        TextCase{"MonthFirst", 0, at(2023, 3, 7, 14, 5), "03/07/23"},
        TextCase{"MonthName", 1, at(2023, 3, 7, 14, 5), "07-Mar-23"},
        TextCase{"MonthNameDecember", 1, at(2009, 12, 31, 23, 59), "31-Dec-09"},
        TextCase{"DayFirst", 2, at(2023, 3, 7, 14, 5), "07/03/23"},
        TextCase{"OtherIsEmpty", 5, at(2023, 3, 7, 14, 5), ""},
        TextCase{"NegativeIsEmpty", -1, at(2023, 3, 7, 14, 5), ""}),
    [](const ::testing::TestParamInfo<TextCase>& info) { return std::string(info.param.name); });

TEST_F(MctTest, FormatChangeSendsTheTextsAnewAtOnce)
{
    // Each format change sends exactly one text at once, for the current moment and only on that
    // format's signal, so two time changes give two time texts and two date changes give two date
    // texts.
    mct& clock = makeClock(at(2023, 3, 7, 14, 5));
    QSignalSpy times(&clock, &mct::timeUpdated);
    QSignalSpy dates(&clock, &mct::dateUpdated);

    config->settings->setTimeDisplayFormat(0);
    clock.updateTimeDisplayFormat(0);
    config->settings->setTimeDisplayFormat(1);
    clock.updateTimeDisplayFormat(1);
    config->settings->setDateDisplayFormat(0);
    clock.updateDateDisplayFormat(0);
    config->settings->setDateDisplayFormat(1);
    clock.updateDateDisplayFormat(1);

    ASSERT_EQ(times.count(), 2);
    EXPECT_EQ(times.at(0).at(0).toString(), QLatin1String("2:05 PM"));
    EXPECT_EQ(times.at(1).at(0).toString(), QLatin1String("14:05"));
    ASSERT_EQ(dates.count(), 2);
    EXPECT_EQ(dates.at(0).at(0).toString(), QLatin1String("03/07/23"));
    EXPECT_EQ(dates.at(1).at(0).toString(), QLatin1String("07-Mar-23"));
}

// --- Minute and day ----------------------------------------------------------

// The minute text follows the count of ticks from the construction second,
// not the wall clock.
TEST_F(MctTest, SendsTheTimeEverySixtyTicksCountedFromTheStartSecond)
{
    // Twenty-four-hour format, so the texts read 10:01 and 10:02.
    config->settings->setTimeDisplayFormat(1);
    mct& clock = makeClock(at(2023, 3, 7, 10, 0, 57));
    QSignalSpy times(&clock, &mct::timeUpdated);
    QSignalSpy ticks(&clock, &mct::onePPS);

    // Starting at second 57, the third tick completes sixty seconds counted from the start, so the
    // first time text comes at 10:01:00 and the two ticks before it send nothing.
    tick(2);
    EXPECT_EQ(times.count(), 0);
    tick();
    ASSERT_EQ(times.count(), 1);
    EXPECT_EQ(times.at(0).at(0).toString(), QLatin1String("10:01"));

    moment = moment.addSecs(25);  // a wall-clock jump does not move the count
    // After the 25 s jump, counting still runs from the last text: the 59th tick sends nothing,
    // and the 60th sends the time for 10:02:25, shown as 10:02.
    tick(59);
    EXPECT_EQ(times.count(), 1);
    tick();
    ASSERT_EQ(times.count(), 2);
    EXPECT_EQ(times.at(1).at(0).toString(), QLatin1String("10:02"));
    // onePPS fires on every updateTime: 2 + 1 + 59 + 1 = 63.
    EXPECT_EQ(ticks.count(), 63);
}

TEST_F(MctTest, DayChangeWritesTheNewDayAndSendsTheDate)
{
    writeFile(lastDateFile, "2987");  // 2023-03-07
    mct& clock = makeClock(at(2023, 3, 7, 23, 59, 58));
    QSignalSpy dates(&clock, &mct::dateUpdated);

    // The first tick reaches 23:59:59, still the stored day. The second crosses midnight, which
    // sends one date text and stores 2988. A third tick on the same day sends nothing more.
    tick();
    EXPECT_EQ(dates.count(), 0);
    tick();

    ASSERT_EQ(dates.count(), 1);
    EXPECT_EQ(dates.at(0).at(0).toString(), QLatin1String("03/08/23"));
    EXPECT_EQ(readFile(lastDateFile), QByteArray("2988"));
    tick();
    EXPECT_EQ(dates.count(), 1);
}

TEST_F(MctTest, ClockSetBackSendsTheDateEachTickAndKeepsTheLaterDay)
{
    writeFile(lastDateFile, "2988");  // 2023-03-08
    mct& clock = makeClock(at(2023, 3, 8, 12, 0));
    QSignalSpy dates(&clock, &mct::dateUpdated);

    // With the wall clock a week before the stored day, both ticks send the date, the file keeps
    // the later day 2988, and no date or hwclock command is issued.
    moment = at(2023, 3, 1, 12, 0);
    tick(2);

    ASSERT_EQ(dates.count(), 2);
    EXPECT_EQ(dates.at(1).at(0).toString(), QLatin1String("03/01/23"));
    EXPECT_EQ(readFile(lastDateFile), QByteArray("2988"));
    EXPECT_TRUE(clockCommands().isEmpty());
}

// --- Last-date floor ---------------------------------------------------------

struct FloorCase {
    const char* name;
    QByteArray file;  // null: no last-date file
    QDateTime start;
    // Commands expected during construction; empty when the start is at or after the floor.
    QList<QStringList> expected;
};

class MctFloor : public MctTest, public ::testing::WithParamInterface<FloorCase> {};

TEST_P(MctFloor, SetsTheClockOnlyWhenItIsBeforeTheFloor)
{
    if (!GetParam().file.isNull())
        writeFile(lastDateFile, GetParam().file);

    // Only construction runs here, so every expected command comes from the check made while the
    // clock is built.
    makeClock(GetParam().start);

    EXPECT_EQ(clockCommands(), GetParam().expected);
}

QList<QStringList> setTo(const char* text)
{
    // The expected pair: date -s with the text, then hwclock -w to copy the new system time to the
    // hardware clock.
    return {{QStringLiteral("date"), QStringLiteral("-s"), QLatin1String(text)},
            {QStringLiteral("hwclock"), QStringLiteral("-w")}};
}

// The floor is the stored day at the start's time of day, written in twenty-four-hour form with
// two spaces before the time. A missing or non-numeric file floors at 2015-01-01. A start at or
// after the floor gives no commands, and a start one day before it is raised to the floor day.
INSTANTIATE_TEST_SUITE_P(
    Table, MctFloor,
    ::testing::Values(
        FloorCase{"PowerLossTo1970", "2800", at(1970, 1, 1, 8, 15, 30), setTo("2022-09-01  08:15:30")},
        FloorCase{"AfternoonKeepsTwentyFourHours", "2800", at(1970, 1, 1, 17, 4, 9),
                  setTo("2022-09-01  17:04:09")},
        FloorCase{"NoFileFloorsAt2015", QByteArray(), at(1999, 12, 31, 0, 0, 5), setTo("2015-01-01  00:00:05")},
        FloorCase{"NotANumberFloorsAt2015", "soon", at(2000, 6, 15, 23, 59, 59), setTo("2015-01-01  23:59:59")},
        FloorCase{"DayBeforeTheFloor", "2988", at(2023, 3, 7, 6, 0), setTo("2023-03-08  06:00:00")},
        FloorCase{"AtTheFloor", "2988", at(2023, 3, 8, 0, 0), {}},
        FloorCase{"AfterTheFloor", "2800", at(2023, 3, 8, 6, 0), {}},
        FloorCase{"NoFileAfter2015", QByteArray(), at(2015, 1, 1, 0, 0), {}},
        // Outside the plausible window the file counts as none.
        FloorCase{"LargestNumberDoesNotOverflow", "9223372036854775807", at(1970, 1, 1, 8, 0),
                  setTo("2015-01-01  08:00:00")},
        FloorCase{"Year2288IsNotTaken", "100000", at(1970, 1, 1, 8, 0), setTo("2015-01-01  08:00:00")},
        FloorCase{"BeforeDayZero", "-3000", at(1970, 1, 1, 8, 0), setTo("2015-01-01  08:00:00")},
        FloorCase{"LastDayOfTheBoardClock", "8419", at(1970, 1, 1, 8, 0), setTo("2038-01-19  08:00:00")},
        FloorCase{"DayAfterTheBoardClock", "8420", at(1970, 1, 1, 8, 0), setTo("2015-01-01  08:00:00")}),
    [](const ::testing::TestParamInfo<FloorCase>& info) { return std::string(info.param.name); });

// The floor day counts as seen: once the commands have set the wall clock,
// its ticks send no date and leave the file alone.
TEST_F(MctTest, FloorDayIsTheDayTheClockHasSeen)
{
    writeFile(lastDateFile, "2800");
    mct& clock = makeClock(at(1970, 1, 1, 8, 15, 30));
    QSignalSpy dates(&clock, &mct::dateUpdated);

    // As if the commands had taken effect, the moment moves to the floor day; a tick there sends
    // no date and leaves 2800 in the file.
    moment = at(2022, 9, 1, 8, 15, 31);
    tick();

    EXPECT_EQ(dates.count(), 0);
    EXPECT_EQ(readFile(lastDateFile), QByteArray("2800"));
}

// --- Own timer -----------------------------------------------------------------

TEST_F(MctTest, StartTimerSendsTheTextsAndTicksEverySecond)
{
    config->settings->setTimeDisplayFormat(1);
    mct& clock = makeClock(at(2023, 3, 8, 9, 41));
    QSignalSpy times(&clock, &mct::timeUpdated);
    QSignalSpy dates(&clock, &mct::dateUpdated);
    QSignalSpy ticks(&clock, &mct::onePPS);

    QElapsedTimer waited;
    waited.start();
    // startTimer sends both texts at once, before any tick; the first onePPS follows about tickMs
    // later, with 100 ms of slack allowed below tickMs.
    clock.startTimer();

    ASSERT_EQ(times.count(), 1);
    EXPECT_EQ(times.at(0).at(0).toString(), QLatin1String("09:41"));
    ASSERT_EQ(dates.count(), 1);
    EXPECT_EQ(dates.at(0).at(0).toString(), QLatin1String("03/08/23"));
    ASSERT_TRUE(ticks.wait(2 * mct::tickMs));
    EXPECT_GE(waited.elapsed(), mct::tickMs - 100);
    clock.stopTimer();
}

TEST_F(MctTest, StopTimerReleasesTheOnlyTimer)
{
    mct& clock = makeClock(at(2023, 3, 8, 9, 41));
    clock.stopTimer();  // before any start: nothing to stop

    // A second start leaves one timer. Flushing deferred deletes removes any timer released with
    // deleteLater, so the child count shows only live timers.
    clock.startTimer();
    clock.startTimer();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(clock.findChildren<QTimer*>().size(), 1);

    clock.stopTimer();
    // Once deferred deletes run after the stop, the clock has no timer child left.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(clock.findChildren<QTimer*>().isEmpty());
}

// Without the restart the overdue timer would fire again at once.
TEST_F(MctTest, SlowTickStartsAFreshPeriod)
{
    // The first tick's handler sleeps past a whole period, so the timer is overdue when control
    // returns.
    constexpr int slowHandlerMs = mct::tickMs + 100;
    mct& clock = makeClock(at(2023, 3, 8, 9, 41));
    QElapsedTimer sinceSlowTick;
    int ticks = 0;
    QObject::connect(&clock, &mct::onePPS, [&] {
        if (++ticks == 1) {
            QThread::msleep(slowHandlerMs);
            sinceSlowTick.start();
        }
    });
    // Connected after the slow handler, so with direct connections the spy records each tick only
    // after that handler has returned.
    QSignalSpy spy(&clock, &mct::onePPS);

    clock.startTimer();
    ASSERT_TRUE(spy.wait(2 * mct::tickMs));
    ASSERT_TRUE(spy.wait(2 * mct::tickMs));

    // The second tick must come about a full period after the slow handler finished, not at once;
    // 100 ms of slack is allowed.
    EXPECT_GE(sinceSlowTick.elapsed(), mct::tickMs - 100);
    clock.stopTimer();
}

}  // namespace
