/*
 * Runs diagnosticsMonitor against the shipped board configuration with chosen life settings,
 * diagnostic counters and configuration values. Each test calls load, which writes that file and
 * then builds a new configMgr and a monitor on it. The component cases call one threshold check
 * directly through a member pointer and compare its text. The message-object tests go through
 * checkDiagnosticsThreshold and read the one object it emits. The worn-out helpers put every
 * component in use past 95%, so the zone count alone decides which keys that object holds.
 */
#include "QStringPrinting.h"
#include "ShippedConfiguration.h"
#include "SysrootFixture.h"

#include "constants/ConfigConstants.h"
#include "data/configMgr.h"
#include "engine/diagnosticsMonitor.h"

#include <QJsonObject>
#include <QSignalSpy>

#include <memory>

namespace {

using namespace ConfigConstants;

// Base fixture. load must run before run or any direct check, because monitor is null until then.
// config is declared before monitor, so monitor is destroyed first and does not outlive the
// configMgr whose raw pointer it holds.
class DiagnosticsMonitorTest : public SysrootFixture
{
protected:
    // The shipped configuration (every life unset, two auxiliary relays)
    // with the given values.
    void load(const QJsonObject& settings, const QJsonObject& diagnostics = {}, const QJsonObject& configuration = {})
    {
        // An ASSERT inside this helper returns from load only, not from the test that called it.
        ASSERT_FALSE(ShippedConfiguration::text().isEmpty());
        writeFile(ShippedConfiguration::boardPath(), ShippedConfiguration::with(settings, configuration, diagnostics));
        // Each load replaces both managers, so a test may load again with other values; the file
        // is written first and the managers are built on it afterwards.
        config = std::make_unique<configMgr>(nullptr);
        monitor = std::make_unique<diagnosticsMonitor>(config.get());
    }

    // The one message object a run emits.
    QJsonObject run()
    {
        // The spy is attached before the check runs, so it counts only the emissions made during
        // this one call. A count other than 1 fails the test, but the helper still returns a
        // value.
        QSignalSpy spy(monitor.get(), &diagnosticsMonitor::diagnosticsMessageBufferUpdated);
        monitor->checkDiagnosticsThreshold();
        EXPECT_EQ(spy.count(), 1);
        // This is the first argument of the first emission. With no emission an empty object comes
        // back, which also fails any comparison that expects keys.
        return spy.isEmpty() ? QJsonObject() : spy.first().first().toJsonObject();
    }

