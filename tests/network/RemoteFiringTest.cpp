// The cloud's firing commands end to end: the cloud stand-in sends them over
// the command channel to the remote command service, which the engine host
// has connected to itself; the host runs on its backend thread over the
// board simulator program with a small kiln that heats in seconds.

#include "CloudPeer.h"
#include "Eventually.h"
#include "HostOnBoard.h"
#include "ShippedConfiguration.h"
#include "TlsSysrootFixture.h"

#include "constants/ConfigConstants.h"
#include "data/configMgr.h"
#include "data/scheduleData.h"
#include "engine/logsManager.h"
#include "host/backend.h"
#include "network/KilnService.h"
#include "network/SocketIOClient.h"
#include "network/dataMgr.h"

#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <iostream>
#include <memory>

namespace {

using namespace ConfigConstants;

// Upper bound in milliseconds for each eventually() wait and for each command's round trip through
// the peer, so a stalled host fails a check after 15 seconds instead of hanging the test.
constexpr int waitMs = 15000;
constexpr int safetyRelay = HostOnBoard::safetyRelay;
// Every request built by request() and every expected refusal carries this uid, and SetUp builds
// the board configuration from it, so the service and the host agree on the kiln being addressed.
const QString uid = QStringLiteral("KILN-0001");
// The peer is started with this token and the channel authenticates with the same one; if they
// differed, connectionEstablished would not arrive and connectServiceAndOpenChannel would fail its
// wait.
const QString token = QStringLiteral("peer-token-1");

// Step 1 heats at full power towards a target the test never lets it
// reach; step 2 climbs slowly until the abort.
const QString twoStep = QStringLiteral("Two Step");
// Written to /usr/schedules in SetUp; its first line repeats the title the commands use, and the
// answer to the first test's start reports two steps for it.
const QByteArray twoStepFile = "Two Step\n0\n9999\n1000\n0\nNo\nNo\nNo\nNo\n60\n1200\n0\nNo\nNo\nNo\nNo\n";
const QString slow = QStringLiteral("Slow");
// Same layout as twoStepFile but with one step's lines after the title; the later tests start it
// locally and end it with an abort.
const QByteArray slowFile = "Slow\n0\n60\n1000\n0\nNo\nNo\nNo\nNo\n";

// Returns an empty array when the resource cannot be opened, so SetUp then writes an empty chart
// page rather than failing.
QByteArray readExternal(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Starts from the uid and copies each member over it; QJsonObject::insert replaces an existing
// key, so a member named uid would override it. For example, request({{"step", 1}}) gives {"uid":
// "KILN-0001", "step": 1}.
QJsonObject request(const QJsonObject& members)
{
    QJsonObject out{{QStringLiteral("uid"), uid}};
    for (auto it = members.begin(); it != members.end(); ++it)
        out.insert(it.key(), it.value());
    return out;
}

QJsonObject titled(const QString& title)
{
    return request({{QStringLiteral("scheduleTitle"), title}});
}

// The whole answer the service gives a rejected command; tests compare it with EXPECT_EQ, so any
// extra or differing member in the real answer fails the check.
QJsonObject refusal(const QString& text)
{
    return {{QStringLiteral("error"), text}, {QStringLiteral("errorCode"), 400}, {QStringLiteral("uid"), uid}};
}

// Used only to print an answer in a failure message.
std::string compact(const QJsonObject& object)
{
    return QJsonDocument(object).toJson(QJsonDocument::Compact).toStdString();
}

} // namespace

// Each test gets a fresh sysroot, cloud peer, simulated board and cloud-side service; the host
// itself is started by each test through startHost, so a test can seed files first.
class RemoteFiring : public TlsSysrootFixture
{
protected:
    // The order matters: the files and the peer's installation.json must exist before startBoard,
    // and the cloud-side objects are made before the host's threads write anything.
    void SetUp() override
    {
        took.start();
        TlsSysrootFixture::SetUp();
        // The same file is read back by safetyClosingsRecorded for the host's diagnostics.
        writeFile(ShippedConfiguration::boardPath(), HostOnBoard::configuration(uid));
        writeFile(QStringLiteral("/usr/html/jsChart.html"),
                  readExternal(QStringLiteral(":/resources/updateFiles/jsChart.html")));
        writeFile(QStringLiteral("/usr/schedules/Two Step.txt"), twoStepFile);
        writeFile(QStringLiteral("/usr/schedules/Slow.txt"), slowFile);
        // One seeded error line, so the second test can see it pushed before it clears the log.
        writeFile(QStringLiteral("/usr/errorLog/errorLog.txt"), "12/01/2026 09:00:00 TC1 open\n");
        // An ASSERT inside startPeer only returns from startPeer; this wrapper stops SetUp too
        // when the peer fails to start.
        ASSERT_NO_FATAL_FAILURE(startPeer());

        // The cloud side's own data objects, as the cloud client holds them;
        // made before the host's threads write anything.
        config = std::make_unique<configMgr>();
        logs = std::make_unique<logsManager>();
        // The logs manager is attached to data before the service is built on data and config.
        data.setLogs(logs.get());
        service = std::make_unique<KilnService>(&data, config.get());

        board.startBoard(root->path());
    }

