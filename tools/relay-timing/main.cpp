// Measures how long the element relays stay closed against the on-time
// commanded, with the output controller on its own "Relay Thread" as in the
// program. Four runs side by side: the machine idle, then every core kept
// busy by processes this program starts itself, each without and with a
// file-writing thread that runs a "sync" taking 1.5 s over and over, as the
// program's writer does on a slow SD card. Prints p50, p99 and max of the
// on-time error in ms.
//
// The sampler that times the relays runs at a real-time priority when the
// program may set one (as root), so that the load delays the relays and not
// their measurement; it says so when it may not.
//
//   relay-timing [periods per run]

#include "constants/ConfigConstants.h"
#include "data/configMgr.h"
#include "hardware/outputCtlr.h"
#include "storage/CommandRunner.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QThread>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <random>
#include <thread>
#include <vector>

#include <pthread.h>
#include <sched.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

constexpr double periodSeconds = 1.5;
constexpr double shortestPulse = 0.41;
constexpr double longestPulse = 0.82;
const char* const elementPorts[] = {"B19", "B20", "B21"};
const char* const otherPorts[] = {"B22", "B23", "B24"};

void writeFile(const QString& path, const QByteArray& content)
{
    QDir().mkpath(path.section(QLatin1Char('/'), 0, -2));
    QFile file(path);
    file.open(QIODevice::WriteOnly | QIODevice::Truncate);
    file.write(content);
}

QString valuePath(const QString& root, const char* port)
{
    return root + QStringLiteral("/sys/class/gpio/pio%1/value").arg(QLatin1String(port));
}

void prepareBoard(const QString& root)
{
    writeFile(root + QStringLiteral("/sys/class/gpio/export"), "");
    writeFile(root + QStringLiteral("/sys/class/pwm/pwmchip0/export"), "");
    for (const char* port : elementPorts)
        writeFile(valuePath(root, port), "0");
    for (const char* port : otherPorts)
        writeFile(valuePath(root, port), "0");
    const QJsonObject settings{{ConfigConstants::periodKey, periodSeconds}, {ConfigConstants::zonesKey, 1}};
    const QJsonObject file{{QStringLiteral("company"), QJsonObject{}},
                           {QStringLiteral("settings"), settings},
                           {QStringLiteral("configuration"), QJsonObject{}},
                           {QStringLiteral("diagnostics"), QJsonObject{}}};
    writeFile(root + QStringLiteral("/usr/configs/tovik.tovikconfig"), QJsonDocument(file).toJson());
    // A "sync" that takes 1.5 s, as a slow SD card's does.
    writeFile(root + QStringLiteral("/bin-slow/sync"), "#!/bin/sh\nsleep 1.5\n");
    QFile::setPermissions(root + QStringLiteral("/bin-slow/sync"), QFile::ReadOwner | QFile::ExeOwner);
}

bool isClosed(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) && file.read(1) == "1";
}

// Busy processes on every core, ended by the caller.
std::vector<pid_t> loadEveryCore()
{
    std::vector<pid_t> children;
    const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
    for (unsigned n = 0; n < cores; ++n) {
        const pid_t child = fork();
        if (child == 0) {
            volatile unsigned long spin = 0;
            for (;;)
                ++spin;
        }
        children.push_back(child);
    }
    return children;
}

void endLoad(const std::vector<pid_t>& children)
{
    for (pid_t child : children)
        kill(child, SIGKILL);
    for (pid_t child : children)
        waitpid(child, nullptr, 0);
}

struct Figures {
    double p50 = 0;
    double p99 = 0;
    double max = 0;
    size_t pulses = 0;
};

Figures figuresOf(std::vector<double> errors)
{
    Figures figures;
    if (errors.empty())
        return figures;
    std::sort(errors.begin(), errors.end());
    const auto at = [&](double share) { return errors[std::min(errors.size() - 1, size_t(share * errors.size()))]; };
    figures.p50 = at(0.50);
    figures.p99 = at(0.99);
    figures.max = errors.back();
    figures.pulses = errors.size();
    return figures;
}

