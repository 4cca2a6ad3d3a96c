/*
 * Checks the storage utilities against tables of inputs and exact expected texts, each table run
 * as a parameterized gtest suite whose cases are named after their rows. The tables cover
 * temperature and ramp-rate conversion, hold-time parsing with saturation, elapsed-time and cost
 * formatting, and date texts. Every text is expected with English names and ASCII digits, whatever
 * the foreign locale the binary runs under. The clock test brackets the calls between two local
 * readings. The file tests work in SysrootFixture's scratch root and check its recorded commands
 * and sync count.
 */
#include "SysrootFixture.h"

#include "storage/utilities.h"

#include <QDateTime>
#include <QFile>
#include <QLocale>
#include <QRegularExpression>

#include <climits>
#include <string>

// This binary runs under an Arabic locale and a time zone of UTC+05:30 (see
// CMakeLists.txt): texts that followed the system locale would come out in
// Arabic names and digits, and texts meant to be UTC would be shifted.

namespace {

// Guards the rest of the binary: if the locale or time zone were not foreign, the tests that must
// ignore them would pass without proving anything.
TEST(UtilitiesEnvironment, RunsUnderAForeignLocaleAndTimeZone)
{
    EXPECT_EQ(QLocale::system().name(), QStringLiteral("ar_EG"));
    EXPECT_NE(QDateTime::currentDateTime().offsetFromUtc(), 0);
}

// ---------------------------------------------------------------- temperatures

using TextConversion = QString (*)(const QString&);

// One row of the conversion table: the case name shown by gtest, the function under test, its
// input text and the exact text it must return.
struct ConversionCase {
    const char* name;
    TextConversion convert;
    const char* input;
    const char* expected;
};

class UtilitiesConversion : public ::testing::TestWithParam<ConversionCase> {};

// Truncation is to one decimal. For example, "0" gives (0 - 32) * 5 / 9 = -17.77…, which prints as
// -17.7. The "hot" row gives the same text, so a non-number is read as 0.
TEST_P(UtilitiesConversion, TruncatesToOneDecimal)
{
    EXPECT_EQ(GetParam().convert(QLatin1String(GetParam().input)), QLatin1String(GetParam().expected));
}

// Typed pointers pick the QString overloads: convertToC also has a double overload, used further
// down.
const TextConversion toC = &utilities::convertToC;
const TextConversion toF = &utilities::convertToF;
const TextConversion rampToC = &utilities::convertRampToC;
const TextConversion rampToF = &utilities::convertRampToF;

// The lambda names each instance after its row, for example
// Table/UtilitiesConversion.TruncatesToOneDecimal/ToC_Million. That row shows large results in
// exponent form: (1800032 - 32) * 5 / 9 = 1000000 prints as "1e+06". In ToF_Minus17_7, -17.7 * 9 /
// 5 + 32 = 0.14 is cut to 0.1.
INSTANTIATE_TEST_SUITE_P(
    Table, UtilitiesConversion,
    ::testing::Values(
        // Truncation goes toward zero: -17.77 gives -17.7, not -17.8.
        ConversionCase{"ToC_Zero", toC, "0", "-17.7"},
        ConversionCase{"ToC_2300", toC, "2300", "1260"},
        ConversionCase{"ToC_Boiling", toC, "212", "100"},
        ConversionCase{"ToC_JustBelowFreezing", toC, "31", "-0.5"},
        ConversionCase{"ToC_Minus40", toC, "-40", "-40"},
        ConversionCase{"ToC_NotANumber", toC, "hot", "-17.7"},
        ConversionCase{"ToC_Million", toC, "1800032", "1e+06"},
        ConversionCase{"ToF_Minus17_7", toF, "-17.7", "0.1"},
        ConversionCase{"ToF_1260", toF, "1260", "2300"},
        ConversionCase{"ToF_Boiling", toF, "100", "212"},
        ConversionCase{"ToF_Fraction", toF, "537.8", "1000"},
        ConversionCase{"ToF_Empty", toF, "", "32"},
        // Ramp rates are differences: no 32 offset.
        ConversionCase{"RampToC_Afap", rampToC, "9999", "5555"},
        ConversionCase{"RampToC_100", rampToC, "100", "55.5"},
        ConversionCase{"RampToC_Negative", rampToC, "-100", "-55.5"},
        ConversionCase{"RampToF_55_5", rampToF, "55.5", "99.9"},
        ConversionCase{"RampToF_100", rampToF, "100", "180"},
        ConversionCase{"RampToF_NotANumber", rampToF, "x", "0"}),
    [](const ::testing::TestParamInfo<ConversionCase>& info) { return std::string(info.param.name); });

// The double overload returns the value without truncation: 0 °F gives exactly -160/9, about
// -17.78.
TEST(UtilitiesConversionDouble, KeepsFullPrecision)
{
    EXPECT_DOUBLE_EQ(utilities::convertToC(212.0), 100.0);
    EXPECT_DOUBLE_EQ(utilities::convertToC(-40.0), -40.0);
    EXPECT_DOUBLE_EQ(utilities::convertToC(0.0), -160.0 / 9);
}

// ---------------------------------------------------------------- hold times

struct TimeCase {
    const char* text;
    int seconds;
};

// The text is whole minutes, or hours and minutes around a dot. A part that is missing or not a
// number counts as 0.
class ProgramTimeToSec : public ::testing::TestWithParam<TimeCase> {};

// In "1.3" the part after the dot is the number of minutes, 3: 3600 + 180 = 3780. In "90" the
// whole text is minutes: 90 * 60 = 5400.
TEST_P(ProgramTimeToSec, ReadsHoursDotMinutesOrMinutes)
{
    EXPECT_EQ(utilities::programTimeToSec(QLatin1String(GetParam().text)), GetParam().seconds)
        << GetParam().text;
}

// Checks the saturation edges. 35791394 * 60 = 2147483640 fits in an int, but 35791395 * 60 =
// 2147483700 exceeds INT_MAX and becomes INT_MAX. Likewise 596523 * 3600 + 14 * 60 = 2147483640
// fits, while 596524 * 3600 = 2147486400 does not.
INSTANTIATE_TEST_SUITE_P(
    Table, ProgramTimeToSec,
    ::testing::Values(
        TimeCase{"", 0},
        TimeCase{"hold", 0},
        TimeCase{"90", 5400},
        TimeCase{"1.30", 5400},
        TimeCase{"1.3", 3780},  // three minutes, not thirty
        TimeCase{"0.45", 2700},
        TimeCase{"2.", 7200},
        TimeCase{".30", 1800},
        TimeCase{"1.x", 3600},
        TimeCase{"1.30.59", 5400},  // parts after the second are ignored
        // Results beyond the int range saturate instead of wrapping.
        TimeCase{"35791394", 2147483640},
        TimeCase{"35791395", INT_MAX},
        TimeCase{"-35791395", INT_MIN},
        TimeCase{"596523.14", 2147483640},
        TimeCase{"596524.0", INT_MAX},
        TimeCase{"-596524.0", INT_MIN},
        TimeCase{"2147483647.2147483647", INT_MAX}));

// ---------------------------------------------------------------- elapsed time

struct FormatTimeCase {
    int seconds;
    const char* expected;
};

class FormatTime : public ::testing::TestWithParam<FormatTimeCase> {};

// Under the UTC+05:30 zone, a time of day taken in local time would turn 0 into 05:30:00; the rows
// expect 00:00:00. "day" is singular below two days: 172799 is 1 day plus 86399 s.
TEST_P(FormatTime, GivesDaysAndUtcTimeOfDay)
{
    EXPECT_EQ(utilities::formatTime(GetParam().seconds), QLatin1String(GetParam().expected));
}

INSTANTIATE_TEST_SUITE_P(
    Table, FormatTime,
    ::testing::Values(FormatTimeCase{0, "00:00:00"},
                      FormatTimeCase{3725, "01:02:05"},
                      FormatTimeCase{86399, "23:59:59"},
                      FormatTimeCase{86400, "1 day 00:00:00"},
                      FormatTimeCase{90061, "1 day 01:01:01"},
                      FormatTimeCase{172799, "1 day 23:59:59"},
                      FormatTimeCase{172800, "2 days 00:00:00"},
                      FormatTimeCase{10 * 86400 + 3661, "10 days 01:01:01"}));

// ---------------------------------------------------------------- cost

struct CostCase {
    double cost;
    const char* expected;
};

class FormatCost : public ::testing::TestWithParam<CostCase> {};

// Cents are cut toward zero, not rounded: 12.349 gives $12.34, 0.005 gives $0.00 and -1.239 gives
// $-1.23.
TEST_P(FormatCost, TruncatesToCentsWithTwoDecimals)
{
    EXPECT_EQ(utilities::formatCost(GetParam().cost), QLatin1String(GetParam().expected)) << GetParam().cost;
}

INSTANTIATE_TEST_SUITE_P(
    Table, FormatCost,
    ::testing::Values(CostCase{0, "$0.00"},
                      CostCase{0.5, "$0.50"},
                      CostCase{0.005, "$0.00"},
                      CostCase{3, "$3.00"},
                      CostCase{12.5, "$12.50"},
                      CostCase{12.345, "$12.34"},
                      CostCase{12.349, "$12.34"},
                      CostCase{54321.09, "$54321.10"},
                      CostCase{-1.239, "$-1.23"}));

// ---------------------------------------------------------------- dates

struct DateTextCase {
    const char* format;
    const char* expected;
};

class DateTimeText : public ::testing::TestWithParam<DateTextCase> {};

TEST_P(DateTimeText, UsesEnglishNamesAndAsciiDigits)
{
    // A fixed UTC moment keeps the expected texts independent of the clock and the zone. 5 March
    // 2024 is a Tuesday, so "dddd" must give the English name despite the Arabic locale.
    const QDateTime moment(QDate(2024, 3, 5), QTime(7, 8, 9), Qt::UTC);
    EXPECT_EQ(utilities::dateTimeText(moment, QLatin1String(GetParam().format)),
              QLatin1String(GetParam().expected));
}

INSTANTIATE_TEST_SUITE_P(
    Table, DateTimeText,
    ::testing::Values(DateTextCase{"dd-MMM-yy", "05-Mar-24"},
                      DateTextCase{"yyyyMMdd", "20240305"},
                      DateTextCase{"hhmmss", "070809"},
                      DateTextCase{"dddd d MMMM yyyy", "Tuesday 5 March 2024"},
                      DateTextCase{"h:mm AP", "7:08 AM"}));

// getDate and getTime give the local date and time: the result equals the
// C-locale text of the local clock read just before or just after the call.
TEST(UtilitiesClock, DateAndTimeAreLocalWithAsciiDigits)
{
    // The C locale yields ASCII digits, so these readings are comparable with what the helpers
    // return.
    const auto local = [](const char* format) {
        return QLocale::c().toString(QDateTime::currentDateTime(), QLatin1String(format));
    };
    const QString dateBefore = local("yyyyMMdd");
    const QString timeBefore = local("hhmmss");
    const QString date = utilities::getDate();
    const QString time = utilities::getTime();
    const QString dateAfter = local("yyyyMMdd");
    const QString timeAfter = local("hhmmss");

    EXPECT_TRUE(QRegularExpression(QStringLiteral("^[0-9]{8}$")).match(date).hasMatch()) << date.toStdString();
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^[0-9]{6}$")).match(time).hasMatch()) << time.toStdString();
    // The date must match one of the two readings, because the day may change between them.
    EXPECT_TRUE(date == dateBefore || date == dateAfter) << date.toStdString();
    // Fixed-width hhmmss texts compare as strings in time order. If midnight fell between the
    // readings, the window wraps, and only the digit-format check applies.
    const bool passedMidnight = timeAfter < timeBefore;
    EXPECT_TRUE(passedMidnight || (time >= timeBefore && time <= timeAfter)) << time.toStdString();
}

// ---------------------------------------------------------------- files

class UtilitiesFiles : public SysrootFixture {};

// The sync must be made in-process: no command is recorded, and the fixture counts exactly one
// sync.
TEST_F(UtilitiesFiles, FsSyncIsACallThatRunsNoCommand)
{
    utilities::fsSync();
    EXPECT_EQ(recordedCommands(), QList<QStringList>());
    EXPECT_EQ(countSyncs(), 1);
}

// Of the four files written, only the configuration and the marker may go. The ".temp" sibling and
// installation.json must stay, so removal is by exact name.
TEST_F(UtilitiesFiles, ReinitRemovesTheConfigurationAndTheRunOnceMarkerOnly)
{
    writeFile(QStringLiteral("/usr/configs/tovik.tovikconfig"), "{}");
    writeFile(QStringLiteral("/usr/configs/tovik.tovikconfig.temp"), "{}");
    writeFile(QStringLiteral("/usr/configs/installation.json"), "{}");
    writeFile(QStringLiteral("/usr/rev70RunOnce.txt"), "done");

    utilities::reinitDefaultTovikConfig();

    EXPECT_FALSE(QFile::exists(rooted(QStringLiteral("/usr/configs/tovik.tovikconfig"))));
    EXPECT_FALSE(QFile::exists(rooted(QStringLiteral("/usr/rev70RunOnce.txt"))));
    EXPECT_TRUE(QFile::exists(rooted(QStringLiteral("/usr/configs/tovik.tovikconfig.temp"))));
    EXPECT_TRUE(QFile::exists(rooted(QStringLiteral("/usr/configs/installation.json"))));

    // Nothing left to remove is not an error.
    utilities::reinitDefaultTovikConfig();
    EXPECT_FALSE(QFile::exists(rooted(QStringLiteral("/usr/configs/tovik.tovikconfig"))));
}

}  // namespace
