// The current settings summary: the line each stored value gives, read with
// the typed readers' fallbacks for missing and wrong-typed values, and the
// text rebuilt only when settings arrive.

#include "screens/settings/currentSettings.h"

#include "QStringPrinting.h"

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTextEdit>

namespace {

// Says which object a Change edits: the one given to updateSettings or the one given to
// updateConfig.
enum class Source { settings, configuration };

// Line numbers of the summary, from 0.
enum Line {
    tcTypeLine,
    maxTempLine,
    tempFormatLine,
    dateFormatLine,
    timeFormatLine,
    fireModeLine,
    relayLifeLine,
    elementLifeLine,
    tcLifeLine,
    costLine,
    powerLine,
    aux1Line,
    alertsLine,
    alarmsLine,
    offsetLine,
    serialLine,
    // lineCount is 16, the number of entries in storedSummary and of lines in the summary text
    // split on newlines.
    lineCount
};

// Every value set and on: each case changes one or two keys of it.
QJsonObject storedSettings()
{
    // With these values the page shows exactly storedSummary; for example, tempFormat 0 reads
    // Fahrenheit, dateFormat 1 DD-MMM-YY, timeFormat 1 24 Hour and fireMode 1 Ceramic.
    return QJsonObject{{"maxTemp", 2300},      {"tempFormat", 0},       {"dateFormat", 1},
                       {"timeFormat", 1},      {"fireMode", 1},         {"relay1Life", 100000},
                       {"element1Life", 500},  {"tc1Life", 300},        {"costPerKwh", 0.12},
                       {"zone1Power", 10000},  {"aux1RelayEnable", true}, {"alertsEnable", true},
                       {"alarmsEnable", true}, {"tc1Offset", 5}};
}

QJsonObject storedConfiguration()
{
    // tc1Type 2 reads "J Type", and a seven-digit serial text is shown as it is.
    return QJsonObject{{"tc1Type", 2}, {"controllerSerial", "1234567"}};
}

const QStringList storedSummary{
    "Thermocouple Type: J Type",
    "Max Temperature: 2300",
    "Temperature Format: Fahrenheit",
    "Date Format: DD-MMM-YY",
    "Time Format: 24 Hour",
    "Firing Mode: Ceramic",
    "Relay Life Expectancy: 100000 Actuations",
    "Element Life Expectancy: 500 Hours",
    "Thermocouple Life Expectancy: 300 Hours",
    "Cost per KWh: $0.12",
    "Kiln Power: 10000 Watts",
    "Auxiliary 1 Output: Enabled",
    "Alerts: Enabled",
    "Alarms: Enabled",
    "Thermocouple Offset: 5",
    "Serial Number: 1234567",
};

// A key's value set, or removed when the value is undefined.
struct Change
{
    Source source;
    const char* key;
    QJsonValue value;
};

struct SummaryCase
{
    const char* name;
    std::vector<Change> changes;
    std::vector<std::pair<Line, QString>> shown;
};

// Undefined marks a removal in apply. QJsonValue() is null instead, so a Change with that value
// inserts a null, as serialNull does.
const QJsonValue missing(QJsonValue::Undefined);

void apply(QJsonObject& object, const Change& change)
{
    // Removing a key that is absent leaves the object unchanged, and insert replaces a value that
    // is already there.
    if (change.value.isUndefined())
        object.remove(QString::fromLatin1(change.key));
    else
        object.insert(QString::fromLatin1(change.key), change.value);
}

// The page as the window starts it, fed as the host feeds it: the
// configuration first, then the settings.
class CurrentSettingsTest : public ::testing::TestWithParam<SummaryCase>
{
protected:
    void SetUp() override { page.initialize(); }

    // Splitting on newlines gives one entry per Line value, so expected lists compare line by
    // line.
    QStringList shownLines() const { return summary()->toPlainText().split(QLatin1Char('\n')); }
    QTextEdit* summary() const { return page.findChild<QTextEdit*>(QStringLiteral("settingsSummary")); }

