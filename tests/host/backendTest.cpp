// The engine host on its own backend thread, driving the board simulator
// program under a scratch system root: whole firings without a screen,
// from the start through the relays and logs to the hand-back of the tick.
// The host's signals reach the test by queued connections, as they reach
// the pages.

#include "BoardSimulatorProcess.h"
#include "Eventually.h"
#include "HostOnBoard.h"
#include "HostSettled.h"
#include "MainBoards.h"
#include "QStringPrinting.h"
#include "ScheduleRecord.h"
#include "ShippedConfiguration.h"
#include "SysrootFixture.h"
#include "ThreadCall.h"

#include "BoardTree.h"
#include "host/SettingRelays.h"
#include "host/backend.h"
#include "constants/ConfigConstants.h"
#include "engine/firingMgr.h"
#include "hardware/inputCtlr.h"
#include "hardware/outputCtlr.h"
#include "storage/ThreadPriority.h"
#include "storage/fileIO.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonDocument>
#include <QMetaMethod>
#include <QProcess>
#include <QSet>
#include <QStandardPaths>
#include <QStorageInfo>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QVector>

#include <algorithm>
#include <atomic>
#include <functional>
#include <iostream>
#include <memory>
#include <thread>

namespace {

using namespace ConfigConstants;

const QString configPath = ShippedConfiguration::boardPath();
constexpr double periodSeconds = 2.0;
const int periodMs = int(periodSeconds * 1000);
constexpr int safetyRelay = 6;
constexpr int replyMs = BoardSimulatorProcess::replyMs;
constexpr int pollMs = 50;
// Long enough that a sound firing never trips it between two ticks.
constexpr int testWatchdogMs = 2500;
// The quick firing takes about 20 s; the margin serves loaded machines.
constexpr int quickFiringLimitMs = 90000;

const QString quickFiring = QStringLiteral("Quick");
const QString slowFiring = QStringLiteral("Slow");

QByteArray resourceText(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Names, in arrival order, of the host's signals connected to it.
class SignalRecorder : public QObject
{
    Q_OBJECT

public:
    void listenTo(QObject* source, const QStringList& signalNames)
    {
        const QMetaMethod slot = metaObject()->method(metaObject()->indexOfSlot("record()"));
        for (const QString& name : signalNames) {
            const int index = source->metaObject()->indexOfMethod(name.toLatin1().constData());
            ASSERT_GE(index, 0) << name.toStdString();
            connect(source, source->metaObject()->method(index), this, slot);
        }
    }

    QStringList names;

public slots:
    void record() { names << QString::fromLatin1(sender()->metaObject()->method(senderSignalIndex()).name()); }
};

class BackendOnSimulator : public SysrootFixture
{
protected:
    void SetUp() override
    {
        SysrootFixture::SetUp();
        writeConfiguration();
        writeFile(QStringLiteral("/usr/html/jsChart.html"),
                  resourceText(QStringLiteral(":/resources/updateFiles/jsChart.html")));
        ASSERT_TRUE(fileIO().writeSchedule(
            scheduleRecord(quickFiring, {ScheduleStep{QStringLiteral("9999"), QStringLiteral("200"), QStringLiteral("0")}})));
        // Climbs so slowly that it runs until the test ends it.
        ASSERT_TRUE(fileIO().writeSchedule(
            scheduleRecord(slowFiring, {ScheduleStep{QStringLiteral("60"), QStringLiteral("1000"), QStringLiteral("0")}})));
        ASSERT_NO_FATAL_FAILURE(board.startBoard(root->path()));
    }

    void TearDown() override
    {
        stopHost();
        board.stop();
        SysrootFixture::TearDown();
    }

    void stopHost()
    {
        board.stopHost(replyMs);
        host = nullptr;
    }

    void writeConfiguration() const { writeFile(configPath, HostOnBoard::configuration()); }

    // The host on its thread, initialised, with a first reading taken so a
    // firing starts from real temperatures; `prepare` sets its seams first.
    void startHost(int watchdogMs = testWatchdogMs, const std::function<void(backend*)>& prepare = {})
    {
        const auto connectAndPrepare = [&](backend* started) {
            host = started;
            if (prepare)
                prepare(host);
            QObject::connect(host, &backend::onePPS, &here, [this] { ++ticks; });
            QObject::connect(host, &backend::kilnTempsUpdated, &here,
                             [this](const QList<double>& temps) { lastTemps = temps; });
            QObject::connect(host, &backend::firingCompleted, &here, [this] { ++completions; });
            QObject::connect(host, &backend::firingError, &here,
                             [this](const QString& text, bool aborted) { firingErrors << qMakePair(text, aborted); });
            QObject::connect(host, &backend::pushNotification, &here, [this](const QString& text) { pushes << text; });
            QObject::connect(host, &backend::firingDataUpdate, &here,
                             [this](const QJsonObject& data) { lastFiringData = data; });
        };
        board.startHost(connectAndPrepare, watchdogMs);
    }

    template <typename Call>
    void onHost(Call call)
    {
        QMetaObject::invokeMethod(host, call, Qt::BlockingQueuedConnection);
    }

    firingMgr* firingManager()
    {
        firingMgr* manager = nullptr;
        onHost([&] { manager = host->getFiringManager(); });
        return manager;
    }

    void startLocalFiring(const QString& title)
    {
        onHost([&] { host->executeFiring(title, 0); });
    }

    void abort()
    {
        onHost([this] { emit host->abortFiring(); });
    }

    QByteArray relay(int number) const { return board.relay(number); }
    bool allRelaysOff() const { return board.allRelaysOff(); }

    // Relays 1 to 6 as one text, e.g. "000001".
    QByteArray relayStates() const
    {
        QByteArray states;
        for (int number = 1; number <= BoardTree::relayCount; ++number)
            states += relay(number);
        return states;
    }

    QStringList filesIn(const QString& boardPath) const
    {
        return QDir(rooted(boardPath)).entryList(QDir::Files, QDir::Name);
    }

    int safetyClosingsRecorded() const
    {
        const QJsonObject file = QJsonDocument::fromJson(readFile(configPath)).object();
        return file.value(diagnosticsKey).toObject().value(QStringLiteral("relay6Actuations")).toInt();
    }

    int ticksDuring(int ms)
    {
        const int before = ticks;
        QTest::qWait(ms);
        return ticks - before;
    }

    HostOnBoard board;
    backend* host = nullptr;
    QObject here;  // the test thread's end of the host's signals

    int ticks = 0;
    QList<double> lastTemps;
    int completions = 0;
    QList<QPair<QString, bool>> firingErrors;
    QStringList pushes;
    QJsonObject lastFiringData;
};

// ---------------------------------------------------------------------------
// Settings

TEST_F(BackendOnSimulator, SettingChangeFromAPageReachesTheFileAndPushesEveryValueInOrder)
{
#define VALUE_SIGNATURE(Type, request, valueSignal, ...) \
    QString::fromLatin1(QMetaMethod::fromSignal(&backend::valueSignal).methodSignature()),
    const QStringList valueSignals = {SETTING_RELAYS(VALUE_SIGNATURE)};
#undef VALUE_SIGNATURE
    QStringList expected;
    for (const QString& signature : valueSignals)
        expected << signature.left(signature.indexOf(QLatin1Char('(')));
    ASSERT_NO_FATAL_FAILURE(startHost());
    SignalRecorder recorder;
    ASSERT_NO_FATAL_FAILURE(recorder.listenTo(host, valueSignals));
    QList<int> maxTemps;
    QObject::connect(host, &backend::maxTempUpdated, &here, [&](int value) { maxTemps << value; });

    onHost([this] { emit host->setMaxTemp(1999); });

    ASSERT_TRUE(eventually([&] { return recorder.names.size() == expected.size(); }, replyMs));
    EXPECT_EQ(recorder.names, expected);
    EXPECT_EQ(maxTemps, QList<int>{1999});
    const auto storedMaxTemp = [this] {
        return QJsonDocument::fromJson(readFile(configPath)).object().value(settingsKey).toObject().value(maxTempKey).toDouble();
    };
    EXPECT_TRUE(eventually([&] { return storedMaxTemp() == 1999.0; }, replyMs));
}

// One life value from the maintenance page stands for every relay, element
// or thermocouple: each member is stored, and each stored change pushes the
// whole set of values again, carrying member 1's value.
TEST_F(BackendOnSimulator, LifeValueReachesEveryMemberAndEachStoredChangePushesTheValuesAgain)
{
    struct LifeCase {
        const char* name;
        void (backend::*request)(int);
        void (backend::*valueSignal)(int);
        QStringList storedKeys;
        int value;
    };
    const QList<LifeCase> cases = {
        {"relays", &backend::setRelayLife, &backend::relayLifeUpdated,
         {QStringLiteral("relay1Life"), QStringLiteral("relay2Life"), QStringLiteral("relay3Life"),
          QStringLiteral("relay4Life"), QStringLiteral("relay5Life"), QStringLiteral("relay6Life")},
         250000},
        {"elements", &backend::setElementLife, &backend::elementLifeUpdated,
         {QStringLiteral("element1Life"), QStringLiteral("element2Life"), QStringLiteral("element3Life")},
         400},
        {"thermocouples", &backend::setTcLife, &backend::tcLifeUpdated,
         {QStringLiteral("tc1Life"), QStringLiteral("tc2Life"), QStringLiteral("tc3Life")}, 150},
    };
    ASSERT_NO_FATAL_FAILURE(startHost());

    for (const LifeCase& lifeCase : cases) {
        SCOPED_TRACE(lifeCase.name);
        QVector<int> values;
        int wholeSets = 0;
        QObject receiver;
        QObject::connect(host, lifeCase.valueSignal, &receiver, [&](int value) { values << value; });
        QObject::connect(host, &backend::zonesUpdated, &receiver, [&] { ++wholeSets; });

        // By value: the call runs on the host's thread.
        const auto request = lifeCase.request;
        const int value = lifeCase.value;
        backend* engineHost = host;
        onHost([engineHost, request, value] { emit(engineHost->*request)(value); });

        const int members = lifeCase.storedKeys.size();
        ASSERT_TRUE(eventually([&] { return wholeSets >= members; }, replyMs)) << wholeSets << " sets";
        QTest::qWait(pollMs);
        EXPECT_EQ(wholeSets, members);
        EXPECT_EQ(values, QVector<int>(members, lifeCase.value));
        const auto stored = [&] {
            const QJsonObject settings =
                QJsonDocument::fromJson(readFile(configPath)).object().value(settingsKey).toObject();
            for (const QString& key : lifeCase.storedKeys) {
                if (settings.value(key).toInt() != lifeCase.value)
                    return false;
            }
            return true;
        };
        EXPECT_TRUE(eventually(stored, replyMs)) << "every member on disk";
    }
}

// ---------------------------------------------------------------------------
// Alert outputs

// The live firing page's requests are emitted from the window's thread, as
// the window wires them, and reach the buzzer and the loud alarm (relay 5).
TEST_F(BackendOnSimulator, AlertRequestsFromTheWindowReachTheBuzzerAndTheLoudAlarm)
{
    ASSERT_NO_FATAL_FAILURE(startHost());
    const auto outputs = [this] {
        return readFile(QStringLiteral("/sys/class/pwm/pwmchip0/pwm2/enable")).trimmed() + relay(5);
    };
    for (const bool on : {true, false}) {
        emit host->setAlertEnable(on);
        emit host->setLoudAlarmEnable(on);
        const QByteArray expected = on ? "11" : "00";
        EXPECT_TRUE(eventually([&] { return outputs() == expected; }, replyMs)) << outputs().constData();
    }
}

// ---------------------------------------------------------------------------
// A whole firing

TEST_F(BackendOnSimulator, QuickFiringRunsToCompletionAndHandsTheTickBack)
{
    ASSERT_NO_FATAL_FAILURE(startHost());
    const int closingsBefore = safetyClosingsRecorded();

    startLocalFiring(quickFiring);
    QSet<QByteArray> safetyStates;
    QSet<QByteArray> element1States;
    int element1Switches = 0;
    QByteArray element1 = relay(1);
    const QDeadlineTimer deadline(quickFiringLimitMs);
    while (completions == 0 && !deadline.hasExpired()) {
        QTest::qWait(pollMs);
        safetyStates << relay(safetyRelay);
        const QByteArray now = relay(1);
        element1States << now;
        element1Switches += now != element1;
        element1 = now;
    }

    ASSERT_EQ(completions, 1) << "the firing did not complete in time; last reading "
                              << lastTemps.value(0) << ", " << lastTemps.value(1) << ", " << lastTemps.value(2)
                              << " F, errors " << firingErrors.size();
    EXPECT_TRUE(safetyStates.contains("1")) << "the safety relay never closed";
    EXPECT_TRUE(element1States.contains("1")) << "zone 1 never heated";
    EXPECT_GE(element1Switches, 1);
    EXPECT_TRUE(pushes.contains(quickFiring + QStringLiteral(" firing has completed")));
    EXPECT_TRUE(firingErrors.isEmpty()) << firingErrors.value(0).first.toStdString();
    ASSERT_TRUE(eventually([&] { return allRelaysOff(); }, periodMs));

    const QStringList logs = filesIn(QStringLiteral("/usr/firingLogs"));
    ASSERT_EQ(logs.size(), 1);
    EXPECT_TRUE(logs.first().endsWith(quickFiring + QStringLiteral(".txt")));
    EXPECT_GE(readFile(QStringLiteral("/usr/firingLogs/") + logs.first()).count('\n'), 2)
        << "a header and at least the first row";
    const QString page = logs.first().chopped(4) + QStringLiteral(".html");
    EXPECT_TRUE(filesIn(QStringLiteral("/usr/html")).contains(page));
    // The configuration is rewritten on the file-writing thread.
    EXPECT_TRUE(eventually([&] { return safetyClosingsRecorded() == closingsBefore + 1; }, replyMs))
        << "the diagnostics record the firing";

    EXPECT_EQ(firingManager(), nullptr);
    EXPECT_GE(ticksDuring(2500), 2) << "the master clock ticks again";
}

// Stale connections would double the ticks, or call the watchdog twice at
// once, where the second call finds nothing moved and aborts.
TEST_F(BackendOnSimulator, SecondFiringInARowTicksOncePerSecond)
{
    ASSERT_NO_FATAL_FAILURE(startHost());
    startLocalFiring(slowFiring);
    QTest::qWait(1500);
    abort();
    ASSERT_TRUE(eventually([&] { return completions == 1; }, replyMs));
    firingErrors.clear();

    startLocalFiring(slowFiring);
    const int ticksIn5s = ticksDuring(5000);

    EXPECT_GE(ticksIn5s, 4);
    EXPECT_LE(ticksIn5s, 6);
    EXPECT_TRUE(firingErrors.isEmpty()) << firingErrors.value(0).first.toStdString();
    EXPECT_EQ(relay(safetyRelay), "1");
    abort();
    ASSERT_TRUE(eventually([&] { return completions == 2; }, replyMs));
    ASSERT_TRUE(eventually([&] { return allRelaysOff(); }, periodMs));
}

// ---------------------------------------------------------------------------
// A schedule edited while it fires

struct ScheduleEdit {
    const char* name;
    QString savedAs;  // the editor saves under the old or a new title
};

void PrintTo(const ScheduleEdit& edit, std::ostream* os)
{
    *os << edit.name;
}

class BackendScheduleEdit : public BackendOnSimulator, public ::testing::WithParamInterface<ScheduleEdit>
{
};

// The slow climb, edited into a fast one to a low setpoint, reaches the
// running firing at once; the firing heads for the new setpoint and ends
// there, with its data and log under the title the edit was saved as.
TEST_P(BackendScheduleEdit, EditTakesEffectInTheRunningFiring)
{
    const QString savedAs = GetParam().savedAs;
    const double editedSetpoint = 150;
    ASSERT_NO_FATAL_FAILURE(startHost());
    startLocalFiring(slowFiring);
    ASSERT_TRUE(eventually([this] { return lastFiringData.value(setpointKey).toDouble() == 1000.0; }, replyMs));
    ASSERT_TRUE(fileIO().writeSchedule(scheduleRecord(
        savedAs, {ScheduleStep{QStringLiteral("9999"), QString::number(editedSetpoint), QStringLiteral("0")}})));

    onHost([&] { emit host->firingScheduleUpdated(savedAs); });

    ASSERT_TRUE(eventually([&] { return lastFiringData.value(setpointKey).toDouble() == editedSetpoint; }, replyMs))
        << "the firing still runs to " << lastFiringData.value(setpointKey).toDouble();
    EXPECT_EQ(lastFiringData.value(interimSetpointKey).toDouble(), editedSetpoint) << "as fast as possible";
    EXPECT_EQ(lastFiringData.value(scheduleTitleKey).toString(), savedAs);
    // The completion relay follows the firing's last data on the same queue;
    // the host's own end of the firing may be seen before that data arrives.
    ASSERT_TRUE(eventually([this] { return completions == 1; }, quickFiringLimitMs))
        << "the firing did not end at the edited setpoint; last reading " << lastTemps.value(0) << " F";
    EXPECT_EQ(firingManager(), nullptr);
    EXPECT_TRUE(lastFiringData.value(firingCompleteKey).toBool()) << "the schedule ran out, no abort";
    EXPECT_TRUE(eventually([&] { return pushes.contains(savedAs + QStringLiteral(" firing has completed")); },
                           replyMs));
    EXPECT_TRUE(firingErrors.isEmpty()) << firingErrors.value(0).first.toStdString();
    const QStringList logs = filesIn(QStringLiteral("/usr/firingLogs"));
    ASSERT_EQ(logs.size(), 1);
    EXPECT_TRUE(logs.first().endsWith(QLatin1Char('_') + savedAs + QStringLiteral(".txt"))) << logs.first().toStdString();
}

INSTANTIATE_TEST_SUITE_P(SavedAs, BackendScheduleEdit,
                         ::testing::Values(ScheduleEdit{"SameTitle", slowFiring},
                                           ScheduleEdit{"NewTitle", QStringLiteral("Edited")}),
                         [](const ::testing::TestParamInfo<ScheduleEdit>& info) { return info.param.name; });

// ---------------------------------------------------------------------------
// Faults

TEST_F(BackendOnSimulator, OpenThermocoupleAbortsWithEveryOutputOffWithinOnePeriod)
{
    ASSERT_NO_FATAL_FAILURE(startHost());
    startLocalFiring(slowFiring);
    ASSERT_TRUE(eventually([&] { return relay(safetyRelay) == QByteArray("1"); }, replyMs));

    ASSERT_TRUE(board.send("fault open-tc 1").startsWith("ok: "));
    ASSERT_TRUE(eventually([&] { return !firingErrors.isEmpty(); }, replyMs));
    QElapsedTimer sinceError;
    sinceError.start();

    const QString text = QStringLiteral(
        "Kiln Thermocouple Failure. The controller could not detect thermocouple 1. Firing is aborted...");
    EXPECT_EQ(firingErrors.first(), qMakePair(text, true));
    ASSERT_TRUE(eventually([&] { return allRelaysOff(); }, periodMs));
    EXPECT_LE(sinceError.elapsed(), periodMs);
    ASSERT_TRUE(eventually([&] { return completions == 1; }, replyMs));
    EXPECT_TRUE(pushes.contains(text));
    // The line is appended on the writer thread, after the firing has ended.
    EXPECT_TRUE(eventually(
        [&] {
            return readFile(QStringLiteral("/usr/errorLog/errorLog.txt"))
                .contains("Kiln Thermocouple Failure. The controller could not detect thermocouple 1. "
                          "Firing is aborted...This error occurred ");
        },
        replyMs));
    EXPECT_EQ(firingErrors.size(), 1);
}

// Every zone of the kiln above a maximum temperature lowered during the
// firing: the page hears it once and the error log has one line of it.
TEST_F(BackendOnSimulator, AFaultOfEveryZoneIsToldOnce)
{
    constexpr double aboveTheNewMaximum = 215;
    const QString hot = QStringLiteral("Hot");
    ASSERT_TRUE(fileIO().writeSchedule(
        scheduleRecord(hot, {ScheduleStep{QStringLiteral("9999"), QStringLiteral("400"), QStringLiteral("9999")}})));
    ASSERT_NO_FATAL_FAILURE(startHost());
    startLocalFiring(hot);
    ASSERT_TRUE(eventually(
        [&] {
            return lastTemps.size() == 3
                && std::all_of(lastTemps.cbegin(), lastTemps.cend(),
                               [=](double temp) { return temp > aboveTheNewMaximum; });
        },
        quickFiringLimitMs));

    onHost([this] { emit host->setMaxTemp(200); });
    ASSERT_TRUE(eventually([&] { return completions == 1; }, replyMs + periodMs));

    const QString text = QStringLiteral("Kiln Maximum Temperature has been exceeded! Firing is aborted...");
    EXPECT_EQ(firingErrors, (QList<QPair<QString, bool>>{qMakePair(text, true)}));
    EXPECT_EQ(pushes.count(text), 1);
    const QString errorLog = QStringLiteral("/usr/errorLog/errorLog.txt");
    EXPECT_TRUE(eventually([&] { return readFile(errorLog).contains(text.toUtf8()); }, replyMs));
    EXPECT_EQ(readFile(errorLog).count(text.toUtf8()), 1);
    EXPECT_TRUE(eventually([&] { return allRelaysOff(); }, periodMs));
}

TEST_F(BackendOnSimulator, WatchdogAbortsWhenTheReadsStall)
{
    ASSERT_NO_FATAL_FAILURE(startHost());
    startLocalFiring(slowFiring);
    firingMgr* manager = firingManager();
    ASSERT_NE(manager, nullptr);
    ASSERT_TRUE(eventually([&] { return relay(safetyRelay) == QByteArray("1"); }, replyMs));

    ASSERT_TRUE(QObject::disconnect(manager, &firingMgr::firingOnePPSGenerated, host->getInputController(),
                                    &inputCtlr::readInputs));
    ASSERT_TRUE(eventually([&] { return !firingErrors.isEmpty(); }, 3 * testWatchdogMs));

    const QString text =
        QStringLiteral("Read Count Has not been updated, validated from backend. Contact Kelvra Industries");
    EXPECT_EQ(firingErrors.first(), qMakePair(text, true));
    EXPECT_TRUE(allRelaysOff()) << relayStates().constData();
    ASSERT_TRUE(eventually([&] { return completions == 1; }, replyMs));
    const QString errorLog = QStringLiteral("/usr/errorLog/errorLog.txt");
    EXPECT_TRUE(eventually([&] { return readFile(errorLog).contains(text.toUtf8()); }, replyMs));
    EXPECT_EQ(readFile(errorLog).count(text.toUtf8()), 1) << readFile(errorLog).constData();
}

// A disk that stalls (an SD card that stops answering) holds up only the
// writes: every "sync" waits for the gate file to go. The readings, the tick
// and the relays go on, a fault during the stall still switches every output
// off at once and reaches the page, and once the disk answers the error log
// gets its line and the firing log every row, in order.
TEST_F(BackendOnSimulator, StalledDiskHoldsUpOnlyTheWritesAndAFaultStillAbortsAtOnce)
{
    constexpr int minuteRowMs = 75000;
    ASSERT_NO_FATAL_FAILURE(startHost());
    const QString gate = stallSync();

    startLocalFiring(slowFiring);
    onHost([this] { emit host->setMaxTemp(2200); });
    ASSERT_TRUE(eventually([&] { return relay(safetyRelay) == QByteArray("1"); }, replyMs));
    const int readingsBefore = board.readings();
    EXPECT_GE(ticksDuring(3000), 2) << "the tick goes on";
    EXPECT_GE(board.readings() - readingsBefore, 2) << "the readings go on";
    ASSERT_TRUE(eventually([&] { return lastFiringData.value(elapsedTimeKey).toInt() > 61; }, minuteRowMs))
        << "a minute row waits behind the stalled start";
    EXPECT_TRUE(firingErrors.isEmpty()) << "the watchdog saw every thread but the writer's go on: "
                                        << firingErrors.value(0).first.toStdString();

    ASSERT_TRUE(board.send("fault open-tc 1").startsWith("ok: "));
    QElapsedTimer sinceFault;
    sinceFault.start();
    ASSERT_TRUE(eventually([&] { return allRelaysOff(); }, testWatchdogMs)) << "every output off";
    const qint64 offMs = sinceFault.elapsed();
    std::cout << "fault to outputs off: " << offMs << " ms, " << double(offMs) / periodMs << " control periods\n";
    RecordProperty("faultToOutputsOffMs", int(offMs));
    const QByteArray errorLine = "Kiln Thermocouple Failure. The controller could not detect thermocouple 1.";
    ASSERT_TRUE(eventually([&] { return !firingErrors.isEmpty(); }, replyMs)) << "shown while the disk stalls";
    EXPECT_TRUE(firingErrors.first().second);
    ASSERT_TRUE(eventually([&] { return completions == 1; }, replyMs)) << "the firing ends while the disk stalls";
    EXPECT_FALSE(readFile(QStringLiteral("/usr/errorLog/errorLog.txt")).contains(errorLine));

    QFile::remove(gate);
    EXPECT_TRUE(eventually([&] { return readFile(QStringLiteral("/usr/errorLog/errorLog.txt")).contains(errorLine); },
                           replyMs));
    const auto storedMaxTemp = [this] {
        return QJsonDocument::fromJson(readFile(configPath)).object().value(settingsKey).toObject().value(maxTempKey).toInt();
    };
    EXPECT_TRUE(eventually([&] { return storedMaxTemp() == 2200; }, replyMs));
    QStringList lines;
    ASSERT_TRUE(eventually([&] {
        const QStringList logs = filesIn(QStringLiteral("/usr/firingLogs"));
        if (logs.size() != 1)
            return false;
        lines = QString::fromUtf8(readFile(QStringLiteral("/usr/firingLogs/") + logs.first()))
                    .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        return !lines.isEmpty() && lines.last().startsWith(QLatin1Char('$'));
    }, replyMs)) << "the log is finished";
    ASSERT_EQ(lines.size(), 7) << "title, header, first row, minute row, last row, time, cost";
    const int elapsedColumn = lines.at(1).split(QLatin1Char(',')).indexOf(elapsedTimeKey);
    ASSERT_GE(elapsedColumn, 0);
    QList<int> rowSeconds;
    for (int row = 2; row <= 4; ++row)
        rowSeconds << lines.at(row).split(QLatin1Char(',')).value(elapsedColumn).toInt();
    EXPECT_EQ(rowSeconds.value(0), 0);
    EXPECT_EQ(rowSeconds.value(1), 60);
    EXPECT_GT(rowSeconds.value(2), 60);
}

// ---------------------------------------------------------------------------
// Threads

// The nice value of the thread as it runs, read on it.
int niceOn(QThread* thread)
{
    auto* probe = new QObject;
    probe->moveToThread(thread);
    int nice = 0;
    runOnThreadOf(probe, [&nice] { nice = ThreadPriority::currentNice(); });
    probe->deleteLater();
    return nice;
}

// Linux gives a new thread its creator's nice value whatever QThread
// priority it is started with; the host sets the file and network threads
// lower itself.
TEST_F(BackendOnSimulator, ThreadsThatWaitOnADiskOrTheNetworkRunBelowTheEngine)
{
    ASSERT_NO_FATAL_FAILURE(startHost());
    QList<QThread*> threads;
    onHost([&] {
        threads = host->findChildren<QThread*>(QString(), Qt::FindDirectChildrenOnly);
        // The cloud link's thread belongs to its builder: the one its manager runs on.
        threads << host->getNetworkManager()->thread();
    });
    const auto named = [&threads](const char* name) -> QThread* {
        for (QThread* thread : threads) {
            if (thread->objectName() == QLatin1String(name))
                return thread;
        }
        return nullptr;
    };
    const int engine = niceOn(board.thread());
    for (const char* name : {"Relay Thread", "Watchdog Thread", "Timing Thread"}) {
        QThread* thread = named(name);
        ASSERT_NE(thread, nullptr) << name;
        EXPECT_EQ(niceOn(thread), engine) << name;
    }
    const int background = std::min(engine + ThreadPriority::backgroundSteps, ThreadPriority::lowestNice);
    ASSERT_GT(background, engine) << "run the test below the lowest priority";
    for (const char* name : {"Logs Thread", "Network Thread"}) {
        QThread* thread = named(name);
        ASSERT_NE(thread, nullptr) << name;
        EXPECT_EQ(niceOn(thread), background) << name;
    }
}

struct StalledThread {
    const char* name;
    QString text;  // what the watchdog reports
};

void PrintTo(const StalledThread& stalled, std::ostream* os)
{
    *os << stalled.name;
}

class BackendStalledThread : public BackendOnSimulator, public ::testing::WithParamInterface<StalledThread>
{
protected:
    QObject* threadToStall(firingMgr* manager)
    {
        const std::string name = GetParam().name;
        if (name == "readings")
            return host;
        if (name == "firing")
            return manager;
        outputCtlr* outputs = nullptr;
        onHost([&] { outputs = host->getOutputController(); });
        return outputs;
    }
};

// Whichever thread stands still (the backend thread that takes the
// readings, the firing's own, the relays'), the watchdog on its own thread
// switches every output off by the second check after the stall (the first
// may still see what moved before it), reports the failure while that
// thread still stands, and nothing switches on again until the firing ends.
TEST_P(BackendStalledThread, WatchdogSwitchesEveryOutputOffAndReportsWhileTheThreadStands)
{
    ASSERT_NO_FATAL_FAILURE(startHost());
    startLocalFiring(slowFiring);
    firingMgr* manager = firingManager();
    ASSERT_NE(manager, nullptr);
    ASSERT_TRUE(eventually([&] { return relay(safetyRelay) == QByteArray("1"); }, replyMs));

    // Shared: the stalled thread may look at it after the test body ended.
    const auto released = std::make_shared<std::atomic<bool>>(false);
    // The stall is timed from when the thread takes it up, which a loaded
    // machine may delay after the call is queued.
    const auto stalledAtMs = std::make_shared<std::atomic<qint64>>(-1);
    QElapsedTimer clock;
    clock.start();
    QMetaObject::invokeMethod(threadToStall(manager), [released, stalledAtMs, clock] {
        stalledAtMs->store(clock.elapsed());
        while (!*released)
            QThread::msleep(5);
    }, Qt::QueuedConnection);
    const bool off = eventually([&] { return allRelaysOff(); }, 2 * testWatchdogMs + replyMs);
    const qint64 offMs = clock.elapsed() - stalledAtMs->load();
    const bool reported = eventually([&] {
        for (const auto& error : firingErrors) {
            if (error == qMakePair(GetParam().text, true))
                return true;
        }
        return false;
    }, replyMs);
    QTest::qWait(periodMs);
    const bool stayedOff = allRelaysOff();
    *released = true;

    ASSERT_TRUE(off) << "the outputs stayed on";
    std::cout << GetParam().name << " stalled: outputs off after " << offMs << " ms, "
              << double(offMs) / periodMs << " control periods\n";
    EXPECT_LE(offMs, 2 * testWatchdogMs + pollMs);
    EXPECT_TRUE(reported) << firingErrors.value(0).first.toStdString();
    EXPECT_TRUE(stayedOff);
    ASSERT_TRUE(eventually([&] { return completions == 1; }, replyMs)) << "the firing ends";
    EXPECT_TRUE(allRelaysOff());
}

INSTANTIATE_TEST_SUITE_P(
    Stalled, BackendStalledThread,
    ::testing::Values(
        StalledThread{"readings",
                      QStringLiteral("Read Count Has not been updated, validated from backend. Contact Kelvra Industries")},
        StalledThread{"firing",
                      QStringLiteral("Execution is no longer alive, validated from backend. Contact Kelvra Industries")},
        StalledThread{"relays",
                      QStringLiteral("Relay timing is no longer alive, validated from backend. Contact Kelvra Industries")}),
    [](const ::testing::TestParamInfo<StalledThread>& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------------------
// A full disk

const QString notSavedTitle = QStringLiteral("Settings Not Saved");
const QString notSavedText = QStringLiteral(
    "The settings file could not be written. The disk may be full: the last change was not saved, and the "
    "settings keep their previous values. Delete old firing logs, then make the change again.");

QString systemProgram(const QString& name)
{
    return QStandardPaths::findExecutable(
        name, {QStringLiteral("/usr/bin"), QStringLiteral("/bin"), QStringLiteral("/usr/sbin"), QStringLiteral("/sbin")});
}

// The data root is a 1 MB tmpfs that the test fills, as a kiln's SD card
// can be. The test runs itself again in a mount namespace of its own
// (unshare -rm), where it may mount one, and passes when that run passes.
class BackendFullDisk : public BackendOnSimulator
{
protected:
    static constexpr char insideVariable[] = "CONTROLLER_TEST_IN_MOUNT_NAMESPACE";
    static constexpr int pageBytes = 4096;
    static constexpr int insideRunMs = 600000;

    static bool inside() { return qEnvironmentVariableIsSet(insideVariable); }

    void SetUp() override
    {
        if (!inside())
            return;
        BackendOnSimulator::SetUp();
        // Whole lines ending 8 bytes short of a page: an appended line needs
        // a page of its own.
        writeFile(QStringLiteral("/usr/errorLog/errorLog.txt"),
                  QByteArray("[2026-January-01 00:00] Earlier fault").leftJustified(pageBytes - 9, '.') + '\n');
        ASSERT_NO_FATAL_FAILURE(mountSmallDataRoot());
    }

    void TearDown() override
    {
        if (!inside())
            return;
        stopHost();
        if (mounted)
            QProcess::execute(systemProgram(QStringLiteral("umount")), {rooted(QStringLiteral("/usr"))});
        BackendOnSimulator::TearDown();
    }

    // What the fixture put in the data root moves onto the tmpfs.
    void mountSmallDataRoot()
    {
        const QString script = QStringLiteral(
            "mv \"$1/usr\" \"$1/seed\" && mkdir \"$1/usr\" && \"$2\" -t tmpfs -o size=1m tmpfs \"$1/usr\" && "
            "cp -a \"$1/seed/.\" \"$1/usr/\"");
        const int code = QProcess::execute(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), script, QStringLiteral("sh"),
                                                                        root->path(), systemProgram(QStringLiteral("mount"))});
        ASSERT_EQ(code, 0);
        mounted = true;
    }

    // Fills the data root to its last page, then gives back `freePages`.
    void fillDisk(int freePages)
    {
        QFile filler(rooted(QStringLiteral("/usr/filler")));
        ASSERT_TRUE(filler.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Unbuffered));
        const QByteArray page(pageBytes, 'x');
        while (filler.write(page) == page.size()) {
        }
        ASSERT_TRUE(filler.resize(filler.size() - qint64(freePages) * pageBytes));
        ASSERT_EQ(QStorageInfo(rooted(QStringLiteral("/usr"))).bytesAvailable(), qint64(freePages) * pageBytes);
    }

    void emptyDisk() { ASSERT_TRUE(QFile::remove(rooted(QStringLiteral("/usr/filler")))); }

    int storedMaxTemp() const
    {
        return QJsonDocument::fromJson(readFile(configPath)).object().value(settingsKey).toObject().value(maxTempKey).toInt();
    }

    // This test run again in a private mount namespace, where inside() holds.
    void runInMountNamespace()
    {
        const QString unshare = QStandardPaths::findExecutable(QStringLiteral("unshare"));
        const QString mount = systemProgram(QStringLiteral("mount"));
        if (unshare.isEmpty() || mount.isEmpty() || !namespacesAllowed(unshare, mount))
            GTEST_SKIP() << "no private mount namespace here (unshare -rm) to mount a small tmpfs in";
        const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QString::fromLatin1(insideVariable), QStringLiteral("1"));
        QProcess run;
        run.setProcessEnvironment(environment);
        run.setProcessChannelMode(QProcess::MergedChannels);
        run.start(unshare, {QStringLiteral("-rm"), QCoreApplication::applicationFilePath(),
                            QStringLiteral("--gtest_filter=%1.%2").arg(QString::fromLatin1(test->test_suite_name()),
                                                                        QString::fromLatin1(test->name()))});
        const bool finished = run.waitForFinished(insideRunMs);
        const QByteArray output = run.readAll();
        std::cout << output.constData();
        ASSERT_TRUE(finished);
        EXPECT_EQ(run.exitCode(), 0);
        EXPECT_TRUE(output.contains("[  PASSED  ] 1 test.")) << "the run inside passed, not skipped";
    }