    // The channel goes first and the board, with the host on its thread, is stopped before the
    // service it was connected to is destroyed; the peer is stopped last.
    void TearDown() override
    {
        channel.reset();
        board.stop();
        service.reset();
        peer.stop();
        SysrootFixture::TearDown();
        std::cout << "set-up, test and tear-down took " << took.elapsed() << " ms\n";
    }

    // Starts the TLS peer with the fixture's good certificate and key and the shared token, then
    // points the host's installation.json at the peer's socket URL and limits that file to owner
    // read and write.
    void startPeer()
    {
        CloudPeer::Options options;
        options.cert = QString::fromStdString(certs.goodCert);
        options.key = QString::fromStdString(certs.goodKey);
        options.token = token;
        ASSERT_TRUE(peer.start(options));
        writeFile(QStringLiteral("/usr/configs/installation.json"),
                  QJsonDocument(QJsonObject{{QStringLiteral("cloudSocketUrl"), peer.socketUrl()}}).toJson());
        QFile::setPermissions(rooted(QStringLiteral("/usr/configs/installation.json")),
                              QFile::ReadOwner | QFile::WriteOwner);
    }

    // The callback hands over the backend once it runs; each signal is connected with here as
    // context, which lives on the test thread, so the counters and lists below are only written on
    // the test thread.
    void startHost()
    {
        ASSERT_NO_FATAL_FAILURE(board.startHost([this](backend* started) {
            host = started;
            QObject::connect(host, &backend::firingCompleted, &here, [this] { ++completions; });
            QObject::connect(host, &backend::firingDataUpdate, &here, [this](const QJsonObject& firing) {
                ++firingUpdates;
                lastFiringData = firing;
            });
            QObject::connect(host, &backend::remoteFiringStarted, &here,
                             [this](const QString& title) { remoteStarts << title; });
        }));
    }

    // connectRemoteCommands runs on the host's thread and blocks until it returns, so the service
    // is wired to the host before the channel can deliver any command.
    void connectServiceAndOpenChannel()
    {
        QMetaObject::invokeMethod(host, [this] { host->connectRemoteCommands(service.get()); },
                                  Qt::BlockingQueuedConnection);
        bool established = false;
        channel = std::make_unique<SocketIOClient>(service.get());
        QObject::connect(channel.get(), &SocketIOClient::connectionEstablished, &here,
                         [&established] { established = true; });
        channel->setUid(uid);
        channel->setAuthToken(token);
        channel->connect();
        // Only after the channel reports the connection can peer.command reach the service.
        ASSERT_TRUE(eventually([&] { return established; }, waitMs));
    }

    // Runs executeFiring on the host's thread and blocks until the call returns, as the page side
    // would start a firing, without going through the service.
    void startLocalFiring(const QString& title)
    {
        QMetaObject::invokeMethod(host, [this, title] { host->executeFiring(title, 0); },
                                  Qt::BlockingQueuedConnection);
    }

