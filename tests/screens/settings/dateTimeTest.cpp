/*
 * Tests the date and time page inside a scratch system root, where each case writes the real-time
 * clock's date and time files and the stored last-date file. Opening runs setCallFromSettings and
 * then initDateTime. These fill the editors from the clock unless its date is missing, unreadable
 * or behind the stored day. Pressing done must run date -s and then hwclock -w, store the day
 * count and return to settings. Only date and hwclock commands are compared, so any other recorded
 * commands are ignored.
 */
#include "Eventually.h"
#include "SysrootFixture.h"
#include "WrittenFiles.h"

#include "screens/settings/dateTime.h"

#include <gtest/gtest.h>

#include <QDateEdit>
#include <QDir>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimeEdit>

#include <memory>

namespace {

const QString rtcDate = QStringLiteral("/sys/class/rtc/rtc0/date");
const QString rtcTime = QStringLiteral("/sys/class/rtc/rtc0/time");
const QString lastDate = QStringLiteral("/usr/settings/lastDate.txt");
// The time the editor shows before an opening that keeps it.
const QTime shownBefore(7, 7, 7);
// The clock commands run off the screen; their stand-ins end at once, so
// this only bounds a failing run.
constexpr int commandLimitMs = 10000;

// Days since 2015-01-01, as the last-date file holds them.
QByteArray storedDays(const QDate& date)
{
    // The literal "371" used below equals storedDays(2016-01-07): the 365 days of 2015 plus 6.
    return QByteArray::number(date.toJulianDay() - 2457024);
}

// The page in a scratch system root, opened as the window opens it.
class DateTimeTest : public SysrootFixture
{
protected:
    void SetUp() override
    {
        SysrootFixture::SetUp();
        ASSERT_TRUE(QDir().mkpath(rooted(QStringLiteral("/usr/settings"))));
        page = std::make_unique<dateTime>();
        page->show();
        dateEdit = page->findChild<QDateEdit*>(QStringLiteral("dateEdit"));
        timeEdit = page->findChild<QTimeEdit*>(QStringLiteral("timeEdit"));
        ASSERT_NE(dateEdit, nullptr);
        ASSERT_NE(timeEdit, nullptr);
        // Set before any open, so cases that keep the editor's time can be told apart from those
        // that load one.
        timeEdit->setTime(shownBefore);
    }

    void open()
    {
        page->setCallFromSettings();
        page->initDateTime();
    }

    QList<QStringList> clockCommands() const
    {
        QList<QStringList> commands;
        for (const QStringList& command : recordedCommands()) {
            if (command.value(0) == QLatin1String("date") || command.value(0) == QLatin1String("hwclock"))
                commands << command;
        }
        return commands;
    }