bool sampleAtRealTimePriority()
{
    sched_param param{};
    param.sched_priority = sched_get_priority_max(SCHED_FIFO);
    return pthread_setschedparam(pthread_self(), SCHED_FIFO, &param) == 0;
}

// One run: the firing's part commands a random pulse every period from its
// own thread, a file-writing thread syncs without pause, and a sampler
// times each element relay's closing.
std::vector<double> sample(outputCtlr* outputs, const QString& root, int periods);

Figures measure(outputCtlr* outputs, const QString& root, int periods, bool syncing)
{
    std::atomic<bool> running{syncing};
    std::thread writer([&] {
        while (running)
            CommandRunner::execute(QStringLiteral("sync"));
    });

    std::vector<double> errors;
    std::thread sampler([&] {
        if (!sampleAtRealTimePriority())
            std::printf("(the sampler runs at normal priority: the load delays the measurement too)\n");
        errors = sample(outputs, root, periods);
    });
    sampler.join();
    running = false;
    writer.join();
    return figuresOf(errors);
}

std::vector<double> sample(outputCtlr* outputs, const QString& root, int periods)
{
    std::vector<double> errors;
    std::mt19937 random(7);
    std::uniform_real_distribution<double> onTime(shortestPulse, longestPulse);
    for (int period = 0; period < periods; ++period) {
        const double commanded = onTime(random);
        QElapsedTimer clock;
        clock.start();
        std::thread([&] { outputs->setOutputs({commanded, 0.0, 0.0}); }).join();
        qint64 openedNs[3] = {-1, -1, -1};
        while (clock.elapsed() < qint64(periodSeconds * 1000) - 50) {
            for (int element = 0; element < 3; ++element) {
                if (openedNs[element] < 0 && !isClosed(valuePath(root, elementPorts[element])))
                    openedNs[element] = clock.nsecsElapsed();
            }
            QThread::usleep(200);
        }
        for (qint64 opened : openedNs) {
            if (opened >= 0)
                errors.push_back(std::abs(opened / 1e6 - commanded * 1000));
        }
    }
    return errors;
}

void print(const char* name, const Figures& figures)
{
    std::printf("%-28s %6zu pulses   p50 %6.2f ms   p99 %6.2f ms   max %6.2f ms\n", name, figures.pulses,
                figures.p50, figures.p99, figures.max);
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const int periods = argc > 1 ? std::max(1, atoi(argv[1])) : 40;
    QTemporaryDir root;
    prepareBoard(root.path());
    qputenv("CONTROLLER_SYSROOT", QFile::encodeName(root.path()));
    qputenv("PATH", QFile::encodeName(root.path() + QStringLiteral("/bin-slow")) + ':' + qgetenv("PATH"));

    configMgr config;
    QThread relayThread;
    relayThread.setObjectName(QStringLiteral("Relay Thread"));
    auto* outputs = new outputCtlr(&config);
    outputs->moveToThread(&relayThread);
    QObject::connect(&relayThread, &QThread::finished, outputs, &QObject::deleteLater);
    relayThread.start();

    std::printf("on-time error of %d periods of %.1f s, pulses %.2f-%.2f s on relays 1-3\n", periods,
                periodSeconds, shortestPulse, longestPulse);
    print("idle", measure(outputs, root.path(), periods, false));
    print("idle, 1.5 s sync running", measure(outputs, root.path(), periods, true));
    const std::vector<pid_t> load = loadEveryCore();
    const Figures loaded = measure(outputs, root.path(), periods, false);
    const Figures loadedSyncing = measure(outputs, root.path(), periods, true);
    endLoad(load);
    print("loaded (every core busy)", loaded);
    print("loaded, 1.5 s sync running", loadedSyncing);

    relayThread.quit();
    relayThread.wait();
    return 0;
}