    // Sends the event and argument through the peer and returns the service's answer, waiting at
    // most waitMs.
    QJsonObject command(const QString& event, const QJsonObject& argument)
    {
        return peer.command(event, argument, waitMs);
    }

    QByteArray relay(int number) const { return board.relay(number); }
    bool allRelaysOff() const { return board.allRelaysOff(); }

    // Reads relay6Actuations from the diagnostics object in the board configuration file; a
    // missing key or object gives 0 through toInt.
    int safetyClosingsRecorded() const
    {
        const QJsonObject file = QJsonDocument::fromJson(readFile(ShippedConfiguration::boardPath())).object();
        return file.value(diagnosticsKey).toObject().value(QStringLiteral("relay6Actuations")).toInt();
    }

    // True only when the last firing update names the title, has its delay start completed and
    // reports that step; for instance, firingAt(twoStep, 1) holds once step 1 is running.
    bool firingAt(const QString& title, int step) const
    {
        return lastFiringData.value(scheduleTitleKey).toString() == title
            && lastFiringData.value(isDelayStartCompleteKey).toBool()
            && lastFiringData.value(currentStepKey).toInt() == step;
    }

    QElapsedTimer took;
    CloudPeer peer;
    HostOnBoard board;
    std::unique_ptr<configMgr> config;
    std::unique_ptr<logsManager> logs;
    dataMgr data;
    std::unique_ptr<KilnService> service;
    std::unique_ptr<SocketIOClient> channel;
    // Null until startHost's callback runs; the other helpers use it on that assumption.
    backend* host = nullptr;
    QObject here; // the test thread's end of the host's and the channel's signals

