// Cost of the firing engine's periodic work. Run by hand:
//   build/release/bench/firingEngineBench
// It works in a scratch system root with the default configuration, three
// zones and a schedule that ramps to 1000 °F and holds there.

#include "constants/ConfigConstants.h"
#include "data/configMgr.h"
#include "data/scheduleData.h"
#include "engine/errorMgr.h"
#include "engine/firingData.h"
#include "engine/logsManager.h"
#include "engine/pid.h"
#include "storage/PathUtils.h"
#include "storage/fileIO.h"

#include <benchmark/benchmark.h>

#include <QDir>
#include <QFile>

#include <memory>

namespace {

const QString scheduleTitle = QStringLiteral("Bench");

void installFiles()
{
    QDir().mkpath(PathUtils::configDirPath());
    QFile::remove(PathUtils::configFilePath());
    QFile::copy(QStringLiteral(":/resources/updateFiles/tovik.tovikconfig"), PathUtils::configFilePath());
    QFile::setPermissions(PathUtils::configFilePath(), QFile::ReadOwner | QFile::WriteOwner);
    QDir().mkpath(PathUtils::htmlLogsDirPath());
    QFile::remove(PathUtils::htmlLogsDirPath() + QStringLiteral("/jsChart.html"));
    QFile::copy(QStringLiteral(":/resources/updateFiles/jsChart.html"),
                PathUtils::htmlLogsDirPath() + QStringLiteral("/jsChart.html"));
    // Ramp 300 °F/h to 1000 °F, then hold until skipped.
    fileIO().writeSchedule({scheduleTitle, QStringLiteral("0"), QStringLiteral("300"), QStringLiteral("1000"),
                            ConfigConstants::unlimitedText, QStringLiteral("No"), QStringLiteral("No"),
                            QStringLiteral("No"), QStringLiteral("No")});
}

struct Firing {
    Firing()
    {
        installFiles();
        config = std::make_unique<configMgr>(nullptr);
        config->settings->setZones(3);
        schedule = std::make_unique<scheduleData>(scheduleTitle, nullptr);
        data = std::make_unique<firingData>(schedule.get(), config.get(), 0, QList<double>{70, 70, 70}, nullptr);
        control = std::make_unique<pid>(config.get(), data.get(), nullptr);
    }

    // The kiln follows the interim setpoint with a little noise, as a real
    // thermocouple does, so no safety check fires.
    QList<double> followingTemps()
    {
        const double t = data->getInterimSetpoint() + 0.5 * (++reading % 3 - 1);
        return {t, t - 1, t + 1};
    }

    int reading = 0;
    std::unique_ptr<configMgr> config;
    std::unique_ptr<scheduleData> schedule;
    std::unique_ptr<firingData> data;
    std::unique_ptr<pid> control;
};

// One control period of the default 4 s: four ticks of the firing data (the
// last one steps the interim setpoint and runs every safety check), the PID
// for three zones and the merge of its data into the firing data object.
void BM_ControlPeriod(benchmark::State& state)
{
    Firing firing;
    const int ticks = int(firing.config->settings->getPeriod());
    for (auto _ : state) {
        for (int tick = 0; tick < ticks; ++tick) {
            const QList<double> temps = firing.followingTemps();
            firing.data->updateKilnTemps(temps);
            firing.control->updateKilnTemps(temps);
            firing.data->incrementTotalElapsedSeconds();
            if (firing.data->update())
                state.SkipWithError("the firing ended");
        }
        for (int zone = 1; zone <= 3; ++zone)
            benchmark::DoNotOptimize(firing.control->updatePID(zone));
        firing.data->updateFiringDataObject(firing.control->getData());
    }
}
BENCHMARK(BM_ControlPeriod)->Unit(benchmark::kMicrosecond);

// One firing-log row (text log and chart page rewritten, each flushed),
// after a log of state.range(0) rows: the cost grows with the log, and a
// ten-hour firing writes 600 rows.
void BM_LogRow(benchmark::State& state)
{
    Firing firing;
    logsManager logs(nullptr);
    const QJsonObject row = firing.data->getFiringData();
    logs.initializeFiringLog(row);
    for (int i = 0; i < state.range(0); ++i)
        logs.updateFiringLog(row);
    for (auto _ : state)
        logs.updateFiringLog(row);
}
BENCHMARK(BM_LogRow)->Arg(0)->Arg(600)->Iterations(50)->Unit(benchmark::kMillisecond);

}  // namespace
