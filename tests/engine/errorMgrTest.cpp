/*
 * Tests errorMgr's safety checks against a board configuration written in SetUp: one zone, a 2300
 * °F maximum, °F display, with an errorLogManager attached. The fixture records firingError,
 * pushNotification and each new error-log line into one events list. Every abort is therefore
 * checked as its three actions in order: error, push, log line. Snapshots built from steady carry
 * each zone's temperatures and the setpoints, ramp rate, elapsed time and schedule title. Tests
 * set the ramp direction, then pass snapshots to validateFiring one control period at a time.
 * Counted checks keep their count across calls on the same errorMgr, so tests that need a fresh
 * count build their own instance.
 */
#include "MessageCapture.h"
#include "QStringPrinting.h"
#include "SysrootFixture.h"

#include "constants/ConfigConstants.h"
#include "data/configMgr.h"
#include "data/scheduleData.h"
#include "engine/errorLogManager.h"
#include "engine/SafetySnapshot.h"
#include "engine/errorMgr.h"
#include "storage/fileIO.h"
#include "ShippedConfiguration.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>

#include <array>
#include <memory>

namespace {

using namespace ConfigConstants;

const QString configPath = ShippedConfiguration::boardPath();
const QString errorLogPath = QStringLiteral("/usr/errorLog/errorLog.txt");

// These serve both as ramp directions for setRampDirection and as the ramp rates put into
// snapshots.
constexpr double heatingRate = 300;
constexpr double holdRate = 0;
constexpr double coolingRate = -100;
constexpr double afapRate = unlimited;

// Every snapshot below is 3723 s into this schedule.
const QString scheduleTitle = QStringLiteral("Cone 6 Glaze");
// 3723 s is 1 h 2 min 3 s, which is the 01:02:03 in every log text below.
constexpr int elapsedSeconds = 3723;

const QString maxTempMessage = QStringLiteral("Kiln Maximum Temperature has been exceeded! Firing is aborted...");
const QString maxTempLog = QStringLiteral("Kiln Maximum Temperature has been exceeded! Firing is aborted...This error occurred 01:02:03 into firing Cone 6 Glaze");
const QString coolMessage = QStringLiteral("Kiln is failing to cool! Firing is aborted...");
const QString coolLog = QStringLiteral("Kiln is failing to cool! Firing is aborted...This error occurred 01:02:03 into firing Cone 6 Glaze");
const QString highDeviationMessage = QStringLiteral("A high temperature deviation from the hold temp has occurred! Firing is aborted...");
const QString highDeviationLog = QStringLiteral("A high temperature deviation from the hold temp has occurred! Firing is aborted...This error occurred 01:02:03 into firing Cone 6 Glaze");
const QString heatMessage = QStringLiteral("Kiln is failing to heat for too long. Firing is aborted...");
const QString heatLog = QStringLiteral("Kiln is failing to heat for too long. Firing is aborted...This error occurred 01:02:03 into firing Cone 6 Glaze");
// The log text for this check is worded differently from the message that is shown and pushed, so
// the two are kept as separate constants.
const QString fasterMessage = QStringLiteral("Kiln is heating faster than ramp rate. This could be a latched relay. Firing is aborted...");
const QString fasterLog = QStringLiteral("Kiln is heating significantly faster than ramp rate. This could be a latched relay. Firing is aborted...This error occurred 01:02:03 into firing Cone 6 Glaze");
const QString lowDeviationMessage = QStringLiteral("A low temperature deviation from the setpoint has occurred! Firing is aborted...");
const QString lowDeviationLog = QStringLiteral("A low temperature deviation from the setpoint has occurred! Firing is aborted...This error occurred 01:02:03 into firing Cone 6 Glaze");
const QString noChangeMessage = QStringLiteral("The temperature has not changed in the last 5 minutes, something is wrong. Firing is aborted...");
const QString noChangeLog = QStringLiteral("The temperature has not changed in the last 5 minutes, something is wrong. Firing is aborted...This error occurred 01:02:03 into firing Cone 6 Glaze");
// Used only by validateSetpoints, which writes no log line.
const QString setpointAboveMaxMessage = QStringLiteral("This firing will fail. Programmed setpoint is above Max Temp setting. Adjust setpoint or max temp.");

QString tcMessage(int zone)
{
    // %1 is the one-based zone number.
    return QStringLiteral("Kiln Thermocouple Failure. The controller could not detect thermocouple %1. Firing is aborted...").arg(zone);
}

QString tcLog(int zone)
{
    return QStringLiteral("Kiln Thermocouple Failure. The controller could not detect thermocouple %1. Firing is aborted...This error occurred 01:02:03 into firing Cone 6 Glaze").arg(zone);
}

// The three actions of one abort, in their order.
QStringList abortEvents(const QString& message, const QString& logLine)
{
    // Matches what the fixture records: firingError with aborted set, then pushNotification, then
    // the log line with its stamp cut off.
    return {QStringLiteral("error: ") + message, QStringLiteral("push: ") + message, QStringLiteral("log: ") + logLine};
}

// A kiln holding steady at the given temperature in every zone, heating at
// 300 °F/h, without converter codes.
SafetySnapshot steady(double temp = 1000)
{
    SafetySnapshot kiln;
    kiln.temps = {temp, temp, temp};
    // Equal previous and current readings mean the reading is not moving in any zone.
    kiln.previousTemps = kiln.temps;
    kiln.interimSetpoint = temp;
    kiln.setpoint = temp;
    kiln.rampRate = heatingRate;
    kiln.elapsedSeconds = elapsedSeconds;
    kiln.scheduleTitle = scheduleTitle;
    return kiln;
}

// Zone 1 of a one-zone kiln in one control period; zones 2 and 3 stay at 1000.
struct Zone1 {
    double temp;
    double previousTemp;
    double interimSetpoint;
    double setpoint;
    double rampRate;
};

SafetySnapshot snapshotOf(const Zone1& zone)
{
    // Zones 2 and 3 keep 1000. The interim setpoint, setpoint and ramp rate are shared by all
    // zones, so the zone's values set them for the whole snapshot.
    SafetySnapshot kiln = steady();
    kiln.temps[0] = zone.temp;
    kiln.previousTemps[0] = zone.previousTemp;
    kiln.interimSetpoint = zone.interimSetpoint;
    kiln.setpoint = zone.setpoint;
    kiln.rampRate = zone.rampRate;
    return kiln;
}

// The shipped configuration as a one-zone kiln with a maximum of 2300 °F in
// °F display.
QByteArray configText()
{
    return ShippedConfiguration::with({{zonesKey, 1}, {maxTempKey, 2300}, {tempFormatKey, 0}});
}

class ErrorMgrTest : public SysrootFixture
{
protected:
    void SetUp() override
    {
        SysrootFixture::SetUp();
        // The configuration and an empty error log are written before the managers are built, so
        // the error log starts with no lines and the line counts below start from 0.
        writeFile(configPath, configText());
        writeFile(errorLogPath, QByteArray());
        config = std::make_unique<configMgr>(nullptr);
        errorLog = std::make_unique<errorLogManager>();
        checks = std::make_unique<errorMgr>(config.get());
        // Without this call errorMgr has no log to write to;
        // MissingCollaboratorsAreReportedAndSkipped covers that case.
        checks->setErrorLogMgr(errorLog.get());
        record(*checks);
        QObject::connect(errorLog.get(), QOverload<>::of(&errorLogManager::errorLogUpdated), [this] {
            const QString line = errorLog->getLines().last();
            // The stamp up to and including "] " is cut, so each entry reads "log: " followed by
            // the text errorMgr wrote.
            events << QStringLiteral("log: ") + line.mid(line.indexOf(QStringLiteral("] ")) + 2);
        });
    }

