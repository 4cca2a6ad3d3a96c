/*
 * Checks settingsData through shared typed suites and local tables. A macro-built accessor table
 * and a hand-written key table, with each key's kind and default, feed the generic SectionKeyTest
 * suite, which also runs the typed-read rows below. Parameterized tables then check how many
 * settingsUpdated() signals each setter emits and what a receiver sees during them, the salt-bath
 * rule that holds zones at three, and the choice of fire mode from an offered bit mask. The last
 * tests cover whole-object replacement, independent copies and merging of named keys.
 */
#include "data/settingsData.h"

#include "JsonTestSupport.h"
#include "SectionAccessor.h"
#include "SectionKeyTests.h"

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QSignalSpy>

#include <functional>
#include <iterator>
#include <ostream>
#include <string>
#include <type_traits>
#include <vector>

namespace {

// ---------------------------------------------------------------------------
// Every key's getter and setter, reached by key, with values carried as JSON
// so one table serves all kinds.

using Accessor = SectionAccessor<settingsData>;

// Expands once per field listed by SETTINGS_FIELDS, pairing the field's key constant with its
// getter and setter; values cross as JSON through asJson and fromJson of the kind's argument type,
// so every kind fits the same row type.
#define SETTINGS_TEST_ACCESSOR(kind, stem, json, Name, def, setter) \
    Accessor{ConfigConstants::stem##Key, \
             [](settingsData& s) { return asJson(s.get##Name()); }, \
             [](settingsData& s, const QJsonValue& v) { s.set##Name(fromJson<SECTION_ARG_##kind>(v)); }},

const Accessor::Table& settingsAccessors()
{
    // A function-local static builds the table once, on first use, and keeps the returned
    // reference valid for every test that reads it.
    static const Accessor::Table rows{SETTINGS_FIELDS(SETTINGS_TEST_ACCESSOR)};
    return rows;
}
#undef SETTINGS_TEST_ACCESSOR

// ---------------------------------------------------------------------------
// The settings keys in the order of their constants, with kind and default.

enum class Kind { Real, Integer, Flag, Text };

using KeyRow = SectionKey<Kind>;

// Counting the rows gives keyCount: 33 listed here, 12 from the relay loop, 9 from the element
// loop and 8 appended at the end make 62.
std::vector<KeyRow> settingsKeyTable()
{
    const auto real = [](const char* k, double d) { return KeyRow{k, Kind::Real, d}; };
    const auto integer = [](const char* k, int d) { return KeyRow{k, Kind::Integer, d}; };
    const auto flag = [](const char* k, bool d) { return KeyRow{k, Kind::Flag, d}; };
    std::vector<KeyRow> rows{
        real("tc1Offset", 0), real("tc2Offset", 0), real("tc3Offset", 0),
        integer("tc1Life", 0), integer("tc2Life", 0), integer("tc3Life", 0),
        integer("tc1LifeType", 0), integer("tc2LifeType", 0), integer("tc3LifeType", 0),
        integer("tc1LifeTempThreshold", 0), integer("tc2LifeTempThreshold", 0),
        integer("tc3LifeTempThreshold", 0),
        integer("tempFormat", 0), integer("timeFormat", 0), integer("dateFormat", 0),
        integer("brightness", 0), integer("fireMode", 0),
        real("costPerKwh", 0), real("zone1Power", 0), real("zone2Power", 0), real("zone3Power", 0),
        integer("zones", 1),
        flag("aux1RelayEnable", false), flag("aux2RelayEnable", false),
        flag("alertsEnable", false), flag("alarmsEnable", true),
        integer("pushNotificationsEnable", 0), integer("alarmsPushNotificationsEnable", 0),
        integer("setpointAlertsPushNotificationsEnable", 0),
        integer("holdTimeAlertsPushNotificationsEnable", 0),
        integer("firingGeneralPushNotificationsEnable", 0),
        integer("maxTemp", 2300), flag("maxTempManualEntry", false),
    };
    // Six relays with two keys each add 12 rows, relay1Life through relay6LifeType, in the same
    // order as the constants.
    for (int n = 1; n <= 6; ++n) {
        rows.push_back(integer(qPrintable(QStringLiteral("relay%1Life").arg(n)), 0));
        rows.push_back(integer(qPrintable(QStringLiteral("relay%1LifeType").arg(n)), 0));
    }
    for (int n = 1; n <= 3; ++n) {
        rows.push_back(integer(qPrintable(QStringLiteral("element%1Life").arg(n)), 0));
        rows.push_back(integer(qPrintable(QStringLiteral("element%1LifeType").arg(n)), 0));
        rows.push_back(integer(qPrintable(QStringLiteral("element%1LifeThreshold").arg(n)), 0));
    }
    // These controller keys are the ones whose defaults are not the kind's zero value, which the
    // typed reads below rely on.
    rows.push_back(real("proportionalConstant", 0.25));
    rows.push_back(real("derivativeConstant", 0.25));
    rows.push_back(real("integralConstant", 0.05));
    rows.push_back(real("period", 4.0));
    rows.push_back(integer("antiWindupHigh", 16));
    rows.push_back(integer("antiWindupLow", 16));
    rows.push_back(integer("controllerRefreshRate", 60));
    // timezone is the only text key, and its default is the text "0", not a number.
    rows.push_back(KeyRow{QStringLiteral("timezone"), Kind::Text, QStringLiteral("0")});
    return rows;
}

// ---------------------------------------------------------------------------
// Keys, defaults and kinds

TEST(SettingsKeys, IrregularAccessorNamesReachTheirKeys)
{
    // The getters' names differ from their keys: tempFormat, timeFormat and dateFormat back the
    // display-format getters, and getCostKWh and getCostPower read costPerKwh and zone1Power.
    settingsData s(QJsonObject{{"tempFormat", 1}, {"timeFormat", 1}, {"dateFormat", 2},
                               {"costPerKwh", 0.12}, {"zone1Power", 4800}});
    EXPECT_EQ(s.getTempDisplayFormat(), 1);
    EXPECT_EQ(s.getTimeDisplayFormat(), 1);
    EXPECT_EQ(s.getDateDisplayFormat(), 2);
    EXPECT_DOUBLE_EQ(s.getCostKWh(), 0.12);
    EXPECT_DOUBLE_EQ(s.getCostPower(), 4800);
}

// ---------------------------------------------------------------------------
// Typed reads per kind, on keys whose default is not the kind's zero value

using SectionValues::empty;
using SectionValues::missing;
using SectionValues::null;

// Each row stores one raw value under a key and names what the getter must return. Only null, a
// missing key or empty text fall back to the default; a value of the wrong JSON type reads as the
// kind's zero, so the text "4" under period reads 0.0, not 4.0. An integer takes only whole
// numbers (1700.5 reads 0), and a flag takes true, false or a whole number, where 2 reads true and
// 0.5 reads false.
const SectionRead settingsReads[] = {
    {"RealNull", "period", null, 4.0},
    {"RealMissing", "period", missing, 4.0},
    {"RealEmptyText", "period", empty, 4.0},
    {"RealText", "period", QStringLiteral("4"), 0.0},
    {"RealBoolean", "period", true, 0.0},
    {"RealArray", "period", QJsonArray{4}, 0.0},
    {"RealFraction", "period", 2.5, 2.5},
    {"RealWhole", "period", 3, 3.0},
    {"RealEmptyTextInDefaultFile", "costPerKwh", empty, 0.0},

    {"IntegerNull", "maxTemp", null, 2300},
    {"IntegerMissing", "maxTemp", missing, 2300},
    {"IntegerEmptyText", "maxTemp", empty, 2300},
    {"IntegerText", "maxTemp", QStringLiteral("1700"), 0},
    {"IntegerBoolean", "maxTemp", true, 0},
    {"IntegerFraction", "maxTemp", 1700.5, 0},
    {"IntegerWhole", "maxTemp", 1700, 1700},
    {"IntegerNegative", "maxTemp", -40, -40},
    {"IntegerZeroIsNotUnset", "zones", 0, 0},
    // A number outside the enumeration reads as the default, never as a
    // value the enumeration does not have.
    {"FireModeLast", "fireMode", 6, 6},
    {"FireModeOutsideTheEnum", "fireMode", 99, 0},
    {"FireModeNegative", "fireMode", -1, 0},

    {"FlagNull", "alarmsEnable", null, true},
    {"FlagMissing", "alarmsEnable", missing, true},
    {"FlagEmptyText", "alarmsEnable", empty, true},
    {"FlagFalse", "alarmsEnable", false, false},
    {"FlagTrue", "aux1RelayEnable", true, true},
    {"FlagWholeZero", "alarmsEnable", 0, false},
    {"FlagWholeNonZero", "alarmsEnable", 2, true},
    {"FlagWholeOne", "aux1RelayEnable", 1, true},
    {"FlagFraction", "alarmsEnable", 0.5, false},
    {"FlagText", "alarmsEnable", QStringLiteral("yes"), false},
    {"FlagMissingDefaultFalse", "aux1RelayEnable", missing, false},

    {"TextNull", "timezone", null, QStringLiteral("0")},
    {"TextMissing", "timezone", missing, QStringLiteral("0")},
    {"TextEmptyText", "timezone", empty, QStringLiteral("0")},
    {"TextNumber", "timezone", 5, empty},
    {"TextBoolean", "timezone", false, empty},
    {"TextText", "timezone", QStringLiteral("America/Denver"), QStringLiteral("America/Denver")},
};

// ---------------------------------------------------------------------------
// Every key and every typed read, by the section tests

struct SettingsSection
{
    using Section = settingsData;
    using Kind = ::Kind;

    // Must equal the number of rows settingsKeyTable() returns.
    static constexpr size_t keyCount = 62;
    static std::vector<KeyRow> keys() { return settingsKeyTable(); }
    static const Accessor::Table& accessors() { return settingsAccessors(); }
    static QJsonObject whole(settingsData& s) { return s.getSettings(); }

    // A fraction tells the four kinds apart: a real keeps it, an integer and
    // a flag read it as 0 and false, a text as the empty text.
    static inline const QJsonValue probe = 2.5;
    // Indexed by the Kind enumerators in declaration order Real, Integer, Flag, Text, so
    // reordering the enumeration misreads this array and the one in sample().
    static QJsonValue probeRead(Kind kind)
    {
        const QJsonValue expected[] = {2.5, 0, false, QString()};
        return expected[int(kind)];
    }

    static QJsonObject start() { return {}; }
    // The flag sample negates the key's default, so setting it always changes the value; the
    // stored and the read value are the same for every kind.
    static SectionSample sample(const KeyRow& row)
    {
        // 5 is one of every enumeration's values as well.
        const QJsonValue sample[] = {2.5, 5, !row.def.toBool(), QStringLiteral("x7")};
        return {sample[int(row.kind)], sample[int(row.kind)]};
    }

    // The spy is attached when the watch is built, before the setter runs, so expectOnce() counts
    // only that setter's signals.
    struct SetterWatch
    {
        explicit SetterWatch(settingsData& s) : spy(&s, &settingsData::settingsUpdated) {}
        void expectOnce(settingsData&) const { EXPECT_EQ(spy.count(), 1); }
        QSignalSpy spy;
    };

    static const auto& readRows() { return settingsReads; }
};

INSTANTIATE_TYPED_TEST_SUITE_P(Settings, SectionKeyTest, SettingsSection);

// ---------------------------------------------------------------------------
// Signals: one settingsUpdated() per setter call (two for salt bath), each
// emitted after the mutex is released, so a receiver on the same thread can
// read the section at once, as the file rewrite does.

struct SignalRow
{
    const char* label;
    std::function<void(settingsData&)> action;
    int signalCount;
    QString key;           // a key the action changes ...
    QJsonValue expected;   // ... and its value as a receiver sees it
};

// Makes gtest print the row by its label instead of dumping its bytes.
void PrintTo(const SignalRow& row, std::ostream* os) { *os << row.label; }

// Each row starts from fireMode 1, zones 1 and maxTemp 1700. UnchangedValue shows that storing the
// value already held still emits once. Entering salt bath, directly or as a default mode, emits
// twice and both receivers already see zones at 3; roasterBit selects fire mode 6.
const SignalRow signalRows[] = {
    {"GeneratedSetter", [](settingsData& s) { s.setMaxTemp(1800); }, 1, "maxTemp", 1800},
    {"UnchangedValue", [](settingsData& s) { s.setMaxTemp(1700); }, 1, "maxTemp", 1700},
    {"Zones", [](settingsData& s) { s.setZones(2); }, 1, "zones", 2},
    {"FireMode", [](settingsData& s) { s.setFireMode(ConfigConstants::knifeMode); }, 1, "fireMode", 2},
    {"FireModeSaltBath", [](settingsData& s) { s.setFireMode(ConfigConstants::saltBathMode); }, 2,
     "zones", 3},
    {"DefaultFireMode", [](settingsData& s) { s.setDefaultFireMode(ConfigConstants::roasterBit); }, 1,
     "fireMode", 6},
    {"DefaultFireModeSaltBath",
     [](settingsData& s) { s.setDefaultFireMode(ConfigConstants::saltBathBit); }, 2, "zones", 3},
    {"CostPower", [](settingsData& s) { s.setCostPower(1500); }, 1, "zone1Power", 1500},
    {"WriteSettings", [](settingsData& s) { s.writeSettings(QJsonObject{{"maxTemp", 2000}}); }, 1,
     "maxTemp", 2000},
};

class SettingsSignalTest : public ::testing::TestWithParam<SignalRow>
{
};

TEST_P(SettingsSignalTest, ReceiverOnTheSameThreadReadsTheNewValue)
{
    const SignalRow& row = GetParam();
    settingsData s(QJsonObject{{"fireMode", 1}, {"zones", 1}, {"maxTemp", 1700}});
    std::vector<QJsonValue> seen;
    // DirectConnection runs the lambda inside the emit, on the setter's own thread and call stack,
    // which is what exposes a setter that emits while still locked.
    QObject::connect(
        &s, &settingsData::settingsUpdated, &s,
        [&] {
            // Would deadlock if the setter still held the non-recursive mutex.
            seen.push_back(s.getSettings().value(row.key));
            s.getZones();
        },
        Qt::DirectConnection);

    row.action(s);

    // ASSERT stops the test on a wrong count, so the loop below only checks the values when their
    // number is right.
    ASSERT_EQ(int(seen.size()), row.signalCount);
    for (const QJsonValue& v : seen)
        EXPECT_EQ(v, row.expected);
}

INSTANTIATE_TEST_SUITE_P(Setters, SettingsSignalTest, ::testing::ValuesIn(signalRows),
                         [](const ::testing::TestParamInfo<SignalRow>& info) {
                             return std::string(info.param.label);
                         });

// ---------------------------------------------------------------------------
// Zones and fire modes

struct ZonesRow
{
    const char* label;
    QJsonValue storedFireMode;
    int requested;
    int expected;
};

void PrintTo(const ZonesRow& row, std::ostream* os) { *os << row.label; }

const ZonesRow zonesRows[] = {
    {"SaltBathHoldsThree", 4, 2, 3},
    {"SaltBathHoldsThreeAgainstOne", 4, 1, 3},
    {"CeramicTakesTheRequest", 1, 2, 2},
    {"NoRangeCheck", 1, 7, 7},
    {"FireModeMissing", missing, 2, 2},
    {"SaltBathAsTextIsNotSaltBath", QStringLiteral("4"), 2, 2},
    {"SaltBathAsFractionIsNotSaltBath", 4.5, 2, 2},
};

class SettingsZonesTest : public ::testing::TestWithParam<ZonesRow>
{
};

TEST_P(SettingsZonesTest, SaltBathOverridesTheRequest)
{
    const ZonesRow& row = GetParam();
    settingsData s(sectionWith(QStringLiteral("fireMode"), row.storedFireMode));
    QSignalSpy spy(&s, &settingsData::settingsUpdated);

    s.setZones(row.requested);

    EXPECT_EQ(s.getSettings().value("zones"), QJsonValue(row.expected));
    EXPECT_EQ(s.getZones(), row.expected);
    // One signal is emitted even when salt bath overrides the request.
    EXPECT_EQ(spy.count(), 1);
}

INSTANTIATE_TEST_SUITE_P(Rules, SettingsZonesTest, ::testing::ValuesIn(zonesRows),
                         [](const ::testing::TestParamInfo<ZonesRow>& info) {
                             return std::string(info.param.label);
                         });

// Starts outside salt bath with one zone, so the jump to three zones on entering salt bath is
// visible.
TEST(SettingsFireMode, SaltBathSetsThreeZonesAndLeavingItKeepsThem)
{
    settingsData s(QJsonObject{{"fireMode", 1}, {"zones", 1}});
    std::vector<int> zonesSeen;
    QObject::connect(&s, &settingsData::settingsUpdated, &s, [&] { zonesSeen.push_back(s.getZones()); },
                     Qt::DirectConnection);

    s.setFireMode(ConfigConstants::saltBathMode);
    // Both rewrites already see three zones.
    EXPECT_EQ(zonesSeen, (std::vector<int>{3, 3}));
    EXPECT_EQ(s.getFireMode(), ConfigConstants::saltBathMode);
    EXPECT_EQ(s.getSettings().value("fireMode"), QJsonValue(4));

    zonesSeen.clear();
    // Leaving salt bath emits a single signal and leaves zones at 3 until a zone request is made.
    s.setFireMode(ConfigConstants::glassMode);
    EXPECT_EQ(zonesSeen, (std::vector<int>{3}));
    EXPECT_EQ(s.getFireMode(), ConfigConstants::glassMode);

    // Once salt bath is left, the zone page's choice counts again.
    s.setZones(1);
    EXPECT_EQ(s.getZones(), 1);
}

// Fire mode m pairs with bit 1 << m, e.g. salt bath 4 gives 0x10 and roaster 6 gives 0x40.
TEST(SettingsFireMode, ModeBitIsOneShiftedByTheMode)
{
    const std::pair<ConfigConstants::fireMode, ConfigConstants::advancedFireMode> bits[] = {
        {ConfigConstants::glassMode, ConfigConstants::glassBit},
        {ConfigConstants::ceramicMode, ConfigConstants::ceramicBit},
        {ConfigConstants::knifeMode, ConfigConstants::knifeBit},
        {ConfigConstants::metalClayMode, ConfigConstants::metalClayBit},
        {ConfigConstants::saltBathMode, ConfigConstants::saltBathBit},
        {ConfigConstants::simpleSetpointMode, ConfigConstants::simpleSetpointBit},
        {ConfigConstants::roasterMode, ConfigConstants::roasterBit},
    };
    // Index m of bits must hold mode m, so the pairs above stay in enumeration order.
    for (int m = 0; m <= 6; ++m) {
        EXPECT_EQ(int(bits[m].first), m);
        EXPECT_EQ(int(bits[m].second), 1 << m);
    }
    EXPECT_EQ(int(ConfigConstants::saltBathBit), 0x10);
    EXPECT_EQ(int(ConfigConstants::roasterBit), 0x40);
}

struct DefaultModeRow
{
    const char* label;
    int mask;
    int mode;
    int zones;
    int signalCount;
};

void PrintTo(const DefaultModeRow& row, std::ostream* os) { *os << row.label; }

// The lowest set bit picks the mode: 0x3 gives glass (0), 0xC knife (2), 0x60 simple setpoint (5).
// A mask with no known mode bit, 0 or 0x80, gives glass. Only salt bath changes zones, to 3, and
// emits a second signal.
const DefaultModeRow defaultModeRows[] = {
    {"GlassAndCeramic", 0x3, 0, 2, 1},
    {"KnifeAndMetalClay", 0xC, 2, 2, 1},
    {"SaltBath", 0x10, 4, 3, 2},
    {"SimpleSetpointAndRoaster", 0x60, 5, 2, 1},
    {"Roaster", 0x40, 6, 2, 1},
    {"NothingOffered", 0, 0, 2, 1},
    {"NoKnownModeOffered", 0x80, 0, 2, 1},
};

class SettingsDefaultFireModeTest : public ::testing::TestWithParam<DefaultModeRow>
{
};

TEST_P(SettingsDefaultFireModeTest, FirstOfferedModeWins)
{
    const DefaultModeRow& row = GetParam();
    // Starting from two zones shows that every mode except salt bath leaves zones untouched.
    settingsData s(QJsonObject{{"fireMode", 1}, {"zones", 2}});
    QSignalSpy spy(&s, &settingsData::settingsUpdated);

    s.setDefaultFireMode(ConfigConstants::advancedFireMode(row.mask));

    EXPECT_EQ(int(s.getFireMode()), row.mode);
    EXPECT_EQ(s.getZones(), row.zones);
    EXPECT_EQ(spy.count(), row.signalCount);
}

INSTANTIATE_TEST_SUITE_P(Masks, SettingsDefaultFireModeTest, ::testing::ValuesIn(defaultModeRows),
                         [](const ::testing::TestParamInfo<DefaultModeRow>& info) {
                             return std::string(info.param.label);
                         });

// ---------------------------------------------------------------------------
// Cost power, whole-object replacement and copies

TEST(SettingsCostPower, IsZoneOnePower)
{
    // Starting from an empty object shows that cost power adds no key of its own.
    settingsData s(QJsonObject{});
    s.setCostPower(1500);
    EXPECT_DOUBLE_EQ(s.getZone1Power(), 1500);
    EXPECT_DOUBLE_EQ(s.getCostPower(), 1500);

    s.setZone1Power(700);
    EXPECT_DOUBLE_EQ(s.getCostPower(), 700);
    // The section holds only zone1Power, now stored as the real 700.0, because cost power and zone
    // one power share that key.
    EXPECT_EQ(s.getSettings(), (QJsonObject{{"zone1Power", 700.0}}));
}

TEST(SettingsWhole, WriteSettingsReplacesTheSection)
{
    settingsData s(QJsonObject{{"maxTemp", 1700}, {"period", 5.0}, {"timezone", "UTC"}});
    QSignalSpy spy(&s, &settingsData::settingsUpdated);
    // maxTemp is sent as text to show that writeSettings stores values unconverted.
    const QJsonObject replacement{{"maxTemp", "1800"}, {"zones", 2}};

    s.writeSettings(replacement);

    EXPECT_EQ(spy.count(), 1);
    EXPECT_EQ(s.getSettings(), replacement);
    // Values keep the type the caller sent; the getters convert by kind.
    EXPECT_EQ(s.getMaxTemp(), 0);
    EXPECT_EQ(s.getZones(), 2);
    // Keys the replacement lacks read their defaults and come back as null.
    EXPECT_DOUBLE_EQ(s.getPeriod(), 4.0);
    EXPECT_EQ(s.getTimezone(), QStringLiteral("0"));
    EXPECT_TRUE(s.getSettings().value("period").isNull());
    EXPECT_TRUE(s.getSettings().value("timezone").isNull());
}

TEST(SettingsWhole, CopiesAreIndependentOfTheSection)
{
    // Changing the caller's object after construction must not reach the section.
    QJsonObject given{{"maxTemp", 1700}};
    settingsData s(given);
    given["maxTemp"] = 1;

    // Changes to the copy, including a removed key, must not reach the section.
    QJsonObject copy = s.getSettings();
    copy["maxTemp"] = 2;
    copy["extra"] = true;
    copy.remove("maxTemp");

    EXPECT_EQ(s.getMaxTemp(), 1700);
    EXPECT_EQ(s.getSettings(), (QJsonObject{{"maxTemp", 1700}}));

    // A snapshot taken earlier keeps its old value after a setter runs.
    const QJsonObject before = s.getSettings();
    s.setMaxTemp(1900);
    EXPECT_EQ(before.value("maxTemp"), QJsonValue(1700));
}

TEST(SettingsMerge, StoresTheNamedKeysAndKeepsTheOthers)
{
    settingsData s(QJsonObject{{"maxTemp", 1700}, {"period", 5.0}, {"zones", 1}, {"fireMode", 0}});
    QSignalSpy spy(&s, &settingsData::settingsUpdated);

    // Returns true when every key is known; the two stored keys cost one signal together, and the
    // keys not named keep their values.
    EXPECT_TRUE(s.mergeSettings({{"maxTemp", 1900}, {"period", 6.0}}));

    EXPECT_EQ(spy.count(), 1);
    EXPECT_EQ(s.getSettings(), (QJsonObject{{"maxTemp", 1900}, {"period", 6.0}, {"zones", 1}, {"fireMode", 0}}));
}

TEST(SettingsMerge, KeyTheSectionLacksStoresNothing)
{
    const QJsonObject section{{"maxTemp", 1700}, {"period", 5.0}};
    settingsData s(section);
    QSignalSpy spy(&s, &settingsData::settingsUpdated);
    QString unknown;

    // One key the section lacks rejects the whole merge: maxTemp is not stored either, no signal
    // is emitted, and the unknown name is reported, here maxTemps, although zz is also unknown.
    EXPECT_FALSE(s.mergeSettings({{"maxTemp", 1900}, {"maxTemps", 2000}, {"zz", 1}}, &unknown));

    EXPECT_EQ(unknown, QStringLiteral("maxTemps"));
    EXPECT_EQ(spy.count(), 0);
    EXPECT_EQ(s.getSettings(), section);
}

TEST(SettingsMerge, SaltBathKeepsThreeZones)
{
    settingsData s(QJsonObject{{"zones", 1}, {"fireMode", 0}});
    // fireMode 4 in the same merge as a request for 2 zones still ends with 3; once fireMode is 1
    // again, the requested 2 holds.
    EXPECT_TRUE(s.mergeSettings({{"fireMode", 4}, {"zones", 2}}));
    EXPECT_EQ(s.getZones(), 3);
    EXPECT_TRUE(s.mergeSettings({{"fireMode", 1}, {"zones", 2}}));
    EXPECT_EQ(s.getZones(), 2);
}

}  // namespace
