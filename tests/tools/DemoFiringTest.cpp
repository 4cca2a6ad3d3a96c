// The run command's demo firing on the run command's default board (main
// board index 0: on-chip converters, one zone, the configuration as a new
// controller installs it), fired by the engine host against the board
// simulator program until it completes. The schedule is the run command's
// own, its ramp sped up and its hold cut so the firing takes seconds: what
// it must still do is come within the 3 °F latch band of the setpoint,
// which readings in whole quanta of the on-chip converter (about 19 °F)
// never did.

#include "BoardSimulatorProcess.h"
#include "Eventually.h"
#include "HostThread.h"
#include "ShippedConfiguration.h"
#include "SysrootFixture.h"

#include "host/backend.h"
#include "constants/ConfigConstants.h"
#include "storage/fileIO.h"

#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonObject>
#include <QTest>

#include <algorithm>
#include <cstdio>

namespace {

constexpr int hostStartMs = 10000;
// The firing takes about 30 s; the margin serves loaded machines.
constexpr int firingLimitMs = 90000;
constexpr int stopMs = 5000;
// A sound firing ticks every second; the watchdog's own test uses its
// board interval.
constexpr int watchdogMs = 10000;

// The demo's record: title, unit flag, then ramp (°F/h), setpoint (°F),
// hold (minutes) and four flags per step.
constexpr int titleLine = 0;
constexpr int rampLine = 2;
constexpr int setpointLine = 3;
constexpr int holdLine = 4;
// The editors' highest ramp short of "as fast as possible", and no hold.
const QString scaledRamp = QStringLiteral("4500");
const QString scaledHold = QStringLiteral("0");

// The simulator's small kiln, started 30 °F below the demo's setpoint, which
// the scaled ramp climbs in about 25 s.
constexpr double startBelowSetpointFahrenheit = 30.0;
constexpr int kilnSeed = 3;

QByteArray resource(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QStringList demoSchedule()
{
    QFile file(QStringLiteral(DEMO_SCHEDULE));
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return {};
    return QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

class DemoFiring : public SysrootFixture
{
protected:
    void TearDown() override
    {
        EXPECT_TRUE(hostThread.stop(stopMs));
        simulator.stop();
        SysrootFixture::TearDown();
    }

    // No --mb-config: the simulator's default board, as the run command
    // starts it.
    void startBoard(double startFahrenheit)
    {
        simulator.start(root->path(), BoardSimulatorProcess::smallKilnOptions(startFahrenheit, kilnSeed));
    }

    void startHost()
    {
        hostThread.start(watchdogMs, [this](backend* started) {
            host = started;
            QObject* here = hostThread.receiver();
            QObject::connect(host, &backend::kilnTempsUpdated, here,
                             [this](const QList<double>& temps) { lastTemps = temps; });
            QObject::connect(host, &backend::firingCompleted, here, [this] { ++completions; });
            QObject::connect(host, &backend::firingError, here,
                             [this](const QString& text, bool) { firingErrors << text; });
            QObject::connect(host, &backend::firingDataUpdate, here, [this](const QJsonObject& data) {
                firingSeconds = std::max(firingSeconds, data.value(ConfigConstants::elapsedTimeKey).toInt());
            });
        });
        ASSERT_TRUE(eventually([&] { return hostThread.initialized() && !lastTemps.isEmpty(); }, hostStartMs));
    }

    BoardSimulatorProcess simulator;
    HostThread hostThread;
    backend* host = nullptr;

    QList<double> lastTemps;
    int completions = 0;
    QStringList firingErrors;
    int firingSeconds = 0;
};

TEST_F(DemoFiring, CompletesOnTheDefaultBoard)
{
    QStringList schedule = demoSchedule();
    ASSERT_GT(schedule.size(), holdLine) << DEMO_SCHEDULE;
    const QString title = schedule[titleLine];
    const double setpoint = schedule[setpointLine].toDouble();
    schedule[rampLine] = scaledRamp;
    schedule[holdLine] = scaledHold;
    ASSERT_TRUE(fileIO().writeSchedule(schedule));
    writeFile(ShippedConfiguration::boardPath(), ShippedConfiguration::text());
    writeFile(QStringLiteral("/usr/html/jsChart.html"), resource(QStringLiteral(":/resources/updateFiles/jsChart.html")));
    ASSERT_NO_FATAL_FAILURE(startBoard(setpoint - startBelowSetpointFahrenheit));
    ASSERT_NO_FATAL_FAILURE(startHost());

    QElapsedTimer wall;
    wall.start();
    bool started = false;
    QMetaObject::invokeMethod(
        host, [&] { started = host->executeFiring(title, 0); }, Qt::BlockingQueuedConnection);
    ASSERT_TRUE(started);
    const QDeadlineTimer deadline(firingLimitMs);
    while (completions == 0 && firingErrors.isEmpty() && !deadline.hasExpired())
        QTest::qWait(100);

    EXPECT_TRUE(firingErrors.isEmpty()) << firingErrors.value(0).toStdString();
    ASSERT_EQ(completions, 1) << "the firing did not complete; last reading " << lastTemps.value(0) << " F";
    EXPECT_NEAR(lastTemps.value(0), setpoint, 10.0);
    std::printf("[ DEMO     ] %s to %.0f F completed in %.1f s wall time, %d s of firing time\n",
                qPrintable(title), setpoint, wall.elapsed() / 1000.0,
                firingSeconds);
}

}  // namespace