    // Each change rewrites the configuration file; only real changes are made.
    void configure(int zones, int maxTemp, bool celsius)
    {
        settingsData& settings = *config->settings;
        if (settings.getZones() != zones)
            settings.setZones(zones);
        if (settings.getMaxTemp() != maxTemp)
            settings.setMaxTemp(maxTemp);
        // The display format is 0 for °F and 1 for °C, so int(celsius) compares directly.
        if (settings.getTempDisplayFormat() != int(celsius))
            settings.setTempDisplayFormat(celsius ? 1 : 0);
    }

    void record(errorMgr& subject)
    {
        QObject::connect(&subject, &errorMgr::firingError, [this](const QString& message, bool aborted) {
            // A non-aborting error gets a different prefix, so it never matches abortEvents.
            events << (aborted ? QStringLiteral("error: ") : QStringLiteral("error, not aborting: ")) + message;
        });
        QObject::connect(&subject, &errorMgr::pushNotification,
                         [this](const QString& message) { events << QStringLiteral("push: ") + message; });
    }

    std::unique_ptr<configMgr> config;
    std::unique_ptr<errorLogManager> errorLog;
    std::unique_ptr<errorMgr> checks;
    QStringList events;
};

// ------------------------------------------------------- one control period

struct PeriodCase {
    const char* name;
    bool celsius;
    int maxTemp;
    double rate;  // the ramp direction
    Zone1 zone;
    QString message;  // empty: the period passes
    QString log;
};

class ErrorMgrPeriodTest : public ErrorMgrTest, public ::testing::WithParamInterface<PeriodCase>
{
};

// Worked values with margins of 100 and 300 °F. HeatingFasterThanRamp is 1050 − 900 = 150 above
// the interim setpoint and aborts, while 1000 − 900 = 100 passes. LowDeviation reads 699.9, below
// 1000 − 300 = 700. HoldComparesWithThisPeriodsInterim is 1101 − 1000 = 101 above the interim but
// only 51 above the 1050 setpoint, so only the faster-than-ramp check fires. Each boundary case
// passes at exactly its limit.
TEST_P(ErrorMgrPeriodTest, OnePeriodAbortsWithItsTextsOrPasses)
{
    const PeriodCase& c = GetParam();
    // In °C, CelsiusLowDeviation reads 333.3 against 500 − 166.67 = 333.33 and aborts, while 333.4
    // passes. CelsiusHighDeviation reads 555.6 against 500 + 55.56 and aborts, while 555.5 passes.
    configure(1, c.maxTemp, c.celsius);
    // The ramp direction is set apart from the snapshot's own ramp rate, so a case can check in
    // one direction while carrying the other rate.
    checks->setRampDirection(c.rate);

    // A single period on the fixture's new errorMgr, so no counted check can reach its count here.
    const bool goOn = checks->validateFiring(snapshotOf(c.zone));

    if (c.message.isEmpty()) {
        EXPECT_TRUE(goOn);
        // A passing period must emit nothing at all.
        EXPECT_EQ(events, QStringList());
    } else {
        EXPECT_FALSE(goOn);
        EXPECT_EQ(events, abortEvents(c.message, c.log));
    }
}

// Zone 1: temperature, previous temperature, interim setpoint, setpoint, ramp rate.
INSTANTIATE_TEST_SUITE_P(
    Checks, ErrorMgrPeriodTest,
    ::testing::Values(
        PeriodCase{"MaxTempExceeded", false, 2300, heatingRate, {2300.5, 1000, 2300, 2300, heatingRate}, maxTempMessage, maxTempLog},
        PeriodCase{"AtMaxTempPasses", false, 2300, heatingRate, {2300, 1000, 2300, 2300, heatingRate}, {}, {}},
        PeriodCase{"HighDeviationFromHold", false, 2300, holdRate, {1150, 1000, 1100, 1000, heatingRate}, highDeviationMessage, highDeviationLog},
        PeriodCase{"HundredAboveSetpointPasses", false, 2300, holdRate, {1100, 1000, 1100, 1000, heatingRate}, {}, {}},
        PeriodCase{"HeatingFasterThanRamp", false, 2300, heatingRate, {1050, 1000, 900, 1100, heatingRate}, fasterMessage, fasterLog},
        PeriodCase{"HundredAboveInterimPasses", false, 2300, heatingRate, {1000, 1000, 900, 1100, heatingRate}, {}, {}},
        PeriodCase{"HoldComparesWithThisPeriodsInterim", false, 2300, holdRate, {1101, 1000, 1000, 1050, heatingRate}, fasterMessage, fasterLog},
        PeriodCase{"LowDeviation", false, 2300, heatingRate, {699.9, 1000, 1000, 1000, heatingRate}, lowDeviationMessage, lowDeviationLog},
        PeriodCase{"ThreeHundredBelowInterimPasses", false, 2300, heatingRate, {700, 1000, 1000, 1000, heatingRate}, {}, {}},
        PeriodCase{"AfapRampSkipsLowDeviation", false, 2300, heatingRate, {650, 1000, 1000, 1000, afapRate}, {}, {}},
        PeriodCase{"AfapRampStillChecksFasterThanRamp", false, 2300, heatingRate, {1150, 1000, 1000, 1100, afapRate}, fasterMessage, fasterLog},
        PeriodCase{"CoolingSkipsTheHighChecks", false, 2300, coolingRate, {1500, 1600, 1000, 1000, heatingRate}, {}, {}},
        PeriodCase{"CoolingSkipsLowDeviation", false, 2300, coolingRate, {600, 650, 1000, 1000, heatingRate}, {}, {}},
        PeriodCase{"ThermocoupleAbove4500", false, 5000, heatingRate, {4500.1, 1000, 4500, 4500, heatingRate}, tcMessage(1), tcLog(1)},
        PeriodCase{"ThermocoupleAt4500Passes", false, 5000, heatingRate, {4500, 1000, 4500, 4500, heatingRate}, {}, {}},
        PeriodCase{"ThermocoupleBelowMinus4500", false, 2300, coolingRate, {-4500.1, 0, 1000, 1000, heatingRate}, tcMessage(1), tcLog(1)},
        PeriodCase{"ThermocoupleAtMinus4500Passes", false, 2300, coolingRate, {-4500, 0, 1000, 1000, heatingRate}, {}, {}},
        // 2300 °F is 1260 °C; the margins 100, 300 become 55.56, 166.67.
        PeriodCase{"CelsiusMaxTempExceeded", true, 2300, heatingRate, {1260.1, 1000, 1260, 1260, heatingRate}, maxTempMessage, maxTempLog},
        PeriodCase{"CelsiusAtMaxTempPasses", true, 2300, heatingRate, {1260, 1000, 1260, 1260, heatingRate}, {}, {}},
        PeriodCase{"CelsiusHighDeviation", true, 2300, holdRate, {555.6, 1000, 600, 500, heatingRate}, highDeviationMessage, highDeviationLog},
        PeriodCase{"CelsiusHighDeviationMarginPasses", true, 2300, holdRate, {555.5, 1000, 600, 500, heatingRate}, {}, {}},
        PeriodCase{"CelsiusFasterThanRamp", true, 2300, heatingRate, {555.6, 1000, 500, 700, heatingRate}, fasterMessage, fasterLog},
        PeriodCase{"CelsiusFasterThanRampMarginPasses", true, 2300, heatingRate, {555.5, 1000, 500, 700, heatingRate}, {}, {}},
        PeriodCase{"CelsiusLowDeviation", true, 2300, heatingRate, {333.3, 1000, 500, 500, heatingRate}, lowDeviationMessage, lowDeviationLog},
        PeriodCase{"CelsiusLowDeviationMarginPasses", true, 2300, heatingRate, {333.4, 1000, 500, 500, heatingRate}, {}, {}}),
    [](const ::testing::TestParamInfo<PeriodCase>& info) { return std::string(info.param.name); });

TEST_F(ErrorMgrTest, OneZoneReportsEachFaultItSeesInCheckOrder)
{
    checks->setRampDirection(heatingRate);

    SafetySnapshot kiln = steady();
    // No configure call here, so SetUp's one zone and 2300 °F maximum apply. 2500 is above 2300
    // and 1500 above the shared interim setpoint and setpoint of 1000, so three checks fail in one
    // period.
    kiln.temps[0] = 2500;
    // validateFiring goes on after the first abort and reports every failing check, in the order
    // max temperature, high deviation, faster than ramp.
    EXPECT_FALSE(checks->validateFiring(kiln));

    EXPECT_EQ(events, abortEvents(maxTempMessage, maxTempLog) + abortEvents(highDeviationMessage, highDeviationLog)
                          + abortEvents(fasterMessage, fasterLog));
}

// One box and one error-log line for one fault, however many zones show it;
// the next period tells it again.
TEST_F(ErrorMgrTest, AFaultOfSeveralZonesIsToldOncePerPeriod)
{
    configure(3, 2300, false);
    checks->setRampDirection(heatingRate);

    SafetySnapshot kiln = steady(2300);
    // 2400 is exactly 100 above the interim setpoint of 2300, at the margin, so only the
    // max-temperature check fails, in zones 1 and 3.
    kiln.temps = {2400, 2300, 2400};
    EXPECT_FALSE(checks->validateFiring(kiln));
    EXPECT_EQ(events, abortEvents(maxTempMessage, maxTempLog));
    // One log line for both zones.
    EXPECT_EQ(errorLog->getLines().size(), 1);

    events.clear();
    // The same snapshot again is told again, adding a second log line.
    EXPECT_FALSE(checks->validateFiring(kiln));
    EXPECT_EQ(events, abortEvents(maxTempMessage, maxTempLog));
    EXPECT_EQ(errorLog->getLines().size(), 2);
}

TEST_F(ErrorMgrTest, ZonesAreTestedFromTheHighestDown)
{
    // A maximum of 5000 keeps the max-temperature check quiet and leaves the ±4500 thermocouple
    // limit. 4600 is 100 above the 4500 interim setpoint, at the margin.
    configure(3, 5000, false);
    checks->setRampDirection(heatingRate);

    SafetySnapshot kiln = steady(4500);
    kiln.temps = {4500, 4600, 4600};
    EXPECT_FALSE(checks->validateFiring(kiln));

    // Zone 3 is reported first, then zone 2. Each zone's thermocouple text names its zone, so each
    // is its own abort.
    EXPECT_EQ(events, abortEvents(tcMessage(3), tcLog(3)) + abortEvents(tcMessage(2), tcLog(2)));
}

TEST_F(ErrorMgrTest, ZoneCountOutsideOneToThreeTestsNothing)
{
    for (int zones : {0, 4}) {
        // With 0 or 4 zones, not even failed readings abort, whether through validateFiring or
        // validateKilnTemps.
        configure(zones, 2300, false);
        EXPECT_TRUE(checks->validateFiring(steady(failedReading)));
        EXPECT_TRUE(checks->validateKilnTemps({failedReading, failedReading, failedReading}));
    }
    EXPECT_EQ(events, QStringList());
}

// --------------------------------------------------------- counted checks

struct CountedCase {
    const char* name;
    int zones;
    double rate;
    // The snapshot of the n-th period (from 1) in which the kiln fails;
    // without converter codes the no-change check stays quiet.
    SafetySnapshot (*failing)(int n);
    // Builds the n-th period of a kiln that passes the same check; it is used to break the count.
    SafetySnapshot (*healthy)(int n);
    // The period at which failing first aborts; every earlier failing period must pass.
    int periodsToFire;
    // Each zone tested past the count fires.
    int aborts;
    QString message;
    QString log;
};

SafetySnapshot notHeating(int n)
{
    const double temp = 980 - 0.01 * n;  // below interim − 10, not rising
    SafetySnapshot kiln = steady(temp);
    // An interim setpoint of 1000 puts 980 − 0.01 n below 990. Previous and current readings are
    // equal, so the reading does not rise.
    kiln.interimSetpoint = 1000;
    kiln.setpoint = 1000;
    return kiln;
}

SafetySnapshot heatingWithin10(int n)
{
    SafetySnapshot kiln = steady(995);
    // 995 is within 10 of the 995 interim setpoint, and zone 1 rises from a lower previous
    // reading.
    kiln.previousTemps[0] = 980 - 0.01 * n;
    return kiln;
}

// Rising above zone 1's previous reading and more than 100 over the interim
// setpoint; zones 2 and 3 fall against their own previous readings.
SafetySnapshot notCooling(int n)
{
    const double previous = 900 + 0.01 * n;
    SafetySnapshot kiln = steady(previous + 50);
    kiln.previousTemps = {previous, 2000, 2000};
    kiln.interimSetpoint = 800;
    // At n = 1, zone 1 goes from 900.01 to 950.01, which is 150.01 above the interim setpoint of
    // 800.
    kiln.setpoint = 800;
    return kiln;
}

SafetySnapshot coolingDown(int n)
{
    const double previous = 900 + 0.01 * n;
    // Every zone ends one degree below zone 1's previous reading, so zone 1 is falling.
    SafetySnapshot kiln = steady(previous - 1);
    kiln.previousTemps[0] = previous;
    kiln.interimSetpoint = 800;
    kiln.setpoint = 800;
    return kiln;
}

class ErrorMgrCountedTest : public ErrorMgrTest, public ::testing::WithParamInterface<CountedCase>
{
protected:
    void SetUp() override
    {
        ErrorMgrTest::SetUp();
        // Configured once per case, before any period runs on the fixture's errorMgr.
        configure(GetParam().zones, 2300, false);
        checks->setRampDirection(GetParam().rate);
    }

