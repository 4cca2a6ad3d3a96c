/*
 * Tests gpioControl, which drives a sysfs gpio pin and runs a relay burst pattern, against files
 * under SysrootFixture's temporary root. Pin numbers map to pio port folders; export appends to
 * the export file, and direction and value calls use the port's files. setDuty plans a burst over
 * gpioControl::slotMs slots, each slot being a cycleTimeout call that emits turnOn or turnOff;
 * once initStates has started the pin's state machine, those signals write the value file only on
 * a change. MessageCapture records Qt messages so the threaded test can check that no warning was
 * raised.
 */
#include "MessageCapture.h"
#include "SysrootFixture.h"

#include "hardware/gpioControl.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QSignalSpy>
#include <QThread>

#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace {

const QString exportPath = QStringLiteral("/sys/class/gpio/export");
const QString b19Value = QStringLiteral("/sys/class/gpio/pioB19/value");
const QString b19Direction = QStringLiteral("/sys/class/gpio/pioB19/direction");
const QString contactLine = QStringLiteral(":\n\nPlease contact Kelvra Industries.");

class GpioControlTest : public SysrootFixture
{
protected:
    void SetUp() override
    {
        SysrootFixture::SetUp();
        writeFile(exportPath, "");
        writeFile(b19Direction, "in");
        writeFile(b19Value, "0");
        // Created after the fixture's SetUp and released before SysrootFixture::TearDown, so it
        // covers exactly the test body.
        messages = std::make_unique<MessageCapture>();
    }

    void TearDown() override
    {
        messages.reset();
        SysrootFixture::TearDown();
    }

    // The burst machine running on pin 51, value file at "0".
    void startMachine(gpioControl& pin)
    {
        // Writing "x" first means the "0" checked below can only come from the machine entering
        // off.
        writeFile(b19Value, "x");
        pin.initStates();
        // Events are processed so the machine's start has run before the value file is checked.
        QCoreApplication::processEvents();
        ASSERT_EQ(readFile(b19Value), QByteArray("0")) << "the machine starts in off";
    }

    std::unique_ptr<MessageCapture> messages;
};

// "1" for each turnOn(), "0" for each turnOff(), in order.
void recordSwitching(gpioControl& pin, QString& record)
{
    QObject::connect(&pin, &gpioControl::turnOn, [&record] { record += QLatin1Char('1'); });
    QObject::connect(&pin, &gpioControl::turnOff, [&record] { record += QLatin1Char('0'); });
}

void tick(gpioControl& pin)
{
    // Invokes cycleTimeout by name in the calling thread, so one slot passes without waiting on
    // the timer.
    QMetaObject::invokeMethod(&pin, "cycleTimeout", Qt::DirectConnection);
}

}  // namespace

TEST_F(GpioControlTest, PinNumbersMapToTheirPortFiles)
{
    const struct {
        int pin;
        const char* port;
    } cases[] = {{51, "B19"}, {64, "C0"}, {80, "C16"}, {87, "C23"}, {20, "A20"}, {130, "E2"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pin);
        EXPECT_EQ(gpioControl::portName(c.pin), QLatin1String(c.port));
        const QString folder = QStringLiteral("/sys/class/gpio/pio%1/").arg(QLatin1String(c.port));
        writeFile(folder + QStringLiteral("value"), "0");
        writeFile(folder + QStringLiteral("direction"), "in");

        gpioControl pin(QString::number(c.pin));
        pin.setDirection(QStringLiteral("out"));
        pin.enableOutput(true);
        EXPECT_EQ(readFile(folder + QStringLiteral("direction")), QByteArray("out"));
        EXPECT_EQ(readFile(folder + QStringLiteral("value")), QByteArray("1"));
        EXPECT_TRUE(pin.getEnable());
        pin.enableOutput(false);
        EXPECT_EQ(readFile(folder + QStringLiteral("value")), QByteArray("0"));
    }
}

TEST_F(GpioControlTest, ExportAppendsThePinNumberWithoutALineEnd)
{
    // The number text is appended as given with no separator, so "087" adds "87" and the two
    // exports join as "5187".
    gpioControl(QStringLiteral("51")).gpioExport();
    gpioControl(QStringLiteral("087")).gpioExport();
    EXPECT_EQ(readFile(exportPath), QByteArray("5187"));
}

TEST_F(GpioControlTest, ValueReadsBackItsFirstLine)
{
    gpioControl pin(QStringLiteral("51"));
    writeFile(b19Value, "1\n");
    EXPECT_EQ(pin.getValue(), QStringLiteral("1"));
    EXPECT_TRUE(pin.getEnable());
    writeFile(b19Value, "0\n");
    EXPECT_FALSE(pin.getEnable());
}

