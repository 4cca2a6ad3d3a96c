// Writes the logs of two firings on a data root that is full, as a kiln's
// SD card can be, and prints what the user is told. The full-disk test runs
// it in a private mount namespace on a 1 MB tmpfs holding the chart
// template and an error log; it fills the rest itself. Each output line is
// an event: "filled", "alert<TAB>text", "firingReport<TAB>text",
// "idleReport<TAB>text", "firingEnded", then "done".

#include "constants/ConfigConstants.h"
#include "engine/logsManager.h"
#include "storage/PathUtils.h"
#include "storage/diskMgr.h"

#include <QCoreApplication>
#include <QFile>
#include <QJsonObject>

#include <cstdio>

namespace {

constexpr int chunkBytes = 4096;
constexpr int rowsPerFiring = 3;
constexpr int abortSeconds = 180;

void print(const QString& event, const QString& text = QString())
{
    const QString line = text.isEmpty() ? event : event + QLatin1Char('\t') + text;
    std::printf("%s\n", line.toUtf8().constData());
    std::fflush(stdout);
}

// Writes until the file system refuses more.
bool fillDisk()
{
    QFile filler(PathUtils::homeDirPath() + QStringLiteral("filler"));
    if (!filler.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return false;
    const QByteArray chunk(chunkBytes, 'x');
    while (filler.write(chunk) == chunk.size()) {
    }
    return true;
}

QJsonObject firingRow(int elapsedSeconds)
{
    return {{ConfigConstants::scheduleTitleKey, QStringLiteral("Glaze")},
            {ConfigConstants::elapsedTimeKey, elapsedSeconds},
            {ConfigConstants::zone1TempKey, 1000.5},
            {ConfigConstants::cumCostKey, 0.25},
            {ConfigConstants::currentFiringLogTitleKey, QString()}};
}

void runFiring(logsManager& logs)
{
    logs.initializeFiringLog(firingRow(0));
    for (int row = 1; row <= rowsPerFiring; ++row)
        logs.updateFiringLog(firingRow(60 * row));
    logs.updateErrorLog(QStringLiteral("Kiln Maximum Temperature has been exceeded! Firing is aborted..."
                                       "This error occurred %1 into firing Glaze"),
                        abortSeconds);
    logs.finalizeFiringLog(firingRow(abortSeconds));
    print(QStringLiteral("firingEnded"));
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (!fillDisk())
        return 1;
    print(QStringLiteral("filled"));

    diskMgr disk;
    QObject::connect(&disk, &diskMgr::diskSpaceAlert,
                     [](const QString&, const QString& text) { print(QStringLiteral("alert"), text); });
    disk.checkAvailableSpace();

    logsManager logs;
    QObject::connect(&logs, &logsManager::firingLogWriteFailed,
                     [](const QString& text) { print(QStringLiteral("firingReport"), text); });
    QObject::connect(&logs, &logsManager::errorLogWriteFailed,
                     [](const QString&, const QString& text) { print(QStringLiteral("idleReport"), text); });
    runFiring(logs);
    runFiring(logs);
    print(QStringLiteral("done"));
    return 0;
}
