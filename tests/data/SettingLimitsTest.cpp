/*
 * Table-driven tests of SettingLimits. acceptsSetting checks a key and a JSON value against that
 * setting's range and JSON type; rangeText states a range as display text; acceptsPidSum compares
 * Kp plus Kd with the period; acceptsTcType checks a thermocouple type index. Row values are
 * written as JSON text and turned into QJsonValue by valueOf.
 */
#include "data/SettingLimits.h"

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>

#include <cmath>
#include <ostream>

namespace {

// One value for a key, given as JSON text, and whether a remote change may
// store it.
struct LimitRow
{
    const char* key;
    const char* value;
    bool accepted;
};

// GoogleTest finds this overload by argument-dependent lookup and uses it to name each parameter
// row, as "key = value".
void PrintTo(const LimitRow& row, std::ostream* os)
{
    *os << row.key << " = " << row.value;
}

QJsonValue valueOf(const char* text)
{
    // Wrapping the text in an array lets one parse call produce any scalar. For example,
    // "\"2000\"" gives a string and "null" gives Null; text that fails to parse leaves an empty
    // array, so at(0) is Undefined.
    return QJsonDocument::fromJson(QByteArray("[") + text + "]").array().at(0);
}

class SettingLimitsTest : public ::testing::TestWithParam<LimitRow>
{
};

TEST_P(SettingLimitsTest, AcceptsWhatThePagesAccept)
{
    const LimitRow& row = GetParam();
    // Each row becomes its own test instance through the instantiation below.
    EXPECT_EQ(SettingLimits::acceptsSetting(QString::fromLatin1(row.key), valueOf(row.value)), row.accepted);
}

// The edges of each page's range, 0 where it switches a feature off, and
// values of the wrong JSON type.
const LimitRow limitRows[] = {
    {"maxTemp", "200", true}, {"maxTemp", "3200", true}, {"maxTemp", "199", false}, {"maxTemp", "3201", false},
    {"maxTemp", "0", false}, {"maxTemp", "2000.5", false}, {"maxTemp", "\"2000\"", false},
    {"maxTemp", "null", false},
    {"period", "1", true}, {"period", "60", true}, {"period", "4.5", true}, {"period", "0", false},
    {"period", "0.5", false}, {"period", "61", false},
    {"zones", "1", true}, {"zones", "3", true}, {"zones", "0", false}, {"zones", "4", false},
    {"tc2Offset", "-50", true}, {"tc2Offset", "50", true}, {"tc2Offset", "-50.5", false},
    {"tc2Offset", "51", false},
    {"costPerKwh", "0", true}, {"costPerKwh", "9.99", true}, {"costPerKwh", "10", false},
    {"costPerKwh", "-0.01", false},
    {"zone1Power", "0", true}, {"zone1Power", "100", true}, {"zone1Power", "100000", true},
    {"zone1Power", "99", false}, {"zone1Power", "100001", false},
    {"relay6Life", "0", true}, {"relay6Life", "50000", true}, {"relay6Life", "10000000", true},
    {"relay6Life", "49999", false}, {"relay6Life", "10000001", false},
    {"element1Life", "0", true}, {"element1Life", "40", true}, {"element1Life", "39", false},
    {"element1Life", "7501", false},
    {"tc3Life", "10", true}, {"tc3Life", "7500", true}, {"tc3Life", "9", false},
    {"proportionalConstant", "0.001", true}, {"proportionalConstant", "60", true},
    {"proportionalConstant", "0", false}, {"proportionalConstant", "-0.1", false},
    {"proportionalConstant", "60.5", false}, {"proportionalConstant", "1e308", false},
    {"integralConstant", "0.001", true}, {"integralConstant", "60", true}, {"integralConstant", "0", false},
    {"integralConstant", "-1", false},
    {"derivativeConstant", "0", true}, {"derivativeConstant", "60", true}, {"derivativeConstant", "-0.1", false},
    {"derivativeConstant", "61", false},
    {"tempFormat", "1", true}, {"tempFormat", "2", false}, {"dateFormat", "2", true}, {"dateFormat", "3", false},
    {"timeFormat", "-1", false},
    {"fireMode", "6", true}, {"fireMode", "7", false}, {"fireMode", "true", false},
    {"brightness", "5000", true}, {"brightness", "6850000", true}, {"brightness", "4999", false},
    {"alertsEnable", "true", true}, {"alertsEnable", "0", true}, {"alertsEnable", "2", false},
    {"alertsEnable", "\"Yes\"", false},
    {"pushNotificationsEnable", "1", true}, {"pushNotificationsEnable", "2", false},
    {"pushNotificationsEnable", "false", false},
    {"antiWindupHigh", "16", true}, {"antiWindupHigh", "-1", false},
    {"timezone", "\"-5\"", true}, {"timezone", "-5", false},
    {"timezone", "\"America/Argentina/ComodRivadavia\"", true}, {"timezone", "\"EST5EDT,M3.2.0/2:00:00,M11.1.0/2:00:00\"", true},
    {"timezone", "\"xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx\"", true}, {"timezone", "\"xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx\"", false},
    {"maxTemps", "2000", false},
};

// The rows show the rules. maxTemp takes integers 200 to 3200 only, so 2000.5 and "2000" are
// refused. period takes fractions from 1 to 60. Life and power settings allow 0 or a range.
// timezone must be a string, and of the two x-strings the one a character longer is refused.
INSTANTIATE_TEST_SUITE_P(Ranges, SettingLimitsTest, ::testing::ValuesIn(limitRows));

TEST(SettingLimitsRange, StatesTheRangeAsThePagesDo)
{
    EXPECT_EQ(SettingLimits::rangeText(QStringLiteral("tc1Offset")), QStringLiteral("-50 to 50"));
    EXPECT_EQ(SettingLimits::rangeText(QStringLiteral("proportionalConstant")), QStringLiteral("0.001 to 60"));
    // 0 is listed on its own because it switches the feature off, apart from the 100 to 100000
    // range.
    EXPECT_EQ(SettingLimits::rangeText(QStringLiteral("zone1Power")), QStringLiteral("0, or 100 to 100000"));
}

// The law holds its integral within ±(period − Kp − Kd) / Ki.
TEST(SettingLimitsPidSum, KpPlusKdStaysBelowThePeriod)
{
    EXPECT_TRUE(SettingLimits::acceptsPidSum(0.25, 0.25, 4));
    // 3.74 + 0.25 = 3.99 is below 4 and passes, while 3.75 + 0.25 = 4 is refused, so the
    // comparison is strict.
    EXPECT_TRUE(SettingLimits::acceptsPidSum(3.74, 0.25, 4));
    EXPECT_FALSE(SettingLimits::acceptsPidSum(3.75, 0.25, 4));
    EXPECT_FALSE(SettingLimits::acceptsPidSum(5, 0, 4));
    // NaN fails every comparison, so it is refused rather than passing by default.
    EXPECT_FALSE(SettingLimits::acceptsPidSum(std::nan(""), 0, 4));
}

TEST(SettingLimitsTcType, OnlyTheTypesTheTypePageOffers)
{
    // Accepts only whole numbers from 0 to 5. Fractions, strings, booleans and null are refused.
    for (const char* accepted : {"0", "5"})
        EXPECT_TRUE(SettingLimits::acceptsTcType(valueOf(accepted))) << accepted;
    for (const char* refused : {"-1", "6", "1.5", "\"K\"", "true", "null"})
        EXPECT_FALSE(SettingLimits::acceptsTcType(valueOf(refused))) << refused;
}

}  // namespace