    // Counted from firingCompleted; each test aborts one firing and waits for exactly one
    // completion.
    int completions = 0;
    int firingUpdates = 0;
    QJsonObject lastFiringData;
    QStringList remoteStarts;
};


// One firing from the cloud's start to its abort.
TEST_F(RemoteFiring, StartSkipAndAbortFromTheCloudActOnTheFiringAndASecondStartIsRefused)
{
    ASSERT_NO_FATAL_FAILURE(startHost());
    ASSERT_NO_FATAL_FAILURE(connectServiceAndOpenChannel());

    // The start answer echoes the uid and title, and takes totalSteps from the schedule file,
    // which has two steps.
    const QJsonObject started = command(QStringLiteral("post.schedules.firing"), titled(twoStep));
    EXPECT_EQ(started.value(QStringLiteral("uid")).toString(), uid) << compact(started);
    EXPECT_EQ(started.value(scheduleTitleKey).toString(), twoStep) << compact(started);
    EXPECT_EQ(started.value(totalStepsKey).toInt(), 2) << compact(started);
    // Exactly one remote start, naming twoStep, shows the service asked the host once.
    EXPECT_TRUE(eventually([&] { return remoteStarts == QStringList{twoStep}; }, waitMs));
    // The board reports relay states as the text "1" when a relay is on.
    ASSERT_TRUE(eventually([&] { return relay(safetyRelay) == "1" && relay(1) == "1"; }, waitMs))
        << "the safety relay and zone 1 switch on";
    ASSERT_TRUE(eventually([&] { return firingAt(twoStep, 1); }, waitMs)) << compact(lastFiringData);

    // A start naming a different schedule while twoStep runs is refused, with the exact refusal
    // object.
    EXPECT_EQ(command(QStringLiteral("post.schedules.firing"), titled(slow)),
              refusal(QStringLiteral("Kiln is already in firing mode")));
    EXPECT_EQ(remoteStarts, QStringList{twoStep}) << "the host is not asked twice";

    // The skip answer names the schedule and the step that was skipped, 1, not the step now
    // running.
    const QJsonObject skipped = command(QStringLiteral("post.schedules.skipStep"),
                                        request({{QStringLiteral("step"), 1}}));
    EXPECT_EQ(skipped.value(QStringLiteral("scheduleTitle")).toString(), twoStep) << compact(skipped);
    EXPECT_EQ(skipped.value(QStringLiteral("step")).toInt(), 1) << "the step skipped";
    EXPECT_EQ(skipped.value(QStringLiteral("uid")).toString(), uid) << compact(skipped);
    ASSERT_TRUE(eventually([&] { return firingAt(twoStep, 2); }, waitMs)) << compact(lastFiringData);

    // The abort answer reports the firing as it ran, so its current step is still 2.
    const QJsonObject aborted = command(QStringLiteral("post.schedules.abort"), titled(twoStep));
    EXPECT_EQ(aborted.value(scheduleTitleKey).toString(), twoStep) << compact(aborted);
    EXPECT_EQ(aborted.value(currentStepKey).toInt(), 2) << "the firing as it ran";
    EXPECT_EQ(aborted.value(QStringLiteral("uid")).toString(), uid) << compact(aborted);
    ASSERT_TRUE(eventually([&] { return completions == 1; }, waitMs));
    EXPECT_TRUE(eventually([&] { return allRelaysOff(); }, waitMs));

    // The host has taken the ended firing back from the service.
    EXPECT_EQ(command(QStringLiteral("post.schedules.skipStep"), request({{QStringLiteral("step"), 2}})),
              refusal(QStringLiteral("Kiln is not in firing mode")));
    // The refused skip after the abort has produced no further completion.
    EXPECT_EQ(completions, 1);
}

// Without the hand-over the service would take the kiln for idle, ask the
// host to start and answer its refusal as a failure (502).
TEST_F(RemoteFiring, FiringRunningWhenTheServiceIsConnectedIsHandedToItAndStateChangesReachTheHost)
{
    ASSERT_NO_FATAL_FAILURE(startHost());
    // Read before the firing so the later check counts only this firing's safety relay closing.
    const int closingsBefore = safetyClosingsRecorded();
    startLocalFiring(slow);
    // Waiting for the safety relay ensures the local firing is running before the service connects
    // and must be handed to it.
    ASSERT_TRUE(eventually([&] { return relay(safetyRelay) == "1"; }, waitMs));
    ASSERT_NO_FATAL_FAILURE(connectServiceAndOpenChannel());

    // This refusal, instead of a start request to the host, shows the service took over the
    // running firing.
    EXPECT_EQ(command(QStringLiteral("post.schedules.firing"), titled(twoStep)),
              refusal(QStringLiteral("Kiln is already in firing mode")));
    const QJsonObject aborted = command(QStringLiteral("post.schedules.abort"), titled(slow));
    EXPECT_EQ(aborted.value(scheduleTitleKey).toString(), slow) << compact(aborted);
    ASSERT_TRUE(eventually([&] { return completions == 1; }, waitMs));
    EXPECT_TRUE(eventually([&] { return allRelaysOff(); }, waitMs));
    // The host never reported a remote start, since the firing began locally.
    EXPECT_TRUE(remoteStarts.isEmpty());
    // The service's configuration manager rewrites the same file below.
    ASSERT_TRUE(eventually([&] { return safetyClosingsRecorded() == closingsBefore + 1; }, waitMs))
        << "the host has recorded the firing";

    // A remote settings change has the host push every value again; a
    // remote error-log clear has the host's log manager read the log anew.
    int maxTempPushes = 0;
    // The sentinel lets the check at 269 tell a real push from no push at all.
    QStringList errorLines{QStringLiteral("not sent")};
    QObject::connect(host, &backend::maxTempUpdated, &here, [&maxTempPushes] { ++maxTempPushes; });
    // qOverload picks the QStringList overload of errorLogUpdated.
    QObject::connect(host, qOverload<QStringList>(&backend::errorLogUpdated), &here,
                     [&errorLines](const QStringList& lines) { errorLines = lines; });
    const QJsonObject settings = command(QStringLiteral("put.settings"), request({{maxTempKey, 2000}}));
    EXPECT_EQ(settings.value(maxTempKey).toInt(), 2000) << compact(settings);
    EXPECT_TRUE(eventually([&] { return maxTempPushes > 0; }, waitMs));
    // By now the host's re-push after the settings change has delivered the error log seeded in
    // SetUp.
    ASSERT_TRUE(errorLines.join(QLatin1Char('|')).contains(QStringLiteral("TC1 open")));
    const QJsonObject cleared = command(QStringLiteral("delete.errorLogs"), request({}));
    ASSERT_TRUE(cleared.value(QStringLiteral("errorLogs")).isArray()) << compact(cleared);
    // The lines the service reports after the clear; the host's next push must match them exactly.
    const QStringList clearedLines = cleared.value(QStringLiteral("errorLogs")).toVariant().toStringList();
    EXPECT_TRUE(eventually([&] { return errorLines == clearedLines; }, waitMs))
        << errorLines.join(QLatin1Char('|')).toStdString();
}

namespace {

// Builds a post.schedules request holding steps copies of one identical step; steps == 0 gives an
// empty steps array.
QJsonObject scheduleOf(const QString& title, int steps)
{
    const QJsonObject step{{QStringLiteral("rampRate"), 100}, {QStringLiteral("setpoint"), 200},
                           {QStringLiteral("holdTime"), QStringLiteral("5")},
                           {QStringLiteral("setpointAlertEnable"), 0}, {QStringLiteral("holdTimeAlertEnable"), 0},
                           {QStringLiteral("aux1Enable"), 0}, {QStringLiteral("aux2Enable"), 0}};
    QJsonArray array;
    for (int i = 0; i < steps; ++i)
        array.append(step);
    return request({{QStringLiteral("schedule"),
                     QJsonObject{{QStringLiteral("scheduleTitle"), title}, {QStringLiteral("steps"), array}}}});
}

} // namespace

// A title that ends like a file name is still the title; a schedule of no
// step, or of more than a schedule may hold, is refused and stores nothing.
TEST_F(RemoteFiring, StoredScheduleKeepsItsWholeTitleAndHoldsOneToTheMostSteps)
{
    ASSERT_NO_FATAL_FAILURE(startHost());
    ASSERT_NO_FATAL_FAILURE(connectServiceAndOpenChannel());

    // The stored file is named x.txt.txt: the extension is added to the whole title, not in place
    // of its ending.
    const QJsonObject stored = command(QStringLiteral("post.schedules"), scheduleOf(QStringLiteral("x.txt"), 2));
    EXPECT_EQ(stored.value(QStringLiteral("scheduleTitle")).toString(), QStringLiteral("x.txt")) << compact(stored);
    EXPECT_EQ(stored.value(QStringLiteral("steps")).toArray().size(), 2) << compact(stored);
    EXPECT_TRUE(QFile::exists(rooted(QStringLiteral("/usr/schedules/x.txt.txt"))));

    const QString outOfRange = QStringLiteral("The schedule must have 1 to %1 steps").arg(scheduleData::maxSteps);
    // No steps, one past the limit, and a far larger count are each refused the same way.
    for (const int steps : {0, scheduleData::maxSteps + 1, 5000}) {
        SCOPED_TRACE(steps);
        const QJsonObject refused = command(QStringLiteral("post.schedules"), scheduleOf(QStringLiteral("Many"), steps));
        EXPECT_EQ(refused, refusal(outOfRange)) << compact(refused);
        // Each refusal stores nothing, so Many.txt is still absent.
        EXPECT_FALSE(QFile::exists(rooted(QStringLiteral("/usr/schedules/Many.txt"))));
    }
    // Run after the loop, since a file created here would make the loop's existence check fail.
    const QJsonObject most = command(QStringLiteral("post.schedules"), scheduleOf(QStringLiteral("Many"), scheduleData::maxSteps));
    EXPECT_EQ(most.value(QStringLiteral("steps")).toArray().size(), scheduleData::maxSteps) << compact(most);
}

// The running firing goes on appending to its log: no clear, from the cloud
// or from the pages, removes that log or its chart page, and the log keeps
// its header.
TEST_F(RemoteFiring, ClearingFiringLogsDuringAFiringKeepsTheRunningFiringsLog)
{
    // Seeded before the host starts, so the deletes below have an ended log and chart page to
    // remove.
    writeFile(QStringLiteral("/usr/firingLogs/20261101_080000_Old.txt"), "0,70,70\n");
    writeFile(QStringLiteral("/usr/html/20261101_080000_Old.html"), "<html></html>\n");
    ASSERT_NO_FATAL_FAILURE(startHost());
    QStringList listed;
    int lists = 0;
    QObject::connect(host, &backend::firingLogTitlesUpdated, &here, [&](const QStringList& titles) {
        listed = titles;
        ++lists;
    });
    startLocalFiring(slow);
    // The firing's log title appears in its updates only once the log is opened.
    ASSERT_TRUE(eventually([&] { return !lastFiringData.value(currentFiringLogTitleKey).toString().isEmpty(); }, waitMs));
    const QString running = lastFiringData.value(currentFiringLogTitleKey).toString();
    const QString log = QStringLiteral("/usr/firingLogs/") + running + QStringLiteral(".txt");
    const QString page = QStringLiteral("/usr/html/") + running + QStringLiteral(".html");
    // Two newlines means the header and at least one data row have been written.
    ASSERT_TRUE(eventually([&] { return readFile(log).count('\n') >= 2; }, waitMs)) << "the header and a row";
    const QByteArray header = readFile(log).split('\n').first();
    ASSERT_NO_FATAL_FAILURE(connectServiceAndOpenChannel());

    // An empty title deletes every log; the answer reports success as the string "true" and
    // explains in error that the running log was kept.
    const QJsonObject all = command(QStringLiteral("delete.firingLogs"), request({{QStringLiteral("title"), QString()}}));
    EXPECT_EQ(all, (QJsonObject{{QStringLiteral("ok"), QStringLiteral("true")},
                                {QStringLiteral("error"),
                                 QStringLiteral("Every firing log was deleted but the running firing's, which was kept")},
                                {QStringLiteral("uid"), uid}}));
    EXPECT_FALSE(QFile::exists(rooted(QStringLiteral("/usr/firingLogs/20261101_080000_Old.txt"))));
    EXPECT_FALSE(QFile::exists(rooted(QStringLiteral("/usr/html/20261101_080000_Old.html"))));
    EXPECT_TRUE(QFile::exists(rooted(page)));
    // Naming the running firing's log outright is refused.
    EXPECT_EQ(command(QStringLiteral("delete.firingLogs"), request({{QStringLiteral("title"), running}})),
              refusal(QStringLiteral("The log of the running firing cannot be deleted")));

    const int listsBefore = lists;
    // Emitted on the host's thread as a page would request it; the running log must survive the
    // page-side clear too.
    QMetaObject::invokeMethod(host, [this] { emit host->clearAllLogs(); }, Qt::BlockingQueuedConnection);
    ASSERT_TRUE(eventually([&] { return lists > listsBefore; }, waitMs));
    EXPECT_EQ(listed, QStringList{running + QStringLiteral(".txt")});
    // The single-log clear from the page side likewise leaves the list at only the running log.
    QMetaObject::invokeMethod(host, [this] { emit host->clearFiringLog(0); }, Qt::BlockingQueuedConnection);
    ASSERT_TRUE(eventually([&] { return lists > listsBefore + 1; }, waitMs));
    EXPECT_EQ(listed, QStringList{running + QStringLiteral(".txt")});
    EXPECT_TRUE(QFile::exists(rooted(page)));

    // The firing's last row follows the header the log began with.
    const int rows = readFile(log).count('\n');
    command(QStringLiteral("post.schedules.abort"), titled(slow));
    ASSERT_TRUE(eventually([&] { return completions == 1; }, waitMs));
    // After the abort the firing appends at least one more row.
    ASSERT_TRUE(eventually([&] { return readFile(log).count('\n') > rows; }, waitMs));
    // The first line is still the header captured before the clears, so no clear rewrote the log.
    EXPECT_EQ(readFile(log).split('\n').first(), header);
}

// What the firing reads every control period keeps its value while the
// firing runs, whether the cloud or a page asks; a value sent unchanged,
// and any change once the firing has ended, go through.
TEST_F(RemoteFiring, SettingsTheFiringReadsEveryPeriodWaitForItsEnd)
{
    ASSERT_NO_FATAL_FAILURE(startHost());
    QStringList refusals;
    QList<int> zonesPushed;
    // Stays -1 until a refusal arrives, then records how many zone pushes came before it, so the
    // check at 406 can require exactly one push after the box.
    int pushesAtRefusal = -1;
    QObject::connect(host, &backend::settingRefused, &here, [&](const QString& title, const QString& text) {
        refusals << title + QStringLiteral(": ") + text;
        pushesAtRefusal = zonesPushed.size();
    });
    QObject::connect(host, &backend::zonesUpdated, &here, [&](int zones) { zonesPushed << zones; });
    startLocalFiring(slow);
    ASSERT_TRUE(eventually([&] { return relay(safetyRelay) == "1"; }, waitMs));
    ASSERT_NO_FATAL_FAILURE(connectServiceAndOpenChannel());

    const QString refused = QStringLiteral(
        "The setting parameter '%1' cannot change while a firing runs; change it once the firing has ended");
    EXPECT_EQ(command(QStringLiteral("put.settings"), request({{zonesKey, 1}})), refusal(refused.arg(zonesKey)));
    // maxTemp alone would be accepted, but the period in the same request makes the whole request
    // refused, naming periodKey.
    EXPECT_EQ(command(QStringLiteral("put.settings"), request({{maxTempKey, 2000}, {periodKey, 4}})),
              refusal(refused.arg(periodKey)));
    EXPECT_EQ(command(QStringLiteral("put.configurations"), request({{tc2TypeKey, 3}})),
              refusal(refused.arg(tc2TypeKey)));
    // The service's own configuration keeps zones 3 and maxTemp 2300, so nothing of the refused
    // requests was stored.
    EXPECT_EQ(config->settings->getZones(), 3);
    EXPECT_EQ(config->settings->getMaxTemp(), 2300) << "a refused request stores nothing";
    // Zones sent equal to the value in force pass, and the maxTemp change in the same request is
    // applied.
    const QJsonObject same = command(QStringLiteral("put.settings"), request({{zonesKey, 3}, {maxTempKey, 2100}}));
    EXPECT_EQ(same.value(maxTempKey).toInt(), 2100) << compact(same);

    // A page's change: refused with a box, and the page gets the zones in force back.
    // The host pushes in order: the accepted change's values, then the box,
    // then the zones in force.
    emit host->setZones(1);
    ASSERT_TRUE(eventually([&] { return !refusals.isEmpty(); }, waitMs));
    EXPECT_EQ(refusals, QStringList{QStringLiteral(
                            "Firing in Progress: The zones, the thermocouple type and the control period cannot change "
                            "while a firing runs. Change them once the firing has ended.")});
    // Exactly one zones push follows the refusal box.
    EXPECT_TRUE(eventually([&] { return pushesAtRefusal >= 0 && zonesPushed.size() == pushesAtRefusal + 1; }, waitMs));
    // That push carries 3, the zones in force; QList::value gives 0 for an index out of range.
    EXPECT_EQ(zonesPushed.value(pushesAtRefusal), 3);
    EXPECT_FALSE(zonesPushed.contains(1));

    command(QStringLiteral("post.schedules.abort"), titled(slow));
    ASSERT_TRUE(eventually([&] { return completions == 1; }, waitMs));
    // After the firing has ended the same change is accepted and echoed with only the key and the
    // uid.
    const QJsonObject after = command(QStringLiteral("put.configurations"), request({{tc2TypeKey, 3}}));
    EXPECT_EQ(after, (QJsonObject{{tc2TypeKey, 3}, {QStringLiteral("uid"), uid}}));
    emit host->setZones(2);
    EXPECT_TRUE(eventually([&] { return zonesPushed.contains(2); }, waitMs)) << "stored and pushed to the pages";
    // The later page change raised no second refusal.
    EXPECT_EQ(refusals.size(), 1);
}