    // Runs the periods [from, to] and says whether all of them passed.
    bool run(SafetySnapshot (*kiln)(int), int from, int to)
    {
        bool allPassed = true;
        for (int n = from; n <= to; ++n)
            allPassed = checks->validateFiring(kiln(n)) && allPassed;
        return allPassed;
    }
};

TEST_P(ErrorMgrCountedTest, FiresOnTheFirstPeriodPastTheCount)
{
    const CountedCase& c = GetParam();
    // periodsToFire − 1 failing periods must all pass silently: 120 for one zone, or 40 × 3 = 120
    // zone tests for three zones.
    ASSERT_TRUE(run(c.failing, 1, c.periodsToFire - 1));
    EXPECT_EQ(events, QStringList());

    // The next period pushes the count past 120. With three zones, the 41st period's first test,
    // zone 3's, is test 121.
    EXPECT_FALSE(checks->validateFiring(c.failing(c.periodsToFire)));
    QStringList expected;
    for (int i = 0; i < c.aborts; ++i)
        expected += abortEvents(c.message, c.log);
    EXPECT_EQ(events, expected);
}

TEST_P(ErrorMgrCountedTest, OneGoodPeriodRestartsTheCount)
{
    const CountedCase& c = GetParam();
    EXPECT_TRUE(run(c.failing, 1, c.periodsToFire - 1));
    EXPECT_TRUE(run(c.healthy, c.periodsToFire, c.periodsToFire));
    // For one zone there are 120 failing periods, a healthy 121st, and 120 more failing periods
    // (122 to 241). The abort then comes at 242, so the healthy period set the count back to zero
    // rather than lowering it.
    EXPECT_TRUE(run(c.failing, c.periodsToFire + 1, 2 * c.periodsToFire - 1));
    EXPECT_EQ(events, QStringList());

    EXPECT_FALSE(checks->validateFiring(c.failing(2 * c.periodsToFire)));
}

// 120 failing zone tests in a row are allowed: one zone fires on its 121st
// period; three zones, three tests a period, on their 41st, where the count
// passes 120 at zone 3 and every zone fires, told once.
INSTANTIATE_TEST_SUITE_P(
    Counters, ErrorMgrCountedTest,
    ::testing::Values(CountedCase{"FailureToHeat", 1, heatingRate, notHeating, heatingWithin10, 121, 1, heatMessage, heatLog},
                      CountedCase{"FailureToHeatDuringHold", 1, holdRate, notHeating, heatingWithin10, 121, 1, heatMessage, heatLog},
                      CountedCase{"FailureToHeatThreeZones", 3, heatingRate, notHeating, heatingWithin10, 41, 1, heatMessage, heatLog},
                      CountedCase{"FailureToCool", 1, coolingRate, notCooling, coolingDown, 121, 1, coolMessage, coolLog},
                      CountedCase{"FailureToCoolAgainstZone1sPreviousReading", 3, coolingRate, notCooling, coolingDown, 41, 1,
                                  coolMessage, coolLog}),
    [](const ::testing::TestParamInfo<CountedCase>& info) { return std::string(info.param.name); });

TEST_F(ErrorMgrTest, AnyZoneThatIsFineResetsTheSharedCounter)
{
    configure(3, 2300, false);
    checks->setRampDirection(heatingRate);
    for (int n = 1; n <= 200; ++n) {
        SafetySnapshot kiln = notHeating(n);
        // Zone 3 reads 995, within 10 of the 1000 interim setpoint. Zones are tested from 3 down,
        // so it resets the shared count before zones 2 and 1 add to it, and the count cannot reach
        // 120 in 200 periods.
        kiln.temps[2] = 995;
        ASSERT_TRUE(checks->validateFiring(kiln)) << "period " << n;
    }
}

TEST_F(ErrorMgrTest, CounterHoldsStillWhileItsCheckIsOutOfDirection)
{
    checks->setRampDirection(heatingRate);
    // 100 failing periods.
    for (int n = 1; n <= 100; ++n)
        ASSERT_TRUE(checks->validateFiring(notHeating(n)));

    checks->setRampDirection(coolingRate);
    // In the cooling direction the failure-to-heat count neither grows nor resets during these 50
    // periods.
    for (int n = 101; n <= 150; ++n)
        ASSERT_TRUE(checks->validateFiring(heatingWithin10(n)));

    checks->setRampDirection(heatingRate);
    // 20 more failing periods bring the count to 120; the 171st period is the 121st failure and
    // aborts.
    for (int n = 151; n <= 170; ++n)
        ASSERT_TRUE(checks->validateFiring(notHeating(n)));
    EXPECT_FALSE(checks->validateFiring(notHeating(171)));
    EXPECT_EQ(events, abortEvents(heatMessage, heatLog));
}

// -------------------------------------------------------------- no change

// A converter that stopped gives the same code every reading; a live one's
// noise moves its code from reading to reading.
constexpr double frozenCode = 1234;
// Marks a zone that has no converter code.
constexpr double noCode = SafetySnapshot::noCode;

using Codes = std::array<double, 3>;

Codes zone1Frozen(int n)
{
    // Zone 1's code stays at 1234, while zones 2 and 3 cycle through 1234, 1235 and 1236 with n.
    return {frozenCode, frozenCode + n % 3, frozenCode + n % 3};
}

Codes allLive(int n)
{
    return {frozenCode + n % 3, frozenCode + n % 3, frozenCode + n % 3};
}

Codes zones2And3Frozen(int n)
{
    // The reverse of zone1Frozen: only zones 2 and 3 stand still.
    return {frozenCode + n % 3, frozenCode, frozenCode};
}

Codes noCodes(int)
{
    return {noCode, noCode, noCode};
}

// A hold at temp. A frozen thermocouple's reading still creeps with the
// cold-junction term: down here, so that no case crosses the floor.
SafetySnapshot holdCheck(double temp, int n, bool creeping, const Codes& codes)
{
    const double step = creeping ? 0.01 : 0;
    SafetySnapshot kiln = steady(temp);
    kiln.temps[0] = temp - step * (n % 2);
    // With creeping, zone 1 alternates between temp and temp − 0.01, and its previous reading is
    // the other value. The reading keeps moving by 0.01 and stays within 0.01 of the interim
    // setpoint.
    kiln.previousTemps[0] = temp - step * ((n + 1) % 2);
    kiln.converterCodes = codes;
    return kiln;
}

struct NoChangeCase {
    const char* name;
    int zones;
    bool celsius;
    double temp;
    bool fires;
};

class ErrorMgrNoChangeTest : public ErrorMgrTest, public ::testing::WithParamInterface<NoChangeCase>
{
};

TEST_P(ErrorMgrNoChangeTest, FrozenZone1CodeFiresOnThe75thCheckAboveTheFloor)
{
    const NoChangeCase& c = GetParam();
    // ThreeZonesReportItOnce shows that three zones still give one abort.
    configure(c.zones, 2300, c.celsius);
    checks->setRampDirection(holdRate);
    for (int n = 1; n < 75; ++n)
        ASSERT_TRUE(checks->validateFiring(holdCheck(c.temp, n, true, zone1Frozen(n)))) << "check " << n;
    EXPECT_EQ(events, QStringList());

    // Check 75 aborts only above the floor of 150 °F (65.56 °C): 150.1 and 65.6 fire, while 150
    // and 65.5 do not, so a reading at the floor does not count.
    EXPECT_EQ(checks->validateFiring(holdCheck(c.temp, 75, true, zone1Frozen(75))), !c.fires);
    EXPECT_EQ(events, c.fires ? abortEvents(noChangeMessage, noChangeLog) : QStringList());
}

// 150 °F is 65.56 °C.
INSTANTIATE_TEST_SUITE_P(
    NoChange, ErrorMgrNoChangeTest,
    ::testing::Values(NoChangeCase{"Steady1000", 1, false, 1000, true},
                      NoChangeCase{"ThreeZonesReportItOnce", 3, false, 1000, true},
                      NoChangeCase{"JustAboveTheFloor", 1, false, 150.1, true},
                      NoChangeCase{"AtTheFloor", 1, false, 150, false},
                      NoChangeCase{"CelsiusAboveTheFloor", 1, true, 65.6, true},
                      NoChangeCase{"CelsiusAtTheFloor", 1, true, 65.5, false}),
    [](const ::testing::TestParamInfo<NoChangeCase>& info) { return std::string(info.param.name); });

struct StandingStillCase {
    const char* name;
    Codes (*codes)(int n);
    bool creeping;
    bool fires;
};

class ErrorMgrStandingStillTest : public ErrorMgrTest, public ::testing::WithParamInterface<StandingStillCase>
{
};

// Only zone 1's code decides, whatever the reading does.
TEST_P(ErrorMgrStandingStillTest, OnlyAFrozenZone1CodeFires)
{
    const StandingStillCase& c = GetParam();
    configure(3, 2300, false);
    checks->setRampDirection(holdRate);
    for (int n = 1; n <= 150; ++n) {
        // Only a case that fires expects an abort, at check 75, and the loop stops there. The
        // other cases run all 150 checks and must emit nothing.
        const bool expectAbort = c.fires && n == 75;
        ASSERT_EQ(checks->validateFiring(holdCheck(1000, n, c.creeping, c.codes(n))), !expectAbort) << "check " << n;
        if (expectAbort)
            break;
    }
    EXPECT_EQ(events, c.fires ? abortEvents(noChangeMessage, noChangeLog) : QStringList());
}

INSTANTIATE_TEST_SUITE_P(
    Codes, ErrorMgrStandingStillTest,
    ::testing::Values(StandingStillCase{"FrozenCodeCreepingReading", zone1Frozen, true, true},
                      StandingStillCase{"FrozenCodeSteadyReading", zone1Frozen, false, true},
                      StandingStillCase{"LiveCodeSteadyReading", allLive, false, false},
                      StandingStillCase{"FrozenCodesOfZones2And3", zones2And3Frozen, false, false},
                      StandingStillCase{"NoCodes", noCodes, false, false}),
    [](const ::testing::TestParamInfo<StandingStillCase>& info) { return std::string(info.param.name); });

TEST_F(ErrorMgrTest, OneDifferentCodeKeepsTheNoChangeCheckQuietFor75Checks)
{
    // Check 40 gives zone 1 a different code. The abort then comes at check 40 + 75 = 115, and
    // every check up to 114 passes.
    constexpr int different = 40;
    checks->setRampDirection(holdRate);
    // Zones 2 and 3 have no code, so only zone 1's code is compared.
    const auto zone1Code = [](double code) { return Codes{code, noCode, noCode}; };
    for (int n = 1; n < different + 75; ++n) {
        const double code = n == different ? frozenCode + 1 : frozenCode;
        ASSERT_TRUE(checks->validateFiring(holdCheck(1000, n, true, zone1Code(code)))) << "check " << n;
    }

    EXPECT_FALSE(checks->validateFiring(holdCheck(1000, different + 75, true, zone1Code(frozenCode))));
    EXPECT_EQ(events, abortEvents(noChangeMessage, noChangeLog));
}

// A frozen thermocouple in a ramp from a cold kiln, below the no-change
// floor: the cold-junction term creeps its reading up, which alone would
// restart the count every period. The first check has no earlier code.
TEST_F(ErrorMgrTest, FrozenCodeCountsAsFailingToHeatWhileTheReadingCreepsUp)
{
    const auto creepingUp = [](int n, const Codes& codes) {
        const double temp = 100 + 0.01 * n;
        // At period n zone 1 reads 100 + 0.01 n, having risen 0.01, against an interim setpoint of
        // 120. That is below 120 − 10 and below the 150 °F no-change floor.
        SafetySnapshot kiln = snapshotOf({temp, temp - 0.01, 120, 1000, heatingRate});
        kiln.converterCodes = codes;
        return kiln;
    };
    struct Case {
        const char* name;
        Codes (*codes)(int n);
        bool fires;
    };
    for (const Case& c : {Case{"frozen", zone1Frozen, true}, Case{"live", allLive, false}}) {
        SCOPED_TRACE(c.name);
        events.clear();
        // A new errorMgr per case, so the frozen case's count is not carried into the live one.
        errorMgr subject(config.get());
        subject.setErrorLogMgr(errorLog.get());
        record(subject);
        subject.setRampDirection(heatingRate);
        for (int n = 1; n <= 300; ++n) {
            // Period 1 has no earlier code, so periods 2 to 121 are the 120 allowed failures and
            // period 122 aborts. With live codes the rising reading keeps restarting the count for
            // all 300 periods.
            const bool expectAbort = c.fires && n == 122;
            ASSERT_EQ(subject.validateFiring(creepingUp(n, c.codes(n))), !expectAbort) << "period " << n;
            if (expectAbort)
                break;
        }
        EXPECT_EQ(events, c.fires ? abortEvents(heatMessage, heatLog) : QStringList());
    }
}

// ------------------------------------------------ thermocouple readings

struct ReadingCase {
    const char* name;
    int zones;
    // Zone 1 comes first. Entries past the zone count are ignored, and a missing entry counts as
    // failed.
    QList<double> temps;
    int failedZone;  // 0: the reading passes
};

class ErrorMgrReadingTest : public ErrorMgrTest, public ::testing::WithParamInterface<ReadingCase>
{
};

TEST_P(ErrorMgrReadingTest, FirstFailedZoneInUseAborts)
{
    const ReadingCase& c = GetParam();
    configure(c.zones, 2300, false);
    // Supplies the elapsed time and schedule title that go into the log text.
    checks->setFiringData(steady());

    const bool passed = checks->validateKilnTemps(c.temps);

    EXPECT_EQ(passed, c.failedZone == 0);
    // Only the first failed zone in testing order aborts, so with all three failed, zone 3 alone
    // is reported.
    EXPECT_EQ(events, c.failedZone == 0 ? QStringList() : abortEvents(tcMessage(c.failedZone), tcLog(c.failedZone)));
}

// The list holds zone 1, zone 2, zone 3 in this order.
INSTANTIATE_TEST_SUITE_P(
    Readings, ErrorMgrReadingTest,
    ::testing::Values(ReadingCase{"TwoZonesZone2Failed", 2, {1000, failedReading, failedReading}, 2},
                      ReadingCase{"OneZoneIgnoresUnusedEntries", 1, {1000, failedReading, failedReading}, 0},
                      ReadingCase{"ThreeZonesReportZone3First", 3, {failedReading, failedReading, failedReading}, 3},
                      ReadingCase{"ThreeZonesZone1Failed", 3, {failedReading, 1000, 1000}, 1},
                      ReadingCase{"OnlyExactlyMinus9999Fails", 3, {-9998.9, -9999.1, 5000}, 0},
                      ReadingCase{"MissingEntryCountsAsFailed", 2, {1000}, 2}),
    [](const ::testing::TestParamInfo<ReadingCase>& info) { return std::string(info.param.name); });

// ------------------------------------------------------ start of a firing

struct SetpointsCase {
    const char* name;
    QStringList setpoints;
    bool passes;
};

class ErrorMgrSetpointsTest : public ErrorMgrTest, public ::testing::WithParamInterface<SetpointsCase>
{
};

TEST_P(ErrorMgrSetpointsTest, SetpointAboveMaxTempFailsWithoutPushOrLogLine)
{
    const SetpointsCase& c = GetParam();
    // The record starts with the title and "0", followed by seven fields per step; the second
    // field of each step is the setpoint.
    QStringList record{QStringLiteral("Start"), QStringLiteral("0")};
    for (const QString& setpoint : c.setpoints)
        record << QStringLiteral("300") << setpoint << QStringLiteral("10") << QStringLiteral("No") << QStringLiteral("No")
               << QStringLiteral("No") << QStringLiteral("No");
    // The schedule is written and then read back by title, and the assert checks that every step
    // was read.
    ASSERT_TRUE(fileIO().writeSchedule(record));
    scheduleData schedule(QStringLiteral("Start"));
    ASSERT_EQ(schedule.getStepCount(), c.setpoints.size());

    EXPECT_EQ(checks->validateSetpoints(&schedule), c.passes);

    // A failed setpoint check gives only the aborting error: no push notification and no log line.
    EXPECT_EQ(events, c.passes ? QStringList() : QStringList{QStringLiteral("error: ") + setpointAboveMaxMessage});
    EXPECT_EQ(errorLog->getLines(), QStringList());
}

// The maximum temperature is 2300 °F.
INSTANTIATE_TEST_SUITE_P(
    Setpoints, ErrorMgrSetpointsTest,
    ::testing::Values(SetpointsCase{"OneStepAbove", {QStringLiteral("2400")}, false},
                      SetpointsCase{"AtMaxTemp", {QStringLiteral("2300")}, true},
                      SetpointsCase{"SecondStepAbove", {QStringLiteral("1000"), QStringLiteral("2300.5")}, false},
                      SetpointsCase{"AllWithin", {QStringLiteral("1000"), QStringLiteral("1500")}, true}),
    [](const ::testing::TestParamInfo<SetpointsCase>& info) { return std::string(info.param.name); });

TEST_F(ErrorMgrTest, SetpointsAreComparedInFahrenheitInCelsiusDisplay)
{
    configure(1, 2300, true);
    ASSERT_TRUE(fileIO().writeSchedule({QStringLiteral("Hot"), QStringLiteral("0"), QStringLiteral("300"), QStringLiteral("2000"),
                                        QStringLiteral("10"), QStringLiteral("No"), QStringLiteral("No"), QStringLiteral("No"),
                                        QStringLiteral("No")}));
    scheduleData schedule(QStringLiteral("Hot"));
    // The 2000 setpoint passes in °C display because it is compared against the 2300 °F maximum,
    // not against 1260.
    EXPECT_TRUE(checks->validateSetpoints(&schedule));
}

// ----------------------------------------------------------- given errors

TEST_F(ErrorMgrTest, GivenErrorIsShownPushedAndLoggedAsItIs)
{
    checks->setFiringData(steady());
    checks->setError(QStringLiteral("Loss of Active TC"));
    // The given text is logged as it is, without the elapsed-time suffix that the check texts get,
    // even though firing data is set.
    EXPECT_EQ(events, abortEvents(QStringLiteral("Loss of Active TC"), QStringLiteral("Loss of Active TC")));
}

TEST_F(ErrorMgrTest, MissingCollaboratorsAreReportedAndSkipped)
{
    // No setErrorLogMgr call is made. Both aborts are still shown and pushed but not logged, and
    // each skipped step leaves the debug line captured below.
    errorMgr unlogged(config.get());
    record(unlogged);
    const MessageCapture capture;

    unlogged.setRampDirection(heatingRate);
    const bool goOn = unlogged.validateFiring(snapshotOf({2301, 1000, 2300, 2300, heatingRate}));
    unlogged.setError(QStringLiteral("Invalid Number of Zones"));
    // A null schedule fails the check and emits no event.
    const bool setpointsPassed = unlogged.validateSetpoints(nullptr);

    EXPECT_FALSE(goOn);
    EXPECT_FALSE(setpointsPassed);
    EXPECT_EQ(events, (QStringList{QStringLiteral("error: ") + maxTempMessage, QStringLiteral("push: ") + maxTempMessage,
                                   QStringLiteral("error: Invalid Number of Zones"), QStringLiteral("push: Invalid Number of Zones")}));
    EXPECT_EQ(capture.lines(QtDebugMsg), (QStringList{QStringLiteral("errorLogManager is nullptr in maxTempExceeded"),
                                       QStringLiteral("errorLogManager is nullptr in setError"),
                                       QStringLiteral("schedule is nullptr in validateSetpoints")}));
}

}  // namespace
