/*
 * Drives the firing engine object tick by tick and checks the JSON object it publishes, the
 * signals it emits and the refusals its error manager raises. Each test writes a board
 * configuration and a schedule into the sysroot, builds a config manager, a schedule and a firing
 * object over them, then feeds readings as the firing manager would. The fixture owns all three
 * objects and releases them in dependency order, with the firing first. useSettings rewrites the
 * file and makes a new config manager, so it must run before start, which builds the firing on
 * whichever config exists. tick reproduces the manager's order: update, advance the elapsed
 * counter, then deliver the reading the next update will see.
 */
#include "JsonTestSupport.h"
#include "QStringPrinting.h"
#include "ScheduleRecord.h"
#include "SettingRefusal.h"
#include "SysrootFixture.h"

#include "constants/ConfigConstants.h"
#include "data/configMgr.h"
#include "data/scheduleData.h"
#include "engine/errorLogManager.h"
#include "engine/errorMgr.h"
#include "engine/firingData.h"
#include "storage/fileIO.h"
#include "ShippedConfiguration.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMap>
#include <QSignalSpy>

#include <atomic>
#include <memory>
#include <thread>

namespace {

using namespace ConfigConstants;

// SetUp overwrites this file with the shipped text for every test, and useSettings merges its
// changes into the same file.
const QString configPath = ShippedConfiguration::boardPath();
const QString title = QStringLiteral("Glaze");
constexpr int periodSeconds = 4;  // the default control period
// A zone with no valid reading is compared against this constant rather than a literal, both in
// start temperatures and in the published zone temperatures.
constexpr double noReading = failedReading;

// One schedule step as the editor stores it: °F, "9999" for as fast as
// possible or an endless hold.
using Step = ScheduleStep;

// Collects the first argument of each captured signal as a string, in the order emitted, so a test
// can compare a whole sequence of pushes or errors with one list. An empty spy gives an empty
// list.
QStringList texts(const QSignalSpy& spy)
{
    QStringList all;
    for (const QList<QVariant>& arguments : spy)
        all << arguments.at(0).toString();
    return all;
}

class FiringDataTest : public SysrootFixture
{
protected:
    // The shipped text is written first and the 2300 maximum is merged on top. The abort tests
    // rely on this ceiling, since a reading of 2400 is above it.
    void SetUp() override
    {
        SysrootFixture::SetUp();
        writeFile(configPath, ShippedConfiguration::text());
        useSettings({{maxTempKey, 2300}});
    }

    void TearDown() override
    {
        // The firing was built from raw pointers to the schedule and the config, so it is released
        // before either of them.
        firing.reset();
        schedule.reset();
        config.reset();
        SysrootFixture::TearDown();
    }

    // Settings go into the file before a new manager reads it, as a setter
    // would rewrite and sync the whole file each time. They add up.
    void useSettings(const QJsonObject& changes, const QJsonObject& configurationChanges = {})
    {
        // The firing goes first because the config manager it was built on is about to be replaced
        // at the end of this method.
        firing.reset();
        // Both sections are merged into what the file holds now, not into the shipped text. A key
        // absent from the changes keeps its current value, and a missing section reads as an empty
        // object.
        QJsonObject file = QJsonDocument::fromJson(readFile(configPath)).object();
        file.insert(settingsKey, merged(file.value(settingsKey).toObject(), changes));
        file.insert(configurationKey, merged(file.value(configurationKey).toObject(), configurationChanges));
        writeFile(configPath, QJsonDocument(file).toJson());
        config = std::make_unique<configMgr>();
    }

    // Takes the section by value and overwrites it key by key, so on a duplicate key the change
    // wins. For example, merged({zones: 1, period: 4}, {zones: 3}) gives {zones: 3, period: 4}.
    static QJsonObject merged(QJsonObject section, const QJsonObject& changes)
    {
        for (auto it = changes.begin(); it != changes.end(); ++it)
            section.insert(it.key(), it.value());
        return section;
    }

    void saveSchedule(const QList<Step>& steps, const QString& name = title) const
    {
        // An ASSERT in a void helper only returns from the helper. The calling test carries on
        // after a failed write, but it is still marked failed.
        ASSERT_TRUE(fileIO().writeSchedule(scheduleRecord(name, steps)));
    }

    // The steps are always saved under the default title, and the scheduleData is loaded by that
    // title. The previous firing is released first because it points at the schedule that is
    // replaced two lines later.
    void start(const QList<Step>& steps, const QList<double>& startTemps, int delaySeconds = 0)
    {
        firing.reset();
        saveSchedule(steps);
        schedule = std::make_unique<scheduleData>(title);
        firing = std::make_unique<firingData>(schedule.get(), config.get(), delaySeconds, startTemps);
    }

    // One tick as the firing manager runs it. The reading, if any, is the one
    // that arrives before the next tick, as the input read started by a tick
    // comes back after it.
    bool tick(const QList<double>& reading = {})
    {
        // update runs before the counter moves, so the first update after construction sees
        // elapsed 0. The update that ends the delay also resets the count, which leaves it at 1
        // after that tick.
        const bool done = firing->update();
        firing->incrementTotalElapsedSeconds();
        // An empty reading leaves the temperatures from before. This lets a test set them with
        // updateKilnTemps and then call tick() so the update sees exactly that reading.
        if (!reading.isEmpty())
            firing->updateKilnTemps(reading);
        return done;
    }

    // Ticks with readings that trail the interim setpoint by 5 degrees on the
    // side away from the setpoint: no zone latches and no safety check fires.
    void followRampUntilElapsed(int elapsed, double setpoint)
    {
        // Each pass runs one update at the current elapsed time. Waiting for period × 4 + 1
        // therefore means the update at elapsed period × 4 has already run.
        while (firing->getTotalElapsedSeconds() < elapsed) {
            const double interim = firing->getInterimSetpoint();
            // While heating the reading sits 5 below the stair, and while cooling 5 above it. When
            // the stair equals the setpoint the reading is the setpoint minus 5, so it never comes
            // within the 3-degree band. For example, a stair of 70.333 toward 1000 gives a reading
            // of 65.333.
            ASSERT_FALSE(tick({interim > setpoint ? interim + 5 : interim - 5}));
        }
    }

    // QJsonObject::value yields an undefined QJsonValue for a key the object lacks, so such a
    // comparison fails rather than throwing.
    QJsonValue value(const QString& key) const { return firing->getFiringData().value(key); }

