// The firing manager on the test's thread, over the board files of a
// simulator that is prepared but not running: the relays are plain files
// the test reads back. Ticks are either invoked by hand or left to the
// manager's own timers where their timing is the point.

#include "../tools/SimulatorFixture.h"
#include "Eventually.h"
#include "MainBoards.h"
#include "QStringPrinting.h"
#include "ScheduleRecord.h"
#include "SettingRefusal.h"

#include "constants/ConfigConstants.h"
#include "data/configMgr.h"
#include "data/scheduleData.h"
#include "engine/errorMgr.h"
#include "engine/firingData.h"
#include "engine/firingMgr.h"
#include "engine/logsManager.h"
#include "hardware/outputCtlr.h"
#include "storage/fileIO.h"
#include "ShippedConfiguration.h"

#include <QDir>
#include <QElapsedTimer>
#include <QJsonDocument>
#include <QSignalSpy>
#include <QTest>
#include <QThread>
#include <QTimer>

#include <memory>

namespace {

using namespace ConfigConstants;

// Path of the board configuration file. SetUp and useSettings rewrite it before each manager is
// built, because the managers read it when they are constructed.
const QString configPath = ShippedConfiguration::boardPath();
const QString title = QStringLiteral("Bisque");
// Number of the relay that the start checks expect to close on runFiring and to stay open on a
// refused start. Its position shows up under relay6PositionKey in the minute rows.
constexpr int safetyRelay = 6;
constexpr double roomTemp = 70.0;
// One reading per zone, matching the three zones that SetUp configures.
const QList<double> roomTemps{roomTemp, roomTemp, roomTemp};

using Step = ScheduleStep;

// Returns an empty array if the resource cannot be opened, so SetUp still writes the file, only
// empty.
QByteArray resourceText(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Collects the first argument of every recorded emission as text, in emission order, so error and
// push texts can be compared as whole lists.
QStringList texts(const QSignalSpy& spy)
{
    QStringList all;
    for (const QList<QVariant>& arguments : spy)
        all << arguments.at(0).toString();
    return all;
}

// A single step whose fields are ramp rate, setpoint and hold time, in the order that the
// invalid-step cases below name them. Here that is a 9999 ramp to 1000 with no hold.
const QList<Step> heatTo1000{{QStringLiteral("9999"), QStringLiteral("1000"), QStringLiteral("0")}};

// Prepares the simulated board and the files it needs, then owns the managers. useSettings builds
// config, logs and outputs; setUpFiring builds the firing manager on top of them, together with
// spies on its signals.
class FiringMgrTest : public SimulatorFixture
{
protected:
    void SetUp() override
    {
        SimulatorFixture::SetUp();
        // The board must be prepared before any file is written into its tree.
        board = prepare(MainBoards::ad7799WithFeedback);
        writeFile(QStringLiteral("/usr/html/jsChart.html"),
                  resourceText(QStringLiteral(":/resources/updateFiles/jsChart.html")));
        writeFile(configPath, ShippedConfiguration::text());
        // The fixture's default: three zones, a 4-second control period and a maximum temperature
        // of 2300. The refusal cases override these one key at a time.
        useSettings({{zonesKey, 3}, {periodKey, 4.0}, {maxTempKey, 2300}, {tempFormatKey, 0}, {fireModeKey, 1}});
    }

    void TearDown() override
    {
        // The manager holds pointers to the output controller, the logs and the config, and the
        // output controller holds the config. They are therefore released dependents first, with
        // the board last.
        manager.reset();
        outputs.reset();
        logs.reset();
        config.reset();
        board.reset();
        SimulatorFixture::TearDown();
    }

    // Written into the file before the managers read it, as the setters
    // would have done.
    void useSettings(const QJsonObject& changes, const QJsonObject& configurationChanges = {})
    {
        // Both hold the configMgr that is about to be replaced, so they go before it does.
        manager.reset();
        outputs.reset();
        // The changes are merged key by key over the shipped settings, so any key not given keeps
        // its shipped value.
        QJsonObject file = QJsonDocument::fromJson(readFile(configPath)).object();
        QJsonObject settings = file.value(settingsKey).toObject();
        for (auto it = changes.begin(); it != changes.end(); ++it)
            settings.insert(it.key(), it.value());
        file.insert(settingsKey, settings);
        QJsonObject configuration = file.value(configurationKey).toObject();
        for (auto it = configurationChanges.begin(); it != configurationChanges.end(); ++it)
            configuration.insert(it.key(), it.value());
        // Applied after the caller's configuration changes, so the board section always ends up as
        // this main board's text.
        configuration.insert(mbConfigKey, MainBoards::ad7799WithFeedbackText);
        file.insert(configurationKey, configuration);
        writeFile(configPath, QJsonDocument(file).toJson());
        // Constructed only after the file is written, so each manager reads the merged values.
        // outputCtlr takes the new config, so it must come after it.
        config = std::make_unique<configMgr>();
        logs = std::make_unique<logsManager>();
        outputs = std::make_unique<outputCtlr>(config.get());
    }

    firingMgr& setUpFiring(const QList<Step>& steps, const QList<double>& temps = roomTemps, int delay = 0,
                           bool notify = false)
    {
        // The schedule is saved under the shared title, and initFiring loads it by that title.
        EXPECT_TRUE(fileIO().writeSchedule(scheduleRecord(title, steps)));
        manager = std::make_unique<firingMgr>(config.get(), logs.get(), outputs.get(), notify);
        manager->initFiring(title, delay, temps);
        // The spies are created after initFiring, so anything emitted during construction or
        // initialisation goes unrecorded. The error spy attaches to the errorMgr reached through
        // the firing data, which the manager exposes only once it exists.
        complete = std::make_unique<QSignalSpy>(manager.get(), &firingMgr::firingComplete);
        pushes = std::make_unique<QSignalSpy>(manager.get(), &firingMgr::pushNotification);
        errors = std::make_unique<QSignalSpy>(manager->getFiringData()->getErrorMgr(), &errorMgr::firingError);
        return *manager;
    }

    firingMgr& startFiring(const QList<Step>& steps, const QList<double>& temps = roomTemps, int delay = 0)
    {
        // Same as setUpFiring but also starts the run, for tests that only need a running firing.
        setUpFiring(steps, temps, delay).runFiring();
        return *manager;
    }

    // One tick by hand; the timer it arms fires only if the test spins the
    // event loop.
    void tick() { QMetaObject::invokeMethod(manager.get(), "secondsTimeout", Qt::DirectConnection); }

    // Reads the relay's value file from the simulated tree. It is trimmed so that a trailing
    // newline does not affect comparisons with "0" and "1".
    QByteArray relay(int number) const { return contentOf(tree->relayValue(number)).trimmed(); }

    void expectAllRelaysOff() const
    {
        // Covers every relay of the board, the safety relay included.
        for (int number = 1; number <= BoardTree::relayCount; ++number)
            EXPECT_EQ(relay(number), "0") << "relay " << number;
    }

    // Total seconds counted by the firing data. The slow-tick cases show it can grow by more than
    // one per tick.
    int elapsed() const { return manager->getFiringData()->getTotalElapsedSeconds(); }

    std::unique_ptr<BoardSimulator> board;
    std::unique_ptr<configMgr> config;
    std::unique_ptr<logsManager> logs;
    std::unique_ptr<outputCtlr> outputs;
    std::unique_ptr<firingMgr> manager;
    // Replaced by every setUpFiring call, so each one watches only the current manager.
    std::unique_ptr<QSignalSpy> complete;
    std::unique_ptr<QSignalSpy> pushes;
    std::unique_ptr<QSignalSpy> errors;
};

// ---------------------------------------------------------------------------
// Start checks: a refused start completes at once and never closes the
// safety relay or ticks.

struct RefusedStart {
    const char* name;
    QJsonObject settings;
    QList<Step> steps;
    QList<double> temps;
    QString error;
    // Extra configuration-section keys, passed to useSettings as its second argument. Empty for
    // the settings and schedule refusals.
    QJsonObject configuration = {};
};

// The %1 is filled with the name of the step field that fails to parse.
const QString invalidStepText =
    QStringLiteral("This firing will fail. The %1 of step 1 is not valid. Edit the schedule.");

class StartChecks : public FiringMgrTest, public ::testing::WithParamInterface<RefusedStart>
{
};

TEST_P(StartChecks, RefuseTheRunBeforeTheSafetyRelayCloses)
{
    const RefusedStart& c = GetParam();
    // Settings and configuration are written before the manager exists, because it reads them when
    // it starts.
    useSettings(c.settings, c.configuration);
    firingMgr& firing = setUpFiring(c.steps, c.temps);
    QSignalSpy closings(&firing, &firingMgr::updateSafetyRelayActuations);
    QSignalSpy ticks(&firing, &firingMgr::firingOnePPSGenerated);
    // Only error-log lines added by this run are checked, so the count is taken before the run.
    const int linesBefore = logs->getErrorLogManager()->getLines().size();

    firing.runFiring();

    // Exactly one error per refusal, even when a case breaks more than one check. The ordering
    // cases rely on this to show which check runs first.
    ASSERT_EQ(errors->count(), 1);
    EXPECT_EQ(errors->first().at(0).toString(), c.error);
    EXPECT_EQ(complete->count(), 1);
    EXPECT_TRUE(closings.isEmpty());
    expectAllRelaysOff();
    EXPECT_TRUE(QDir(rooted(QStringLiteral("/usr/firingLogs"))).entryList(QDir::Files).isEmpty())
        << "a refused start opens no firing log";
    const QStringList logLines = logs->getErrorLogManager()->getLines().mid(linesBefore);
    // At most one new log line. For the invalid-step texts, that line must end with the error,
    // whatever prefix comes before it.
    EXPECT_LE(logLines.size(), 1);
    if (c.error.startsWith(QStringLiteral("This firing will fail. The ")))
        EXPECT_TRUE(logLines.value(0).endsWith(c.error)) << logLines.value(0).toStdString();
    // qWait spins the event loop for longer than one tick, so a timer armed by a refused start
    // would have fired by now. Neither a tick nor a second completion appears.
    QTest::qWait(firingMgr::tickMs + 300);
    EXPECT_TRUE(ticks.isEmpty());
    EXPECT_EQ(complete->count(), 1);
}

// Each case's name field becomes the test name through the lambda at the end.
INSTANTIATE_TEST_SUITE_P(Refusals, StartChecks, ::testing::Values(
    RefusedStart{"SetpointAboveMaxTemp", {{maxTempKey, 900}}, heatTo1000, roomTemps,
                 QStringLiteral("This firing will fail. Programmed setpoint is above Max Temp setting. "
                                "Adjust setpoint or max temp.")},
    RefusedStart{"MissingThermocouple", {}, heatTo1000, {roomTemp, -9999, roomTemp},
                 QStringLiteral("Kiln Thermocouple Failure. The controller could not detect thermocouple 2. "
                                "Firing is aborted...")},
    // The settings come first: the other checks read them.
    RefusedStart{"ShortPeriodBeforeMissingThermocouple", {{periodKey, 0.5}}, heatTo1000, {-9999, roomTemp, roomTemp},
                 settingRefusal("control period (seconds)", "0.5", "1 to 60")},
    RefusedStart{"MaxTempOutOfRangeBeforeTheSetpointCheck", {{maxTempKey, 100}}, heatTo1000, roomTemps,
                 settingRefusal("maximum temperature (°F)", "100", "200 to 3200")},
    RefusedStart{"ShortPeriod", {{periodKey, 0.5}}, heatTo1000, roomTemps,
                 settingRefusal("control period (seconds)", "0.5", "1 to 60")},
    // Garbage in the settings or the schedule: each would close the safety
    // relay on a firing that heats at full power, never heats, or never ends.
    RefusedStart{"PeriodOfAMillionSeconds", {{periodKey, 1e6}}, heatTo1000, roomTemps,
                 settingRefusal("control period (seconds)", "1e+06", "1 to 60")},
    RefusedStart{"NoZones", {{zonesKey, 0}}, heatTo1000, roomTemps, settingRefusal("number of zones", "0", "1 to 3")},
    RefusedStart{"FourZones", {{zonesKey, 4}}, heatTo1000, roomTemps, settingRefusal("number of zones", "4", "1 to 3")},
    RefusedStart{"ZonesAsText", {{zonesKey, "three"}}, heatTo1000, roomTemps,
                 settingRefusal("number of zones", "0", "1 to 3")},
    RefusedStart{"KpNegative", {{proportionalConstantKey, -5}}, heatTo1000, roomTemps,
                 settingRefusal("PID Kp", "-5", "0.001 to 60")},
    RefusedStart{"KpHuge", {{proportionalConstantKey, 1e308}}, heatTo1000, roomTemps,
                 settingRefusal("PID Kp", "1e+308", "0.001 to 60")},
    RefusedStart{"KiZero", {{integralConstantKey, 0}}, heatTo1000, roomTemps,
                 settingRefusal("PID Ki", "0", "0.001 to 60")},
    RefusedStart{"KiNegative", {{integralConstantKey, -1}}, heatTo1000, roomTemps,
                 settingRefusal("PID Ki", "-1", "0.001 to 60")},
    RefusedStart{"KpPlusKdFillingThePeriod", {{proportionalConstantKey, 2}, {derivativeConstantKey, 2}}, heatTo1000,
                 roomTemps, pidSumRefusal("4", "4")},
    RefusedStart{"OffsetPlus500", {{tc1OffsetKey, 500}}, heatTo1000, roomTemps,
                 settingRefusal("thermocouple 1 offset", "500", "-50 to 50")},
    RefusedStart{"OffsetMinus500", {{tc2OffsetKey, -500}}, heatTo1000, roomTemps,
                 settingRefusal("thermocouple 2 offset", "-500", "-50 to 50")},
    RefusedStart{"OffsetHuge", {{tc3OffsetKey, 1e308}}, heatTo1000, roomTemps,
                 settingRefusal("thermocouple 3 offset", "1e+308", "-50 to 50")},
    RefusedStart{"UnknownThermocoupleType", {}, heatTo1000, roomTemps,
                 QStringLiteral("This firing will fail. The thermocouple type is not known. "
                                "Set the thermocouple type."),
                 {{tc2TypeKey, 99}}},
    // The AD7799 board has no curve for T or J: every zone would read as failed.
    RefusedStart{"TypeTThisBoardCannotRead", {}, heatTo1000, roomTemps,
                 QStringLiteral("This firing will fail. This board cannot read type T thermocouples: it reads types "
                                "K, R and S. Set the thermocouple type."),
                 {{tc1TypeKey, typeT}, {tc2TypeKey, typeT}, {tc3TypeKey, typeT}}},
    RefusedStart{"TypeJThisBoardCannotRead", {}, heatTo1000, roomTemps,
                 QStringLiteral("This firing will fail. This board cannot read type J thermocouples: it reads types "
                                "K, R and S. Set the thermocouple type."),
                 {{tc1TypeKey, typeJ}, {tc2TypeKey, typeJ}, {tc3TypeKey, typeJ}}},
    RefusedStart{"RampNotANumber", {}, {{"nan", "1000", "0"}}, roomTemps, invalidStepText.arg("ramp rate")},
    RefusedStart{"SetpointNotANumber", {}, {{"9999", "NaN", "0"}}, roomTemps, invalidStepText.arg("setpoint")},
    RefusedStart{"SetpointText", {}, {{"9999", "hot", "0"}}, roomTemps, invalidStepText.arg("setpoint")},
    RefusedStart{"SetpointBinaryJunk", {}, {{"9999", QString::fromLatin1("\x01\xfe\x7f"), "0"}}, roomTemps,
                 invalidStepText.arg("setpoint")},
    RefusedStart{"HoldNotANumber", {}, {{"9999", "1000", "forever"}}, roomTemps, invalidStepText.arg("hold time")}),
    [](const auto& info) { return std::string(info.param.name); });

// Every setting at an edge of its limits starts the firing.
TEST_F(FiringMgrTest, SettingsAtTheEdgesOfTheirLimitsStart)
{
    // Each value sits at an edge of the ranges that the refusal texts name. For example, period 1
    // is the low end of 1 to 60, maxTemp 3200 is the top of 200 to 3200, and the offsets are at
    // ±50. Kp 0.001 plus Kd 0.998 gives 0.999, just under the 1-second period, whereas Kp 2 plus
    // Kd 2 against a 4-second period is refused.
    useSettings({{periodKey, 1.0}, {proportionalConstantKey, 0.001}, {integralConstantKey, 60},
                 {derivativeConstantKey, 0.998}, {maxTempKey, 3200}, {tc1OffsetKey, 50}, {tc2OffsetKey, -50},
                 {tc3OffsetKey, 0}, {tempFormatKey, 1}, {costPerKwhKey, 9.99}, {zone1PowerKey, 100000}});
    firingMgr& firing = setUpFiring(heatTo1000);
    QSignalSpy closings(&firing, &firingMgr::updateSafetyRelayActuations);

    firing.runFiring();

    // If an error did fire, its text is printed to show which setting was refused.
    EXPECT_TRUE(errors->isEmpty()) << errors->value(0).value(0).toString().toStdString();
    EXPECT_EQ(closings.count(), 1);
    EXPECT_EQ(relay(safetyRelay), "1");
    EXPECT_EQ(complete->count(), 0);
}

// ---------------------------------------------------------------------------
// Start

TEST_F(FiringMgrTest, RemoteStartPushesItsTextBeforeTheLogOpens)
{
    QDir logDir(rooted(QStringLiteral("/usr/firingLogs")));
    const auto logCount = [&logDir] { return logDir.entryList(QDir::Files).size(); };
    for (bool notify : {false, true}) {
        SCOPED_TRACE(notify ? "remote" : "local");
        // Both runs start within a minute, so they would share one log title.
        logDir.removeRecursively();
        setUpFiring(heatTo1000, roomTemps, 0, notify);
        const int logsBefore = logCount();
        QStringList startPushes;
        // Runs synchronously as each push is emitted. Checking the log count here proves that the
        // push went out before the run created its log file.
        QObject::connect(manager.get(), &firingMgr::pushNotification, [&](const QString& text) {
            startPushes << text;
            EXPECT_EQ(logCount(), logsBefore) << "the log is not open yet";
        });

        manager->runFiring();

        // Only a run built with notify set pushes the start text; a local start pushes nothing.
        EXPECT_EQ(startPushes, notify ? QStringList{title + QStringLiteral(" has started firing.")} : QStringList{});
        EXPECT_EQ(logCount(), logsBefore + 1);
        // The run is ended before the next pass replaces the manager, which drops this connection
        // along with it.
        manager->completeFiring();
    }
}

TEST_F(FiringMgrTest, SafetyRelayClosesAndFirstOutputsComeAtTheEndOfTheFourthTick)
{
    firingMgr& firing = setUpFiring(heatTo1000);
    QSignalSpy closings(&firing, &firingMgr::updateSafetyRelayActuations);
    // The safety relay closes inside runFiring itself, before any tick.
    firing.runFiring();
    EXPECT_EQ(relay(safetyRelay), "1");
    ASSERT_EQ(closings.count(), 1);
    // The signal's argument is 1 for the one closing so far.
    EXPECT_EQ(closings.first().at(0).toInt(), 1);

    // There are no element outputs for the first three ticks. Outputs first appear on the fourth
    // tick, with the 4.0-second period set in SetUp.
    for (int n = 1; n <= 3; ++n) {
        tick();
        EXPECT_EQ(firing.getFiringData()->getElementOnTime(1), 0.0) << "after tick " << n;
    }
    tick();
    EXPECT_GT(firing.getFiringData()->getElementOnTime(1), 0.0);
    EXPECT_EQ(relay(1), "1") << "zone 1 heats towards its setpoint";
    EXPECT_EQ(elapsed(), 4);
}

// ---------------------------------------------------------------------------
// The tick keeps real time: it subtracts its own processing, and one that
// overran counts the missed second.

struct SlowTick {
    const char* name;
    // Sleep inside each tick's slot, which blocks the manager's thread.
    int processingMs;
    int gapMs;            // from one tick's start to the next one's
    // Expected growth of elapsed() from one tick to the next.
    int secondsPerTick;
};

class TickTiming : public FiringMgrTest, public ::testing::WithParamInterface<SlowTick>
{
};

TEST_P(TickTiming, FollowsTheWallClock)
{
    const SlowTick& c = GetParam();
    constexpr int ticksMeasured = 3;
    constexpr int toleranceMs = 150;
    // The manager's own timers drive the ticks here. eventually is expected to keep the event loop
    // running while it waits.
    firingMgr& firing = startFiring(heatTo1000);
    QElapsedTimer clock;
    clock.start();
    QList<qint64> starts;
    QList<int> elapsedAtStart;
    QObject::connect(&firing, &firingMgr::firingOnePPSGenerated, [&] {
        starts << clock.elapsed();
        elapsedAtStart << elapsed();
        QThread::msleep(c.processingMs);
    });

    // Needs one more tick than the gaps it measures. The time allowed is (3 + 2) × (gap + 150 ms).
    ASSERT_TRUE(eventually([&] { return starts.size() > ticksMeasured; }, (ticksMeasured + 2) * (c.gapMs + toleranceMs)));

    for (int n = 1; n <= ticksMeasured; ++n) {
        SCOPED_TRACE(testing::Message() << "tick " << n);
        // Only differences are checked, because the first tick comes at an unknown offset from
        // runFiring.
        EXPECT_NEAR(starts[n] - starts[n - 1], c.gapMs, toleranceMs);
        EXPECT_EQ(elapsedAtStart[n] - elapsedAtStart[n - 1], c.secondsPerTick);
    }
    firing.completeFiring();
}

// With 300 ms of work, the ticks stay tickMs apart and count one second each. With 1200 ms of
// work, the gap grows to 1200 + tickMs and elapsed() advances by two.
INSTANTIATE_TEST_SUITE_P(Processing, TickTiming, ::testing::Values(
    SlowTick{"WithinTheSecond", 300, firingMgr::tickMs, 1},
    SlowTick{"OverTheSecond", 1200, 1200 + firingMgr::tickMs, 2}),
    [](const auto& info) { return std::string(info.param.name); });

// A timer that fires late (the thread was busy when the tick fell due) only
// shortens the next wait: the later ticks keep their whole-second places.
TEST_F(FiringMgrTest, LateTickDoesNotShiftTheLaterTicks)
{
    constexpr int busyMs = 1300;
    constexpr int toleranceMs = 150;
    firingMgr& firing = startFiring(heatTo1000);
    QElapsedTimer clock;
    clock.start();
    QList<qint64> starts;
    QObject::connect(&firing, &firingMgr::firingOnePPSGenerated, [&] {
        starts << clock.elapsed();
        // Only after the first tick, a zero-delay single shot is queued on the manager's thread.
        // It blocks that thread once the tick has returned, so the second tick's timer fires late.
        if (starts.size() == 1)
            QTimer::singleShot(0, &firing, [] { QThread::msleep(busyMs); });
    });

    ASSERT_TRUE(eventually([&] { return starts.size() >= 4; }, 6000));

    // Every tick is measured from the first. The late second tick comes after about busyMs, yet
    // the third and fourth still land at 2 and 3 × tickMs.
    EXPECT_NEAR(starts[1] - starts[0], busyMs, toleranceMs) << "the second tick waits for the busy thread";
    EXPECT_NEAR(starts[2] - starts[0], 2 * firingMgr::tickMs, toleranceMs);
    EXPECT_NEAR(starts[3] - starts[0], 3 * firingMgr::tickMs, toleranceMs);
    firing.completeFiring();
}

// ---------------------------------------------------------------------------
// Minute rows: the PID terms and relay positions are merged each minute,
// during the delay start too, but the delay start writes no row.

struct MinuteCase {
    const char* name;
    // Passed as the delay of the start.
    int delaySeconds;
    // Expected number of updateFiringLog emissions once elapsed() reaches 60.
    int rows;
};

class MinuteRows : public FiringMgrTest, public ::testing::WithParamInterface<MinuteCase>
{
};

TEST_P(MinuteRows, MergeEveryMinuteAndLogOnlyAfterTheDelay)
{
    const MinuteCase& c = GetParam();
    constexpr int secondsPerMinute = 60;
    // Ticks are only invoked by hand here. The event loop is never spun, so the timer that
    // runFiring arms does not add seconds.
    firingMgr& firing = startFiring(heatTo1000, roomTemps, c.delaySeconds);
    QSignalSpy rows(&firing, &firingMgr::updateFiringLog);

    // Stops at 59 elapsed seconds, one short of the minute.
    while (elapsed() < secondsPerMinute - 1)
        tick();
    // Satisfied whether the key is missing or false, so nothing has been merged before the minute.
    EXPECT_NE(firing.getFiringData()->getFiringData().value(relay6PositionKey), QJsonValue(true));
    EXPECT_TRUE(rows.isEmpty());
    tick();

    ASSERT_EQ(elapsed(), secondsPerMinute);
    EXPECT_EQ(firing.getFiringData()->getFiringData().value(relay6PositionKey), QJsonValue(true))
        << "the closed safety relay is in the firing data";
    // A 90-second delay still covers second 60, so that case merges the data but writes no row.
    ASSERT_EQ(rows.count(), c.rows);
    if (c.rows > 0) {
        EXPECT_EQ(rows.first().at(0).toJsonObject().value(relay6PositionKey), QJsonValue(true));
    }
}

INSTANTIATE_TEST_SUITE_P(Delays, MinuteRows, ::testing::Values(
    MinuteCase{"NoDelay", 0, 1},
    MinuteCase{"DuringADelayStart", 90, 0}),
    [](const auto& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------------------
// Outputs of a control period

TEST_F(FiringMgrTest, FastCoolingKeepsEveryElementOff)
{
    struct Case {
        const char* name;
        QString ramp;
        double startTemp;
        bool heats;
    };
    const Case cases[] = {
        {"heating as fast as possible", QStringLiteral("9999"), roomTemp, true},
        {"cooling as fast as possible", QStringLiteral("9999"), 1400.0, false},
    };
    // A 9999 ramp from 70 towards 1000 heats every zone. From 1400, already above the 1000
    // setpoint, it leaves every element off.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        firingMgr& firing = startFiring({{c.ramp, QStringLiteral("1000"), QStringLiteral("0")}},
                                        {c.startTemp, c.startTemp, c.startTemp});
        // One on-time per zone for the three zones.
        const QList<double> onTimes = firing.calculateOutputs(3, false);
        ASSERT_EQ(onTimes.size(), 3);
        for (double onTime : onTimes)
            EXPECT_EQ(onTime > 0.0, c.heats);
        // Ends the run before the next case replaces the manager.
        firing.completeFiring();
    }
}

// Zone 2 sits above the setpoint (its PID asks for nothing) and zone 3
// below it (its PID asks for heat): which one the relays follow shows.
struct SaltBathCase {
    const char* name;
    // The value given to updateActiveProbe. Case 5 is a value matching neither named probe.
    int probe;
    // How far below the 1000 setpoint zone 3 is placed.
    double zone3BelowSetpoint;
    bool heats;
    // Expected error text, or empty when none should be raised.
    QString error;
};

class SaltBath : public FiringMgrTest, public ::testing::WithParamInterface<SaltBathCase>
{
};

TEST_P(SaltBath, AllRelaysFollowTheChosenProbe)
{
    const SaltBathCase& c = GetParam();
    constexpr double setpoint = 1000.0;
    useSettings({{fireModeKey, int(saltBathMode)}});
    firingMgr& firing = startFiring({{QStringLiteral("9999"), QStringLiteral("1000"), QStringLiteral("0")}});
    firing.updateActiveProbe(c.probe);
    // Zone 1 reads 1000, zone 2 reads 1050, and zone 3 reads 1000 minus the case's offset.
    firing.updateKilnTemps({setpoint, setpoint + 50.0, setpoint - c.zone3BelowSetpoint});

    // In salt-bath mode, every zone's on-time comes out the same, so the relays move together.
    const QList<double> onTimes = firing.calculateOutputs(3, true);

    ASSERT_EQ(onTimes.size(), 3);
    EXPECT_EQ(onTimes[0], onTimes[1]);
    EXPECT_EQ(onTimes[0], onTimes[2]);
    EXPECT_EQ(onTimes[0] > 0.0, c.heats);
    EXPECT_EQ(texts(*errors), c.error.isEmpty() ? QStringList{} : QStringList{c.error});
}

// With the immersion probe, zone 3 at 920 heats but 930 does not, so the window edge lies between
// 70 and 80 below the setpoint. The chamber probe heats at 930, and an unknown probe heats nothing
// and reports "Loss of Active TC".
INSTANTIATE_TEST_SUITE_P(Probes, SaltBath, ::testing::Values(
    SaltBathCase{"ImmersionProbeOutsideTheWindow", firingMgr::immersionProbe, 80.0, true, {}},
    SaltBathCase{"ImmersionProbeInsideTheWindow", firingMgr::immersionProbe, 70.0, false, {}},
    SaltBathCase{"ChamberProbeInsideTheWindow", firingMgr::chamberProbe, 70.0, true, {}},
    SaltBathCase{"UnknownProbeInsideTheWindow", 5, 70.0, false, QStringLiteral("Loss of Active TC")}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(FiringMgrTest, ZoneCountOutsideOneToThreeReportsAndLeavesTheRelaysOff)
{
    firingMgr& firing = startFiring(heatTo1000);
    // A zone count of 4 still returns three zero on-times and reports the count, but the run does
    // not complete.
    EXPECT_EQ(firing.calculateOutputs(4, false), (QList<double>{0.0, 0.0, 0.0}));
    EXPECT_EQ(texts(*errors), QStringList{QStringLiteral("Invalid Number of Zones")});
    EXPECT_EQ(complete->count(), 0) << "the page's abort request ends the run";
}

// ---------------------------------------------------------------------------
// The end of the run

TEST_F(FiringMgrTest, AbortDuringTheDelayStartEndsTheRunOnceWithEveryOutputOff)
{
    constexpr int delaySeconds = 90;
    // A 90-second delay start. The single tick below falls inside the delay, yet the safety relay
    // is already closed.
    firingMgr& firing = startFiring(heatTo1000, roomTemps, delaySeconds);
    tick();
    ASSERT_EQ(relay(safetyRelay), "1");
    const int elapsedAtAbort = elapsed();

    // Both completions, the skip and the later tick all arrive after the run has ended. None of
    // them completes it again, and none of them advances elapsed().
    firing.completeFiring();
    firing.completeFiring();
    firing.skipStep();
    tick();

    EXPECT_EQ(complete->count(), 1);
    expectAllRelaysOff();
    EXPECT_EQ(elapsed(), elapsedAtAbort) << "no tick runs after the end";
    const QStringList logFiles = QDir(rooted(QStringLiteral("/usr/firingLogs"))).entryList(QDir::Files);
    // One firing log, opened at the start even though the run ended during the delay.
    ASSERT_EQ(logFiles.size(), 1);
}

TEST_F(FiringMgrTest, SkipOnTheLastStepCompletesInTheSameCall)
{
    firingMgr& firing = startFiring(heatTo1000);
    tick();

    // The single step is also the last, so skipping it ends the run at once. The completion push
    // is sent even though notify is false here.
    firing.skipStep();

    EXPECT_EQ(complete->count(), 1);
    EXPECT_TRUE(texts(*pushes).contains(title + QStringLiteral(" firing has completed")));
    expectAllRelaysOff();
}

// Every zone of a three-zone kiln far above its setpoint and the maximum:
// each fault once, with one error-log line, and the run ends.
TEST_F(FiringMgrTest, AFaultOfEveryZoneIsToldOnce)
{
    firingMgr& firing = startFiring(heatTo1000);
    const int linesBefore = logs->getErrorLogManager()->getLines().size();
    tick();
    // At 2400, the readings are above the 2300 maximum set in SetUp and far above the 1000
    // setpoint.
    firing.updateKilnTemps({2400, 2400, 2400});
    // Ticks at most four times and stops at the first completion.
    for (int n = 0; n < 4 && complete->isEmpty(); ++n)
        tick();

    ASSERT_EQ(complete->count(), 1);
    // The three faults arrive in this order. Each is raised once and adds one line to the error
    // log.
    EXPECT_EQ(texts(*errors),
              (QStringList{QStringLiteral("Kiln Maximum Temperature has been exceeded! Firing is aborted..."),
                           QStringLiteral("A high temperature deviation from the hold temp has occurred! Firing is "
                                          "aborted..."),
                           QStringLiteral("Kiln is heating faster than ramp rate. This could be a latched relay. "
                                          "Firing is aborted...")}));
    EXPECT_EQ(logs->getErrorLogManager()->getLines().size() - linesBefore, 3);
    expectAllRelaysOff();
}

TEST_F(FiringMgrTest, FailedReadingEndsTheRunAndLaterReadingsReportNothing)
{
    firingMgr& firing = startFiring(heatTo1000);
    tick();

    // A -9999 reading on zone 3 ends the run at once, without a tick. The next failed reading, on
    // zone 1, adds no error because the run is already complete.
    firing.updateKilnTemps({roomTemp, roomTemp, -9999});
    firing.updateKilnTemps({-9999, roomTemp, roomTemp});

    EXPECT_EQ(complete->count(), 1);
    EXPECT_EQ(texts(*errors), QStringList{QStringLiteral(
        "Kiln Thermocouple Failure. The controller could not detect thermocouple 3. Firing is aborted...")});
    expectAllRelaysOff();
}

}  // namespace