    static bool namespacesAllowed(const QString& unshare, const QString& mount)
    {
        QTemporaryDir point;
        QProcess probe;
        probe.start(unshare, {QStringLiteral("-rm"), mount, QStringLiteral("-t"), QStringLiteral("tmpfs"),
                              QStringLiteral("tmpfs"), point.path()});
        return probe.waitForFinished(replyMs) && probe.exitStatus() == QProcess::NormalExit && probe.exitCode() == 0;
    }

    bool mounted = false;
};

// A setting changed while the disk is full is told once, with an error-log
// line when one can be written, until a change is stored again; the pages
// are sent the stored value back, and the file keeps it.
TEST_F(BackendFullDisk, SettingThatCannotBeStoredIsToldOnceAndThePagesGetTheStoredValueBack)
{
    if (!inside()) {
        runInMountNamespace();
        return;
    }
    ASSERT_GT(readFile(configPath).size(), pageBytes) << "a rewrite needs two pages";
    // Offline, so that no link probe writes to the data root while the test
    // counts its pages.
    ASSERT_NO_FATAL_FAILURE(startHost(testWatchdogMs, [](backend* offline) {
        offline->useNetworkLink([] { return false; }, networkManager::Intervals{});
    }));
    QList<int> maxTemps;
    QList<QPair<QString, QString>> boxes;
    int logErrors = 0;
    QObject::connect(host, &backend::maxTempUpdated, &here, [&](int value) { maxTemps << value; });
    QObject::connect(host, &backend::configurationWriteFailed, &here,
                     [&](const QString& title, const QString& text) { boxes << qMakePair(title, text); });
    QObject::connect(host, &backend::errorLogWriteFailed, &here, [&] { ++logErrors; });
    const QByteArray errorLogBefore = readFile(QStringLiteral("/usr/errorLog/errorLog.txt"));
    const auto change = [&](int maxTemp, const QList<int>& pushed) {
        const QList<int> expected = maxTemps + pushed;
        onHost([this, maxTemp] { emit host->setMaxTemp(maxTemp); });
        ASSERT_TRUE(eventually([&] { return maxTemps.size() >= expected.size(); }, replyMs));
        ASSERT_TRUE(eventually(hostAndWritesSettled(host, &here), replyMs));
        EXPECT_EQ(maxTemps, expected);
    };

    // Not a page left, not even for the error-log line.
    ASSERT_NO_FATAL_FAILURE(fillDisk(0));
    ASSERT_NO_FATAL_FAILURE(change(1999, {1999, 2300}));
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_EQ(boxes.first(), qMakePair(notSavedTitle, notSavedText));
    EXPECT_EQ(storedMaxTemp(), 2300);
    EXPECT_EQ(readFile(QStringLiteral("/usr/errorLog/errorLog.txt")), errorLogBefore);
    EXPECT_EQ(logErrors, 0) << "the line's own failure is not told again";

    ASSERT_NO_FATAL_FAILURE(change(1998, {1998, 2300}));
    EXPECT_EQ(boxes.size(), 1) << "told once until a change is stored";

    ASSERT_NO_FATAL_FAILURE(emptyDisk());
    ASSERT_NO_FATAL_FAILURE(change(1888, {1888}));
    EXPECT_EQ(storedMaxTemp(), 1888);
    EXPECT_EQ(boxes.size(), 1);

    // One page: too little for the settings file, enough for the line.
    ASSERT_NO_FATAL_FAILURE(fillDisk(1));
    ASSERT_NO_FATAL_FAILURE(change(1777, {1777, 1888}));
    EXPECT_EQ(boxes.size(), 2) << "told again after a change was stored";
    EXPECT_EQ(storedMaxTemp(), 1888);
    const QByteArray errorLog = readFile(QStringLiteral("/usr/errorLog/errorLog.txt"));
    EXPECT_TRUE(errorLog.startsWith(errorLogBefore));
    EXPECT_EQ(errorLog.count(notSavedText.toUtf8()), 1) << errorLog.constData();
    EXPECT_EQ(logErrors, 0);
}