    std::unique_ptr<configMgr> config;
    std::unique_ptr<scheduleData> schedule;
    std::unique_ptr<firingData> firing;
};

// ---------------------------------------------------------------- construction

TEST_F(FiringDataTest, ConstructionFillsTheObjectFromTheFirstStep)
{
    // The hold "1.00" becomes 3600 seconds. Other tests show "0.30" as 1800 and a bare "10" as
    // 600, so a point separates hours from minutes. The second step only raises the total step
    // count to 2.
    start({{"300", "1000", "1.00", true, false, true, false}, {"9999", "500", "9999"}}, {70, noReading, noReading}, 90);
    const QJsonObject object = firing->getFiringData();

    // All 64 keys exist from construction. Those without a value yet hold an empty string rather
    // than being absent.
    EXPECT_EQ(object.size(), 64);
    const QStringList notYetSet{isHoldActiveKey, boardTempKey, relay1PositionKey, relay6PositionKey,
                                relay1ActualPositionKey, relay1CumOnKey, relay6CumOnKey, zone2CostKey,
                                zone3CostKey, cumCostKey, kpKey, zone3DerivativeKey, currentFiringLogTitleKey};
    for (const QString& key : notYetSet)
        EXPECT_EQ(object.value(key), QJsonValue(QString())) << key.toStdString();

    // The interim setpoint starts at zone 1's start temperature of 70, not at the step's 1000.
    // Zone 1's current and previous temperatures both take the same 70.
    const struct {
        QString key;
        QJsonValue value;
    } expected[] = {
        {firingCompleteKey, false},  {currentStepKey, 1},      {totalStepsKey, 2},
        {scheduleTitleKey, title},   {delayStartKey, 90},      {delayStartRemainingKey, 90},
        {isDelayStartCompleteKey, false}, {rampRateKey, 300},  {setpointKey, 1000},
        {holdTimeKey, 3600},         {holdTimeRemainingKey, 3600}, {setpointAlertKey, true},
        {holdTimeAlertKey, false},   {relay4PositionKey, true}, {relay5PositionKey, false},
        {interimSetpointKey, 70},    {elapsedTimeKey, 0},      {zone1CostKey, 0},
        {zone1TempKey, 70},          {previousZone1TempKey, 70}, {zone2TempKey, noReading},
    };
    for (const auto& entry : expected)
        EXPECT_EQ(object.value(entry.key), entry.value) << entry.key.toStdString();
    EXPECT_TRUE(firing->getAux1Position());
    EXPECT_FALSE(firing->getAux2Position());

    // updateKilnTemps moves the stored zone 1 reading into the previous slot before storing the
    // new one: 70 becomes previous and 80 current.
    firing->updateKilnTemps({80, 75, noReading});
    EXPECT_EQ(value(previousZone1TempKey), QJsonValue(70));
    EXPECT_EQ(value(zone1TempKey), QJsonValue(80));
    EXPECT_EQ(value(zone2TempKey), QJsonValue(75));
}

TEST_F(FiringDataTest, AFiringBuiltBeforeTheFirstReadingFailsTheThermocoupleCheck)
{
    // An empty start list fills all three zones with noReading.
    start({{"300", "1000", "1.00"}}, {});
    EXPECT_EQ(firing->getKilnTemps(), (QList<double>{noReading, noReading, noReading}));
    EXPECT_EQ(value(zone1TempKey), QJsonValue(noReading));

    QSignalSpy errors(firing->getErrorMgr(), &errorMgr::firingError);
    // The thermocouple check refuses the missing zone 1 reading with a single firingError that
    // names thermocouple 1.
    EXPECT_FALSE(firing->getErrorMgr()->validateKilnTemps(firing->getKilnTemps()));
    // The control check leaves a missing reading to the thermocouple check.
    EXPECT_TRUE(firing->validateControl());
    ASSERT_EQ(errors.size(), 1);
    EXPECT_TRUE(errors.at(0).at(0).toString().contains(QStringLiteral("could not detect thermocouple 1")));
}

// ---------------------------------------------------------------- delay start

TEST_F(FiringDataTest, DelayStartCountsDownThenStartsTheRampFromThatMoment)
{
    // A delay of 3 counts one per tick: 2, 1, 0, and only the fourth update marks it complete.
    // Ticks 3 and 4 deliver 100, so the update that ends the delay sees 100 and starts the ramp
    // there.
    start({{"300", "1000", "1.00"}}, {70}, 3);
    QSignalSpy published(firing.get(), &firingData::firingDataUpdate);

    const struct {
        int tick;
        QJsonValue remaining;
        bool complete;
    } ticks[] = {{1, 2, false}, {2, 1, false}, {3, 0, false}, {4, 0, true}};
    for (const auto& expected : ticks) {
        SCOPED_TRACE(expected.tick);
        // The kiln warms during the delay; the ramp must start from 100.
        EXPECT_FALSE(tick({expected.tick < 3 ? 70.0 : 100.0}));
        EXPECT_EQ(value(delayStartRemainingKey), expected.remaining);
        EXPECT_EQ(value(isDelayStartCompleteKey), QJsonValue(expected.complete));
    }
    // The last publication comes from the fourth update, before the counter increment. That is why
    // it shows elapsed 0 while the total afterwards is 1.
    const QJsonObject atDelayEnd = published.last().at(0).toJsonObject();
    EXPECT_EQ(atDelayEnd.value(elapsedTimeKey), QJsonValue(0));
    EXPECT_EQ(atDelayEnd.value(interimSetpointKey), QJsonValue(100));
    EXPECT_EQ(firing->getTotalElapsedSeconds(), 1);
}

TEST_F(FiringDataTest, SkippingTheDelayStartsTheRampAtOnce)
{
    start({{"300", "1000", "1.00"}}, {70}, 90);
    // skipDelay completes the delay outside a tick and leaves elapsed at 0, so no update or
    // increment has run yet.
    firing->skipDelay();
    EXPECT_TRUE(firing->isDelayComplete());
    EXPECT_EQ(firing->getTotalElapsedSeconds(), 0);

    // The firing manager's update after the skip runs at elapsed 0, a
    // control period: the second stair.
    EXPECT_FALSE(firing->update());
    // The stair is rate × period / 3600: 300 × 4 / 3600 is 1/3 of a degree above the start of 70.
    EXPECT_DOUBLE_EQ(firing->getInterimSetpoint(), 70 + 1.0 / 3);

    firing->incrementTotalElapsedSeconds();
    // Once elapsed has moved, a second skip leaves the count at 1 instead of resetting it to 0.
    firing->skipDelay();  // too late: must not restart the count
    EXPECT_EQ(firing->getTotalElapsedSeconds(), 1);
}

// ---------------------------------------------------------------- staircase

TEST_F(FiringDataTest, RampMovesTheInterimSetpointOneStairPerControlPeriod)
{
    // Each case lists the stair expected after a given control period. The step per period is rate
    // × 4 / 3600: 300 gives 1/3, so 70 to 1000 takes 930 × 3 = 2790 periods; 100 gives 1/9, so
    // 1000 to 900 takes 900. For 9999, 500 / (9999 / 900) is about 45.004, so stair 45 is about
    // 500.05 and stair 46 clamps to 500. Heating at 9999 and a ramp of 0 both jump straight to the
    // setpoint. A negative stored rate is shown as its absolute value.
    const struct {
        const char* name;
        double start;
        double setpoint;
        QString ramp;
        double shownRate;
        QList<QPair<int, double>> interimByPeriod;
    } cases[] = {
        {"heating 300/h", 70, 1000, "300", 300,
         {{0, 70}, {1, 70 + 1.0 / 3}, {2, 70 + 2.0 / 3}, {2789, 999 + 2.0 / 3}, {2790, 1000}, {2791, 1000}}},
        {"cooling 100/h", 1000, 900, "100", 100, {{0, 1000}, {1, 1000 - 1.0 / 9}, {899, 900 + 1.0 / 9}, {900, 900}, {901, 900}}},
        // The bound 45.004 leaves a last stair just above the setpoint.
        {"cooling as fast as possible", 1000, 500, "9999", 9999,
         {{0, 1000}, {1, 1000 - 9999.0 / 900}, {45, 1000 - 45 * 9999.0 / 900}, {46, 500}}},
        {"heating as fast as possible", 70, 1000, "9999", 9999, {{0, 1000}, {1, 1000}}},
        // A remote schedule may carry a signed rate; the direction decides.
        {"cooling with a negative stored rate", 1000, 900, "-100", 100, {{0, 1000}, {1, 1000 - 1.0 / 9}}},
        {"heating with a negative stored rate", 70, 1000, "-300", 300, {{0, 70}, {1, 70 + 1.0 / 3}}},
        {"ramp 0", 70, 1000, "0", 0, {{0, 1000}, {1, 1000}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        start({{c.ramp, QString::number(c.setpoint), "1.00"}}, {c.start});
        QMap<int, double> interims;
        // This first update ends the delay and takes the start reading as stair 0.
        tick({c.start});  // ends the delay start
        interims[0] = firing->getInterimSetpoint();
        const int lastPeriod = c.interimByPeriod.last().first;
        for (int period = 1; period <= lastPeriod; ++period) {
            // The helper's readings stay 5 degrees off, so no zone latches and no safety check
            // ends the ramp. The stair is sampled once per control period.
            followRampUntilElapsed(period * periodSeconds + 1, c.setpoint);
            interims[period] = firing->getInterimSetpoint();
        }
        // The published rate is the absolute value, including for the two signed cases.
        EXPECT_EQ(value(rampRateKey), QJsonValue(c.shownRate));
        for (const auto& stair : c.interimByPeriod)
            EXPECT_NEAR(interims.value(stair.first), stair.second, 1e-9) << "period " << stair.first;
    }
}

// With the Celsius display the stored 1000 °F shows as 537.7 and 300 °F/h as 166.6. The stair then
// uses the converted rate, 166.6 × 4 / 3600. The readings are in display units too. The latch
// readings sit 2.9 below 1000, 2.7 below 537.7, and 2.9 above 537.7, all inside the 3-degree band.
TEST_F(FiringDataTest, CelsiusDisplayConvertsTheStepAndLatchesInCelsius)
{
    const struct {
        const char* name;
        int format;
        QString ramp;
        double setpoint;
        double rate;
        double start;
        double secondStair;
        double latchReading;
    } cases[] = {
        {"°F", 0, "300", 1000, 300, 70, 70 + 1.0 / 3, 997.1},
        {"°C", 1, "300", 537.7, 166.6, 21.1, 21.1 + 166.6 / 900, 535.0},
        {"°C as fast as possible", 1, "9999", 537.7, 9999, 21.1, 537.7, 540.6},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // useSettings releases the previous case's firing before replacing the config it was built
        // on.
        useSettings({{tempFormatKey, c.format}});
        start({{c.ramp, "1000", "1.00"}}, {c.start});
        EXPECT_EQ(value(setpointKey), QJsonValue(c.setpoint));
        EXPECT_EQ(value(rampRateKey), QJsonValue(c.rate));

        tick({c.start});
        followRampUntilElapsed(periodSeconds + 1, c.setpoint);
        EXPECT_NEAR(firing->getInterimSetpoint(), c.secondStair, 1e-9);

        // The reading is set directly and then tick() passes none, so the next update sees exactly
        // the latch reading.
        firing->updateKilnTemps({c.latchReading});
        tick();
        EXPECT_EQ(value(isHoldActiveKey), QJsonValue(true));
    }
}

// ---------------------------------------------------------------- latches

TEST_F(FiringDataTest, ZonesInUseLatchStrictlyWithinThreeDegrees)
{
    // A zone latches only when it is strictly less than 3 from the setpoint, so 2.9 latches and
    // 3.0 does not. Only zones 1 up to the configured count are compared, and a count of 4 never
    // latches.
    const struct {
        const char* name;
        int zones;
        QList<double> reading;
        bool latched;
    } cases[] = {
        {"2.9 above", 1, {1002.9, noReading, noReading}, true},
        {"3.0 above", 1, {1003.0, noReading, noReading}, false},
        {"2.9 below", 1, {997.1, noReading, noReading}, true},
        {"3.0 below", 1, {997.0, noReading, noReading}, false},
        {"one zone ignores the others", 1, {1000, 500, 500}, true},
        {"two zones wait for zone 2", 2, {1000, 990, 1000}, false},
        {"two zones ignore zone 3", 2, {1000, 1001, noReading}, true},
        {"three zones wait for zone 3", 3, {1000, 1000, 990}, false},
        {"three zones all within", 3, {1001, 999, 1002.5}, true},
        {"no valid zone count", 4, {1000, 1000, 1000}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        useSettings({{zonesKey, c.zones}});
        // The ramp of 9999 puts the stair at the setpoint at once. No reading is passed to tick,
        // so both updates see the start temperatures.
        start({{"9999", "1000", "1.00"}}, c.reading);
        tick();  // ends the delay start
        tick();
        EXPECT_EQ(value(isHoldActiveKey) == QJsonValue(true), c.latched);
    }
}

// ---------------------------------------------------------------- holds and steps

TEST_F(FiringDataTest, HoldAlertFiresAtTheFireModesWarningPoint)
{
    // never marks a case in which holdTimeReached must not fire at all.
    constexpr int never = -1;
    const struct {
        const char* name;
        ConfigConstants::fireMode mode;
        QString hold;
        bool alertsEnabled;
        int alertAt;
    } cases[] = {
        {"glass: a fifth of the hold", glassMode, "1.00", true, 720},
        {"ceramic: a fifth of ten minutes", ceramicMode, "10", true, 120},
        {"knife: two minutes ahead", knifeMode, "1.00", true, 120},
        {"salt bath: two minutes ahead", saltBathMode, "1.00", true, 120},
        {"knife: a two-minute hold is too short", knifeMode, "2", true, never},
        {"alerts off in the settings", glassMode, "1.00", false, never},
    };
    // The cases give the hold remaining when the alert fires. Glass alerts at a fifth of the hold:
    // 3600 / 5 = 720. Ceramic uses a fifth of 600 s, which is 120. Knife and salt bath alert 120 s
    // ahead, but a hold of only 120 s never alerts. With alerts disabled, neither setpointReached
    // nor the hold alert fires, yet the completion push still comes.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        useSettings({{fireModeKey, c.mode},
                     {zonesKey, c.mode == saltBathMode ? 3 : 1},  // salt bath always runs three
                     {alertsEnableKey, c.alertsEnabled}});
        // At 140 °F, below the no-change check's floor, a steady kiln may hold.
        start({{"9999", "140", c.hold, true, true}}, {140, 140, 140});
        QList<int> remainingAtAlert;
        // The lambda records the remaining hold at the moment the signal fires. Using the firing
        // as the context object drops the connection when the next case releases it.
        QObject::connect(firing.get(), &firingData::holdTimeReached, firing.get(),
                         [&] { remainingAtAlert << value(holdTimeRemainingKey).toInt(); });
        QSignalSpy reached(firing.get(), &firingData::setpointReached);
        QSignalSpy pushes(firing.get(), &firingData::pushNotification);

        bool done = false;
        // 4000 ticks is an upper bound above the longest hold of 3600 s plus the delay and latch
        // ticks. An assertion then checks that the firing really finished.
        for (int ticks = 0; !done && ticks < 4000; ++ticks)
            done = tick({140, 140, 140});

        ASSERT_TRUE(done);
        EXPECT_EQ(remainingAtAlert, c.alertAt == never ? QList<int>() : QList<int>{c.alertAt});
        QStringList expectedPushes;
        if (c.alertsEnabled) {
            ASSERT_EQ(reached.size(), 1);
            // setpointReached carries the step number and the temperature as strings.
            EXPECT_EQ(reached.at(0), (QList<QVariant>{QStringLiteral("1"), QStringLiteral("140")}));
            expectedPushes << QStringLiteral("Schedule Glaze, Step 1 setpoint has been reached at 140 degrees");
        } else {
            EXPECT_TRUE(reached.isEmpty());
        }
        if (c.alertAt != never)
            expectedPushes << QStringLiteral("Schedule Glaze, Step 1 hold time has nearly passed");
        expectedPushes << QStringLiteral("Glaze firing has completed");
        EXPECT_EQ(texts(pushes), expectedPushes);
    }
}

TEST_F(FiringDataTest, StepsAdvanceWhenTheirHoldRunsOutAndTheLastOneCompletes)
{
    // Step 1 has a hold of "0.00", and the reading 140.7 is within the band. The second update
    // therefore latches and moves to step 2 in the same tick, taking that step's 130 setpoint and
    // its aux 2 flag.
    start({{"9999", "140", "0.00"}, {"9999", "130", "1", false, false, false, true}}, {140.7});
    QSignalSpy pushes(firing.get(), &firingData::pushNotification);
    QSignalSpy logRows(firing.get(), &firingData::updateFiringLog);

    tick({140.7});  // ends the delay start
    // A hold of 0 ends the step in the tick that latches it.
    EXPECT_FALSE(tick({135}));
    EXPECT_EQ(value(currentStepKey), QJsonValue(2));
    EXPECT_EQ(value(setpointKey), QJsonValue(130));
    EXPECT_EQ(value(rampRateKey), QJsonValue(9999));
    EXPECT_NE(value(isHoldActiveKey), QJsonValue(true));
    EXPECT_EQ(value(firingCompleteKey), QJsonValue(false));
    EXPECT_TRUE(firing->getAux2Position());
    EXPECT_EQ(texts(pushes), QStringList{QStringLiteral("Schedule Glaze has moved to step 2 at 140 degrees")});
    // The step change emits one firing-log row, which already carries the new step number.
    ASSERT_EQ(logRows.size(), 1);
    EXPECT_EQ(logRows.at(0).at(0).toJsonObject().value(currentStepKey), QJsonValue(2));

    // The latches start afresh: 135 is outside the new step's band.
    EXPECT_FALSE(tick({131.5}));
    EXPECT_FALSE(tick({150}));  // latches; the kiln then drifts out of the band
    // Hold "1" is 60 s. One second has been counted in the latching tick, which leaves 59.
    EXPECT_EQ(value(holdTimeRemainingKey), QJsonValue(59));
    EXPECT_EQ(value(isHoldActiveKey), QJsonValue(true));

    // The hold keeps counting at a reading of 150, far outside the band. Once latched, the step
    // runs out in 60 more ticks and completes.
    int ticksToEnd = 0;
    bool done = false;
    while (!done && ticksToEnd < 100) {
        done = tick({150});
        ++ticksToEnd;
    }
    EXPECT_TRUE(done);
    EXPECT_EQ(ticksToEnd, 60);
    EXPECT_EQ(pushes.last().at(0).toString(), QStringLiteral("Glaze firing has completed"));
    EXPECT_EQ(value(firingCompleteKey), QJsonValue(true));
    // This run reports no element on-time, and these cost and relay keys keep their empty
    // placeholders to the end.
    for (const QString& key : {relay1CumOnKey, relay6CumOnKey, zone2CostKey, zone3CostKey})
        EXPECT_EQ(value(key), QJsonValue(QString())) << key.toStdString();

    QSignalSpy published(firing.get(), &firingData::firingDataUpdate);
    // finalizeFiringData publishes exactly once: the title cleared, the step and zone 1
    // temperature at 0, the relay key empty, and the completion and delay flags true.
    firing->finalizeFiringData();
    ASSERT_EQ(published.size(), 1);
    const QJsonObject last = published.at(0).at(0).toJsonObject();
    EXPECT_EQ(last.value(scheduleTitleKey), QJsonValue(QString()));
    EXPECT_EQ(last.value(currentStepKey), QJsonValue(0));
    EXPECT_EQ(last.value(zone1TempKey), QJsonValue(0));
    EXPECT_EQ(last.value(relay1CumOnKey), QJsonValue(QString()));
    EXPECT_EQ(last.value(firingCompleteKey), QJsonValue(true));
    EXPECT_EQ(last.value(isDelayStartCompleteKey), QJsonValue(true));
}

TEST_F(FiringDataTest, EndlessHoldCountsUpUntilTheStepIsSkipped)
{
    // A hold of "9999" is published as -1. The hold remaining then counts up from the latch
    // instead of down.
    start({{"9999", "140", "9999"}, {"9999", "120", "0"}}, {100});
    EXPECT_EQ(value(holdTimeKey), QJsonValue(-1));

    tick({100});
    tick({140});  // still 100 here: not latched
    EXPECT_EQ(value(holdTimeRemainingKey), QJsonValue(0));

    QList<int> shown;
    for (int i = 0; i < 3; ++i) {
        EXPECT_FALSE(tick({140}));
        shown << value(holdTimeRemainingKey).toInt();
    }
    EXPECT_EQ(shown, (QList<int>{2, 3, 4}));
    for (int i = 0; i < 600; ++i)
        ASSERT_FALSE(tick({140}));
    EXPECT_EQ(value(currentStepKey), QJsonValue(1));
    EXPECT_EQ(value(isHoldActiveKey), QJsonValue(true));

    // advanceStep returns false while another step follows and moves to it. At the last step it
    // returns true.
    EXPECT_FALSE(firing->advanceStep());
    EXPECT_EQ(value(currentStepKey), QJsonValue(2));
    EXPECT_TRUE(firing->advanceStep());
}

// ---------------------------------------------------------------- cost and abort

TEST_F(FiringDataTest, CostCountsZoneOnesOnTimeFromTheEndOfTheDelay)
{
    // Cost is kWh × price. 5000 W for 3600 s is 5 kWh, and 5 × 0.12 is 0.6.
    useSettings({{zone1PowerKey, 5000}, {costPerKwhKey, 0.12}});
    start({{"300", "1000", "1.00"}}, {70}, 2);
    // On-time reported during the delay is not costed. The total cost stays an empty placeholder
    // through both delay ticks and the tick that ends the delay.
    firing->updateElementOnTime({1800, 100, 200});
    for (int i = 0; i < 3; ++i)
        tick({70});  // the delay and its end
    EXPECT_EQ(value(cumCostKey), QJsonValue(QString()));

    firing->updateElementOnTime({1800, 100, 200});
    tick({70});
    // 5000 W for 3600 s is 5 kWh.
    EXPECT_DOUBLE_EQ(value(zone1CostKey).toDouble(), 0.6);
    EXPECT_DOUBLE_EQ(value(cumCostKey).toDouble(), 0.6);
    EXPECT_EQ(value(zone2CostKey), QJsonValue(QString()));

    // The sums show that on-time accumulates over both reports: zone 1 has 1800 + 1800, zone 2 has
    // 100 + 100 and zone 3 has 200 + 200. Zone numbers 0 and 4 return zone 1's total.
    const QList<QPair<int, double>> onTimeByZone{{1, 3600}, {2, 200}, {3, 400}, {0, 3600}, {4, 3600}};
    for (const auto& zone : onTimeByZone)
        EXPECT_EQ(firing->getElementOnTime(zone.first), zone.second) << "zone " << zone.first;
}

// The first update ends the delay, and the next two run normally. The update at 487 then sees
// 2400, fails a check and returns true. It still publishes once, but zone 1 cost stays 0 despite
// 3600 s of reported on-time.
TEST_F(FiringDataTest, AFailedSafetyCheckEndsTheTickWithoutCosting)
{
    useSettings({{zone1PowerKey, 5000}, {costPerKwhKey, 0.12}});
    start({{"9999", "1000", "1.00"}}, {70});
    for (int i = 0; i < 3; ++i)
        ASSERT_FALSE(tick({70}));
    ASSERT_FALSE(tick({2400}));  // above the maximum before the control period
    firing->updateElementOnTime({3600, 0, 0});

    QSignalSpy published(firing.get(), &firingData::firingDataUpdate);
    QSignalSpy errors(firing->getErrorMgr(), &errorMgr::firingError);
    EXPECT_TRUE(tick());
    EXPECT_EQ(published.size(), 1);
    EXPECT_FALSE(errors.isEmpty());
    EXPECT_EQ(value(zone1CostKey), QJsonValue(0));
}

// The checks name the run as the firing data publishes it: the elapsed time
// of the control period and the schedule's title, also after a rename.
TEST_F(FiringDataTest, AbortLogLinesCarryTheElapsedTimeAndTheCurrentTitle)
{
    // The log file starts empty, so the lines read afterwards are only those this run adds.
    writeFile(QStringLiteral("/usr/errorLog/errorLog.txt"), QByteArray());
    errorLogManager errorLog;
    start({{"9999", "1000", "1.00"}}, {70});
    // The error log manager is attached after construction, so only the checks' later messages
    // reach it.
    firing->getErrorMgr()->setErrorLogMgr(&errorLog);
    const QString newTitle = QStringLiteral("Glaze 2");
    saveSchedule({{"9999", "1000", "1.00"}}, newTitle);
    // The rename is made before any tick, so every abort line must carry the new title.
    firing->updateFiringSchedule(newTitle);
    for (int i = 0; i < 3; ++i)
        ASSERT_FALSE(tick({70}));
    ASSERT_FALSE(tick({2400}));

    EXPECT_TRUE(tick());
    const QStringList lines = errorLog.getLines();
    ASSERT_FALSE(lines.isEmpty());
    for (const QString& line : lines)
        EXPECT_TRUE(line.endsWith(QStringLiteral(" into firing ") + newTitle)) << line.toStdString();
    // Delay 0: the first update ends the delay, and the updates then run at elapsed 1, 2 and 3.
    // The update at elapsed 4 sees 2400, so the message reports 00:00:04.
    EXPECT_TRUE(lines.first().contains(QStringLiteral("Firing is aborted...This error occurred 00:00:04 into firing ")))
        << lines.first().toStdString();
}

// ---------------------------------------------------------------- schedule edits

// A frozen thermocouple in an endless hold at 1000: the cold-junction term
// keeps its reading creeping while its converter code stands still. The
// codes of the input data reach the safety checks, which stop the firing at
// the 75th control period, 300 s after the delay start ended; a live code
// keeps it going. The firing data object never carries the codes.
TEST_F(FiringDataTest, InputDataCodesReachTheSafetyChecksButNotTheFiringData)
{
    // The reading alternates between 1000 and 1000.01. The zone 1 code stays at 1234 when frozen
    // and cycles through 1234, 1235 and 1236 when live. The frozen case stops at elapsed 75 × 4 +
    // 1 = 301.
    struct Case {
        const char* name;
        bool frozen;
    };
    for (const Case& c : {Case{"frozen", true}, Case{"live", false}}) {
        SCOPED_TRACE(c.name);
        start({{"9999", "1000", "9999"}}, {1000});
        QSignalSpy errors(firing->getErrorMgr(), &errorMgr::firingError);
        bool done = false;
        int ticks = 0;
        while (!done && ticks < 400) {
            const double code = c.frozen ? 1234 : 1234 + ticks % 3;
            // Board temperature passes through to the firing data, but zone 1's code does not.
            firing->updateInputData({{boardTempKey, 75}, {zone1CodeKey, code}});
            done = tick({1000 + 0.01 * (ticks % 2)});
            ++ticks;
        }
        EXPECT_EQ(value(boardTempKey), QJsonValue(75));
        EXPECT_FALSE(firing->getFiringData().contains(zone1CodeKey));
        if (c.frozen) {
            EXPECT_TRUE(done);
            EXPECT_EQ(firing->getTotalElapsedSeconds(), 75 * periodSeconds + 1);
            ASSERT_EQ(errors.size(), 1);
            EXPECT_EQ(errors.at(0).at(0).toString(),
                      QStringLiteral("The temperature has not changed in the last 5 minutes, something is wrong. "
                                     "Firing is aborted..."));
        } else {
            EXPECT_FALSE(done);
            EXPECT_TRUE(errors.isEmpty());
        }
    }
}

// An edit that changes only a flag keeps the stair at 70 + 10/3. An edit of the setpoint, the rate
// or the hold restarts the ramp from the kiln's 68. The hold "0.30" becomes 1800 s. A ramp of 600
// steps by 600 × 4 / 3600, which is 2/3.
TEST_F(FiringDataTest, AnEditDuringTheRampTakesOverOnlyWhatChanged)
{
    const struct {
        const char* name;
        Step edited;
        double setpoint;
        double rate;
        int hold;
        double interim;  // right after the edit
        double nextStair;
    } cases[] = {
        // Ten control periods in, the stair is 73.333 and the kiln reads 68,
        // 5 below the stair before.
        {"an alert flag only", {"300", "1000", "1.00", true}, 1000, 300, 3600, 70 + 10.0 / 3, 70 + 11.0 / 3},
        {"the setpoint", {"300", "1200", "1.00"}, 1200, 300, 3600, 68, 68 + 1.0 / 3},
        {"the ramp rate", {"600", "1000", "1.00"}, 1000, 600, 3600, 68, 68 + 600.0 / 900},
        {"the hold", {"300", "1000", "0.30"}, 1000, 300, 1800, 68, 68 + 1.0 / 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        start({{"300", "1000", "1.00"}}, {70});
        tick({70});
        followRampUntilElapsed(10 * periodSeconds + 1, 1000);

        saveSchedule({c.edited});
        // updateFiringSchedule reloads the saved steps by title and compares them with the running
        // step to decide what to take over.
        firing->updateFiringSchedule(title);
        EXPECT_EQ(value(setpointKey), QJsonValue(c.setpoint));
        EXPECT_EQ(value(rampRateKey), QJsonValue(c.rate));
        EXPECT_EQ(value(holdTimeRemainingKey), QJsonValue(c.hold));
        EXPECT_EQ(value(setpointAlertKey), QJsonValue(false));
        EXPECT_NEAR(firing->getInterimSetpoint(), c.interim, 1e-9);

        followRampUntilElapsed(11 * periodSeconds + 1, c.setpoint);
        EXPECT_NEAR(firing->getInterimSetpoint(), c.nextStair, 1e-9);
    }
}

TEST_F(FiringDataTest, ASetpointEditDuringAHoldStopsItAndRestartsTheRamp)
{
    // The hold is latched on the second update, and the hold remaining shows 3598. That is two
    // seconds of a 3600-second hold counted before the edit.
    start({{"100", "140", "1.00"}}, {140});
    tick({140});
    tick({140});  // latches
    tick({140});
    ASSERT_EQ(value(isHoldActiveKey), QJsonValue(true));

    saveSchedule({{"100", "150", "1.00"}});
    // A setpoint change ends the hold and starts a new ramp from the latest reading of 140, with
    // the hold time left as it was.
    firing->updateFiringSchedule(title);
    EXPECT_EQ(value(isHoldActiveKey), QJsonValue(false));
    EXPECT_EQ(value(setpointKey), QJsonValue(150));
    EXPECT_EQ(firing->getInterimSetpoint(), 140);  // first stair, from the kiln's 140
    EXPECT_EQ(value(holdTimeRemainingKey), QJsonValue(3598));
}

// The second call with the same title emits no further rename request. The published title follows
// the new name.
TEST_F(FiringDataTest, RenamingTheRunningScheduleAsksOnceToRenameTheLog)
{
    start({{"300", "1000", "1.00"}}, {70});
    const QString newTitle = QStringLiteral("Glaze 2");
    saveSchedule({{"300", "1000", "1.00"}}, newTitle);
    QSignalSpy renames(firing.get(), &firingData::renameFiringLogRequested);

    firing->updateFiringSchedule(newTitle);
    firing->updateFiringSchedule(newTitle);
    ASSERT_EQ(renames.size(), 1);
    EXPECT_EQ(renames.at(0).at(0).toString(), newTitle);
    EXPECT_EQ(value(scheduleTitleKey), QJsonValue(newTitle));
}

TEST_F(FiringDataTest, AnEditThatRemovesTheRunningStepLetsItFinishAsItWas)
{
    start({{"9999", "140", "0"}, {"100", "150", "1"}}, {140});
    tick({140});
    // Step 1's hold is 0, and moving on by hand returns false because step 2 follows. Step 2 then
    // ramps at 100 × 4 / 3600 = 1/9 per period from 140.
    ASSERT_FALSE(firing->advanceStep());
    followRampUntilElapsed(2 * periodSeconds + 1, 150);
    ASSERT_NEAR(firing->getInterimSetpoint(), 140 + 2 * 100.0 / 900, 1e-9);

    // Once step 2 is removed from the saved schedule, the total drops to 1. The running step keeps
    // its 150 setpoint, its 60 s hold and its stair.
    saveSchedule({{"9999", "140", "0"}});
    firing->updateFiringSchedule(title);
    EXPECT_EQ(value(totalStepsKey), QJsonValue(1));
    EXPECT_EQ(value(setpointKey), QJsonValue(150));
    EXPECT_EQ(value(holdTimeRemainingKey), QJsonValue(60));
    EXPECT_NEAR(firing->getInterimSetpoint(), 140 + 2 * 100.0 / 900, 1e-9);

    QSignalSpy pushes(firing.get(), &firingData::pushNotification);
    int ticks = 0;
    // 150 latches at once. The 60 s hold then runs out, and the only push is completion, with no
    // step change.
    while (!tick({150}) && ticks < 100)
        ++ticks;
    EXPECT_EQ(ticks, 61);
    EXPECT_EQ(texts(pushes), QStringList{QStringLiteral("Glaze firing has completed")});
}

// The engine host edits on its own thread and the cloud reads the object on
// another; under ThreadSanitizer this shows any access outside the locks.
TEST_F(FiringDataTest, EditsAndReadersOnOtherThreadsSeeWholeTicks)
{
    // Three threads share the firing. One ticks 3000 times. One reads copies of the object and the
    // elapsed time. The main thread alternates edits between 1100 and 1000 while ticking runs.
    // Each copy must show one of those two setpoints, and elapsed must never go backwards.
    start({{"300", "1000", "1.00"}}, {70});
    // The delay's reset happens here, before any reader starts, so the first elapsed a reader sees
    // is already 1.
    tick({70});  // the delay's end resets the elapsed time; readers start after it

    std::atomic<bool> running{true};
    std::thread ticker([&] {
        for (int i = 0; i < 3000; ++i)
            tick({firing->getInterimSetpoint() - 5});
        running = false;
    });
    std::thread reader([&] {
        int lastElapsed = 0;
        while (running) {
            const QJsonObject copy = firing->getFiringData();
            const double setpoint = copy.value(setpointKey).toDouble();
            EXPECT_TRUE(setpoint == 1000 || setpoint == 1100) << setpoint;
            const int elapsed = firing->getTotalElapsedSeconds();
            EXPECT_GE(elapsed, lastElapsed);
            lastElapsed = elapsed;
        }
    });
    for (int edit = 0; running && edit < 200; ++edit) {
        saveSchedule({{"300", edit % 2 ? "1000" : "1100", "1.00"}});
        firing->updateFiringSchedule(title);
    }
    ticker.join();
    reader.join();
    // The tick that ends the delay leaves 1, and the 3000 ticks add 3000.
    EXPECT_EQ(firing->getTotalElapsedSeconds(), 3001);
}

// ---------------------------------------------------------------- control refusals

// Every setting the firing runs with is held to the limits of its settings
// page, as the firing reads it (a text or a fraction where a whole number
// belongs reads as 0), with the first one outside named.
TEST_F(FiringDataTest, StartCheckRefusesEverySettingOutsideItsLimits)
{
    // The shipped settings are the base for every case, so a case changes only the keys it lists.
    const QJsonObject shipped = ShippedConfiguration::object().value(settingsKey).toObject();
    const struct
    {
        const char* name;
        QJsonObject settings;
        QString refusal;  // empty: accepted
    } cases[] = {
        {"defaults", {}, QString()},
        {"no zones", {{zonesKey, 0}}, settingRefusal("number of zones", "0", "1 to 3")},
        {"four zones", {{zonesKey, 4}}, settingRefusal("number of zones", "4", "1 to 3")},
        {"zones as text", {{zonesKey, "three"}}, settingRefusal("number of zones", "0", "1 to 3")},
        {"three zones", {{zonesKey, 3}}, QString()},
        {"half-second period", {{periodKey, 0.5}}, settingRefusal("control period (seconds)", "0.5", "1 to 60")},
        {"period of a million seconds", {{periodKey, 1e6}}, settingRefusal("control period (seconds)", "1e+06", "1 to 60")},
        {"period as text", {{periodKey, "4"}}, settingRefusal("control period (seconds)", "0", "1 to 60")},
        {"one-second period", {{periodKey, 1}}, QString()},
        {"one-minute period", {{periodKey, 60}}, QString()},
        {"Kp negative", {{proportionalConstantKey, -5}}, settingRefusal("PID Kp", "-5", "0.001 to 60")},
        {"Kp 0", {{proportionalConstantKey, 0}}, settingRefusal("PID Kp", "0", "0.001 to 60")},
        {"Kp 1e308", {{proportionalConstantKey, 1e308}}, settingRefusal("PID Kp", "1e+308", "0.001 to 60")},
        {"Kp lowest", {{proportionalConstantKey, 0.001}}, QString()},
        {"Ki 0", {{integralConstantKey, 0}}, settingRefusal("PID Ki", "0", "0.001 to 60")},
        {"Ki negative", {{integralConstantKey, -1}}, settingRefusal("PID Ki", "-1", "0.001 to 60")},
        {"Ki lowest", {{integralConstantKey, 0.001}}, QString()},
        {"Ki highest", {{integralConstantKey, 60}}, QString()},
        {"Kd negative", {{derivativeConstantKey, -0.1}}, settingRefusal("PID Kd", "-0.1", "0 to 60")},
        {"Kd 0", {{derivativeConstantKey, 0}}, QString()},
        {"Kp + Kd filling the period", {{proportionalConstantKey, 3.75}}, pidSumRefusal("4", "4")},
        {"Kp + Kd just below the period", {{proportionalConstantKey, 3.74}}, QString()},
        {"Kd above a one-second period", {{periodKey, 1}, {derivativeConstantKey, 1}}, pidSumRefusal("1.25", "1")},
        {"maximum temperature too low", {{maxTempKey, 199}}, settingRefusal("maximum temperature (°F)", "199", "200 to 3200")},
        {"maximum temperature too high", {{maxTempKey, 3201}}, settingRefusal("maximum temperature (°F)", "3201", "200 to 3200")},
        {"maximum temperature 1e308", {{maxTempKey, 1e308}}, settingRefusal("maximum temperature (°F)", "0", "200 to 3200")},
        {"maximum temperature lowest", {{maxTempKey, 200}}, QString()},
        {"maximum temperature highest", {{maxTempKey, 3200}}, QString()},
        {"offset 1 +500", {{tc1OffsetKey, 500}}, settingRefusal("thermocouple 1 offset", "500", "-50 to 50")},
        {"offset 2 -500", {{tc2OffsetKey, -500}}, settingRefusal("thermocouple 2 offset", "-500", "-50 to 50")},
        {"offset 3 1e308", {{tc3OffsetKey, 1e308}}, settingRefusal("thermocouple 3 offset", "1e+308", "-50 to 50")},
        {"offsets at the edges", {{tc1OffsetKey, 50}, {tc2OffsetKey, -50}, {tc3OffsetKey, 2.5}}, QString()},
        {"display format 2", {{tempFormatKey, 2}}, settingRefusal("temperature display format", "2", "0 to 1")},
        {"Celsius display", {{tempFormatKey, 1}}, QString()},
        // The section reads a mode it does not know as its default.
        {"fire mode 7", {{fireModeKey, 7}}, QString()},
        {"cost per kWh 10", {{costPerKwhKey, 10}}, settingRefusal("cost per kWh", "10", "0 to 9.99")},
        {"cost per kWh highest", {{costPerKwhKey, 9.99}}, QString()},
        {"kiln power 99 W", {{zone1PowerKey, 99}}, settingRefusal("kiln power (watts)", "99", "0, or 100 to 100000")},
        {"kiln power off", {{zone1PowerKey, 0}}, QString()},
        // Kept for the cloud: the law computes its own limits.
        {"anti-windup setting -16", {{antiWindupHighKey, -16}}, QString()},
        {"zones before the maximum temperature", {{zonesKey, 0}, {maxTempKey, 0}}, settingRefusal("number of zones", "0", "1 to 3")},
    };
    // A refusal names the setting, the value as the firing read it, and the allowed range. Text
    // reads as 0, and a maximum temperature of 1e308 reads as 0. Kp + Kd equal to the period is
    // refused, while just below is accepted. When several settings are out of range, the number of
    // zones is named first.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case on the shipped file's values, as the settings add up.
        useSettings(merged(shipped, c.settings));
        start({{"300", "1000", "1.00"}}, {70});
        QSignalSpy errors(firing->getErrorMgr(), &errorMgr::firingError);
        QSignalSpy pushes(firing->getErrorMgr(), &errorMgr::pushNotification);

        // An accepted case emits nothing. A refused one emits exactly one firingError carrying
        // (message, true) and pushes the same message.
        EXPECT_EQ(firing->validateSettings(), c.refusal.isEmpty());
        if (c.refusal.isEmpty()) {
            EXPECT_TRUE(errors.isEmpty()) << errors.value(0).value(0).toString().toStdString();
        } else {
            ASSERT_EQ(errors.size(), 1);
            EXPECT_EQ(errors.at(0), (QList<QVariant>{c.refusal, true}));
            EXPECT_EQ(texts(pushes), QStringList{c.refusal});
        }
    }
}

TEST_F(FiringDataTest, StartCheckRefusesWhatCannotBeControlled)
{
    const QString tcType = QStringLiteral(
        "This firing will fail. The thermocouple type is not known. Set the thermocouple type.");
    const QString noSteps = QStringLiteral("This firing will fail. The schedule has no steps to run. Check the schedule.");
    const QString ramp = QStringLiteral("This firing will fail. The ramp rate of step %1 is not valid. Edit the schedule.");
    const QString setpoint = QStringLiteral("This firing will fail. The setpoint of step %1 is not valid. Edit the schedule.");
    const QString hold = QStringLiteral("This firing will fail. The hold time of step %1 is not valid. Edit the schedule.");
    const QString slowRamp = QStringLiteral(
        "This firing will fail. The ramp of step %1 would take longer than 30 days. Adjust the ramp rate.");
    const QString unreadable = QStringLiteral(
        "This firing will fail. This board cannot read type %1 thermocouples: it reads types K, N, R and S. Set the "
        "thermocouple type.");
    const QList<Step> good{{"300", "1000", "1.00"}};
    const struct {
        const char* name;
        QJsonObject settings;
        QJsonObject configuration;
        QList<Step> steps;
        QString refusal;
    } cases[] = {
        {"defaults", {}, {}, good, QString()},
        {"thermocouple 1 type 99", {}, {{tc1TypeKey, 99}}, good, tcType},
        {"thermocouple 3 type -1", {}, {{tc3TypeKey, -1}}, good, tcType},
        {"type S", {}, {{tc1TypeKey, 5}, {tc2TypeKey, 5}, {tc3TypeKey, 5}}, good, QString()},
        {"type N, which the on-chip converter reads", {}, {{tc1TypeKey, 3}, {tc2TypeKey, 3}, {tc3TypeKey, 3}}, good,
         QString()},
        {"type T, which it has no table for", {}, {{tc1TypeKey, 1}, {tc2TypeKey, 1}, {tc3TypeKey, 1}}, good,
         unreadable.arg("T")},
        {"type J on thermocouple 2", {}, {{tc2TypeKey, 2}}, good, unreadable.arg("J")},
        {"no steps", {}, {}, {}, noSteps},
        {"ramp nan", {}, {}, {{"nan", "1000", "1.00"}}, ramp.arg(1)},
        {"ramp infinite", {}, {}, {{"inf", "1000", "1.00"}}, ramp.arg(1)},
        {"ramp 0", {}, {}, {{"9999", "1000", "0"}, {"0", "500", "0"}}, ramp.arg(2)},
        {"ramp negative", {}, {}, {{"-300", "1000", "0"}}, ramp.arg(1)},
        {"ramp above 2500 °C/h", {}, {}, {{"4501", "1000", "0"}}, ramp.arg(1)},
        {"ramp of 2500 °C/h", {}, {}, {{"4500", "1000", "0"}}, QString()},
        {"ramp AFAP as typed", {}, {}, {{"AFAP", "1000", "0"}}, ramp.arg(1)},
        {"ramp binary junk", {}, {}, {{QString::fromLatin1("\x01\x7f\xfe"), "1000", "0"}}, ramp.arg(1)},
        {"ramp 1 °F/h shown in °C and saved", {}, {}, {{"0.9", "75", "0"}}, QString()},
        {"setpoint NaN", {}, {}, {{"300", "NaN", "0"}}, setpoint.arg(1)},
        {"setpoint not a number", {}, {}, {{"300", "hot", "0"}}, setpoint.arg(1)},
        {"setpoint below the editor's 70", {}, {}, {{"300", "1000", "0"}, {"9999", "20", "0"}}, setpoint.arg(2)},
        {"setpoint 70 shown in °C and saved", {}, {}, {{"300", "69.8", "0"}}, QString()},
        {"setpoint of 3200 °C", {}, {}, {{"300", "5792", "0"}}, QString()},
        {"setpoint above 3200 °C", {}, {}, {{"300", "5793", "0"}}, setpoint.arg(1)},
        {"hold not a number", {}, {}, {{"300", "1000", "soon"}}, hold.arg(1)},
        {"hold negative", {}, {}, {{"300", "1000", "-5"}}, hold.arg(1)},
        {"hold of 1000 minutes", {}, {}, {{"300", "1000", "1000"}}, hold.arg(1)},
        {"hold of three digits and two decimals", {}, {}, {{"300", "1000", "999.99"}}, QString()},
        {"hold of half a minute's digits", {}, {}, {{"300", "1000", ".5"}}, QString()},
        {"hold with a point and no digits", {}, {}, {{"300", "1000", "2."}}, hold.arg(1)},
        {"endless hold", {}, {}, {{"300", "1000", "9999"}}, QString()},
        {"30 days exactly", {}, {}, {{"1", "790", "0"}}, QString()},
        {"just over 30 days", {}, {}, {{"1", "791", "0"}}, slowRamp.arg(1)},
        {"a slow ramp from the step before", {}, {}, {{"9999", "1000", "0"}, {"1", "1721", "0"}}, slowRamp.arg(2)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case on the default file's values, as the settings add up.
        const QJsonObject settings = merged({{zonesKey, 1}, {periodKey, 4}}, c.settings);
        const QJsonObject configuration =
            merged({{tc1TypeKey, "K"}, {tc2TypeKey, "K"}, {tc3TypeKey, "K"}}, c.configuration);
        useSettings(settings, configuration);
        start(c.steps, {70});
        QSignalSpy errors(firing->getErrorMgr(), &errorMgr::firingError);
        QSignalSpy pushes(firing->getErrorMgr(), &errorMgr::pushNotification);

        // && runs validateControl only when the settings pass, so each case can produce at most
        // one refusal.
        EXPECT_EQ(firing->validateSettings() && firing->validateControl(), c.refusal.isEmpty());
        if (c.refusal.isEmpty()) {
            EXPECT_TRUE(errors.isEmpty());
        } else {
            ASSERT_EQ(errors.size(), 1);
            EXPECT_EQ(errors.at(0), (QList<QVariant>{c.refusal, true}));
            EXPECT_EQ(texts(pushes), QStringList{c.refusal});
        }
    }
}

// As a list, the stairs below would be 3.3 billion doubles, and at a 0 s
// period endless.
TEST_F(FiringDataTest, SlowRampsAndAZeroPeriodNeitherHangNorFillMemory)
{
    // The 30-day limit counts from the previous step's setpoint, or from the start for step 1. At
    // 1 °/h, 70 to 790 is 720 h and is accepted, while 791 is refused. From 1000 to 1721 is 721 h
    // and is also refused.
    useSettings({{periodKey, 1}});
    start({{"0.001", "1000", "0"}}, {70});
    tick({70});
    tick({70});  // each second is a control period
    // At a 1 s period, the second update's stair is the rate × 1 / 3600 above 70.
    EXPECT_DOUBLE_EQ(firing->getInterimSetpoint(), 70 + 0.001 / 3600);

    useSettings({{periodKey, 0}});
    start({{"300", "1000", "0"}}, {70});
    // With a 0 s period the stair stays at the start of 70, and each tick still returns without
    // finishing.
    EXPECT_EQ(firing->getInterimSetpoint(), 70);
    EXPECT_FALSE(tick({70}));
    EXPECT_FALSE(tick({70}));
}

TEST_F(FiringDataTest, AFiringWithoutScheduleTicksWithoutIt)
{
    // A null schedule gives 0 steps, and the control check refuses it. Ticks still run and return
    // false. After updateFiringSchedule, advanceStep reports the end.
    firing = std::make_unique<firingData>(nullptr, config.get(), 0, QList<double>{70});
    EXPECT_EQ(value(totalStepsKey), QJsonValue(0));
    EXPECT_FALSE(firing->validateControl());
    EXPECT_FALSE(tick({70}));
    EXPECT_FALSE(tick({70}));
    firing->updateFiringSchedule(title);
    EXPECT_TRUE(firing->advanceStep());
}

}  // namespace