TEST_F(GpioControlTest, FailedAccessesAreReportedWithTheirFile)
{
    const QString lead = QStringLiteral("Cannot open gpio direction file ");
    const struct {
        const char* name;
        std::function<void(const QString& root)> breakBoard;
        std::function<void(gpioControl&)> access;
        QString text;
    } cases[] = {
        {"export file missing", [](const QString& root) { QDir(root + QStringLiteral("/sys/class/gpio")).removeRecursively(); },
         [](gpioControl& p) { p.gpioExport(); },
         QStringLiteral("The request PIO doesn't exist /sys/class/gpio/export")},
        {"export refused", [](const QString& root) {
             // Linking the export file to /dev/full lets it open but makes every write fail, which
             // tells a refused export apart from a missing file.
             QFile::remove(root + exportPath);
             QFile::link(QStringLiteral("/dev/full"), root + exportPath);
         },
         [](gpioControl& p) { p.gpioExport(); },
         QStringLiteral("Cannot export requested PIO /sys/class/gpio/export")},
        {"direction", [](const QString&) {}, [](gpioControl& p) { p.setDirection(QStringLiteral("out")); },
         lead + QStringLiteral("/sys/class/gpio/pioB20/direction")},
        {"value write", [](const QString&) {}, [](gpioControl& p) { p.setValue(QStringLiteral("1")); },
         lead + QStringLiteral("/sys/class/gpio/pioB20/value")},
        {"value read", [](const QString&) {}, [](gpioControl& p) {
             EXPECT_EQ(p.getValue(), QStringLiteral("error"));
             EXPECT_FALSE(p.getEnable());
         },
         lead + QStringLiteral("/sys/class/gpio/pioB20/value")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        writeFile(exportPath, "");
        c.breakBoard(root->path());
        gpioControl pin(QStringLiteral("52"));  // pioB20 does not exist
        QSignalSpy errors(&pin, &gpioControl::error);
        c.access(pin);
        // At least one report is required because a case may read more than once; only the first
        // report's title and text are compared.
        ASSERT_GE(errors.count(), 1);
        EXPECT_EQ(errors.first().at(0).toString(), QStringLiteral("File Read Error"));
        EXPECT_EQ(errors.first().at(1).toString(), c.text + contactLine);
    }
}

TEST_F(GpioControlTest, BurstSlotsFollowTheDutyOfThePeriod)
{
    const struct {
        double duty;
        int periodSeconds;
        const char* atOnce;  // from setDuty itself
        const char* ticks;   // one per 200 ms slot until the timer stops
    } cases[] = {
        {0.25, 4, "", "0001000100010001000"},
        {0.75, 4, "", "1110111011101110111"},
        {0.5, 4, "", "0101010101010101010"},
        {0.0, 4, "0", "0000000000000000000"},
        {1.0, 4, "1", "1111111111111111111"},
        {0.5, 0, "01", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.duty);
        SCOPED_TRACE(c.periodSeconds);
        gpioControl pin(QStringLiteral("51"));
        QString record;
        recordSwitching(pin, record);
        pin.setDuty(c.duty, c.periodSeconds);
        EXPECT_EQ(record, QLatin1String(c.atOnce));
        record.clear();
        // A few more than the period holds: the extra ticks must not switch.
        for (int slot = 0; slot < c.periodSeconds * 5 + 3; ++slot)
            tick(pin);
        EXPECT_EQ(record, QLatin1String(c.ticks));
    }
}

TEST_F(GpioControlTest, MachineWritesOnlyChanges)
{
    gpioControl pin(QStringLiteral("51"));
    startMachine(pin);
    pin.setDuty(1.0, 4);
    EXPECT_EQ(readFile(b19Value), QByteArray("1"));
    // A marker in the value file shows whether the repeated turnOn writes again.
    writeFile(b19Value, "marker");
    tick(pin);  // turnOn() while on
    EXPECT_EQ(readFile(b19Value), QByteArray("marker"));
    // Dropping to zero duty is a change to off, so it is written at once.
    pin.setDuty(0.0, 4);
    EXPECT_EQ(readFile(b19Value), QByteArray("0"));
}

// disable() after the burst timer has stopped must still put the machine to
// off, or the next full-duty period finds it "on" and never closes the relay.
TEST_F(GpioControlTest, FullDutyClosesAgainAfterDisable)
{
    const struct {
        const char* name;
        bool fromOtherThread;
    } cases[] = {{"own thread", false}, {"firing thread", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        gpioControl pin(QStringLiteral("51"));
        startMachine(pin);
        // A zero period at full duty turns the relay on with no slots to run.
        pin.setDuty(1.0, 0);
        tick(pin);  // 0 slots: the first tick stops the timer, the relay stays on
        ASSERT_EQ(readFile(b19Value), QByteArray("1"));

        // In the second case disable runs on a separate std::thread, as the firing thread would
        // call it, and must still write 0 before returning.
        if (c.fromOtherThread)
            std::thread([&pin] { pin.disable(); }).join();
        else
            pin.disable();
        EXPECT_EQ(readFile(b19Value), QByteArray("0")) << "written before the pin's loop runs";
        QCoreApplication::processEvents();

        pin.setDuty(1.0, 4);
        EXPECT_EQ(readFile(b19Value), QByteArray("1"));
    }
}

TEST_F(GpioControlTest, DisableEndsARunningBurst)
{
    gpioControl pin(QStringLiteral("51"));
    startMachine(pin);
    QString record;
    recordSwitching(pin, record);
    pin.setDuty(0.5, 1);
    pin.disable();
    EXPECT_EQ(readFile(b19Value), QByteArray("0"));
    record.clear();
    QElapsedTimer waited;
    waited.start();
    // Waiting three slots while processing events gives any timer left running from setDuty the
    // chance to fire and switch.
    while (waited.elapsed() < 3 * gpioControl::slotMs)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    EXPECT_EQ(record, QString()) << "no slot may switch after disable";
}

// The firing thread plans the period; the slots tick in the pin's thread.
TEST_F(GpioControlTest, BurstsPlannedFromAnotherThreadTickInThePinsThread)
{
    QThread pinThread;
    // Heap-allocated and removed through deleteLater when the thread finishes, so the object is
    // destroyed in the thread it lives in.
    auto* pin = new gpioControl(QStringLiteral("51"));
    pin->moveToThread(&pinThread);
    QObject::connect(&pinThread, &QThread::finished, pin, &QObject::deleteLater);
    // Waiting on the thread's start through std::promise lets ThreadSanitizer
    // see that its event dispatcher exists before we post to it.
    std::promise<void> started;
    QObject::connect(&pinThread, &QThread::started, [&started] { started.set_value(); });
    pinThread.start();
    started.get_future().wait();

    std::mutex recordMutex;
    std::vector<std::pair<char, qint64>> switches;
    QElapsedTimer clock;
    // The lambdas connect without a context object, so they run in the pin's thread as each signal
    // is emitted; the mutex guards switches against the main thread's reads.
    auto record = [&](char state) {
        std::lock_guard<std::mutex> lock(recordMutex);
        switches.emplace_back(state, clock.elapsed());
    };
    QObject::connect(pin, &gpioControl::turnOn, [&] { record('1'); });
    QObject::connect(pin, &gpioControl::turnOff, [&] { record('0'); });

    pin->initStates();
    // Gives the pin's thread time to start the machine before the value file is checked.
    QThread::msleep(50);
    ASSERT_EQ(readFile(b19Value), QByteArray("0"));
    clock.start();
    pin->setDuty(0.5, 1);  // 5 slots: 2 on, interval 2
    auto switchCount = [&] {
        std::lock_guard<std::mutex> lock(recordMutex);
        return switches.size();
    };
    constexpr qint64 limitMs = 3000;
    // Polls until four switches arrive or 3 s pass, so a burst that never switches fails rather
    // than hanging.
    while (switchCount() < 4 && clock.elapsed() < limitMs)
        QThread::msleep(10);
    QThread::msleep(2 * gpioControl::slotMs);  // the fifth slot ends the period without switching
    EXPECT_EQ(readFile(b19Value), QByteArray("1")) << "the last slot's state stays";

    // Stopping the thread first means no further slot can append to switches while the checks run.
    pinThread.quit();
    pinThread.wait();

    std::lock_guard<std::mutex> lock(recordMutex);
    ASSERT_EQ(switches.size(), 4u);
    const char expected[] = "0101";
    // A slot cannot end early; a loaded test machine may make it late.
    constexpr qint64 earlyToleranceMs = 5;
    constexpr qint64 lateToleranceMs = 150;
    for (size_t slot = 0; slot < switches.size(); ++slot) {
        SCOPED_TRACE(slot);
        EXPECT_EQ(switches[slot].first, expected[slot]);
        // Switch n comes at the end of slot n, so the second switch is due at 2 × slotMs after the
        // clock started just before setDuty.
        const qint64 due = qint64(slot + 1) * gpioControl::slotMs;
        EXPECT_GE(switches[slot].second, due - earlyToleranceMs);
        EXPECT_LE(switches[slot].second, due + lateToleranceMs);
    }
    // Qt complains when a timer is touched from a foreign thread.
    const QStringList warnings = messages->lines(QtWarningMsg);
    EXPECT_TRUE(warnings.isEmpty()) << warnings.join(QLatin1Char('\n')).toStdString();
}
