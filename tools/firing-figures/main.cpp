// Runs one short firing from start to end the way the program does, with
// the engine host on its backend thread driving the board simulator program
// under a scratch system root, and prints the engine's figures: the timing
// of the firing's 1 s tick, how long after its tick each reading reaches
// the firing's thread, how closely the simulated kiln follows the interim
// setpoint, and the peak memory and CPU time of this process, which holds
// the whole engine, with the CPU time of each of its threads. The board is
// an AD7799 board with relay feedback, or with --on-chip an on-chip
// converter board. With --cloud the cloud stand-in (tools/cloud-peer) runs
// on 127.0.0.1 and the engine's cloud link goes online, posting its data
// every second as on a connected kiln. These options come first; the other
// arguments go to the simulator after its defaults here, so they override
// them (for example --power 1200).

#include "HostThread.h"
#include "MainBoards.h"
#include "ScheduleRecord.h"

#include "host/backend.h"
#include "constants/ConfigConstants.h"
#include "engine/firingMgr.h"
#include "storage/fileIO.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <functional>
#include <map>
#include <mutex>
#include <sys/resource.h>
#include <unistd.h>
#include <vector>

namespace {

using namespace ConfigConstants;
using Clock = std::chrono::steady_clock;

const QString scheduleTitle = QStringLiteral("Figures");
constexpr double holdSetpointF = 200;
const QString configPath = QStringLiteral("/usr/configs/tovik.tovikconfig");
const QString simulatorStatePath = QStringLiteral("/var/lib/board-simulator/state.json");
// A main board as the simulator's index and the configuration's text.
struct Board
{
    int mbConfig;
    QString text;
};
const Board ad7799BoardWithFeedback{MainBoards::ad7799WithFeedback, MainBoards::ad7799WithFeedbackText};
const Board onChipBoard{1, QString::fromLatin1(MainBoards::texts[1])};
const QString onChipOption = QStringLiteral("--on-chip");
const QString cloudOption = QStringLiteral("--cloud");
// openssl and node start slowly with every core busy.
constexpr int cloudStartMs = 30000;
const QString installationPath = QStringLiteral("/usr/configs/installation.json");
const QString caBundlePath = QStringLiteral("/etc/ssl/certs/ca-certificates.crt");
constexpr int zones = 3;
constexpr int processStartMs = 5000;
constexpr int replyMs = 3000;
constexpr int firingLimitMs = 30 * 60 * 1000;
constexpr double tickMs = firingMgr::tickMs;

// A small test kiln: 800 W per zone, light elements and 1 kg of brick and
// ware per zone, the simulator's usual 4 s dead time and noise. It heats at
// about 4000 °F/h when cold and cools by itself at about 800 °F/h from
// 200 °F, so the schedule below stays within what it can follow.
const QStringList kilnOptions = {
    QStringLiteral("--power"), QStringLiteral("800"),
    QStringLiteral("--element-mass"), QStringLiteral("0.2"),
    QStringLiteral("--load-mass"), QStringLiteral("1"),
    QStringLiteral("--dead-time"), QStringLiteral("4"),
    QStringLiteral("--noise"), QStringLiteral("0.5"),
    QStringLiteral("--seed"), QStringLiteral("1"),
};

// Ramp at 2400 °F/h to 200 °F and hold 2 minutes; then cool at 600 °F/h
// to 170 °F.
QStringList figuresSchedule()
{
    return scheduleRecord(scheduleTitle, {ScheduleStep{QStringLiteral("2400"), QStringLiteral("200"), QStringLiteral("2")},
                                          ScheduleStep{QStringLiteral("600"), QStringLiteral("170"), QStringLiteral("0")}});
}

void print(const QString& text)
{
    std::fputs(qPrintable(text + QLatin1Char('\n')), stdout);
    std::fflush(stdout);
}

int fail(const QString& text)
{
    std::fprintf(stderr, "firing-figures: %s\n", qPrintable(text));
    return 1;
}

// Qt's debug stream carries the engine's trace lines, which would bury the
// figures; warnings and worse still show.
void quietDebug(QtMsgType type, const QMessageLogContext& context, const QString& text)
{
    if (type != QtDebugMsg)
        std::fprintf(stderr, "%s\n", qPrintable(qFormatLogMessage(type, context, text)));
}

QByteArray resourceText(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool writeFile(const QString& path, const QByteArray& content)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(content) == content.size();
}

// Processes this thread's events until done() holds or the time is up. It
// sleeps between events, so the waiting costs this process no CPU time;
// the timer wakes it to look at the deadline.
bool waitFor(const std::function<bool()>& done, int timeoutMs)
{
    const QDeadlineTimer deadline(timeoutMs);
    QTimer wake;
    wake.start(100);
    while (!done()) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    return true;
}

double cpuSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    const auto seconds = [](const timeval& t) { return double(t.tv_sec) + double(t.tv_usec) / 1e6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

QString procStatus(const char* field)
{
    QFile file(QStringLiteral("/proc/self/status"));
    if (!file.open(QIODevice::ReadOnly))
        return QStringLiteral("?");
    for (const QByteArray& line : file.readAll().split('\n')) {
        if (line.startsWith(QByteArray(field) + ':'))
            return QString::fromLatin1(line.mid(int(qstrlen(field)) + 1).simplified());
    }
    return QStringLiteral("?");
}

// Nearest-rank percentile of sorted values.
double percentile(const std::vector<double>& sorted, double share)
{
    const auto rank = std::size_t(std::ceil(share * double(sorted.size())));
    return sorted.at(std::max<std::size_t>(rank, 1) - 1);
}

// Times of events on the firing's own thread: its ticks, the readings'
// arrivals.
class TimeLog
{
public:
    void record()
    {
        const Clock::time_point now = Clock::now();
        std::lock_guard<std::mutex> lock(mutex);
        times.push_back(now);
    }

    std::vector<Clock::time_point> taken()
    {
        std::lock_guard<std::mutex> lock(mutex);
        return times;
    }

private:
    std::mutex mutex;
    std::vector<Clock::time_point> times;
};

// Absolute distances of the kiln's zones from the interim setpoint.
struct Tracking {
    double sum = 0;
    double max = 0;
    int count = 0;

    void add(double distance)
    {
        sum += distance;
        max = std::max(max, distance);
        ++count;
    }
};

// One published firing data object with the simulator's model at that
// moment.
struct Sample {
    int step = 0;
    bool hold = false;
    double interim = 0;
    std::array<double, zones> readings{};
    std::array<double, zones> model{};
    bool modelRead = false;
};

// The cloud stand-in with a certificate made for this run, trusted by the
// scratch root's CA bundle, and the root's installation file pointed at it.
class CloudStandIn
{
public:
    bool start(const QString& rootPath);
    void stop();

private:
    bool makeCertificates();
    bool openssl(const QStringList& arguments);

    QTemporaryDir folder;
    QProcess peer;
};

bool CloudStandIn::start(const QString& rootPath)
{
    if (!folder.isValid() || !makeCertificates())
        return false;
    if (!writeFile(rootPath + caBundlePath, resourceText(folder.filePath(QStringLiteral("ca.pem")))))
        return false;
    peer.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    peer.start(QStringLiteral("node"),
               {QStringLiteral(CLOUD_PEER_SCRIPT), QStringLiteral("--cert"), folder.filePath(QStringLiteral("server.pem")),
                QStringLiteral("--key"), folder.filePath(QStringLiteral("server.key")), QStringLiteral("--record"),
                folder.filePath(QStringLiteral("record.jsonl")), QStringLiteral("--api-key"),
                QStringLiteral("figures-key"), QStringLiteral("--token"), QStringLiteral("figures-token"),
                QStringLiteral("--port"), QStringLiteral("0")});
    if (!peer.waitForStarted(cloudStartMs))
        return false;
    const QDeadlineTimer deadline(cloudStartMs);
    while (!peer.canReadLine() && !deadline.hasExpired())
        peer.waitForReadyRead(int(deadline.remainingTime()));
    const QByteArray line = peer.readLine().trimmed();
    if (!line.startsWith("LISTENING "))
        return false;
    const QString port = QString::fromLatin1(line.mid(int(qstrlen("LISTENING "))));
    const QJsonObject installation{
        {QStringLiteral("cloudRestBaseUrl"), QStringLiteral("https://localhost:%1/api").arg(port)},
        {QStringLiteral("cloudSocketUrl"), QStringLiteral("wss://localhost:%1").arg(port)},
        {QStringLiteral("cloudApiKey"), QStringLiteral("figures-key")},
    };
    return writeFile(rootPath + installationPath, QJsonDocument(installation).toJson())
        && QFile::setPermissions(rootPath + installationPath, QFile::ReadOwner | QFile::WriteOwner);
}

bool CloudStandIn::makeCertificates()
{
    const QStringList ec = {QStringLiteral("-newkey"), QStringLiteral("ec"), QStringLiteral("-pkeyopt"),
                            QStringLiteral("ec_paramgen_curve:prime256v1"), QStringLiteral("-nodes")};
    return openssl(QStringList{QStringLiteral("req"), QStringLiteral("-x509")} + ec
                   + QStringList{QStringLiteral("-keyout"), QStringLiteral("ca.key"), QStringLiteral("-out"),
                                 QStringLiteral("ca.pem"), QStringLiteral("-days"), QStringLiteral("1"),
                                 QStringLiteral("-subj"), QStringLiteral("/CN=Figures CA"), QStringLiteral("-addext"),
                                 QStringLiteral("basicConstraints=critical,CA:TRUE"), QStringLiteral("-addext"),
                                 QStringLiteral("keyUsage=critical,keyCertSign,cRLSign")})
        && openssl(QStringList{QStringLiteral("req")} + ec
                   + QStringList{QStringLiteral("-keyout"), QStringLiteral("server.key"), QStringLiteral("-out"),
                                 QStringLiteral("server.csr"), QStringLiteral("-subj"), QStringLiteral("/CN=localhost")})
        && writeFile(folder.filePath(QStringLiteral("server.ext")),
                     "subjectAltName=DNS:localhost,IP:127.0.0.1\nbasicConstraints=CA:FALSE\n"
                     "extendedKeyUsage=serverAuth\n")
        && openssl({QStringLiteral("x509"), QStringLiteral("-req"), QStringLiteral("-in"), QStringLiteral("server.csr"),
                    QStringLiteral("-CA"), QStringLiteral("ca.pem"), QStringLiteral("-CAkey"), QStringLiteral("ca.key"),
                    QStringLiteral("-CAcreateserial"), QStringLiteral("-out"), QStringLiteral("server.pem"),
                    QStringLiteral("-days"), QStringLiteral("1"), QStringLiteral("-extfile"),
                    QStringLiteral("server.ext")});
}

bool CloudStandIn::openssl(const QStringList& arguments)
{
    QProcess process;
    process.setWorkingDirectory(folder.path());
    process.start(QStringLiteral("openssl"), arguments);
    return process.waitForFinished(cloudStartMs) && process.exitStatus() == QProcess::NormalExit
        && process.exitCode() == 0;
}

// The stand-in leaves when its standard input closes.
void CloudStandIn::stop()
{
    if (peer.state() == QProcess::NotRunning)
        return;
    peer.closeWriteChannel();
    if (!peer.waitForFinished(replyMs))
        peer.kill();
    peer.waitForFinished(replyMs);
}

class FiguresRun
{
public:
    FiguresRun(const Board& board, bool cloud)
        : board(board)
        , cloud(cloud)
    { }
    int run(const QStringList& simulatorArguments);

private:
    bool prepareRoot();
    bool startSimulator(const QStringList& simulatorArguments);
    bool readModel(Sample* sample) const;
    void takeSample(const QJsonObject& data);
    void stopAll();

    void printTicks();
    void printReadingDelay();
    void printTracking();
    void printThreads();
    void printProcess(double firingCpu, double firingWall);

    template <typename Call>
    void onHost(Call call)
    {
        QMetaObject::invokeMethod(hostThread.host(), call, Qt::BlockingQueuedConnection);
    }

    const Board board;
    const bool cloud;
    CloudStandIn cloudStandIn;
    QTemporaryDir root;
    QProcess simulator;
    HostThread hostThread;
    TimeLog ticks;
    TimeLog arrivals;
    std::vector<Sample> samples;
    QStringList firingErrors;
    bool completed = false;
};

int FiguresRun::run(const QStringList& simulatorArguments)
{
    if (!root.isValid())
        return fail(QStringLiteral("no scratch folder"));
    qputenv("CONTROLLER_SYSROOT", QFile::encodeName(root.path()));
    qputenv("PATH", QByteArrayLiteral(CONTROLLER_STAND_INS_DIR) + ':' + qgetenv("PATH"));
    if (!prepareRoot())
        return fail(QStringLiteral("cannot write the scratch system root ") + root.path());
    if (cloud && !cloudStandIn.start(root.path()))
        return fail(QStringLiteral("the cloud stand-in did not start"));
    if (!startSimulator(simulatorArguments))
        return fail(QStringLiteral("the board simulator did not start"));
    print(QStringLiteral("kiln: board-simulator --mb-config %1 %2")
              .arg(board.mbConfig)
              .arg((kilnOptions + simulatorArguments).join(QLatin1Char(' '))));
    print(QStringLiteral("schedule: %1 zones; ramp 2400 F/h to 200 F, hold 2 min; cool 600 F/h to 170 F")
              .arg(zones));

    // As the program makes it: created here, moved to its thread, set up by
    // the thread's start.
    hostThread.start(backend::defaultWatchdogMs, [this](backend* host) {
        QObject* here = hostThread.receiver();
        QObject::connect(host, &backend::firingDataUpdate, here, [this](const QJsonObject& data) { takeSample(data); });
        QObject::connect(host, &backend::firingError, here, [this](const QString& text) { firingErrors << text; });
        QObject::connect(host, &backend::firingCompleted, here, [this] { completed = true; });
    });
    if (!waitFor([this] { return hostThread.initialized() && hostThread.readings() > 0; }, processStartMs)) {
        stopAll();
        return fail(QStringLiteral("the engine host did not start or took no reading"));
    }

    const double cpuBefore = cpuSeconds();
    const Clock::time_point wallBefore = Clock::now();
    bool started = false;
    onHost([&] {
        backend* host = hostThread.host();
        started = host->executeFiring(scheduleTitle, 0);
        // Direct: the time is taken on the firing's thread as the tick
        // begins, before any queue can delay it. The first tick comes a
        // second after the thread starts, so none is missed.
        // A reading reaches the firing through a queued slot on its
        // thread; this one, connected after the firing manager's, runs
        // right after it.
        if (firingMgr* manager = host->getFiringManager()) {
            QObject::connect(manager, &firingMgr::firingOnePPSGenerated, manager, [this] { ticks.record(); },
                             Qt::DirectConnection);
            QObject::connect(host, &backend::kilnTempsUpdated, manager, [this] { arrivals.record(); });
        }
    });
    if (!started) {
        stopAll();
        return fail(QStringLiteral("the firing did not start"));
    }
    const bool finished = waitFor([this] { return completed; }, firingLimitMs);
    const double firingCpu = cpuSeconds() - cpuBefore;
    const double firingWall = std::chrono::duration<double>(Clock::now() - wallBefore).count();
    if (!finished) {
        stopAll();
        return fail(QStringLiteral("the firing did not end within %1 minutes").arg(firingLimitMs / 60000));
    }
    for (const QString& text : firingErrors)
        print(QStringLiteral("firing error: ") + text);

    printTicks();
    printReadingDelay();
    printTracking();
    printProcess(firingCpu, firingWall);
    printThreads();
    stopAll();
    return firingErrors.isEmpty() ? 0 : 1;
}

// The configuration of the tests' kiln: three zones on the chosen board;
// every other setting the shipped default (4 s
// control period, the default PID constants).
bool FiguresRun::prepareRoot()
{
    QJsonObject file = QJsonDocument::fromJson(
        resourceText(QStringLiteral(":/resources/updateFiles/tovik.tovikconfig"))).object();
    QJsonObject settings = file.value(settingsKey).toObject();
    settings.insert(zonesKey, zones);
    settings.insert(tempFormatKey, 0);
    file.insert(settingsKey, settings);
    QJsonObject configuration = file.value(configurationKey).toObject();
    configuration.insert(mbConfigKey, board.text);
    file.insert(configurationKey, configuration);
    return writeFile(root.path() + configPath, QJsonDocument(file).toJson())
        && writeFile(root.path() + QStringLiteral("/usr/html/jsChart.html"),
                     resourceText(QStringLiteral(":/resources/updateFiles/jsChart.html")))
        && fileIO().writeSchedule(figuresSchedule());
}

bool FiguresRun::startSimulator(const QStringList& simulatorArguments)
{
    simulator.start(QStringLiteral(BOARD_SIMULATOR_PROGRAM),
                    QStringList{QStringLiteral("--root"), root.path(), QStringLiteral("--mb-config"),
                                QString::number(board.mbConfig)}
                        + kilnOptions + simulatorArguments);
    if (!simulator.waitForStarted(processStartMs))
        return false;
    const QDeadlineTimer deadline(processStartMs);
    while (!simulator.canReadLine() && !deadline.hasExpired())
        simulator.waitForReadyRead(int(deadline.remainingTime()));
    return simulator.readLine().startsWith("board-simulator: playing the board under");
}

// The end of the run publishes an emptied object; only the running state
// counts.
void FiguresRun::takeSample(const QJsonObject& data)
{
    if (data.value(scheduleTitleKey).toString().isEmpty() || data.value(firingCompleteKey).toBool()
        || !data.value(isDelayStartCompleteKey).toBool())
        return;
    Sample sample;
    sample.step = data.value(currentStepKey).toInt();
    sample.hold = data.value(isHoldActiveKey).toBool();
    sample.interim = data.value(interimSetpointKey).toDouble();
    sample.readings = {data.value(zone1TempKey).toDouble(), data.value(zone2TempKey).toDouble(),
                       data.value(zone3TempKey).toDouble()};
    sample.modelRead = readModel(&sample);
    samples.push_back(sample);
}

// The simulator rewrites its state five times a second; a read that meets a
// rewrite halfway is skipped.
bool FiguresRun::readModel(Sample* sample) const
{
    QFile file(root.path() + simulatorStatePath);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QJsonArray modelZones = QJsonDocument::fromJson(file.readAll()).object().value(QStringLiteral("zones")).toArray();
    if (modelZones.size() != zones)
        return false;
    for (int i = 0; i < zones; ++i)
        sample->model[std::size_t(i)] = modelZones.at(i).toObject().value(QStringLiteral("loadFahrenheit")).toDouble();
    return true;
}

void FiguresRun::printTicks()
{
    const std::vector<Clock::time_point> times = ticks.taken();
    if (times.size() < 2) {
        print(QStringLiteral("ticks: too few to measure (%1)").arg(times.size()));
        return;
    }
    std::vector<double> deviations;
    for (std::size_t i = 1; i < times.size(); ++i) {
        const double intervalMs = std::chrono::duration<double, std::milli>(times[i] - times[i - 1]).count();
        deviations.push_back(std::abs(intervalMs - tickMs));
    }
    std::sort(deviations.begin(), deviations.end());
    const double spanMs = std::chrono::duration<double, std::milli>(times.back() - times.front()).count();
    const double driftMs = spanMs - double(times.size() - 1) * tickMs;
    print(QStringLiteral("tick: %1 ticks; deviation of each interval from 1 s: p50 %2 ms, p99 %3 ms, max %4 ms")
              .arg(times.size())
              .arg(percentile(deviations, 0.50), 0, 'f', 3)
              .arg(percentile(deviations, 0.99), 0, 'f', 3)
              .arg(deviations.back(), 0, 'f', 3));
    print(QStringLiteral("drift: the last tick came %1 ms after its place on the 1 s schedule from the first "
                         "(%2 ms per hour)")
              .arg(driftMs, 0, 'f', 1)
              .arg(driftMs / spanMs * 3600.0 * 1000.0, 0, 'f', 0));
}

// Each reading that reached the firing's thread against the tick before it,
// which asked for it.
void FiguresRun::printReadingDelay()
{
    const std::vector<Clock::time_point> tickTimes = ticks.taken();
    std::vector<double> delays;
    for (const Clock::time_point arrival : arrivals.taken()) {
        const auto after = std::upper_bound(tickTimes.begin(), tickTimes.end(), arrival);
        if (after != tickTimes.begin())
            delays.push_back(std::chrono::duration<double, std::milli>(arrival - *(after - 1)).count());
    }
    if (delays.empty()) {
        print(QStringLiteral("reading: none reached the firing"));
        return;
    }
    std::sort(delays.begin(), delays.end());
    print(QStringLiteral("reading: %1 readings; at the firing's thread after their tick: p50 %2 ms, p99 %3 ms, "
                         "max %4 ms")
              .arg(delays.size())
              .arg(percentile(delays, 0.50), 0, 'f', 3)
              .arg(percentile(delays, 0.99), 0, 'f', 3)
              .arg(delays.back(), 0, 'f', 3));
}

// Each published firing data object against the readings it carries (what
// the PID sees, taken up to a second before) and against the simulator's
// model of the load at the moment it arrived; every zone counts.
void FiguresRun::printTracking()
{
    const std::vector<std::pair<QString, std::function<bool(const Sample&)>>> phases = {
        {QStringLiteral("ramp"), [](const Sample& s) { return s.step == 1 && !s.hold; }},
        {QStringLiteral("hold"), [](const Sample& s) { return s.step == 1 && s.hold; }},
        {QStringLiteral("cool"), [](const Sample& s) { return s.step == 2; }},
    };
    for (const auto& [name, inPhase] : phases) {
        Tracking fromReadings;
        Tracking fromModel;
        for (const Sample& sample : samples) {
            if (!inPhase(sample))
                continue;
            for (std::size_t zone = 0; zone < zones; ++zone) {
                fromReadings.add(std::abs(sample.readings[zone] - sample.interim));
                if (sample.modelRead)
                    fromModel.add(std::abs(sample.model[zone] - sample.interim));
            }
        }
        if (fromReadings.count == 0) {
            print(QStringLiteral("tracking, %1: no samples").arg(name));
            continue;
        }
        print(QStringLiteral("tracking, %1 (%2 s): |reading - interim setpoint| mean %3 F, max %4 F; "
                             "|model - interim setpoint| mean %5 F, max %6 F")
                  .arg(name)
                  .arg(fromReadings.count / zones)
                  .arg(fromReadings.sum / fromReadings.count, 0, 'f', 2)
                  .arg(fromReadings.max, 0, 'f', 2)
                  .arg(fromModel.count ? fromModel.sum / fromModel.count : 0.0, 0, 'f', 2)
                  .arg(fromModel.max, 0, 'f', 2));
    }
    double highestReading = -1e9;
    double highestModel = -1e9;
    for (const Sample& sample : samples) {
        if (sample.step != 1)
            continue;
        highestReading = std::max(highestReading, *std::max_element(sample.readings.begin(), sample.readings.end()));
        if (sample.modelRead)
            highestModel = std::max(highestModel, *std::max_element(sample.model.begin(), sample.model.end()));
    }
    print(QStringLiteral("overshoot at the 200 F hold (step 1, any zone): reading %1 F, model %2 F above")
              .arg(std::max(0.0, highestReading - holdSetpointF), 0, 'f', 2)
              .arg(std::max(0.0, highestModel - holdSetpointF), 0, 'f', 2));
}

void FiguresRun::printProcess(double firingCpu, double firingWall)
{
    print(QStringLiteral("engine process: peak memory (VmHWM) %1, now (VmRSS) %2")
              .arg(procStatus("VmHWM"), procStatus("VmRSS")));
    print(QStringLiteral("engine process: CPU %1 s during the firing's %2 s (%3 % of one core), %4 s in all")
              .arg(firingCpu, 0, 'f', 3)
              .arg(firingWall, 0, 'f', 1)
              .arg(100.0 * firingCpu / firingWall, 0, 'f', 2)
              .arg(cpuSeconds(), 0, 'f', 3));
}

// The CPU time of each thread alive at the end of the firing, by the name
// the thread goes by; the firing's own thread has ended by then.
void FiguresRun::printThreads()
{
    const long ticksPerSecond = sysconf(_SC_CLK_TCK);
    std::vector<std::pair<double, QString>> threads;
    for (const QString& task : QDir(QStringLiteral("/proc/self/task")).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        const QString folder = QStringLiteral("/proc/self/task/") + task;
        const QByteArray name = resourceText(folder + QStringLiteral("/comm")).trimmed();
        const QByteArray stat = resourceText(folder + QStringLiteral("/stat"));
        // The fields after the name in parentheses: utime and stime are the
        // 12th and 13th.
        const QList<QByteArray> fields = stat.mid(stat.lastIndexOf(')') + 2).split(' ');
        if (fields.size() < 13)
            continue;
        const double seconds = (fields.at(11).toDouble() + fields.at(12).toDouble()) / double(ticksPerSecond);
        threads.emplace_back(seconds, QString::fromLocal8Bit(name));
    }
    std::sort(threads.begin(), threads.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    QStringList parts;
    for (const auto& [seconds, name] : threads)
        parts << QStringLiteral("%1 %2 s").arg(name).arg(seconds, 0, 'f', 2);
    print(QStringLiteral("threads, CPU in all: ") + parts.join(QStringLiteral(", ")));
}

void FiguresRun::stopAll()
{
    hostThread.stop(replyMs);
    if (simulator.state() != QProcess::NotRunning) {
        simulator.kill();
        simulator.waitForFinished(replyMs);
    }
    cloudStandIn.stop();
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    qInstallMessageHandler(quietDebug);
    QStringList arguments = QCoreApplication::arguments().mid(1);
    bool onChip = false;
    bool cloud = false;
    while (!arguments.isEmpty() && (arguments.first() == onChipOption || arguments.first() == cloudOption)) {
        (arguments.first() == onChipOption ? onChip : cloud) = true;
        arguments.removeFirst();
    }
    FiguresRun run(onChip ? onChipBoard : ad7799BoardWithFeedback, cloud);
    return run.run(arguments);
}
