// Cost of one input reading (all three zones, ambient and, on the latest
// boards, the feedback inputs) on the backend thread, for each converter
// family, against a scratch system root on the local disk. Run by hand:
//   build/bench/inputReadingBench

#include "data/configMgr.h"
#include "hardware/inputCtlr.h"
#include "storage/PathUtils.h"

#include <benchmark/benchmark.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

// Main-board revision texts: the on-chip converter boards end before J.
const QString onChipBoard = QStringLiteral("4720917-1 Rev H");
const QString ad7799Board = QStringLiteral("4720917-1 Rev M");

// A TC1 code below 100 keeps the fired cold-junction blend running.
constexpr int blendingTc1Code = 64;
constexpr int ambientCode = 1024;
constexpr int ad7799ZeroCode = 8388608;

void writeBoardFile(const QString& boardPath, const QByteArray& content)
{
    const QString path = QDir::cleanPath(qEnvironmentVariable("CONTROLLER_SYSROOT") + boardPath);
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    file.open(QIODevice::WriteOnly | QIODevice::Truncate);
    file.write(content);
}

void writeConfiguration(const QString& mainBoard)
{
    const QJsonObject configuration{{QStringLiteral("mbConfig"), mainBoard}};
    const QJsonObject settings{{QStringLiteral("zones"), 3}};
    const QJsonObject file{{QStringLiteral("company"), QJsonObject{}},
                           {QStringLiteral("configuration"), configuration},
                           {QStringLiteral("settings"), settings},
                           {QStringLiteral("diagnostics"), QJsonObject{}}};
    QDir().mkpath(PathUtils::configDirPath());
    QFile out(PathUtils::configFilePath());
    out.open(QIODevice::WriteOnly | QIODevice::Truncate);
    out.write(QJsonDocument(file).toJson());
}

void createBoardFiles()
{
    writeBoardFile(QStringLiteral("/sys/class/gpio/export"), "");
    for (const char* port : {"C23", "C24", "C25", "C0", "C2", "C4", "C6", "C8", "C16"}) {
        writeBoardFile(QStringLiteral("/sys/class/gpio/pio%1/value").arg(QLatin1String(port)), "0\n");
        writeBoardFile(QStringLiteral("/sys/class/gpio/pio%1/direction").arg(QLatin1String(port)), "in");
    }
    const QString onChipRaw = QStringLiteral("/sys/bus/iio/devices/iio:device%1/in_voltage%2_raw");
    for (int channel : {9, 10, 11})
        writeBoardFile(onChipRaw.arg(0).arg(channel), QByteArray::number(blendingTc1Code) + '\n');
    writeBoardFile(onChipRaw.arg(0).arg(8), QByteArray::number(ambientCode) + '\n');
    writeBoardFile(onChipRaw.arg(1).arg(8), QByteArray::number(ambientCode) + '\n');
    for (int channel : {0, 1, 2}) {
        writeBoardFile(QStringLiteral("/sys/bus/iio/devices/iio:device0/in_voltage%1-voltage%1_raw").arg(channel),
                       QByteArray::number(ad7799ZeroCode) + '\n');
    }
    writeBoardFile(QStringLiteral("/sys/bus/iio/devices/iio:device0/in_voltage-voltage_scale"), "0.000393390");
    writeBoardFile(QStringLiteral("/sys/bus/iio/devices/iio:device0/sampling_frequency"), "19");
}

void runReadings(benchmark::State& state, const QString& mainBoard, bool fired)
{
    createBoardFiles();
    writeConfiguration(mainBoard);
    configMgr config;
    inputCtlr controller(&config);
    QList<double> temps;
    QObject::connect(&controller, &inputCtlr::kilnTempsUpdated, [&temps](const QList<double>& t) { temps = t; });
    controller.readInputs();  // applies the types and takes the idle latch
    if (temps.contains(ConfigConstants::failedReading)) {
        state.SkipWithError("a zone failed: the board files do not match the converters");
        return;
    }
    controller.setFiredStatus(fired);
    for (auto _ : state)
        controller.readInputs();
}

// Idle: 100 samples for each of the three zones and for the ambient.
void BM_OnChipReading(benchmark::State& state)
{
    runReadings(state, onChipBoard, false);
}
BENCHMARK(BM_OnChipReading)->Unit(benchmark::kMillisecond);

// Fired with the blend running: each zone's cold-junction term costs
// another 100 samples of TC1.
void BM_OnChipReadingBlending(benchmark::State& state)
{
    runReadings(state, onChipBoard, true);
}
BENCHMARK(BM_OnChipReadingBlending)->Unit(benchmark::kMillisecond);

// One code per zone, 100 ambient samples and six feedback inputs.
void BM_Ad7799Reading(benchmark::State& state)
{
    runReadings(state, ad7799Board, false);
}
BENCHMARK(BM_Ad7799Reading)->Unit(benchmark::kMillisecond);

}  // namespace
