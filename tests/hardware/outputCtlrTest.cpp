#include "MessageCapture.h"
#include "SysrootFixture.h"

#include "data/configMgr.h"
#include "hardware/gpioControl.h"
#include "hardware/outputCtlr.h"
#include "storage/utilities.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QJsonDocument>
#include <QSignalSpy>
#include <QThread>

#include <atomic>
#include <functional>
#include <memory>
#include <thread>

namespace {

const char* const relayPorts[] = {"B19", "B20", "B21", "B22", "B23", "B24"};  // pins 51 to 56
const QString gpioExport = QStringLiteral("/sys/class/gpio/export");
const QString pwmExport = QStringLiteral("/sys/class/pwm/pwmchip0/export");
const QString buzzerFolder = QStringLiteral("/sys/class/pwm/pwmchip0/pwm2/");
const QString dimmerFolder = QStringLiteral("/sys/class/pwm/pwmchip0/pwm3/");
const QString dimmerDuty = dimmerFolder + QStringLiteral("duty_cycle");

QString relayFolder(int relay)
{
    return QStringLiteral("/sys/class/gpio/pio%1/").arg(QLatin1String(relayPorts[relay - 1]));
}

QString relayValue(int relay)
{
    return relayFolder(relay) + QStringLiteral("value");
}

// Spins the event loop of the controller's thread for a while.
void runLoop(int ms)
{
    QElapsedTimer waited;
    waited.start();
    while (waited.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

// A relay may not open before its on-time. How late it opens depends on the
// load of the machine running the test as much as on the controller (a few
// ms when idle); the bound still catches a pulse in the wrong unit or one
// that never ends. Under ThreadSanitizer every file access and lock runs
// several times slower and a loaded machine delays the relay thread's wake-up
// by more than an uninstrumented build ever sees (173 ms seen with two test
// runs at once), so the bound there is wider; the figures program measures
// the real timing.
constexpr qint64 earlyToleranceMs = 1;
#if defined(__SANITIZE_THREAD__)
constexpr qint64 lateToleranceMs = 500;
#else
constexpr qint64 lateToleranceMs = 150;
#endif

void expectOnTime(qint64 measuredMs, qint64 commandedMs)
{
    EXPECT_GE(measuredMs, commandedMs - earlyToleranceMs);
    EXPECT_LE(measuredMs, commandedMs + lateToleranceMs);
}

// Calls in from another thread, as the firing manager does.
void fromFiringThread(const std::function<void()>& call)
{
    std::thread(call).join();
}

class OutputCtlrTest : public SysrootFixture
{
protected:
    void SetUp() override
    {
        SysrootFixture::SetUp();
        writeFile(gpioExport, "");
        writeFile(pwmExport, "");
        for (int relay = 1; relay <= 6; ++relay) {
            writeFile(relayFolder(relay) + QStringLiteral("direction"), "in");
            writeFile(relayValue(relay), "1");
        }
        for (const QString& folder : {buzzerFolder, dimmerFolder}) {
            for (const char* file : {"period", "duty_cycle", "enable"})
                writeFile(folder + QLatin1String(file), "untouched");
        }
        messages = std::make_unique<MessageCapture>();
    }

    void TearDown() override
    {
        controller.reset();
        config.reset();
        messages.reset();
        SysrootFixture::TearDown();
    }

    outputCtlr& build(const QJsonObject& settings, const QJsonObject& configuration = {})
    {
        controller.reset();
        config.reset();
        const QJsonObject file{{QStringLiteral("company"), QJsonObject{}},
                               {QStringLiteral("settings"), settings},
                               {QStringLiteral("configuration"), configuration},
                               {QStringLiteral("diagnostics"), QJsonObject{}}};
        writeFile(QStringLiteral("/usr/configs/tovik.tovikconfig"), QJsonDocument(file).toJson());
        config = std::make_unique<configMgr>(nullptr);
        controller = std::make_unique<outputCtlr>(config.get());
        QCoreApplication::processEvents();  // starts the burst machines
        return *controller;
    }

    static QJsonObject ssr() { return {{ConfigConstants::relay1TypeKey, QStringLiteral("SSR")}}; }

    QByteArray relay(int n) const { return readFile(relayValue(n)); }

    // Relays 1 to 3 as one text, e.g. "100".
    QByteArray elements() const { return relay(1) + relay(2) + relay(3); }

    void setElements(const QByteArray& value) const
    {
        for (int n = 1; n <= 3; ++n)
            writeFile(relayValue(n), value);
    }

    // Elapsed ms until relay n reads the value, or -1 after the limit.
    qint64 waitForRelay(int n, const QByteArray& value, const QElapsedTimer& clock, int limitMs) const
    {
        while (clock.elapsed() < limitMs) {
            QCoreApplication::processEvents();
            if (relay(n) == value)
                return clock.elapsed();
            QThread::usleep(200);
        }
        return -1;
    }

    gpioControl* elementRelay(int n) const
    {
        return controller->findChild<gpioControl*>(QStringLiteral("Relay%1").arg(n));
    }

    void expectNoTimerWarnings() const
    {
        const QStringList warnings = messages->lines(QtWarningMsg);
        EXPECT_TRUE(warnings.isEmpty()) << warnings.join(QLatin1Char('\n')).toStdString();
    }

    std::unique_ptr<configMgr> config;
    std::unique_ptr<outputCtlr> controller;
    std::unique_ptr<MessageCapture> messages;
};

}  // namespace

TEST_F(OutputCtlrTest, StartsWithEveryOutputExportedAndOff)
{
    build({});
    EXPECT_EQ(readFile(gpioExport), QByteArray("515253545556"));
    for (int n = 1; n <= 6; ++n) {
        SCOPED_TRACE(n);
        EXPECT_EQ(readFile(relayFolder(n) + QStringLiteral("direction")), QByteArray("out"));
        EXPECT_EQ(relay(n), QByteArray("0"));
    }
    EXPECT_EQ(readFile(pwmExport), QByteArray("23"));
    EXPECT_EQ(readFile(buzzerFolder + QStringLiteral("period")), QByteArray("125000"));
    EXPECT_EQ(readFile(buzzerFolder + QStringLiteral("duty_cycle")), QByteArray("62500"));
    EXPECT_EQ(readFile(buzzerFolder + QStringLiteral("enable")), QByteArray("0"));
    EXPECT_EQ(readFile(dimmerFolder + QStringLiteral("period")), QByteArray("6900000"));
    EXPECT_EQ(readFile(dimmerFolder + QStringLiteral("enable")), QByteArray("1"));
}

TEST_F(OutputCtlrTest, BacklightDutyFollowsTheDisplayRevision)
{
    const struct {
        const char* display;
        const char* stored;  // from the brightness setting at start
        const char* slid;    // after setBrightness(3000000)
    } cases[] = {
        {"4720916-1 Rev C", "2405000", "3805000"},
        {"4720916-1 Rev E", "4400000", "3000000"},
        {"4720916-1 Rev A", "untouched", "untouched"},
        {"", "untouched", "untouched"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.display);
        writeFile(dimmerDuty, "untouched");
        outputCtlr& outputs = build({{ConfigConstants::brightnessKey, 4400000}},
                                    {{ConfigConstants::dmConfigKey, QLatin1String(c.display)}});
        EXPECT_EQ(readFile(dimmerDuty), QByteArray(c.stored));
        outputs.setBrightness(3000000);
        EXPECT_EQ(readFile(dimmerDuty), QByteArray(c.slid));
    }
}

TEST_F(OutputCtlrTest, BacklightDutyStaysWithinThePanelsRange)
{
    const struct {
        const char* display;
        int brightness;
        const char* duty;
    } cases[] = {
        {"4720916-1 Rev C", 0, "6800000"},        // floor 5000
        {"4720916-1 Rev C", 5000, "6800000"},
        {"4720916-1 Rev C", 6805000, "0"},        // ceiling: duty 0
        {"4720916-1 Rev C", 6850000, "0"},        // the slider's top was -45000
        {"4720916-1 Rev E", 0, "2750000"},        // floor 2750000
        {"4720916-1 Rev E", 2750000, "2750000"},
        {"4720916-1 Rev E", 6850000, "6850000"},  // ceiling
        {"4720916-1 Rev E", 9000000, "6850000"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.display << " at " << c.brightness);
        outputCtlr& outputs = build({{ConfigConstants::brightnessKey, 4400000}},
                                    {{ConfigConstants::dmConfigKey, QLatin1String(c.display)}});
        outputs.setBrightness(c.brightness);
        EXPECT_EQ(readFile(dimmerDuty), QByteArray(c.duty));
    }
}

TEST_F(OutputCtlrTest, ZonesMapOutputEntriesToElementRelays)
{
    const struct {
        int zones;
        const char* byEntry[3];  // relays 1, 2, 3 when only that entry is on; x: not written
    } cases[] = {
        {1, {"111", "000", "000"}},
        {2, {"110", "000", "001"}},
        {3, {"100", "010", "001"}},
        {0, {"xxx", "xxx", "xxx"}},
        {4, {"xxx", "xxx", "xxx"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.zones);
        outputCtlr& outputs = build({{ConfigConstants::zonesKey, c.zones}});
        for (int entry = 0; entry < 3; ++entry) {
            SCOPED_TRACE(entry);
            setElements("x");
            QList<double> onTimes{0.0, 0.0, 0.0};
            onTimes[entry] = 2.0;
            outputs.setOutputs(onTimes);
            EXPECT_EQ(elements(), QByteArray(c.byEntry[entry]));
        }
    }
}

// The firing thread commands the pulse; the off-timer runs in the
// controller's thread and the relay must open after the on-time.
TEST_F(OutputCtlrTest, MechanicalPulsesCloseForTheirOnTime)
{
    const struct {
        double period;
        double onTime;
        qint64 closedMs;  // 0: never closes; -1: closed for the rest of the period
    } cases[] = {
        {4.0, 0.3, 0},
        {4.0, 0.31, 310},
        {1.0, 0.69, 690},
        {1.0, 0.71, -1},  // the gap of 0.29 s is too short to switch
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.onTime);
        outputCtlr& outputs = build({{ConfigConstants::periodKey, c.period}, {ConfigConstants::zonesKey, 3}});
        // Timed from the call on the firing thread, not from the thread's start.
        QElapsedTimer clock;
        fromFiringThread([&] {
            clock.start();
            outputs.setOutputs({c.onTime, 0.0, 0.0});
        });

        if (c.closedMs == 0) {
            EXPECT_EQ(relay(1), QByteArray("0"));
            EXPECT_EQ(waitForRelay(1, "1", clock, 100), -1);
        } else if (c.closedMs < 0) {
            EXPECT_EQ(relay(1), QByteArray("1"));
            EXPECT_EQ(waitForRelay(1, "0", clock, 900), -1) << "no off-timer";
        } else {
            EXPECT_EQ(relay(1), QByteArray("1"));
            const qint64 opened = waitForRelay(1, "0", clock, c.closedMs + 500);
            RecordProperty("closedMs" + std::to_string(c.closedMs), int(opened));
            expectOnTime(opened, c.closedMs);
        }
        EXPECT_EQ(relay(2), QByteArray("0"));
    }
    expectNoTimerWarnings();
}

// 4.5 s gives the burst machine 4 whole seconds (20 slots) but the duty
// stays 2.25 / 4.5: 10 on, 10 off, on every second slot.
TEST_F(OutputCtlrTest, SolidStateBurstsUseWholeSecondsAndTheTruePeriodForTheDuty)
{
    outputCtlr& outputs = build({{ConfigConstants::periodKey, 4.5}}, ssr());
    gpioControl* relay1 = elementRelay(1);
    ASSERT_NE(relay1, nullptr);
    QString pattern;
    QObject::connect(relay1, &gpioControl::turnOn, [&] { pattern += QLatin1Char('1'); });
    QObject::connect(relay1, &gpioControl::turnOff, [&] { pattern += QLatin1Char('0'); });

    outputs.setOutputs({2.25, 0.0, 0.0});
    for (int tick = 0; tick < 25; ++tick)
        QMetaObject::invokeMethod(relay1, "cycleTimeout", Qt::DirectConnection);
    EXPECT_EQ(pattern, QStringLiteral("0101010101010101010"));
    EXPECT_EQ(relay(1), QByteArray("0"));
}

// The element relays' wear is what their value files were given: a relay
// left closed into the next period closed once, and a solid-state relay
// closes at every "on" slot that follows an "off" one.
TEST_F(OutputCtlrTest, ElementSwitchingCountsTheClosingsAndOnTimeWritten)
{
    outputCtlr& outputs = build({{ConfigConstants::periodKey, 1.0}, {ConfigConstants::zonesKey, 3}});
    outputs.takeElementSwitching();
    QElapsedTimer clock;
    clock.start();
    // Relay 1 closed for both periods, relay 2 pulsed twice, relay 3 open.
    for (int period = 0; period < 2; ++period) {
        fromFiringThread([&] { outputs.setOutputs({1.0, 0.5, 0.0}); });
        runLoop(1000);
    }
    fromFiringThread([&] { outputs.disableAll(); });
    // In full precision: the meter times the spell to the nanosecond, inside
    // this clock's span.
    const double closedAtMostMs = clock.nsecsElapsed() / 1e6;

    const auto mechanical = outputs.takeElementSwitching();
    EXPECT_EQ(mechanical[0].closings, 1);
    EXPECT_GE(mechanical[0].onSeconds * 1000, 2000 - earlyToleranceMs);
    EXPECT_LE(mechanical[0].onSeconds * 1000, closedAtMostMs);
    EXPECT_EQ(mechanical[1].closings, 2);
    EXPECT_GE(mechanical[1].onSeconds * 1000, 1000 - 2 * earlyToleranceMs);
    EXPECT_LE(mechanical[1].onSeconds * 1000, 1000 + 2 * lateToleranceMs);
    EXPECT_EQ(mechanical[2].closings, 0);
    EXPECT_EQ(mechanical[2].onSeconds, 0.0);
    EXPECT_EQ(outputs.takeElementSwitching()[0].closings, 0) << "counted once";

    build({{ConfigConstants::periodKey, 4.5}}, ssr()).takeElementSwitching();
    gpioControl* relay1 = elementRelay(1);
    ASSERT_NE(relay1, nullptr);
    controller->enableSafety();
    controller->setOutputs({2.25, 0.0, 0.0});  // every second slot on, the first off
    for (int tick = 0; tick < 25; ++tick)
        QMetaObject::invokeMethod(relay1, "cycleTimeout", Qt::DirectConnection);
    EXPECT_EQ(controller->takeElementSwitching()[0].closings, 9);
}

TEST_F(OutputCtlrTest, AuxiliariesSwitchOnlyWhenConfiguredAndEnabled)
{
    const struct {
        const char* name;
        int auxRelays;
        bool aux1Enabled, aux2Enabled;
        const char *relay4Before, *relay5Before;
        bool aux1, aux2;
        const char *relay4After, *relay5After;
    } cases[] = {
        {"two relays", 2, true, true, "0", "0", true, true, "1", "1"},
        {"one relay", 1, true, true, "0", "0", true, true, "1", "0"},
        {"aux 1 disabled stays closed", 2, false, true, "1", "1", false, false, "1", "0"},
        {"none configured", 0, true, true, "0", "0", true, true, "0", "0"},
        {"three configured", 3, true, true, "0", "0", true, true, "0", "0"},
        {"already in place: not rewritten", 2, true, true, "1\n", "0\n", true, false, "1\n", "0\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        outputCtlr& outputs = build({{ConfigConstants::aux1RelayEnableKey, c.aux1Enabled},
                                     {ConfigConstants::aux2RelayEnableKey, c.aux2Enabled}},
                                    {{ConfigConstants::numAuxRelaysKey, c.auxRelays}});
        writeFile(relayValue(4), c.relay4Before);
        writeFile(relayValue(5), c.relay5Before);
        outputs.setAuxiliaries(c.aux1, c.aux2);
        EXPECT_EQ(relay(4), QByteArray(c.relay4After));
        EXPECT_EQ(relay(5), QByteArray(c.relay5After));
    }
}

TEST_F(OutputCtlrTest, SafetyAlarmAndBuzzerOutputs)
{
    outputCtlr& outputs = build({});
    outputs.enableSafety();
    EXPECT_EQ(relay(6), QByteArray("1"));
    outputs.setLoudAlarmEnable(true);
    EXPECT_EQ(relay(5), QByteArray("1"));
    outputs.setLoudAlarmEnable(false);
    EXPECT_EQ(relay(5), QByteArray("0"));
    outputs.setAlertEnable(true);
    EXPECT_EQ(readFile(buzzerFolder + QStringLiteral("enable")), QByteArray("1"));
    outputs.setAlertEnable(false);
    EXPECT_EQ(readFile(buzzerFolder + QStringLiteral("enable")), QByteArray("0"));
}

TEST_F(OutputCtlrTest, PositionsAreReadBackFromTheValueFiles)
{
    outputCtlr& outputs = build({});
    writeFile(relayValue(1), "1\n");
    writeFile(relayValue(2), "0\n");
    QDir(rooted(relayFolder(3))).removeRecursively();  // unreadable: open
    writeFile(relayValue(4), "1");
    writeFile(relayValue(5), "0");
    writeFile(relayValue(6), "1");
    const QJsonObject expected{
        {ConfigConstants::relay1PositionKey, true}, {ConfigConstants::relay2PositionKey, false},
        {ConfigConstants::relay3PositionKey, false}, {ConfigConstants::relay4PositionKey, true},
        {ConfigConstants::relay5PositionKey, false}, {ConfigConstants::relay6PositionKey, true},
    };
    EXPECT_EQ(outputs.getData(), expected);
}

TEST_F(OutputCtlrTest, AllOffOpensEveryRelayEvenWhenOneFailsAndLeavesTheBuzzer)
{
    outputCtlr& outputs = build({{ConfigConstants::periodKey, 4.0}});
    outputs.setAlertEnable(true);
    outputs.setOutputs({2.0, 2.0, 2.0});
    outputs.setAuxiliaries(true, true);
    outputs.enableSafety();
    for (int n = 2; n <= 6; ++n)
        writeFile(relayValue(n), "1");
    QDir(rooted(relayFolder(1))).removeRecursively();
    QSignalSpy relay1Errors(elementRelay(1), &gpioControl::error);

    for (int call = 0; call < 2; ++call) {
        SCOPED_TRACE(call);
        fromFiringThread([&] { outputs.disableAll(); });
        EXPECT_EQ(relay1Errors.count(), call + 1);
        for (int n = 2; n <= 6; ++n)
            EXPECT_EQ(relay(n), QByteArray("0")) << "relay " << n;
        EXPECT_EQ(readFile(buzzerFolder + QStringLiteral("enable")), QByteArray("1"));
        runLoop(10);
    }
    expectNoTimerWarnings();
}

// An all-off from the firing thread in the middle of a burst: the relays
// open at once, no later slot or period closes them, and the next firing's
// full duty closes them again.
TEST_F(OutputCtlrTest, AllOffStopsBurstsFromTheFiringThread)
{
    outputCtlr& outputs = build({{ConfigConstants::periodKey, 1.0}, {ConfigConstants::zonesKey, 3}}, ssr());
    ASSERT_EQ(elements(), QByteArray("000"));
    fromFiringThread([&] { outputs.setOutputs({0.5, 0.5, 0.5}); });  // 5 slots, switching every slot
    runLoop(gpioControl::slotMs + gpioControl::slotMs / 2);
    ASSERT_EQ(elements(), QByteArray("000")) << "the first slot is off";
    runLoop(gpioControl::slotMs);
    ASSERT_EQ(elements(), QByteArray("111")) << "the second slot is on";

    fromFiringThread([&] { outputs.disableAll(); });
    EXPECT_EQ(elements(), QByteArray("000")) << "before the controller's loop runs";
    QElapsedTimer clock;
    clock.start();
    for (int n = 1; n <= 3; ++n)
        EXPECT_EQ(waitForRelay(n, "1", clock, 4 * gpioControl::slotMs), -1) << "relay " << n;

    fromFiringThread([&] { outputs.setOutputs({1.0, 1.0, 1.0}); });
    runLoop(20);
    EXPECT_EQ(elements(), QByteArray("000")) << "held off until the next firing closes the safety relay";

    fromFiringThread([&] {
        outputs.enableSafety();
        outputs.setOutputs({1.0, 1.0, 1.0});
    });
    runLoop(20);
    EXPECT_EQ(elements(), QByteArray("111"));
    expectNoTimerWarnings();
}

// The relay type is read at every period. A change to solid-state relays
// builds the burst machines, which open a relay the last mechanical period
// left closed; a change back stops them, so no slot of the last burst period
// closes a relay that the mechanical period keeps open.
TEST_F(OutputCtlrTest, RelayTypeChangeTakesEffectAtTheNextPeriod)
{
    outputCtlr& outputs = build({{ConfigConstants::periodKey, 1.0}});
    outputs.setOutputs({0.8, 0.0, 0.0});  // too short a gap: stays closed
    ASSERT_EQ(elements(), QByteArray("111"));

    config->configuration->setSsr(true);
    outputs.setOutputs({0.0, 0.0, 0.0});
    runLoop(20);
    EXPECT_EQ(elements(), QByteArray("000"));
    outputs.setOutputs({1.0, 1.0, 1.0});
    EXPECT_EQ(elements(), QByteArray("111"));

    outputs.setOutputs({0.5, 0.5, 0.5});  // slots switch on and off
    config->configuration->setSsr(false);
    outputs.setOutputs({0.0, 0.0, 0.0});
    QElapsedTimer clock;
    clock.start();
    EXPECT_EQ(elements(), QByteArray("000"));
    for (int n = 1; n <= 3; ++n)
        EXPECT_EQ(waitForRelay(n, "1", clock, 3 * gpioControl::slotMs), -1) << "relay " << n;

    clock.start();
    outputs.setOutputs({0.5, 0.0, 0.0});
    EXPECT_EQ(elements(), QByteArray("111"));
    expectOnTime(waitForRelay(1, "0", clock, 800), 500);
}

// With the controller on a thread of its own, as in the program, a pulse
// ends on time while the thread that built it (the engine host's) waits for
// a "sync" that returns only when the firing's side has timed the pulses.
TEST_F(OutputCtlrTest, PulseKeepsItsLengthWhileASyncBlocks)
{
    outputCtlr& outputs = build({{ConfigConstants::periodKey, 2.0}, {ConfigConstants::zonesKey, 1}});
    setElements("0");
    const QString gate = stallSync();
    QThread relayThread;
    outputCtlr* const onItsThread = controller.release();
    QObject::connect(&relayThread, &QThread::finished, onItsThread, &QObject::deleteLater);
    onItsThread->moveToThread(&relayThread);
    // Nothing is posted to the relay thread before it has posted here: the
    // one hand-over between the two that ThreadSanitizer can see.
    QObject here;
    bool relayLoopRuns = false;
    QObject::connect(&relayThread, &QThread::started, &here, [&relayLoopRuns] { relayLoopRuns = true; });
    relayThread.start();
    while (!relayLoopRuns)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);

    const QList<int> pulsesMs{410, 820};
    QList<qint64> measuredMs;
    std::atomic<bool> synced{false};
    std::thread firing([&] {
        for (const int pulseMs : pulsesMs) {
            QElapsedTimer clock;
            clock.start();
            outputs.setOutputs({pulseMs / 1000.0, 0.0, 0.0});
            qint64 opened = -1;
            while (opened < 0 && clock.elapsed() < 2000) {
                if (relay(1) == "0")
                    opened = clock.elapsed();
                QThread::usleep(200);
            }
            measuredMs << opened;
        }
        EXPECT_FALSE(synced) << "the sync was still waiting";
        QFile::remove(gate);
    });
    utilities::fsSync();
    synced = true;
    firing.join();

    ASSERT_EQ(measuredMs.size(), pulsesMs.size());
    for (int n = 0; n < pulsesMs.size(); ++n)
        expectOnTime(measuredMs.at(n), pulsesMs.at(n));
    relayThread.quit();
    relayThread.wait();
}