    currentSettings page;
};

TEST_P(CurrentSettingsTest, ShowsEachValueOnItsLine)
{
    QJsonObject settings = storedSettings();
    QJsonObject configuration = storedConfiguration();
    for (const Change& change : GetParam().changes)
        apply(change.source == Source::settings ? settings : configuration, change);
    // Each case lists only the lines it changes; all other lines must match storedSummary.
    QStringList expected = storedSummary;
    for (const auto& line : GetParam().shown)
        expected[line.first] = line.second;

    // The configuration goes first, since the summary is rebuilt only when settings arrive.
    page.updateConfig(configuration);
    page.updateSettings(settings);

    EXPECT_EQ(shownLines(), expected);
}

const Source S = Source::settings;
const Source C = Source::configuration;

// In Celsius the max temperature is converted: (1700 − 32) × 5 / 9 shows as 926.667 and (2300 −
// 32) × 5 / 9 as 1260. A text tc1Type falls back to K Type, while the unknown number 7 gives an
// empty type. A cost of 0 or the empty text reads "$Disabled". A switch reads Enabled only for
// true or the number 1. A fractional offset reads 0. The serial shows only as digit text, leading
// zeros kept; "0", letters, eleven characters, null or a number all give the tag message.
INSTANTIATE_TEST_SUITE_P(
    Values, CurrentSettingsTest,
    ::testing::Values(
        SummaryCase{"allStored", {}, {}},
        SummaryCase{"celsius1700", {{S, "tempFormat", 1}, {S, "maxTemp", 1700}},
                    {{maxTempLine, "Max Temperature: 926.667"}, {tempFormatLine, "Temperature Format: Celsius"}}},
        SummaryCase{"celsius2300", {{S, "tempFormat", 1}},
                    {{maxTempLine, "Max Temperature: 1260"}, {tempFormatLine, "Temperature Format: Celsius"}}},
        SummaryCase{"fahrenheit1700", {{S, "maxTemp", 1700}}, {{maxTempLine, "Max Temperature: 1700"}}},
        SummaryCase{"tcTypeR", {{C, "tc1Type", 4}}, {{tcTypeLine, "Thermocouple Type: R Type"}}},
        SummaryCase{"tcTypeOneReadsE", {{C, "tc1Type", 1}}, {{tcTypeLine, "Thermocouple Type: E Type"}}},
        SummaryCase{"tcTypeText", {{C, "tc1Type", "R"}}, {{tcTypeLine, "Thermocouple Type: K Type"}}},
        SummaryCase{"tcTypeUnknown", {{C, "tc1Type", 7}}, {{tcTypeLine, "Thermocouple Type: "}}},
        SummaryCase{"dateFormatOther", {{S, "dateFormat", 2}}, {{dateFormatLine, "Date Format: DD/MM/YY"}}},
        SummaryCase{"dateFormatUs", {{S, "dateFormat", 0}}, {{dateFormatLine, "Date Format: MM/DD/YY"}}},
        SummaryCase{"fireModeSaltBath", {{S, "fireMode", 4}}, {{fireModeLine, "Firing Mode: Salt Bath"}}},
        SummaryCase{"fireModeRoaster", {{S, "fireMode", 6}}, {{fireModeLine, "Firing Mode: Glass"}}},
        SummaryCase{"costHalf", {{S, "costPerKwh", 0.5}}, {{costLine, "Cost per KWh: $0.50"}}},
        SummaryCase{"costTwelve", {{S, "costPerKwh", 12}}, {{costLine, "Cost per KWh: $12.00"}}},
        SummaryCase{"costZero", {{S, "costPerKwh", 0}}, {{costLine, "Cost per KWh: $Disabled"}}},
        SummaryCase{"costEmptyText", {{S, "costPerKwh", ""}}, {{costLine, "Cost per KWh: $Disabled"}}},
        SummaryCase{"lifetimesOff",
                    {{S, "relay1Life", 0}, {S, "element1Life", 0}, {S, "tc1Life", 0}, {S, "zone1Power", 0}},
                    {{relayLifeLine, "Relay Life Expectancy: Disabled"},
                     {elementLifeLine, "Element Life Expectancy: Disabled"},
                     {tcLifeLine, "Thermocouple Life Expectancy: Disabled"},
                     {powerLine, "Kiln Power: Disabled"}}},
        SummaryCase{"switchesAsNumbers", {{S, "aux1RelayEnable", 1}, {S, "alertsEnable", 2}, {S, "alarmsEnable", 0}},
                    {{aux1Line, "Auxiliary 1 Output: Enabled"},
                     {alertsLine, "Alerts: Disabled"},
                     {alarmsLine, "Alarms: Disabled"}}},
        SummaryCase{"switchesWrongType", {{S, "aux1RelayEnable", "1"}, {S, "alertsEnable", false}},
                    {{aux1Line, "Auxiliary 1 Output: Disabled"}, {alertsLine, "Alerts: Disabled"}}},
        SummaryCase{"offsetNegative", {{S, "tc1Offset", -12}}, {{offsetLine, "Thermocouple Offset: -12"}}},
        SummaryCase{"offsetFraction", {{S, "tc1Offset", 2.5}}, {{offsetLine, "Thermocouple Offset: 0"}}},
        SummaryCase{"serialLeadingZeros", {{C, "controllerSerial", "0004711"}},
                    {{serialLine, "Serial Number: 0004711"}}},
        SummaryCase{"serialNull", {{C, "controllerSerial", QJsonValue()}},
                    {{serialLine, "Serial Number: Found on IO Board Serial Tag"}}},
        SummaryCase{"serialZero", {{C, "controllerSerial", "0"}},
                    {{serialLine, "Serial Number: Found on IO Board Serial Tag"}}},
        SummaryCase{"serialLetters", {{C, "controllerSerial", "12AB34"}},
                    {{serialLine, "Serial Number: Found on IO Board Serial Tag"}}},
        SummaryCase{"serialTooLong", {{C, "controllerSerial", "12345678901"}},
                    {{serialLine, "Serial Number: Found on IO Board Serial Tag"}}},
        SummaryCase{"serialNumberNotText", {{C, "controllerSerial", 1234567}},
                    {{serialLine, "Serial Number: Found on IO Board Serial Tag"}}}),
    [](const ::testing::TestParamInfo<SummaryCase>& info) { return std::string(info.param.name); });

// Objects with no keys at all, or every value of the wrong type, read as
// the typed readers' defaults.
TEST_F(CurrentSettingsTest, MissingOrWrongTypedValuesShowTheReadersDefaults)
{
    // The readers' fallbacks: tc1Type reads K Type, numbers read 0, so the lifetimes, cost and
    // power show Disabled, and every switch reads Disabled.
    const QStringList defaults{
        "Thermocouple Type: K Type",
        "Max Temperature: 0",
        "Temperature Format: Fahrenheit",
        "Date Format: MM/DD/YY",
        "Time Format: 12 Hour",
        "Firing Mode: Glass",
        "Relay Life Expectancy: Disabled",
        "Element Life Expectancy: Disabled",
        "Thermocouple Life Expectancy: Disabled",
        "Cost per KWh: $Disabled",
        "Kiln Power: Disabled",
        "Auxiliary 1 Output: Disabled",
        "Alerts: Disabled",
        "Alarms: Disabled",
        "Thermocouple Offset: 0",
        "Serial Number: Found on IO Board Serial Tag",
    };
    // Every key is kept but given an array or an object, so each read meets a wrong type rather
    // than a missing key.
    QJsonObject wrongSettings;
    for (const QString& key : storedSettings().keys())
        wrongSettings.insert(key, QJsonArray{1});
    QJsonObject wrongConfiguration;
    for (const QString& key : storedConfiguration().keys())
        wrongConfiguration.insert(key, QJsonObject{{"value", 1}});

    // Empty objects, where every key is missing, must give the same lines as wrong types do.
    page.updateConfig({});
    page.updateSettings({});
    EXPECT_EQ(shownLines(), defaults);

    page.updateConfig(wrongConfiguration);
    page.updateSettings(wrongSettings);
    EXPECT_EQ(shownLines(), defaults);
}

// A configuration alone waits for the settings push that follows it.
TEST_F(CurrentSettingsTest, ConfigurationShowsOnlyWithTheNextSettings)
{
    page.updateConfig(storedConfiguration());
    page.updateSettings(storedSettings());

    // With only a new configuration the shown type stays J Type. The S Type from tc1Type 5 appears
    // only after the next settings push.
    page.updateConfig(QJsonObject{{"tc1Type", 5}, {"controllerSerial", "1234567"}});
    EXPECT_EQ(shownLines().at(tcTypeLine), QStringLiteral("Thermocouple Type: J Type"));

    page.updateSettings(storedSettings());
    EXPECT_EQ(shownLines().at(tcTypeLine), QStringLiteral("Thermocouple Type: S Type"));
}

TEST_F(CurrentSettingsTest, FormIsReadOnlyAndBackReturnsToSettings)
{
    EXPECT_EQ(page.findChild<QLabel*>(QStringLiteral("breadcrumb"))->text(), QStringLiteral("CURRENT SETTINGS"));
    // A fixed geometry, no focus and no text interaction keep the summary read-only.
    EXPECT_EQ(summary()->geometry(), QRect(18, 72, 441, 138));
    EXPECT_EQ(summary()->focusPolicy(), Qt::NoFocus);
    EXPECT_EQ(summary()->textInteractionFlags(), Qt::NoTextInteraction);

    QSignalSpy back(&page, &currentSettings::returnToSettings);
    page.findChild<QPushButton*>(QStringLiteral("currentSettingsGoBackPushButton"))->click();
    EXPECT_EQ(back.count(), 1);
}

}  // namespace
