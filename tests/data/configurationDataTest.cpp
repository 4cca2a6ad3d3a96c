/*
 * Tests configurationData against JSON sections: the texts of its key constants, typed reads of
 * every key with their defaults and limits, board revision texts mapped to indices, the relay-type
 * SSR rule, the order of its signals, and that copies stay apart from the stored section. The key
 * table, the accessor table and the read rows are handed through ConfigurationSection to the
 * shared typed suite SectionKeyTest, which runs its checks over every key. The SSR and signal
 * cases are parameterised suites whose rows carry a label used as the test name.
 */
#include "data/configurationData.h"

#include "JsonTestSupport.h"
#include "MainBoards.h"
#include "SectionAccessor.h"
#include "SectionKeyTests.h"

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QSignalSpy>

#include <functional>
#include <ostream>
#include <string>
#include <type_traits>
#include <vector>

namespace {

// ---------------------------------------------------------------------------
// Every key's getter and setter, reached by key, with values carried as JSON
// so one table serves all kinds. A key without a setter has none here.

using Accessor = SectionAccessor<configurationData>;
using Setter = decltype(Accessor::set);

// Builds the setter column of a row: the JSON value is converted with fromJson to the argument
// type named by SECTION_ARG_ plus the key's kind, then passed to set plus the field name.
#define CONFIGURATION_TEST_SETTER_Generated(kind, Name) \
    Setter([](configurationData& c, const QJsonValue& v) { c.set##Name(fromJson<SECTION_ARG_##kind>(v)); })
// Keys marked Own get a setter row of the same shape as the generated ones.
#define CONFIGURATION_TEST_SETTER_Own CONFIGURATION_TEST_SETTER_Generated
// Keys marked None get a default-constructed Setter.
#define CONFIGURATION_TEST_SETTER_None(kind, Name) Setter()
// One table row per field: the key constant is the stem with Key appended, so a stem of kilnName
// gives kilnNameKey, and the getter wraps get plus the field name in JSON. The json and def
// arguments are not used here.
#define CONFIGURATION_TEST_ACCESSOR(kind, stem, json, Name, def, setter) \
    Accessor{ConfigConstants::stem##Key, \
             [](configurationData& c) { return asJson(c.get##Name()); }, \
             CONFIGURATION_TEST_SETTER_##setter(kind, Name)},

// The table is built once, on the first call, and every test shares the same rows by reference.
const Accessor::Table& configurationAccessors()
{
    // Each field in CONFIGURATION_FIELDS expands to one braced row followed by a comma, so the
    // expansion forms the initializer list.
    static const Accessor::Table rows{CONFIGURATION_FIELDS(CONFIGURATION_TEST_ACCESSOR)};
    return rows;
}
#undef CONFIGURATION_TEST_ACCESSOR
#undef CONFIGURATION_TEST_SETTER_Generated
#undef CONFIGURATION_TEST_SETTER_Own
#undef CONFIGURATION_TEST_SETTER_None

using SectionValues::empty;
using SectionValues::missing;
using SectionValues::null;

// The six keys setSsr must rewrite, used to build the object the SSR test expects.
const QStringList relayTypeKeys = {"relay1Type", "relay2Type", "relay3Type",
                                   "relay4Type", "relay5Type", "relay6Type"};

// ---------------------------------------------------------------------------
// The configuration keys in the order of their constants, with kind and
// default.

enum class Kind { Text, Integer, Flag, DisplayBoard, MainBoard };

using KeyRow = SectionKey<Kind>;

// Counts as follows: 22 single rows, 24 for six relays with four fields each, 15 for three
// elements with five fields, 12 for three thermocouples with four fields, 12 listed keys and 3
// integers give 88, the keyCount below.
std::vector<KeyRow> configurationKeyTable()
{
    // Text keys read as "0" unless a default is given.
    const auto text = [](const QString& k, const char* d = "0") {
        return KeyRow{k, Kind::Text, QString::fromLatin1(d)};
    };
    // Integer keys read as 0 unless a default is given.
    const auto integer = [](const QString& k, int d = 0) { return KeyRow{k, Kind::Integer, d}; };
    std::vector<KeyRow> rows{
        text("kilnName"),
        KeyRow{"controllerModel", Kind::Text, QStringLiteral("Tovik"), false},
        text("cmConfig"),
        KeyRow{"dmConfig", Kind::DisplayBoard, 0},
        KeyRow{"mbConfig", Kind::MainBoard, 0},
        text("controllerMfgDate"), text("controllerSerial"), text("uid"),
        text("kilnMfgName"), text("kilnMfgInfo"), text("kilnSerial"), text("kilnModel"),
        text("kilnMfgDate"), text("kilnVoltage"), text("kilnPower"), text("kilnManualUrl"),
        integer("numRelays"), integer("numAuxRelays"), integer("numSafetyRelays"),
        integer("numElements"), integer("numThermocouples"),
        KeyRow{"dualMode", Kind::Flag, false},
    };
    // Relays are numbered from 1 to 6, so the keys run from relay1Type to relay6Type.
    for (int n = 1; n <= 6; ++n) {
        const QString relay = QStringLiteral("relay%1").arg(n);
        // Only the relay type has a default other than "0": "Mechanical", which the RelayTypeNull
        // read expects.
        rows.push_back(text(relay + "Type", "Mechanical"));
        rows.push_back(text(relay + "Mfg"));
        rows.push_back(text(relay + "Model"));
        rows.push_back(text(relay + "InstallDate"));
    }
    for (int n = 1; n <= 3; ++n) {
        const QString element = QStringLiteral("element%1").arg(n);
        for (const char* field : {"Mfg", "Model", "Voltage", "Resistance", "InstallDate"})
            rows.push_back(text(element + field));
    }
    for (int n = 1; n <= 3; ++n) {
        const QString tc = QStringLiteral("tc%1").arg(n);
        rows.push_back(text(tc + "Mfg"));
        rows.push_back(text(tc + "Model"));
        // The thermocouple type is an integer key defaulting to 0, which is why a letter such as
        // "K" reads as 0.
        rows.push_back(integer(tc + "Type"));
        rows.push_back(text(tc + "InstallDate"));
    }
    for (const char* key : {"zone1Config", "zone2Config", "zone3Config", "doorLatchPresent",
                            "doorLatchMfg", "doorLatchModel", "lidSwitchPresent", "lidSwitchMfg",
                            "lidSwitchModel", "powerMonitorPresent", "powerMonitorMfg",
                            "powerMonitorModel"})
        rows.push_back(text(key));
    // These three defaults are the ones the read rows expect for null, missing and empty values:
    // 16, 16 and 1.
    rows.push_back(integer("maxSchedules", 16));
    rows.push_back(integer("maxSegments", 16));
    rows.push_back(integer("advancedFireMode", 1));
    return rows;
}

// ---------------------------------------------------------------------------
// Key constants

// Constants whose JSON key is not their name without "Key"; the live
// objects, the file and the cloud bodies depend on these texts.
TEST(ConfigurationKeys, IrregularConstantTexts)
{
    using namespace ConfigConstants;
    // Each pair holds a reference to the constant itself, so the check compares the real object
    // against its expected JSON text.
    const std::pair<const QString&, const char*> rows[] = {
        {internalIpKey, "internalIP"},
        {scheduleTitleKey, "currentFiringSchedule"},
        {currentStepKey, "currentFiringStep"},
        {delayStartRemainingKey, "currentFiringDelayStartTime"},
        {isDelayStartCompleteKey, "delayStartComplete"},
        {rampRateKey, "currentRampRate"},
        {setpointKey, "currentSetPoint"},
        {holdTimeKey, "currentHoldTime"},
        {setpointAlertKey, "currentSetpointAlert"},
        {holdTimeAlertKey, "currentHoldTimeAlert"},
        {elapsedTimeKey, "currentFiringElapsedTime"},
        {zone1TempKey, "tc1Temp"},
        {zone2TempKey, "tc2Temp"},
        {zone3TempKey, "tc3Temp"},
        {previousZone1TempKey, "previousTc1Temp"},
        {previousZone2TempKey, "previousTc2Temp"},
        {previousZone3TempKey, "previousTc3Temp"},
        {relay1PositionKey, "relay1Position"},
        {relay2PositionKey, "relay2Position"},
        {relay3PositionKey, "relay3Position"},
        {relay4PositionKey, "currentAux1Enable"},
        {relay5PositionKey, "currentAux2Enable"},
        {relay6PositionKey, "relay6Position"},
        {relay1CumOnKey, "relay1CumOnTime"},
        {relay6CumOnKey, "relay6CumOnTime"},
        {cumCostKey, "currentFiringCumCost"},
        {zone1DeltaTKey, "zone1DeltaTemp"},
        {zone2DeltaTKey, "zone2DeltaTemp"},
        {zone3DeltaTKey, "zone3DeltaTemp"},
        {numFiringsKey, "firingCount"},
        {controllerUidKey, "uid"},
    };
    // QLatin1String is used because every expected text here is plain ASCII.
    for (const auto& [constant, text] : rows)
        EXPECT_EQ(constant, QLatin1String(text));
}

// ---------------------------------------------------------------------------
// Typed reads per kind, and the board revision tables

const SectionRead configurationReads[] = {
    {"TextNull", "kilnVoltage", null, QStringLiteral("0")},
    {"TextMissing", "kilnVoltage", missing, QStringLiteral("0")},
    {"TextEmptyText", "kilnVoltage", empty, QStringLiteral("0")},
    {"TextNumber", "kilnVoltage", 240, empty},
    {"TextBoolean", "kilnVoltage", true, empty},
    {"TextText", "kilnVoltage", QStringLiteral("240"), QStringLiteral("240")},
    {"RelayTypeNull", "relay1Type", null, QStringLiteral("Mechanical")},
    {"UidEmptyText", "uid", empty, QStringLiteral("0")},
    {"UidNull", "uid", null, QStringLiteral("0")},
    {"UidText", "uid", QStringLiteral("a1b2-c3"), QStringLiteral("a1b2-c3")},

    {"IntegerNull", "maxSchedules", null, 16},
    {"IntegerMissing", "maxSchedules", missing, 16},
    {"IntegerEmptyText", "maxSchedules", empty, 16},
    {"IntegerWhole", "maxSchedules", 32, 32},
    {"IntegerText", "numRelays", QStringLiteral("3"), 0},
    {"IntegerNumber", "numRelays", 3, 3},
    {"IntegerFraction", "numRelays", 3.5, 0},
    {"IntegerBoolean", "numRelays", true, 0},
    {"FireModeMaskNull", "advancedFireMode", null, 1},
    {"FireModeMaskText", "advancedFireMode", QStringLiteral("3"), 0},
    {"FireModeMaskNumber", "advancedFireMode", 3, 3},
    {"FireModeMaskEveryBit", "advancedFireMode", 127, 127},
    // A number outside an enumeration reads as the default, never as a value
    // the enumeration does not have.
    {"FireModeMaskNegative", "advancedFireMode", -1, 1},
    {"FireModeMaskUnknownBit", "advancedFireMode", 128, 1},
    {"TcTypeLetter", "tc1Type", QStringLiteral("K"), 0},
    {"TcTypeNumber", "tc1Type", 4, 4},
    {"TcTypeLast", "tc1Type", 5, 5},
    {"TcTypeFraction", "tc2Type", 4.5, 0},
    {"TcTypeOutsideTheEnum", "tc3Type", 99, 0},
    {"TcTypeNegative", "tc3Type", -1, 0},

    {"FlagMissing", "dualMode", missing, false},
    {"FlagNull", "dualMode", null, false},
    {"FlagEmptyText", "dualMode", empty, false},
    {"FlagTrue", "dualMode", true, true},
    {"FlagFalse", "dualMode", false, false},
    {"FlagNumber", "dualMode", 1, false},
    {"FlagText", "dualMode", QStringLiteral("true"), false},

    {"DisplayRevA", "dmConfig", QStringLiteral("4720916-1 Rev A"), 0},
    {"DisplayRevC", "dmConfig", QStringLiteral("4720916-1 Rev C"), 1},
    {"DisplayRevE", "dmConfig", QStringLiteral("4720916-1 Rev E"), 2},
    {"DisplayLowerCase", "dmConfig", QStringLiteral("4720916-1 rev E"), 0},
    {"DisplayUnknownLetter", "dmConfig", QStringLiteral("4720916-1 Rev D"), 0},
    {"DisplayTrailingSpace", "dmConfig", QStringLiteral("4720916-1 Rev E "), 0},
    {"DisplayNull", "dmConfig", null, 0},
    {"DisplayNumber", "dmConfig", 2, 0},

    {"MainPreRevH", "mbConfig", QStringLiteral("Pre 4720917-1 Rev H"), 0},
    {"MainRevH", "mbConfig", QStringLiteral("4720917-1 Rev H"), 1},
    {"MainRevJ", "mbConfig", QStringLiteral("4720917-1 Rev J"), 2},
    {"MainRevL", "mbConfig", QStringLiteral("4720917-1 Rev L"), 3},
    {"MainRevM", "mbConfig", QStringLiteral("4720917-1 Rev M"), 4},
    {"MainDefaultFileText", "mbConfig", QStringLiteral("7207613-1 Rev -"), 0},
    {"MainUnknownLetter", "mbConfig", QStringLiteral("4720917-1 Rev K"), 0},
    {"MainLowerCase", "mbConfig", QStringLiteral("4720917-1 rev M"), 0},
    {"MainEmptyText", "mbConfig", empty, 0},
    {"MainNumber", "mbConfig", 4, 0},
};

// ---------------------------------------------------------------------------
// Every key and every typed read, by the section tests

struct ConfigurationSection
{
    using Section = configurationData;
    using Kind = ::Kind;

    // Must equal the number of rows configurationKeyTable returns, which is 88.
    static constexpr size_t keyCount = 88;
    static std::vector<KeyRow> keys() { return configurationKeyTable(); }
    static const Accessor::Table& accessors() { return configurationAccessors(); }
    // The whole section is read through getConfiguration, the same call the file rewrite and the
    // pages use.
    static QJsonObject whole(configurationData& c) { return c.getConfiguration(); }

    // The number 1 tells the kinds apart: an integer keeps it; a flag, a
    // text and a board text do not take a number.
    static inline const QJsonValue probe = 1;
    // Indexed by the position of Kind, so the order of the five entries must follow Text, Integer,
    // Flag, DisplayBoard, MainBoard.
    static QJsonValue probeRead(Kind kind)
    {
        // Reading the probe 1 gives an empty text, 1, false, and 0 for both board kinds.
        const QJsonValue expected[] = {QString(), 1, false, 0, 0};
        return expected[int(kind)];
    }

    // Each key is tested from an empty section, so a key with no value reads as its default.
    static QJsonObject start() { return {}; }
    // Each pair is a stored value and its expected read. Board kinds store a revision text and
    // read its index, so "4720916-1 Rev C" reads as 1, as in the DisplayRevC row.
    static SectionSample sample(const KeyRow& row)
    {
        const SectionSample samples[] = {
            {QStringLiteral("x7"), QStringLiteral("x7")},
            {5, 5},  // one of every enumeration's values as well
            {true, true},
            {QStringLiteral("4720916-1 Rev C"), 1},
            {QStringLiteral("4720917-1 Rev J"), 2},
        };
        return samples[int(row.kind)];
    }

    // The spy is connected when the watch is built, before the setter runs, so it counts only that
    // setter's signals.
    struct SetterWatch
    {
        explicit SetterWatch(configurationData& c) : spy(&c, &configurationData::configurationUpdated) {}
        // Exactly one configurationUpdated must arrive for each setter call.
        void expectOnce(configurationData&) const { EXPECT_EQ(spy.count(), 1); }
        QSignalSpy spy;
    };

    // Returns the read rows declared above by reference.
    static const auto& readRows() { return configurationReads; }
};

// Runs every test of the SectionKeyTest suite with this section's tables.
INSTANTIATE_TYPED_TEST_SUITE_P(Configuration, SectionKeyTest, ConfigurationSection);

// A type that reads as the default without being stored as it must not be
// fired on: the kiln may have another type fitted.
TEST(ConfigurationTcType, KnownOnlyWhenTheReadTypeIsTheStoredOne)
{
    // known tells whether the stored type counts as the one read: missing, null, "K" and whole
    // numbers from 0 to 5 do; any other value reads as the default but is not known.
    const struct {
        const char* label;
        QJsonValue stored;
        bool known;
    } rows[] = {
        {"missing", missing, true},         {"null", null, true},
        {"default file's letter", QStringLiteral("K"), true},
        {"first", 0, true},                 {"last", 5, true},
        {"outside the enum", 99, false},    {"negative", -1, false},
        {"fraction", 4.5, false},           {"other letter", QStringLiteral("S"), false},
        {"number as text", QStringLiteral("4"), false},
    };
    // Each row is checked on all three thermocouples.
    for (const auto& row : rows) {
        for (int thermocouple = 1; thermocouple <= 3; ++thermocouple) {
            SCOPED_TRACE(std::string(row.label) + " on thermocouple " + std::to_string(thermocouple));
            const QString key = QStringLiteral("tc%1Type").arg(thermocouple);
            // The section holds only the row's value under this thermocouple's key.
            configurationData c(sectionWith(key, row.stored));
            EXPECT_EQ(c.isTcTypeKnown(thermocouple), row.known);
            // thermocouple % 3 + 1 picks a different thermocouple: 1 gives 2, 2 gives 3, 3 gives
            // 1. That key is missing, which must count as known, so one bad key does not affect
            // the others.
            EXPECT_TRUE(c.isTcTypeKnown(thermocouple % 3 + 1)) << "another thermocouple's type";
        }
    }
    // An empty section is enough for the range check below.
    configurationData c(QJsonObject{});
    // Thermocouples are numbered 1 to 3, so 0 and 4 are never known.
    EXPECT_FALSE(c.isTcTypeKnown(0));
    EXPECT_FALSE(c.isTcTypeKnown(4));
}

// ---------------------------------------------------------------------------
// Relay type

struct SsrRow
{
    // Used as the test name and in failure output.
    const char* label;
    QJsonValue relay1;
    QJsonValue relay2;
    bool ssr;
};

// Lets gtest print a row by its label instead of by its bytes.
void PrintTo(const SsrRow& row, std::ostream* os) { *os << row.label; }

// Only the exact text "SSR" in relay1Type gives true. relay2Type holds the opposite value in every
// row, so a reading taken from it would fail.
const SsrRow ssrRows[] = {
    {"RelayOneSsr", QStringLiteral("SSR"), QStringLiteral("Mechanical"), true},
    {"RelayOneMechanical", QStringLiteral("Mechanical"), QStringLiteral("SSR"), false},
    {"RelayOneNull", null, QStringLiteral("SSR"), false},
    {"RelayOneMissing", missing, QStringLiteral("SSR"), false},
    {"RelayOneEmptyText", empty, QStringLiteral("SSR"), false},
    {"RelayOneLowerCase", QStringLiteral("ssr"), QStringLiteral("SSR"), false},
    {"RelayOneNumber", 1, QStringLiteral("SSR"), false},
};

// Parameterised over ssrRows.
class ConfigurationSsrTest : public ::testing::TestWithParam<SsrRow>
{
};

// Builds a section holding both relay types and checks only getSsr.
TEST_P(ConfigurationSsrTest, OnlyRelayOneCounts)
{
    const SsrRow& row = GetParam();
    // Starts from relay1Type alone, then adds relay2Type.
    QJsonObject section = sectionWith("relay1Type", row.relay1);
    section.insert("relay2Type", row.relay2);
    configurationData c(section);
    EXPECT_EQ(c.getSsr(), row.ssr);
}

// Each instance is named by its row's label.
INSTANTIATE_TEST_SUITE_P(RelayTypes, ConfigurationSsrTest, ::testing::ValuesIn(ssrRows),
                         [](const ::testing::TestParamInfo<SsrRow>& info) {
                             // gtest needs these names to be unique and made of letters, digits
                             // and underscores, which the labels are.
                             return std::string(info.param.label);
                         });

// A null relay1Type reads as the default "Mechanical" and so is not SSR.
TEST(ConfigurationSsr, NullRelayTypeReadsMechanicalAndNotSsr)
{
    // The null value is stored explicitly, not left out.
    configurationData c(QJsonObject{{"relay1Type", null}});
    EXPECT_FALSE(c.getSsr());
    EXPECT_EQ(c.getRelay1Type(), QStringLiteral("Mechanical"));
}

// The start holds a mix of types, a null and an unrelated key, so the test shows that all six
// types are overwritten and kilnName is kept.
TEST(ConfigurationSsr, SetSsrWritesAllSixTypesWithOneSignal)
{
    const QJsonObject start{{"relay1Type", "Mechanical"}, {"relay3Type", "SSR"}, {"relay5Type", null},
                            {"kilnName", "Studio"}};
    // Both directions are checked, each on a fresh object.
    for (const bool on : {true, false}) {
        SCOPED_TRACE(on ? "SSR" : "Mechanical");
        configurationData c(start);
        std::vector<bool> seen;
        // A direct connection runs the lambda inside the emit, so seen records what getSsr returns
        // at the moment of the signal. That shows all six keys were written before it fired.
        QObject::connect(&c, &configurationData::configurationUpdated, &c,
                         [&] { seen.push_back(c.getSsr()); }, Qt::DirectConnection);

        // One call writes all six relay types.
        c.setSsr(on);

        // One signal, seen with the new value, not one per key.
        EXPECT_EQ(seen, std::vector<bool>{on});
        QJsonObject expected = start;
        // Keys absent from start, such as relay2Type, are expected to be added.
        for (const QString& key : relayTypeKeys)
            expected[key] = on ? "SSR" : "Mechanical";
        EXPECT_EQ(c.getConfiguration(), expected);
    }
}

// ---------------------------------------------------------------------------
// Signals: configurationUpdated() once per setter call, after the mutex is
// released; the two announcing setters follow it with their own signal.

struct SignalRow
{
    // Used as the test name.
    const char* label;
    // The setter call under test.
    std::function<void(configurationData&)> action;
    // Expected log, in order; the announcing setters also log the value their getter returns
    // inside the handler.
    QStringList events;
};

// Lets gtest print a row by its label.
void PrintTo(const SignalRow& row, std::ostream* os) { *os << row.label; }

// The UnchangedText row shows that a setter signals even when the value does not change.
const SignalRow signalRows[] = {
    {"Text", [](configurationData& c) { c.setKilnName("Studio"); }, {"configurationUpdated"}},
    {"UnchangedText", [](configurationData& c) { c.setKilnName("Kiln A"); }, {"configurationUpdated"}},
    {"TcType", [](configurationData& c) { c.setTc1Type(ConfigConstants::typeS); },
     {"configurationUpdated"}},
    {"BoardText", [](configurationData& c) { c.setMbConfig(MainBoards::ad7799WithFeedbackText); },
     {"configurationUpdated"}},
    {"Ssr", [](configurationData& c) { c.setSsr(true); }, {"configurationUpdated"}},
    {"AdvancedFireMode",
     [](configurationData& c) {
         // The expected log shows this mask is 5, different from the starting 3.
         c.setAdvancedFireMode(ConfigConstants::advancedFireMode(ConfigConstants::glassBit
                                                                 | ConfigConstants::knifeBit));
     },
     {"configurationUpdated", "advancedFireModeUpdated 5 stored 5"}},
    {"DualModeOn", [](configurationData& c) { c.setDualMode(true); },
     {"configurationUpdated", "dualModeUpdated 1 stored 1"}},
    {"DualModeOff", [](configurationData& c) { c.setDualMode(false); },
     {"configurationUpdated", "dualModeUpdated 0 stored 0"}},
};

// Parameterised over signalRows.
class ConfigurationSignalTest : public ::testing::TestWithParam<SignalRow>
{
};

// Each row starts from the same section and records every signal in order.
TEST_P(ConfigurationSignalTest, OrderAndReentrantReads)
{
    // dualMode starts true, so DualModeOn stores a value equal to the old one and DualModeOff
    // changes it; both must still announce.
    configurationData c(QJsonObject{{"kilnName", "Kiln A"}, {"dualMode", true}, {"advancedFireMode", 3}});
    QStringList events;
    // Receivers read back at once, as the file rewrite does; this would
    // deadlock if a setter still held the non-recursive mutex.
    QObject::connect(&c, &configurationData::configurationUpdated, &c, [&] {
        // Both getters take the mutex; if it were still held, this handler would block.
        c.getConfiguration();
        c.getSsr();
        // Logged after the reads, so a deadlock would leave the entry missing.
        events << "configurationUpdated";
    }, Qt::DirectConnection);
    QObject::connect(&c, &configurationData::advancedFireModeUpdated, &c,
                     [&](ConfigConstants::advancedFireMode mask) {
                         // Logs the mask the signal carries and the value the getter returns,
                         // which must already match when the signal fires.
                         events << QStringLiteral("advancedFireModeUpdated %1 stored %2")
                                       .arg(int(mask)).arg(int(c.getAdvancedFireMode()));
                     }, Qt::DirectConnection);
    // The same check for dualMode, with the flag logged as 0 or 1.
    QObject::connect(&c, &configurationData::dualModeUpdated, &c, [&](bool value) {
        events << QStringLiteral("dualModeUpdated %1 stored %2").arg(int(value)).arg(int(c.getDualMode()));
    }, Qt::DirectConnection);

    // Runs the row's setter.
    GetParam().action(c);

    // Compares the whole log, so order matters: configurationUpdated comes first.
    EXPECT_EQ(events, GetParam().events);
}

INSTANTIATE_TEST_SUITE_P(Setters, ConfigurationSignalTest, ::testing::ValuesIn(signalRows),
                         [](const ::testing::TestParamInfo<SignalRow>& info) {
                             return std::string(info.param.label);
                         });

// ---------------------------------------------------------------------------
// Copies

TEST(ConfigurationWhole, CopiesAreIndependentOfTheSection)
{
    // given stays in scope so the test can change it after construction.
    QJsonObject given{{"kilnName", "Studio"}, {"numRelays", 3}};
    configurationData c(given);
    // A change to the object passed in must not reach the stored section.
    given["kilnName"] = "changed by the loader";

    // Changing, removing and adding keys in the returned object must not affect c.
    QJsonObject copy = c.getConfiguration();
    copy["kilnName"] = "changed by a page";
    copy.remove("numRelays");
    copy["swVersion"] = "7.2";

    EXPECT_EQ(c.getKilnName(), QStringLiteral("Studio"));
    // The stored section still has exactly its two original keys, with no swVersion.
    EXPECT_EQ(c.getConfiguration(), (QJsonObject{{"kilnName", "Studio"}, {"numRelays", 3}}));

    // A copy taken before a setter keeps the old value.
    const QJsonObject before = c.getConfiguration();
    c.setNumRelays(5);
    // before still reads 3 after setNumRelays(5).
    EXPECT_EQ(before.value("numRelays"), QJsonValue(3));
}

}  // namespace
