// libFuzzer target for the remote command service's request parsing, on a
// scratch system root. The first byte picks one of the thirteen operations;
// the rest is the request: for an operation of text fields the uid and the
// title separated by the first line feed, for the others the JSON body. The
// controller has no stored UID, so requests for "0" pass the UID check.
//
// Every reply must be a JSON object with one of the five statuses, and no
// operation may create, change or remove anything beside the scratch root,
// nor anything in it outside the data root: the root lies in a folder of
// its own next to a sentinel folder, and both are checked after each input.

#include "data/configMgr.h"
#include "engine/logsManager.h"
#include "network/KilnService.h"
#include "network/dataMgr.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdio>
#include <cstdint>
#include <cstdlib>
#include <memory>

namespace {

using namespace NetworkConstants;

constexpr int operationCount = 13;
// Schedules created by inputs are cleared beyond this many, so the folder
// listing each input reads stays small.
constexpr int scheduleLimit = 32;

struct World
{
    std::unique_ptr<QCoreApplication> app;
    std::unique_ptr<QTemporaryDir> workspace;
    QString root;
    QString sentinel;
    std::unique_ptr<configMgr> config;
    std::unique_ptr<logsManager> logs;
    std::unique_ptr<dataMgr> data;
    std::unique_ptr<KilnService> service;
};

World* world = nullptr;

void writeFile(const QString& path, const QByteArray& content)
{
    QDir().mkpath(path.section(QLatin1Char('/'), 0, -2));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        __builtin_trap();
    file.write(content);
}

QByteArray readFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The files a command may find: a schedule, two firing logs, the error log.
void plantData()
{
    const QString usr = world->root + QStringLiteral("/usr/");
    if (!QFile::exists(usr + QStringLiteral("schedules/Bisque.txt")))
        writeFile(usr + QStringLiteral("schedules/Bisque.txt"),
                  "Bisque\n0\n300\n1000\n10\nNo\nNo\nNo\nNo\n9999\n1500\n0\nYes\nNo\nNo\nNo\n");
    if (!QFile::exists(usr + QStringLiteral("firingLogs/20261201_090000_Glaze.txt"))) {
        writeFile(usr + QStringLiteral("firingLogs/20261201_090000_Glaze.txt"), "0,70,70\n");
        writeFile(usr + QStringLiteral("html/20261201_090000_Glaze.html"), "<html>\n<p>Glaze</p>\n</html>\n");
    }
    if (!QFile::exists(usr + QStringLiteral("errorLog/errorLog.txt")))
        writeFile(usr + QStringLiteral("errorLog/errorLog.txt"), "[2026-December-01 10:00] Thermocouple 1 open\n");
    QDir schedules(usr + QStringLiteral("schedules"));
    const QStringList names = schedules.entryList(QDir::Files);
    if (names.size() > scheduleLimit) {
        for (const QString& name : names) {
            if (name != QLatin1String("Bisque.txt"))
                schedules.remove(name);
        }
    }
}

// The workspace holds the root and the sentinel folder only; the root
// holds the data root and the stand-ins' folders only; the sentinel is as
// it was planted.
void checkNothingEscaped()
{
    const QStringList top = QDir(world->workspace->path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
    if (top != QStringList{QStringLiteral("outside"), QStringLiteral("root")})
        __builtin_trap();
    const QStringList inRoot = QDir(world->root).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
    for (const QString& entry : inRoot) {
        if (entry != QLatin1String("usr") && entry != QLatin1String("var"))
            __builtin_trap();
    }
    const QStringList outside = QDir(world->sentinel).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
    if (outside != QStringList{QStringLiteral("keep")}
        || readFile(world->sentinel + QStringLiteral("/keep")) != "keep\n")
        __builtin_trap();
}

void checkReply(const QByteArray& reply, TStatusCode status)
{
    switch (status) {
    case statusOk:
    case statusBadRequest:
    case statusNotFound:
    case statusExpectationFailed:
    case statusBadGateway:
        break;
    default:
        __builtin_trap();
    }
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(reply, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        __builtin_trap();
}

void run(int operation, const QByteArray& request, QByteArray& reply, TStatusCode& status)
{
    KilnService& service = *world->service;
    const QString text = QString::fromUtf8(request);
    const QString uid = text.section(QLatin1Char('\n'), 0, 0);
    const QString title = text.section(QLatin1Char('\n'), 1);
    std::shared_ptr<const std::string> archive;
    switch (operation) {
    case 0: service.getFiringLogs(uid, title, reply, status); break;
    case 1: service.deleteFiringLogs(uid, title, reply, status); break;
    case 2: service.deleteErrorLogs(uid, reply, status); break;
    case 3: service.deleteSchedule(uid, title, reply, status); break;
    case 4: service.getOffloadLogsZipBinaryData(uid, archive, reply, status); break;
    case 5: service.createNewSchedule(request, reply, status); break;
    case 6: service.deleteDiagnosticValues(request, reply, status); break;
    case 7: service.putKilnSettings(request, reply, status); break;
    case 8: service.putKilnConfigurations(request, reply, status); break;
    case 9: service.skipScheduleStep(request, reply, status); break;
    case 10: service.abortScheduleFiring(request, reply, status); break;
    case 11: service.startScheduleFiring(request, reply, status); break;
    default: service.updateScheduleFiring(request, reply, status); break;
    }
    if (status == statusOk && operation == 4 && !archive)
        __builtin_trap();
}

// The engine's progress lines would drown libFuzzer's own; warnings stay.
void dropDebugLines(QtMsgType type, const QMessageLogContext&, const QString& message)
{
    if (type != QtDebugMsg)
        fprintf(stderr, "%s\n", qPrintable(message));
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    qInstallMessageHandler(dropDebugLines);
    world = new World;
    world->app = std::make_unique<QCoreApplication>(*argc, *argv);
    world->workspace = std::make_unique<QTemporaryDir>(QDir::tempPath() + QStringLiteral("/kilnServiceFuzz-XXXXXX"));
    world->root = world->workspace->path() + QStringLiteral("/root");
    world->sentinel = world->workspace->path() + QStringLiteral("/outside");
    writeFile(world->sentinel + QStringLiteral("/keep"), "keep\n");
    qputenv("CONTROLLER_SYSROOT", world->root.toLocal8Bit());
    QByteArray configuration = readFile(QStringLiteral(SHIPPED_CONFIGURATION));
    if (configuration.isEmpty())
        __builtin_trap();
    writeFile(world->root + QStringLiteral("/usr/configs/tovik.tovikconfig"), configuration);
    plantData();
    world->config = std::make_unique<configMgr>();
    world->config->initConnections();
    world->logs = std::make_unique<logsManager>();
    world->data = std::make_unique<dataMgr>();
    world->data->setLogs(world->logs.get());
    world->service = std::make_unique<KilnService>(world->data.get(), world->config.get());
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    plantData();
    const QByteArray request(reinterpret_cast<const char*>(data + 1), int(size - 1));
    QByteArray reply;
    TStatusCode status = statusOk;
    run(data[0] % operationCount, request, reply, status);
    checkReply(reply, status);
    checkNothingEscaped();
    return 0;
}