    std::unique_ptr<configMgr> config;
    std::unique_ptr<diagnosticsMonitor> monitor;
};

// ---------------------------------------------------------- one component

struct ComponentCase {
    const char* name;
    QJsonObject settings;
    QJsonObject diagnostics;
    QJsonObject configuration;
    // The check to call, as a pointer to a diagnosticsMonitor member that returns the warning
    // text; an empty QString means no warning.
    QString (diagnosticsMonitor::*check)();
    QString expected;
};

class ComponentTest : public DiagnosticsMonitorTest, public ::testing::WithParamInterface<ComponentCase>
{
};

// Each case loads its own settings, so the cases share no state.
TEST_P(ComponentTest, WarnsPastEightyAndNinetyFivePercentOfItsLife)
{
    const ComponentCase& c = GetParam();
    load(c.settings, c.diagnostics, c.configuration);
    // Worked example for Tc1: a life of 100 h is 360000 s, so 80% is 288000 s and 95% is 342000 s.
    // Then 349200 warns at 95%, 300000 warns at 80%, and exactly 288000 stays quiet, which shows
    // the comparisons are strict. For relay 1, 2400059 / 60 is 40000 in whole numbers, so it stays
    // quiet, while 2400060 / 60 is 40001. Likewise 2850059 gives 47500 and warns at 80%, and
    // 2850060 gives 47501 and warns at 95%.
    EXPECT_EQ((monitor.get()->*c.check)(), c.expected);
}

// Thermocouple, element and relay times are in seconds, lives in hours; a relay
// of life type 0 compares its actuations divided by 60, in whole numbers.
INSTANTIATE_TEST_SUITE_P(
    Components, ComponentTest,
    ::testing::Values(
        ComponentCase{"Tc1Past95", {{tc1LifeKey, 100}, {tc1LifeTypeKey, 0}}, {{tc1OnTimeKey, 349200}}, {},
                      &diagnosticsMonitor::checkTc1Threshold, QStringLiteral("Thermocouple 1 has exceeded 95% of its usable life.")},
        ComponentCase{"Tc1Past80", {{tc1LifeKey, 100}, {tc1LifeTypeKey, 0}}, {{tc1OnTimeKey, 300000}}, {},
                      &diagnosticsMonitor::checkTc1Threshold, QStringLiteral("Thermocouple 1 has exceeded 80% of its usable life.")},
        ComponentCase{"Tc1AtExactly80IsQuiet", {{tc1LifeKey, 100}, {tc1LifeTypeKey, 0}}, {{tc1OnTimeKey, 288000}}, {},
                      &diagnosticsMonitor::checkTc1Threshold, QString()},
        ComponentCase{"Tc3TypeOneCountsTimeOverTemp", {{tc3LifeKey, 100}, {tc3LifeTypeKey, 1}},
                      {{tc3OnTimeKey, 0}, {tc3TimeOverTempKey, 349200}}, {},
                      &diagnosticsMonitor::checkTc3Threshold, QStringLiteral("Thermocouple 3 has exceeded 95% of its usable life.")},
        ComponentCase{"Element2TypeOneCountsTimeOverTemp", {{element2LifeKey, 100}, {element2LifeTypeKey, 1}},
                      {{element2OnTimeKey, 0}, {element2TimeOverTempKey, 349200}}, {},
                      &diagnosticsMonitor::checkElement2Threshold, QStringLiteral("Element 2 has exceeded 95% of its usable life.")},
        ComponentCase{"Element2TypeOneIgnoresOnTime", {{element2LifeKey, 100}, {element2LifeTypeKey, 1}},
                      {{element2OnTimeKey, 349200}, {element2TimeOverTempKey, 0}}, {},
                      &diagnosticsMonitor::checkElement2Threshold, QString()},
        ComponentCase{"Element1LifeZeroNeverWarns", {{element1LifeKey, 0}}, {{element1OnTimeKey, 1e9}}, {},
                      &diagnosticsMonitor::checkElement1Threshold, QString()},
        // 0.8 × 50000 = 40000 and 0.95 × 50000 = 47500 actuation units.
        ComponentCase{"Relay1QuotientAt40000IsQuiet", {{relay1LifeKey, 50000}, {relay1LifeTypeKey, 0}},
                      {{relay1ActuationsKey, 2400059}}, {}, &diagnosticsMonitor::checkRelay1Threshold, QString()},
        ComponentCase{"Relay1QuotientAbove40000", {{relay1LifeKey, 50000}, {relay1LifeTypeKey, 0}},
                      {{relay1ActuationsKey, 2400060}}, {},
                      &diagnosticsMonitor::checkRelay1Threshold, QStringLiteral("Relay 1 has exceeded 80% of its usable life.")},
        ComponentCase{"Relay1QuotientAt47500", {{relay1LifeKey, 50000}, {relay1LifeTypeKey, 0}},
                      {{relay1ActuationsKey, 2850059}}, {},
                      &diagnosticsMonitor::checkRelay1Threshold, QStringLiteral("Relay 1 has exceeded 80% of its usable life.")},
        ComponentCase{"Relay1QuotientAbove47500", {{relay1LifeKey, 50000}, {relay1LifeTypeKey, 0}},
                      {{relay1ActuationsKey, 2850060}}, {},
                      &diagnosticsMonitor::checkRelay1Threshold, QStringLiteral("Relay 1 has exceeded 95% of its usable life.")},
        ComponentCase{"Relay2TypeOneCountsOnTime", {{relay2LifeKey, 100}, {relay2LifeTypeKey, 1}},
                      {{relay2ActuationsKey, 0}, {relay2OnTimeKey, 349200}}, {},
                      &diagnosticsMonitor::checkRelay2Threshold, QStringLiteral("Relay 2 has exceeded 95% of its usable life.")},
        ComponentCase{"SafetyRelayPast95", {{relay6LifeKey, 1000}, {relay6LifeTypeKey, 0}}, {{relay6ActuationsKey, 57060}}, {},
                      &diagnosticsMonitor::checkSafetyThreshold, QStringLiteral("Safety Relay has exceeded 95% of its usable life.")},
        ComponentCase{"Aux1Past80", {{relay4LifeKey, 100}, {relay4LifeTypeKey, 1}}, {{relay4OnTimeKey, 300000}}, {},
                      &diagnosticsMonitor::checkAux1Threshold, QStringLiteral("Aux Relay 1 has exceeded 80% of its usable life.")},
        ComponentCase{"Aux2Past95", {{relay5LifeKey, 10}, {relay5LifeTypeKey, 0}}, {{relay5ActuationsKey, 6000}}, {},
                      &diagnosticsMonitor::checkAux2Threshold, QStringLiteral("Aux Relay 2 has exceeded 95% of its usable life.")},
        ComponentCase{"Aux2QuietWithoutAuxRelays", {{relay5LifeKey, 10}, {relay5LifeTypeKey, 0}}, {{relay5ActuationsKey, 6000}},
                      {{numAuxRelaysKey, 0}}, &diagnosticsMonitor::checkAux2Threshold, QString()}),
    [](const ::testing::TestParamInfo<ComponentCase>& info) { return std::string(info.param.name); });

// --------------------------------------------------------- message object

// Every component far past a life of 10.
QJsonObject everythingWornSettings(int zones)
{
    QJsonObject settings{{zonesKey, zones}};
    // A life of 10 h is far below the counters set below. 60000 s is about 16.7 h, and 60000
    // actuations over 60 is 1000, both well past 9.5.
    for (const QString& life : {tc1LifeKey, tc2LifeKey, tc3LifeKey, element1LifeKey, element2LifeKey, element3LifeKey, relay1LifeKey,
                                relay2LifeKey, relay3LifeKey, relay4LifeKey, relay5LifeKey, relay6LifeKey})
        settings[life] = 10;
    return settings;
}

QJsonObject everythingWornDiagnostics()
{
    QJsonObject diagnostics;
    // The same 60000 serves as seconds for the on-time counters and as a count for the relay
    // actuation counters.
    for (const QString& counter : {tc1OnTimeKey, tc2OnTimeKey, tc3OnTimeKey, element1OnTimeKey, element2OnTimeKey,
                                   element3OnTimeKey, relay1ActuationsKey, relay2ActuationsKey, relay3ActuationsKey,
                                   relay4ActuationsKey, relay5ActuationsKey, relay6ActuationsKey})
        diagnostics[counter] = 60000;
    return diagnostics;
}

QJsonObject wornMessages(const QStringList& keys)
{
    // All twelve 95% texts, keyed by message key. QJsonObject keeps its keys sorted, so the order
    // written here does not affect any comparison.
    const QJsonObject all{
        {tc3ThresholdMessageKey, QStringLiteral("Thermocouple 3 has exceeded 95% of its usable life.")},
        {element3ThresholdMessageKey, QStringLiteral("Element 3 has exceeded 95% of its usable life.")},
        {relay3ThresholdMessageKey, QStringLiteral("Relay 3 has exceeded 95% of its usable life.")},
        {tc2ThresholdMessageKey, QStringLiteral("Thermocouple 2 has exceeded 95% of its usable life.")},
        {element2ThresholdMessageKey, QStringLiteral("Element 2 has exceeded 95% of its usable life.")},
        {relay2ThresholdMessageKey, QStringLiteral("Relay 2 has exceeded 95% of its usable life.")},
        {tc1ThresholdMessageKey, QStringLiteral("Thermocouple 1 has exceeded 95% of its usable life.")},
        {element1ThresholdMessageKey, QStringLiteral("Element 1 has exceeded 95% of its usable life.")},
        {relay1ThresholdMessageKey, QStringLiteral("Relay 1 has exceeded 95% of its usable life.")},
        {relay6ThresholdMessageKey, QStringLiteral("Safety Relay has exceeded 95% of its usable life.")},
        {relay4ThresholdMessageKey, QStringLiteral("Aux Relay 1 has exceeded 95% of its usable life.")},
        {relay5ThresholdMessageKey, QStringLiteral("Aux Relay 2 has exceeded 95% of its usable life.")}};
    QJsonObject chosen;
    for (const QString& key : keys)
        chosen[key] = all.value(key);
    return chosen;
}

// These keys are expected for any zone count from 1 to 3: zone 1's thermocouple, element and
// relay, plus the safety relay and both auxiliary relays.
const QStringList sharedKeys{tc1ThresholdMessageKey, element1ThresholdMessageKey, relay1ThresholdMessageKey,
                             relay6ThresholdMessageKey, relay4ThresholdMessageKey, relay5ThresholdMessageKey};
// Added at two zones and above.
const QStringList zone2Keys{tc2ThresholdMessageKey, element2ThresholdMessageKey, relay2ThresholdMessageKey};
// Added at three zones only.
const QStringList zone3Keys{tc3ThresholdMessageKey, element3ThresholdMessageKey, relay3ThresholdMessageKey};

struct ZoneCountCase {
    const char* name;
    int zones;
    // The expected keys. They are empty for 0 and 4 zones, where the emitted object is empty.
    QStringList keys;
};

class ZoneCountTest : public DiagnosticsMonitorTest, public ::testing::WithParamInterface<ZoneCountCase>
{
};

TEST_P(ZoneCountTest, ObjectHoldsTheZonesInUseOnly)
{
    load(everythingWornSettings(GetParam().zones), everythingWornDiagnostics());
    // Comparing whole objects checks both the texts and that no key of an unused zone is present.
    EXPECT_EQ(run(), wornMessages(GetParam().keys));
}

INSTANTIATE_TEST_SUITE_P(
    Zones, ZoneCountTest,
    ::testing::Values(ZoneCountCase{"One", 1, sharedKeys}, ZoneCountCase{"Two", 2, sharedKeys + zone2Keys},
                      ZoneCountCase{"Three", 3, sharedKeys + zone2Keys + zone3Keys}, ZoneCountCase{"None", 0, {}},
                      ZoneCountCase{"Four", 4, {}}),
    [](const ::testing::TestParamInfo<ZoneCountCase>& info) { return std::string(info.param.name); });

TEST_F(DiagnosticsMonitorTest, OneZoneWithNoLivesSetGivesSixEmptyTexts)
{
    // Only the zone count is set, and every life stays unset as in the shipped configuration, so
    // even worn counters give no text.
    load({{zonesKey, 1}}, everythingWornDiagnostics());

    const QJsonObject messages = run();

    // QJsonObject::keys returns its keys in sorted order, which is why this list is alphabetical.
    // The six keys are present with empty strings rather than left out.
    EXPECT_EQ(messages.keys(), QStringList({element1ThresholdMessageKey, relay1ThresholdMessageKey, relay4ThresholdMessageKey,
                                            relay5ThresholdMessageKey, relay6ThresholdMessageKey, tc1ThresholdMessageKey}));
    for (const QJsonValue& text : messages)
        EXPECT_EQ(text, QJsonValue(QString()));
}

TEST_F(DiagnosticsMonitorTest, WornComponentIsReportedAgainAfterEveryFiring)
{
    load(everythingWornSettings(1), everythingWornDiagnostics());
    const QJsonObject first = run();
    EXPECT_EQ(first.value(tc1ThresholdMessageKey), QJsonValue(QStringLiteral("Thermocouple 1 has exceeded 95% of its usable life.")));
    // A second run over the same counters gives the identical object, so a warning is not held
    // back once it has been emitted.
    EXPECT_EQ(run(), first);
}

}  // namespace