// ---------------------------------------------------------------------------
// Starts from elsewhere

// A firing whose log cannot be written goes on; the failure reaches the
// host's relay for the live firing page once, from the writer's thread,
// and the error log names the log.
TEST_F(BackendOnSimulator, FiringLogThatCannotBeWrittenIsReportedOnce)
{
    ASSERT_NO_FATAL_FAILURE(startHost());
    QStringList reports;
    QObject::connect(host, &backend::firingLogWriteFailed, &here, [&reports](const QString& text) { reports << text; });
    writeFile(QStringLiteral("/usr/firingLogs"), QByteArray());

    startLocalFiring(slowFiring);
    ASSERT_TRUE(eventually([&] { return !reports.isEmpty(); }, replyMs));
    ASSERT_TRUE(eventually([&] { return relay(safetyRelay) == QByteArray("1"); }, replyMs)) << "the firing goes on";
    abort();
    ASSERT_TRUE(eventually([&] { return completions == 1; }, replyMs));
    EXPECT_TRUE(eventually(
        [&] { return readFile(QStringLiteral("/usr/errorLog/errorLog.txt")).contains("could not be written in full"); },
        replyMs));
    EXPECT_EQ(reports.size(), 1);
    EXPECT_TRUE(reports.value(0).startsWith(QStringLiteral("The logs of this firing could not be written.")));
}

