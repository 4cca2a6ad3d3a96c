// Cost of one firing-log row on the "Logs Thread" once the firing has run for
// a while: 600 rows is a ten-hour firing, 3000 rows a fifty-hour one. Run by
// hand:
//   build/bench/bench/firingLogBench
// It works in a scratch system root with the installed chart template and
// the firing data object of a three-zone firing. Under a system root the
// machine-wide flush after each write is left out (see utilities::fsSync);
// it costs the same at any log length.

#include "constants/ConfigConstants.h"
#include "data/configMgr.h"
#include "data/scheduleData.h"
#include "engine/firingData.h"
#include "engine/firingLogManager.h"
#include "storage/PathUtils.h"
#include "storage/fileIO.h"

#include <benchmark/benchmark.h>

#include <QDir>
#include <QFile>

#include <memory>

namespace {

const QString scheduleTitle = QStringLiteral("Bench");
constexpr int secondsPerRow = 60;

// A fresh board each time: a log left by the previous run could share the
// next one's title, which has a resolution of one second.
void installFiles()
{
    QDir(PathUtils::firingLogsDirPath()).removeRecursively();
    QDir(PathUtils::htmlLogsDirPath()).removeRecursively();
    QDir().mkpath(PathUtils::configDirPath());
    QFile::remove(PathUtils::configFilePath());
    QFile::copy(QStringLiteral(":/resources/updateFiles/tovik.tovikconfig"), PathUtils::configFilePath());
    QFile::setPermissions(PathUtils::configFilePath(), QFile::ReadOwner | QFile::WriteOwner);
    QDir().mkpath(PathUtils::htmlLogsDirPath());
    QFile::copy(QStringLiteral(":/resources/updateFiles/jsChart.html"),
                PathUtils::htmlLogsDirPath() + QStringLiteral("/jsChart.html"));
    fileIO().writeSchedule({scheduleTitle, QStringLiteral("0"), QStringLiteral("300"), QStringLiteral("1000"),
                            ConfigConstants::unlimitedText, QStringLiteral("No"), QStringLiteral("No"),
                            QStringLiteral("No"), QStringLiteral("No")});
}

// The firing data object of a running three-zone firing, minute by minute.
class FiringRows
{
public:
    FiringRows()
    {
        installFiles();
        config = std::make_unique<configMgr>(nullptr);
        config->settings->setZones(3);
        schedule = std::make_unique<scheduleData>(scheduleTitle, nullptr);
        data = std::make_unique<firingData>(schedule.get(), config.get(), 0, QList<double>{70, 70, 70}, nullptr);
        start = data->getFiringData();
    }

    QJsonObject first() const { return start; }

    // The row as the log manager hands it over: with the log's title.
    QJsonObject next(const QString& logTitle)
    {
        ++row;
        QJsonObject object = start;
        object.insert(ConfigConstants::elapsedTimeKey, row * secondsPerRow);
        object.insert(ConfigConstants::zone1TempKey, 70 + 0.3 * row);
        object.insert(ConfigConstants::currentFiringLogTitleKey, logTitle);
        return object;
    }

private:
    int row = 0;
    QJsonObject start;
    std::unique_ptr<configMgr> config;
    std::unique_ptr<scheduleData> schedule;
    std::unique_ptr<firingData> data;
};

// One row through the firing log manager (chart page and text log) after
// state.range(0) rows.
void BM_LogRow(benchmark::State& state)
{
    FiringRows rows;
    firingLogManager log;
    log.initializeFiringLog(rows.first());
    for (int i = 0; i < state.range(0); ++i)
        log.updateFiringLog(rows.next(log.getCurrentFiringLogTitle()));
    for (auto _ : state) {
        state.PauseTiming();
        const QJsonObject row = rows.next(log.getCurrentFiringLogTitle());
        state.ResumeTiming();
        log.updateFiringLog(row);
    }
}
BENCHMARK(BM_LogRow)->Arg(600)->Arg(3000)->Iterations(30)->Unit(benchmark::kMillisecond);

// The chart page's part of a row: the same row with a file where the text
// logs' folder would be, so that the text log's write fails at once.
void BM_PageRow(benchmark::State& state)
{
    FiringRows rows;
    firingLogManager log;
    log.initializeFiringLog(rows.first());
    for (int i = 0; i < state.range(0); ++i)
        log.updateFiringLog(rows.next(log.getCurrentFiringLogTitle()));
    QDir(PathUtils::firingLogsDirPath()).removeRecursively();
    QFile blocker(PathUtils::firingLogsDirPath());
    blocker.open(QIODevice::WriteOnly);
    blocker.close();
    for (auto _ : state) {
        state.PauseTiming();
        const QJsonObject row = rows.next(log.getCurrentFiringLogTitle());
        state.ResumeTiming();
        log.updateFiringLog(row);
    }
    blocker.remove();
}
BENCHMARK(BM_PageRow)->Arg(600)->Arg(3000)->Iterations(30)->Unit(benchmark::kMillisecond);

// The text log's part of a row: the file layer's append of one value row to
// a log of state.range(0) rows.
void BM_TextLogRow(benchmark::State& state)
{
    FiringRows rows;
    const QString title = firingLogManager::formatLogTitle(scheduleTitle);
    QStringList lines{scheduleTitle, rows.first().keys().join(QLatin1Char(','))};
    for (int i = 0; i < state.range(0); ++i)
        lines << firingLogManager::getObjectValues(rows.next(title)).join(QLatin1Char(','));
    fileIO().writeFile(QStringLiteral("firingLogs/") + title + QStringLiteral(".txt"), lines);
    for (auto _ : state) {
        state.PauseTiming();
        const QString row = firingLogManager::getObjectValues(rows.next(title)).join(QLatin1Char(','));
        state.ResumeTiming();
        fileIO().writeFiringLog(title, {row});
    }
}
BENCHMARK(BM_TextLogRow)->Arg(600)->Arg(3000)->Iterations(30)->Unit(benchmark::kMillisecond);

}  // namespace