    std::unique_ptr<dateTime> page;
    QDateEdit* dateEdit = nullptr;
    QTimeEdit* timeEdit = nullptr;
};

TEST_F(DateTimeTest, OpensOnTheClockUnlessItIsBehindTheLastDate)
{
    const QDate day(2020, 5, 10);
    // A valid clock date on or after the stored day is shown with its time. Otherwise the stored
    // day shows and the time stays shownBefore, except that a valid date with an unreadable time
    // loads midnight. With neither file, the date expected is 2016-01-07, day 371.
    const struct {
        const char* name;
        const char* clockDate;  // nullptr: no clock file
        const char* clockTime;
        QByteArray stored;      // empty: no last-date file
        QDate shownDate;
        QTime shownTime;
    } cases[] = {
        {"clock on the last date", "2020-05-10", "13:45:30", storedDays(day), day, QTime(13, 45, 30)},
        {"clock a day behind", "2020-05-09", "13:45:30", storedDays(day), day, shownBefore},
        {"clock a day ahead", "2020-05-11", "00:00:01", storedDays(day), day.addDays(1), QTime(0, 0, 1)},
        {"suffixes after the last field", "2020-05-10/x", "13:45:30/x", storedDays(day), day, QTime(13, 45, 30)},
        {"no last-date file", "2017-03-04", "22:10:00", QByteArray(), QDate(2017, 3, 4), QTime(22, 10)},
        {"unreadable last date", "2017-03-04", "22:10:00", "none", QDate(2017, 3, 4), QTime(22, 10)},
        {"no calendar date", "2020-02-30", "13:45:30", storedDays(day), day, shownBefore},
        {"unreadable clock date", "soon", "13:45:30", storedDays(day), day, shownBefore},
        {"no clock date file", nullptr, "13:45:30", storedDays(day), day, shownBefore},
        {"unreadable clock time", "2020-05-10", "noon", storedDays(day), day, QTime(0, 0)},
        {"neither clock nor last date", nullptr, nullptr, QByteArray(), QDate(2016, 1, 7), shownBefore},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case first removes all three files, so it sees only the ones it writes.
        QFile::remove(rooted(rtcDate));
        QFile::remove(rooted(rtcTime));
        QFile::remove(rooted(lastDate));
        if (c.clockDate)
            writeFile(rtcDate, QByteArray(c.clockDate) + '\n');
        if (c.clockTime)
            writeFile(rtcTime, QByteArray(c.clockTime) + '\n');
        if (!c.stored.isEmpty())
            writeFile(lastDate, c.stored);
        // Reset per case, since a case that loads a time would otherwise leave it for the next
        // one.
        timeEdit->setTime(shownBefore);
        open();
        EXPECT_EQ(dateEdit->date(), c.shownDate);
        EXPECT_EQ(timeEdit->time(), c.shownTime);
    }
}

TEST_F(DateTimeTest, DoneSetsBothClocksAndStoresTheDay)
{
    const struct {
        QDate date;
        QTime time;
        const char* dateArgument;
        QByteArray stored;
    } cases[] = {
        {QDate(2016, 1, 7), QTime(9, 5), "2016-01-07 09:05:00", "371"},
        {QDate(2020, 5, 10), QTime(23, 59, 59), "2020-05-10 23:59:59", storedDays(QDate(2020, 5, 10))},
        {QDate(2031, 12, 31), QTime(0, 0), "2031-12-31 00:00:00", storedDays(QDate(2031, 12, 31))},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.dateArgument);
        // Cleared so each case's clock commands are counted alone.
        clearRecordedCommands();
        open();
        dateEdit->setDate(c.date);
        timeEdit->setTime(c.time);
        QSignalSpy returned(page.get(), &dateTime::returnToSettings);
        QTest::mouseClick(page->findChild<QPushButton*>(QStringLiteral("pushButton")), Qt::LeftButton);
        ASSERT_TRUE(queuedWritesAnswered());
        // The commands run apart from the page, so the test waits for both of them, bounded by
        // commandLimitMs.
        ASSERT_TRUE(eventually([this] { return clockCommands().size() == 2; }, commandLimitMs));
        // The date argument is the editors' value in yyyy-MM-dd HH:mm:ss form.
        const QList<QStringList> expected = {
            {QStringLiteral("date"), QStringLiteral("-s"), QLatin1String(c.dateArgument)},
            {QStringLiteral("hwclock"), QStringLiteral("-w")},
        };
        EXPECT_EQ(clockCommands(), expected);
        EXPECT_EQ(readFile(lastDate), c.stored);
        EXPECT_EQ(returned.count(), 1);
    }
}

TEST_F(DateTimeTest, AnUnwritableLastDateStillSetsTheClocksAndReturns)
{
    writeFile(lastDate, "371");
    // The settings directory is made read-only, so the last-date file cannot be rewritten.
    ASSERT_TRUE(makeReadOnly(QStringLiteral("/usr/settings")));
    open();
    dateEdit->setDate(QDate(2020, 5, 10));
    QSignalSpy returned(page.get(), &dateTime::returnToSettings);
    QTest::mouseClick(page->findChild<QPushButton*>(QStringLiteral("pushButton")), Qt::LeftButton);
    EXPECT_TRUE(eventually([this] { return clockCommands().size() == 2; }, commandLimitMs));
    // The old "371" survives, yet both clock commands run and the page still returns.
    EXPECT_EQ(readFile(lastDate), QByteArray("371"));
    EXPECT_EQ(returned.count(), 1);
}

}  // namespace