TEST_F(BackendOnSimulator, RemoteStartFromAnotherThreadReturnsWithTheFiringSetAndRefusesASecond)
{
    ASSERT_NO_FATAL_FAILURE(startHost());
    QStringList remoteStarts;
    QObject::connect(host, &backend::remoteFiringStarted, &here,
                     [&](const QString& title, int delay) { remoteStarts << title + QLatin1Char('/') + QString::number(delay); });

    bool started = false;
    firingMgr* seenByCaller = nullptr;
    std::thread caller([&] {
        started = host->startRemoteFiring(slowFiring);
        seenByCaller = host->getFiringManager();
    });
    caller.join();

    ASSERT_TRUE(started);
    ASSERT_NE(seenByCaller, nullptr);
    EXPECT_EQ(firingManager(), seenByCaller);

    bool secondStarted = true;
    std::thread secondCaller([&] { secondStarted = host->startRemoteFiring(quickFiring); });
    secondCaller.join();
    EXPECT_FALSE(secondStarted);
    bool fromBackendThread = true;
    onHost([&] { fromBackendThread = host->startRemoteFiring(quickFiring); });
    EXPECT_FALSE(fromBackendThread) << "refused, and without waiting on itself";
    startLocalFiring(quickFiring);
    EXPECT_EQ(firingManager(), seenByCaller) << "a local start is ignored too";

    ASSERT_TRUE(eventually([&] { return pushes.contains(slowFiring + QStringLiteral(" has started firing.")); }, replyMs));
    EXPECT_EQ(remoteStarts, QStringList{slowFiring + QStringLiteral("/0")});
    abort();
    ASSERT_TRUE(eventually([&] { return completions == 1; }, replyMs));
    EXPECT_EQ(firingManager(), nullptr);
}

}  // namespace

#include "backendTest.moc"
