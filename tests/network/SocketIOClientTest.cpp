#include "CloudPeer.h"
#include "Eventually.h"
#include "MessageCapture.h"
#include "ShippedConfiguration.h"
#include "TlsSysrootFixture.h"

#include "constants/ConfigConstants.h"
#include "data/configMgr.h"
#include "engine/logsManager.h"
#include "network/KilnService.h"
#include "network/SocketIOClient.h"
#include "network/dataMgr.h"
#include "network/sio/sio_message.h"
#include "storage/PathUtils.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTest>

#include <algorithm>
#include <functional>
#include <iostream>
#include <memory>
#include <mutex>
#include <vector>

namespace {

// Upper bound for every eventual condition and acknowledgement wait; the tests that need longer
// waits pass their own values.
constexpr int kWaitMs = 15000;
// The controller UID written into the board configuration; every acknowledgement is expected to
// carry it.
const QString kUid = QStringLiteral("KILN-0001");
const QString kToken = QStringLiteral("peer-token-1");
const QString glazeLog = QStringLiteral("20261201_090000_Glaze");
const QString bisqueLog = QStringLiteral("20261202_100000_Bisque");
// Above U+007F on purpose: the wire is UTF-8 both ways.
const QString wideTitle = QStringLiteral("Glasur \u2013 Kegel 6 \u00b0");

// Returns the whole file, or an empty array when it cannot be opened, so that a missing file and
// an empty file compare alike.
QByteArray readExternal(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Parses a literal that must be a JSON object; malformed text or a non-object gives an empty
// object.
QJsonObject json(const char* text)
{
    return QJsonDocument::fromJson(QByteArray(text)).object();
}

// Builds a two-step schedule body under the given title. Step 1 uses a ramp rate of 9999, and the
// hold times are strings ("30", "1.30") rather than numbers.
QJsonObject schedule(const QString& title)
{
    QJsonObject object = json(R"({"steps": [
        {"stepNumber": 1, "rampRate": 9999, "setpoint": 1000, "holdTime": "30", "setpointAlertEnable": 1,
         "holdTimeAlertEnable": 0, "aux1Enable": 0, "aux2Enable": 1},
        {"stepNumber": 2, "rampRate": 300, "setpoint": 1500.5, "holdTime": "1.30", "setpointAlertEnable": 0,
         "holdTimeAlertEnable": 0, "aux1Enable": 0, "aux2Enable": 0}]})");
    object.insert(QStringLiteral("scheduleTitle"), title);
    return object;
}

// The error shape the service replies with: the text under "error" and the number under
// "errorCode".
QJsonObject error(const QString& text, int code)
{
    return {{QStringLiteral("error"), text}, {QStringLiteral("errorCode"), code}};
}

// Expected acknowledgements always hold the controller's UID; an existing "uid" member is
// replaced.
QJsonObject withUid(QJsonObject reply)
{
    reply.insert(QStringLiteral("uid"), kUid);
    return reply;
}

// The peer records an acknowledgement with its arguments under "args"; only the first is read. An
// acknowledgement without arguments gives an empty object, because an out-of-range QJsonArray::at
// yields an undefined value.
QJsonObject firstAckArgument(const QJsonObject& ack)
{
    return ack.value(QStringLiteral("args")).toArray().at(0).toObject();
}

// The channel's signals with the time each was emitted, noted on the
// emitting thread (the library's I/O thread) the moment it happened.
class SignalLog
{
public:
    // Times are milliseconds since the log was built, so signal times and now() share one clock.
    SignalLog() { clock.start(); }

    // Called from the I/O thread through direct connections while the test thread reads, hence the
    // lock.
    void note(const QString& what)
    {
        std::lock_guard<std::mutex> lock(mutex);
        entries.push_back({what, clock.elapsed()});
    }
    int count(const QString& what) const { return int(times(what).size()); }
    // Returns the emission times of one signal text, oldest first, in the order they were noted.
    std::vector<qint64> times(const QString& what) const
    {
        std::lock_guard<std::mutex> lock(mutex);
        std::vector<qint64> out;
        for (const auto& entry : entries) {
            if (entry.first == what)
                out.push_back(entry.second);
        }
        return out;
    }
    QStringList texts() const
    {
        std::lock_guard<std::mutex> lock(mutex);
        QStringList out;
        for (const auto& entry : entries)
            out << entry.first;
        return out;
    }
    // Test-thread reading of the same clock, used to compare a peer observation against signal
    // times.
    qint64 now() const { return clock.elapsed(); }

private:
    QElapsedTimer clock;
    mutable std::mutex mutex;
    // Pairs of signal text and elapsed milliseconds, appended in the order of emission.
    std::vector<std::pair<QString, qint64>> entries;
};

} // namespace

// Each test gets fresh files, configuration, data manager, service and peer; the channel exists
// only after open().
class SocketIOClientTest : public TlsSysrootFixture
{
protected:
    void SetUp() override
    {
        TlsSysrootFixture::SetUp();
        // The board configuration carries the controller UID and a relay 1 actuation count of 42,
        // which the diagnostics command later clears.
        writeFile(ShippedConfiguration::boardPath(),
                  ShippedConfiguration::with({}, {{ConfigConstants::controllerUidKey, kUid}},
                                             {{ConfigConstants::relay1ActuationsKey, 42}}));
        writeFile(QStringLiteral("/usr/schedules/Two Step.txt"), "Two Step\n0\n100\n1000\n0\nNo\nNo\nNo\nNo\n");
        // The glaze page has line breaks and indentation so that get.firingLogs can be shown to
        // flatten them.
        plantFiringLog(glazeLog, "<html>\n  <body>Glaze</body>\n</html>\n");
        plantFiringLog(bisqueLog, "<html></html>");
        writeFile(QStringLiteral("/usr/errorLog/errorLog.txt"), "12/01/2026 09:00:00 TC1 open\n");
        // The data manager must have the logs manager before KilnService is built on it and on the
        // configuration.
        config = std::make_unique<configMgr>();
        logs = std::make_unique<logsManager>();
        data.setLogs(logs.get());
        service = std::make_unique<KilnService>(&data, config.get());
    }

    void TearDown() override
    {
        // Ends any disk stall a test left in place before the channel is destroyed, and destroys
        // the channel before the peer stops.
        endStall();
        channel.reset();
        peer.stop();
        SysrootFixture::TearDown();
    }

    void plantFiringLog(const QString& title, const QByteArray& page) const
    {
        // A firing log is two files: the row data under firingLogs and the page under html, both
        // named by the title.
        writeFile(QStringLiteral("/usr/firingLogs/") + title + QStringLiteral(".txt"), "0,70,70\n");
        writeFile(QStringLiteral("/usr/html/") + title + QStringLiteral(".html"), page);
    }

    // Starts the peer, points the installation's socket.io address at it and
    // connects the channel with the peer's token.
    void open(int pingIntervalMs = 25000, int pingTimeoutMs = 20000)
    {
        CloudPeer::Options options;
        options.cert = QString::fromStdString(certs.goodCert);
        options.key = QString::fromStdString(certs.goodKey);
        options.token = kToken;
        options.pingIntervalMs = pingIntervalMs;
        options.pingTimeoutMs = pingTimeoutMs;
        // The peer is served with the fixture's good certificate and accepts only this token until
        // setToken changes it.
        ASSERT_TRUE(peer.start(options));
        // The channel reads its address from installation.json, so it is written before the
        // channel is built.
        writeFile(QStringLiteral("/usr/configs/installation.json"),
                  QJsonDocument(QJsonObject{{QStringLiteral("cloudSocketUrl"), peer.socketUrl()}}).toJson());
        QFile::setPermissions(rooted(QStringLiteral("/usr/configs/installation.json")), QFile::ReadOwner | QFile::WriteOwner);

        channel = std::make_unique<SocketIOClient>(service.get());
        // Builds a slot that notes a fixed text. Direct connections make the note happen on the
        // emitting thread at the moment of emission, with no dependence on the test's event loop.
        const auto note = [this](const char* what) { return [this, what] { heard.note(QString::fromLatin1(what)); }; };
        QObject::connect(channel.get(), &SocketIOClient::connectionEstablished, channel.get(), note("established"), Qt::DirectConnection);
        QObject::connect(channel.get(), &SocketIOClient::connectionClosed, channel.get(), note("closed"), Qt::DirectConnection);
        QObject::connect(channel.get(), &SocketIOClient::authenticationFailed, channel.get(),
                         [this](const QString& reason) { heard.note(QStringLiteral("refused: ") + reason); }, Qt::DirectConnection);
        // UID and token are set before connect(), so the first authentication already carries
        // them.
        channel->setUid(kUid);
        channel->setAuthToken(kToken);
        channel->connect();
    }

    // True once "established" has been emitted at least this many times within kWaitMs; a count of
    // 2 therefore means one reconnection.
    bool established(int times) const
    {
        return eventually([&] { return heard.count(QStringLiteral("established")) >= times; }, kWaitMs);
    }

    // Counts every authentication the peer has received, whether answered, refused or left
    // unanswered.
    int authentications() const { return peer.records(QStringLiteral("authentication")).size(); }

    // When (on the signal log's clock) the peer was seen to hold this many authentications.
    qint64 seenAuthentications(int times) const
    {
        // Returns -1 on time-out. Otherwise it returns the signal clock at the moment the count
        // was seen, which is later than the true arrival by the polling latency.
        return eventually([&] { return authentications() >= times; }, kWaitMs) ? heard.now() : -1;
    }

    // Assumes at least one authentication was recorded; its argument is the object the channel
    // sent.
    QJsonObject lastAuthentication() const
    {
        return peer.records(QStringLiteral("authentication")).last().value(QStringLiteral("argument")).toObject();
    }

    // EXPECT rather than ASSERT, so a failed send still waits and lets the caller compare the
    // (empty) reply.
    QJsonObject command(const QString& id, const QString& event, const QJsonArray& args, int waitMs = kWaitMs)
    {
        EXPECT_TRUE(peer.emitEvent(id, event, args)) << event.toStdString();
        return firstAckArgument(peer.waitForAck(id, waitMs));
    }

    CloudPeer peer;
    SignalLog heard;
    std::unique_ptr<configMgr> config;
    std::unique_ptr<logsManager> logs;
    dataMgr data;
    std::unique_ptr<KilnService> service;
    std::unique_ptr<SocketIOClient> channel;
};


// ------------------------------------------------------------ commands

TEST_F(SocketIOClientTest, EveryCommandIsAcknowledgedWithTheServiceReplyAndTheControllerUid)
{
    // One row of the command table: the event name, its arguments, and a producer of the expected
    // reply without the UID.
    struct Command
    {
        const char* event;
        QJsonArray args;
        // A function rather than a value, because some expected replies depend on state the
        // command itself changes, such as cleared diagnostics or the error log after deletion.
        std::function<QJsonObject()> reply; // read once the acknowledgement is in
    };
    const QJsonObject uid{{QStringLiteral("uid"), kUid}};
    // Starts from the UID member and lets the given members add to or replace it.
    const auto with = [&uid](const QJsonObject& members) {
        QJsonObject out = uid;
        for (auto it = members.begin(); it != members.end(); ++it)
            out.insert(it.key(), it.value());
        return out;
    };
    // Wraps a constant reply as a producer for rows whose answer does not depend on state.
    const auto fixed = [](const QJsonObject& reply) { return [reply] { return reply; }; };
    const QString notFiring = QStringLiteral("Kiln is not in firing mode");
    const QJsonObject wideSchedule = schedule(wideTitle);

    // Rows run in order on one connection and share state. After the glaze log is deleted only the
    // bisque log remains; the first error-log delete fails for want of a UID and the second clears
    // the log; the 1000-character time zone follows the maxTemp row.
    const Command commands[] = {
        {"get.firingLogs", {with({{QStringLiteral("title"), glazeLog}})},
         fixed({{QStringLiteral("firingLog"), QStringLiteral("<html> <body>Glaze</body> </html>")}})},
        // A number is not text: the service sees no uid.
        {"get.firingLogs", {QJsonObject{{QStringLiteral("uid"), 1}, {QStringLiteral("title"), glazeLog}}},
         fixed(error(QStringLiteral("Incorrect query parameters"), 400))},
        {"delete.firingLogs", {with({{QStringLiteral("title"), glazeLog}})},
         fixed({{QStringLiteral("firingLogs"), QJsonArray{bisqueLog + QStringLiteral(".txt")}}})},
        {"delete.errorLogs", {}, fixed(error(QStringLiteral("Missing 'uid' query parameter"), 400))},
        {"delete.errorLogs", {uid},
         [this] { return QJsonObject{{QStringLiteral("errorLogs"), QJsonArray::fromStringList(data.getErrorLogLines())}}; }},
        {"delete.diagnostics", {with({{QStringLiteral("clearFields"), QJsonArray{ConfigConstants::relay1ActuationsKey}}})},
         [this] {
             const QJsonObject diagnostics = config->diagnostics->getDiagnostics();
             EXPECT_TRUE(diagnostics.value(ConfigConstants::relay1ActuationsKey).isNull());
             return diagnostics;
         }},
        {"delete.schedules", {with({{QStringLiteral("scheduleTitle"), QStringLiteral("Two Step")}})},
         fixed({{QStringLiteral("ok"), QStringLiteral("true")}})},
        {"post.schedules", {with({{QStringLiteral("schedule"), wideSchedule}})}, fixed(wideSchedule)},
        {"post.schedules.skipStep", {with({{QStringLiteral("step"), 1}})}, fixed(error(notFiring, 400))},
        {"post.schedules.abort", {with({{QStringLiteral("scheduleTitle"), wideTitle}})}, fixed(error(notFiring, 400))},
        {"post.schedules.firing", {with({{QStringLiteral("scheduleTitle"), QStringLiteral("Never Saved")}})},
         fixed(error(QStringLiteral("The schedule does not exist"), 400))},
        // The acknowledgement carries the controller's UID, not the request's.
        {"get.offloadLogs", {QJsonObject{{QStringLiteral("uid"), QStringLiteral("KILN-0002")}}},
         fixed(error(QStringLiteral("UID does not match"), 400))},
        {"put.schedules", {with({{QStringLiteral("schedule"), wideSchedule}})}, fixed(error(notFiring, 400))},
        // A string argument goes to the service as its JSON text, quotes included.
        {"put.settings", {QStringLiteral("maxTemp")},
         [] {
             QJsonParseError parse{};
             QJsonDocument::fromJson(QByteArrayLiteral("\"maxTemp\""), &parse);
             return error(parse.errorString(), 400);
         }},
        {"put.settings", {with({{ConfigConstants::maxTempKey, 2000}})},
         [this] {
             EXPECT_EQ(config->settings->getMaxTemp(), 2000);
             return config->settings->getSettings();
         }},
        // A text past its limit is refused and stores nothing: the time
        // zone stays as the previous row left it.
        {"put.settings", {with({{ConfigConstants::timezoneKey, QString(1000, QLatin1Char('x'))}})},
         [this] {
             EXPECT_NE(config->settings->getTimezone().size(), 1000);
             return error(QStringLiteral("Invalid value of setting parameter 'timezone'"), 400);
         }},
        {"put.configurations", {with({{ConfigConstants::tc1TypeKey, 3}})}, fixed({{ConfigConstants::tc1TypeKey, 3}})},
    };

    open();
    ASSERT_TRUE(established(1));
    // Ids are "command-1", "command-2", and so on, so each acknowledgement is matched to its row
    // and the trace names the failing one.
    int n = 0;
    for (const Command& c : commands) {
        const QString id = QStringLiteral("command-%1").arg(++n);
        SCOPED_TRACE(id.toStdString() + " " + c.event);
        const QJsonObject ack = command(id, QString::fromLatin1(c.event), c.args);
        // c.reply() is called only after the acknowledgement arrives, so it reads the state the
        // command left behind.
        EXPECT_EQ(ack, withUid(c.reply())) << QJsonDocument(ack).toJson(QJsonDocument::Compact).toStdString();
    }
    // Posting the wide-titled schedule created a file named by its UTF-8 title, and the row
    // deleting "Two Step" removed that file.
    EXPECT_TRUE(QFileInfo::exists(rooted(QStringLiteral("/usr/schedules/") + wideTitle + QStringLiteral(".txt"))));
    EXPECT_FALSE(QFileInfo::exists(rooted(QStringLiteral("/usr/schedules/Two Step.txt"))));
    // All of the table ran on the first connection; no command caused a reconnection.
    EXPECT_EQ(peer.records(QStringLiteral("connection")).size(), 1);
}

TEST_F(SocketIOClientTest, CommandWithoutAcknowledgementRequestStillTakesEffect)
{
    open();
    ASSERT_TRUE(established(1));
    const QJsonArray args{QJsonObject{{QStringLiteral("uid"), kUid}, {QStringLiteral("scheduleTitle"), QStringLiteral("Two Step")}}};
    // The final false sends the event without asking for an acknowledgement, so the effect is
    // observed on disk instead.
    ASSERT_TRUE(peer.emitEvent(QStringLiteral("silent"), QStringLiteral("delete.schedules"), args, false));
    EXPECT_TRUE(eventually([&] { return !QFileInfo::exists(rooted(QStringLiteral("/usr/schedules/Two Step.txt"))); }, kWaitMs));
    // A later command's acknowledgement comes back alone.
    command(QStringLiteral("after"), QStringLiteral("delete.errorLogs"), {});
    // The silent command produced no acknowledgement, so the single ack record belongs to "after".
    EXPECT_EQ(peer.records(QStringLiteral("ack")).size(), 1);
}

TEST_F(SocketIOClientTest, CommandsBeforeAuthenticationSuccessAreRefusedWithoutReachingTheService)
{
    // The error log's bytes before the test, so that it can be shown that the refused delete left
    // it untouched.
    const QByteArray errorLogBefore = readExternal(PathUtils::errorLogFilePath());
    const QJsonArray args{QJsonObject{{QStringLiteral("uid"), kUid}}};
    open();
    ASSERT_TRUE(established(1));
    // With the peer set not to answer, the reopened channel stays unauthenticated; the second
    // authentication confirms that the reopening happened.
    ASSERT_TRUE(peer.answerAuthentication(false));
    ASSERT_TRUE(peer.closeConnection());
    ASSERT_NE(seenAuthentications(2), -1);

    // The refusal still carries the controller UID and comes from the channel before the service
    // is involved.
    EXPECT_EQ(command(QStringLiteral("early"), QStringLiteral("delete.errorLogs"), args),
              withUid(error(QStringLiteral("The channel is not authenticated"), 400)));
    EXPECT_EQ(readExternal(PathUtils::errorLogFilePath()), errorLogBefore);

    // Once authentications are answered again, closing the connection yields a second established
    // channel, and the same command then reaches the service.
    ASSERT_TRUE(peer.answerAuthentication(true));
    ASSERT_TRUE(peer.closeConnection());
    ASSERT_TRUE(established(2));
    const QJsonObject ack = command(QStringLiteral("late"), QStringLiteral("delete.errorLogs"), args);
    EXPECT_TRUE(ack.value(QStringLiteral("errorLogs")).isArray()) << QJsonDocument(ack).toJson().toStdString();
}

// Frames the decoder cannot read are answered 400 where they carry an
// acknowledgement id, touch nothing, and the channel goes on.
TEST_F(SocketIOClientTest, UnreadableCommandIsRefusedWhereItAsksForAnAnswer)
{
    // 300 brackets on each side form an array nested 300 deep, used for the nesting-limit case.
    const QString nested = QString(300, QLatin1Char('[')) + QString(300, QLatin1Char(']'));
    const struct
    {
        const char* name;
        QString payload;
    } cases[] = {
        {"lone surrogate", QStringLiteral(R"(["put.settings",{"uid":"KILN-0001","timezone":"\ud800"}])")},
        {"nesting past the limit", QStringLiteral(R"(["put.settings",{"uid":"KILN-0001","timezone":%1}])").arg(nested)},
        {"number out of range", QStringLiteral(R"(["put.settings",{"uid":"KILN-0001","maxTemp":1e400}])")},
    };
    // Settings are snapshotted before the channel opens; none of the unreadable frames may change
    // them.
    const QJsonObject settingsBefore = config->settings->getSettings();
    open();
    ASSERT_TRUE(established(1));
    // All three cases expect the same refusal text and code, whatever made the frame unreadable.
    const QJsonObject refusal = withUid(error(
        QStringLiteral("The command could not be read: its JSON is invalid, nested too deeply or holds a number out of range"),
        400));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString id = QString::fromLatin1(c.name);
        // emitRaw sends the payload text unparsed, so malformed JSON reaches the channel as
        // written; the case name doubles as the acknowledgement id.
        ASSERT_TRUE(peer.emitRaw(id, c.payload));
        EXPECT_EQ(firstAckArgument(peer.waitForAck(id, kWaitMs)), refusal);
    }
    EXPECT_EQ(config->settings->getSettings(), settingsBefore);
    const QJsonObject ack = command(QStringLiteral("after"), QStringLiteral("delete.errorLogs"), {QJsonObject{{QStringLiteral("uid"), kUid}}});
    EXPECT_TRUE(ack.value(QStringLiteral("errorLogs")).isArray());
    // The unreadable frames did not cost the connection: there is still only one.
    EXPECT_EQ(peer.records(QStringLiteral("connection")).size(), 1);
}

// A message over the size limit is not read into memory: the connection
// closes, nothing is stored, and the channel opens again.
TEST_F(SocketIOClientTest, OversizedCommandClosesTheConnectionAndTheChannelComesBack)
{
    const QJsonObject settingsBefore = config->settings->getSettings();
    open();
    ASSERT_TRUE(established(1));
    // 2 * 1024 * 1024 = 2,097,152 characters of time zone.
    const QString huge = QString(2 * 1024 * 1024, QLatin1Char('x'));
    ASSERT_TRUE(peer.emitRaw(QStringLiteral("huge"),
                             QStringLiteral(R"(["put.settings",{"uid":"KILN-0001","timezone":"%1"}])").arg(huge)));
    // The second establishment shows that the channel came back after the oversized frame closed
    // the connection.
    ASSERT_TRUE(established(2)) << "the channel opens again";
    // No acknowledgement is sent for the oversized frame, not even a refusal.
    EXPECT_TRUE(peer.records(QStringLiteral("ack")).isEmpty());
    EXPECT_EQ(config->settings->getSettings(), settingsBefore);
    const QJsonObject ack = command(QStringLiteral("after"), QStringLiteral("delete.errorLogs"), {QJsonObject{{QStringLiteral("uid"), kUid}}});
    EXPECT_TRUE(ack.value(QStringLiteral("errorLogs")).isArray());
}

// ------------------------------------------------------------ authentication and reconnection

TEST_F(SocketIOClientTest, EveryOpeningAuthenticatesWithTheTokenAndUidLastSetAfterTheSameGrowingDelays)
{
    const MessageCapture debug;
    open();
    ASSERT_TRUE(established(1));
    EXPECT_EQ(lastAuthentication(), QJsonObject({{QStringLiteral("token"), kToken}, {QStringLiteral("uid"), kUid}}));

    // A cloud that closes every connection before accepting it meets
    // growing delays: 1 s, 1.5 s, 2.25 s, 3.375 s.
    ASSERT_TRUE(peer.answerAuthentication(false));
    // Each delay is 1.5 times the previous one: 1000 × 1.5 = 1500, × 1.5 = 2250, × 1.5 = 3375.
    const qint64 delays[] = {1000, 1500, 2250, 3375};
    // Each pass changes the channel's token, closes the connection and measures from the channel's
    // "closed" signal to the next authentication seen by the peer. That authentication must carry
    // the new token.
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        const QString token = QStringLiteral("peer-token-%1").arg(i + 2);
        channel->setAuthToken(token);
        // Only on the fourth pass does the peer take the new token and answer, so the first three
        // openings stay unaccepted and the delay keeps growing.
        if (i == 3) {
            ASSERT_TRUE(peer.setToken(token));
            ASSERT_TRUE(peer.answerAuthentication(true));
        }
        ASSERT_TRUE(peer.closeConnection());
        // Authentications so far are one initial plus one per pass, so pass i waits for i + 2.
        const qint64 seen = seenAuthentications(i + 2);
        ASSERT_NE(seen, -1);
        const qint64 gap = seen - heard.times(QStringLiteral("closed")).back();
        std::cout << "normal close " << i + 1 << ": opened again after " << gap << " ms\n";
        EXPECT_GE(gap, delays[i]);
        // 3000 ms of slack covers scheduling and the polling latency of seenAuthentications.
        EXPECT_LT(gap, delays[i] + 3000);
        EXPECT_EQ(lastAuthentication(), QJsonObject({{QStringLiteral("token"), token}, {QStringLiteral("uid"), kUid}}));
    }
    ASSERT_TRUE(established(2));

    // Counted afresh once accepted.
    ASSERT_TRUE(peer.closeConnection());
    // Five authentications came from the loop, so the sixth belongs to this reopening. Its gap
    // must fall back to the first delay, below the fourth.
    const qint64 seen = seenAuthentications(6);
    ASSERT_NE(seen, -1);
    const qint64 gap = seen - heard.times(QStringLiteral("closed")).back();
    std::cout << "normal close after acceptance: opened again after " << gap << " ms\n";
    EXPECT_GE(gap, 1000);
    EXPECT_LT(gap, 3375);
    EXPECT_TRUE(established(3));
    // Four closes in the loop and one after acceptance.
    EXPECT_EQ(heard.count(QStringLiteral("closed")), 5);
    EXPECT_TRUE(debug.contains(QStringLiteral("SIO Connect")));
    // The debug output mentions the connection but never any of the tokens.
    EXPECT_FALSE(debug.contains(QStringLiteral("peer-token"))) << debug.text().toStdString();
}

TEST_F(SocketIOClientTest, DroppedConnectionAuthenticatesAgainAfterTheFirstDelay)
{
    open();
    ASSERT_TRUE(established(1));
    channel->setAuthToken(QStringLiteral("peer-token-2"));
    ASSERT_TRUE(peer.setToken(QStringLiteral("peer-token-2")));

    // Measured from just before the drop, because a dropped connection emits no "closed" signal to
    // measure from.
    const qint64 dropped = heard.now();
    ASSERT_TRUE(peer.dropConnection());
    ASSERT_TRUE(established(2));
    // The gap runs from the drop to the second establishment and is expected to be at least the
    // first delay of 1000 ms.
    const qint64 gap = heard.times(QStringLiteral("established")).back() - dropped;
    std::cout << "drop: authenticated again after " << gap << " ms\n";
    EXPECT_GE(gap, 1000);
    EXPECT_LT(gap, 1000 + 3000);
    EXPECT_EQ(lastAuthentication().value(QStringLiteral("token")).toString(), QStringLiteral("peer-token-2"));
    // A loss is the library's to mend; nothing reports it as a close.
    EXPECT_EQ(heard.count(QStringLiteral("closed")), 0);
}

TEST_F(SocketIOClientTest, RefusedAuthenticationClosesTheChannelAndReportsItUntilTheNextConnect)
{
    open();
    ASSERT_TRUE(established(1));
    channel->setAuthToken(QStringLiteral("stale-token"));
    ASSERT_TRUE(peer.closeConnection());

    // The close from the peer gives the first "closed"; the refusal of the stale token gives the
    // second, after the reason is reported.
    ASSERT_TRUE(eventually([&] { return heard.count(QStringLiteral("closed")) == 2; }, kWaitMs)) << heard.texts().join(", ").toStdString();
    EXPECT_EQ(heard.texts(), QStringList({QStringLiteral("established"), QStringLiteral("closed"),
                                            QStringLiteral("refused: Unknown reason"), QStringLiteral("closed")}));
    // The peer sees both connections end, the original one and the refused one.
    ASSERT_TRUE(eventually([&] { return peer.records(QStringLiteral("disconnect")).size() == 2; }, kWaitMs));
    // The refused token is not tried again by itself, not even after the
    // longest delay.
    EXPECT_FALSE(eventually([&] { return authentications() > 2; }, 5000 + 1000));

    // Only an explicit connect() with a good token reopens the channel after a refusal.
    channel->setAuthToken(kToken);
    channel->connect();
    ASSERT_TRUE(established(2));
    EXPECT_EQ(lastAuthentication().value(QStringLiteral("token")).toString(), kToken);
}

// ------------------------------------------------------------ flood

// A schedule write stalls on the disk while the cloud keeps sending: the
// commands that fit wait their turn, the rest are refused at once with 503
// and touch nothing, the pings go on and the channel stays up; once the disk
// answers every waiting command is carried out and answered.
TEST_F(SocketIOClientTest, FloodBeyondTheQueueIsRefusedAtOnceWhileTheChannelStaysUp)
{
    // A ping time-out far above a loaded machine's scheduling delays, and a
    // stall of three of them: an I/O thread that waited on the disk would
    // miss every pong of the stall.
    constexpr int pingIntervalMs = 100;
    constexpr int pingTimeoutMs = 3000;
    // Bounded queue size exposed by the channel; the test sends 20 commands beyond it.
    constexpr int capacity = int(SocketIOClient::commandQueueCapacity);
    // The stalled command is already running, so flood 0 to capacity - 1 fill the queue and the
    // last 20 are refused.
    constexpr int flood = capacity + 20;
    const auto post = [](const QString& title) {
        return QJsonArray{QJsonObject{{QStringLiteral("uid"), kUid}, {QStringLiteral("schedule"), schedule(title)}}};
    };
    // A wait of 0 ms, since every acknowledgement is already expected to be in when it is used.
    const auto ackOf = [this](const QString& id) { return firstAckArgument(peer.waitForAck(id, 0)); };
    // While the returned gate file exists, disk flushes stall; removing it lets them finish.
    const QString gate = stallSync();
    open(pingIntervalMs, pingTimeoutMs);
    ASSERT_TRUE(established(1));

    // The first write runs and waits on the flush; the flood comes behind it.
    ASSERT_TRUE(peer.emitEvent(QStringLiteral("stalled"), QStringLiteral("post.schedules"), post(QStringLiteral("Stalled"))));
    // The stalled schedule's file appears before its flush blocks, which shows that the first
    // write is running.
    ASSERT_TRUE(eventually([&] { return QFileInfo::exists(rooted(QStringLiteral("/usr/schedules/Stalled.txt"))); }, kWaitMs));
    for (int i = 0; i < flood; ++i) {
        const QString n = QString::number(i);
        ASSERT_TRUE(peer.emitEvent(QStringLiteral("flood ") + n, QStringLiteral("post.schedules"), post(QStringLiteral("Flood ") + n)));
    }
    const QString lastRefused = QStringLiteral("flood %1").arg(flood - 1);
    // The last refusal arrives while the disk is still stalled, so refusals do not wait behind the
    // stalled write.
    ASSERT_FALSE(peer.waitForAck(lastRefused, kWaitMs).isEmpty()) << "refused while the disk still stalls";
    // Long enough for a ping time-out to have closed a channel that waited.
    QTest::qWait(3 * (pingIntervalMs + pingTimeoutMs));
    QFile::remove(gate);

    // The last queued command is answered once the stall ends, so every earlier one has been
    // handled by then.
    ASSERT_FALSE(peer.waitForAck(QStringLiteral("flood %1").arg(capacity - 1), kWaitMs).isEmpty());
    EXPECT_EQ(ackOf(QStringLiteral("stalled")).value(QStringLiteral("scheduleTitle")).toString(), QStringLiteral("Stalled"));
    for (int i = 0; i < flood; ++i) {
        SCOPED_TRACE(i);
        const QString title = QStringLiteral("Flood %1").arg(i);
        const QJsonObject ack = ackOf(QStringLiteral("flood %1").arg(i));
        const bool stored = QFileInfo::exists(rooted(QStringLiteral("/usr/schedules/") + title + QStringLiteral(".txt")));
        // Below capacity, a command was queued and stored; at or above it, the command got 503 and
        // wrote no file.
        if (i < capacity) {
            EXPECT_EQ(ack.value(QStringLiteral("scheduleTitle")).toString(), title);
            EXPECT_TRUE(stored);
        } else {
            EXPECT_EQ(ack, withUid(error(QStringLiteral("The controller is busy with earlier commands; send the command again later"), 503)));
            EXPECT_FALSE(stored);
        }
    }
    // No disconnection and no second connection: the pings were answered throughout the stall.
    EXPECT_TRUE(peer.records(QStringLiteral("disconnect")).isEmpty());
    EXPECT_EQ(peer.records(QStringLiteral("connection")).size(), 1);
    EXPECT_EQ(heard.count(QStringLiteral("closed")), 0);
}

// ------------------------------------------------------------ log archive

TEST_F(SocketIOClientTest, LogArchiveIsAttachedAndItsBuildCostsNoConnectionUnderFrequentPings)
{
    // Forty long firing logs, about 3 MB.
    const QByteArray rows = QByteArray("12:00:00,1200.5,1201.0,1199.5,1200.0,On,On,On\n").repeated(1500);
    for (int i = 0; i < 40; ++i)
        writeFile(QStringLiteral("/usr/firingLogs/20260101_%1_Glaze.txt").arg(i, 6, 10, QLatin1Char('0')), rows);

    // Pings every 100 ms while the archive is built and sent; the peer gives
    // each its default 20 s to be answered.
    constexpr int pingTimeoutMs = 20000;
    // A 100 ms ping interval means dozens of pings fall within the archive's build and send.
    open(100, pingTimeoutMs);
    ASSERT_TRUE(established(1));

    // The acknowledgement is waited for, not timed: the peer times what
    // costs a connection, each ping's wait for its pong. The ping sent while
    // the archive's frame is on the wire is answered after it, so the waits
    // are read once a pong has followed the acknowledgement.
    QElapsedTimer took;
    took.start();
    // Waits up to 60,000 ms, three ping time-outs, for the acknowledgement.
    const QJsonObject ack = command(QStringLiteral("offload"), QStringLiteral("get.offloadLogs"),
                                    {QJsonObject{{QStringLiteral("uid"), kUid}}}, 3 * pingTimeoutMs);
    const qint64 elapsed = took.elapsed();
    // Walks the peer's records in order and is true once a pong has been recorded after the
    // acknowledgement, which is when every ping wait spanning the archive frame has been recorded.
    const auto pongAfterTheAck = [this] {
        bool acknowledged = false;
        for (const QJsonObject& record : peer.records()) {
            const QString kind = record.value(QStringLiteral("kind")).toString();
            acknowledged = acknowledged || kind == QStringLiteral("ack");
            if (acknowledged && kind == QStringLiteral("pong"))
                return true;
        }
        return false;
    };
    // On time-out, the message reports how many disconnections happened.
    ASSERT_TRUE(eventually(pongAfterTheAck, pingTimeoutMs + CloudPeer::replyMs))
        << peer.records(QStringLiteral("disconnect")).size() << " disconnections";
    // waitedMs is the peer's measure of how long each pong took after its ping; the largest one
    // must stay under the time-out.
    int longestWaitMs = 0;
    for (const QJsonObject& pong : peer.records(QStringLiteral("pong")))
        longestWaitMs = std::max(longestWaitMs, pong.value(QStringLiteral("waitedMs")).toInt());
    std::cout << "get.offloadLogs acknowledged after " << elapsed << " ms; the longest pong wait " << longestWaitMs
              << " ms (peer's ping time-out " << pingTimeoutMs << " ms)\n";
    EXPECT_LT(longestWaitMs, pingTimeoutMs);

    EXPECT_EQ(ack.value(QStringLiteral("ok")).toString(), QStringLiteral("true"));
    EXPECT_EQ(ack.value(QStringLiteral("fileType")).toString(), QStringLiteral("tar"));
    EXPECT_EQ(ack.value(QStringLiteral("uid")).toString(), kUid);
    const QString attachment = ack.value(QStringLiteral("logs")).toObject().value(QStringLiteral("attachment")).toString();
    ASSERT_FALSE(attachment.isEmpty());
    // The attachment is treated as the path of a tar file, and "tar -tf" listing it with exit code
    // 0 shows it is a readable archive.
    QProcess tar;
    tar.start(QStringLiteral("tar"), {QStringLiteral("-tf"), attachment});
    ASSERT_TRUE(tar.waitForFinished(kWaitMs));
    const QString listing = QString::fromUtf8(tar.readAllStandardOutput());
    EXPECT_EQ(tar.exitCode(), 0);
    EXPECT_TRUE(listing.contains(QStringLiteral("errorLog.txt"))) << listing.toStdString();
    EXPECT_TRUE(listing.contains(QStringLiteral("20260101_000039_Glaze.txt"))) << listing.toStdString();
    // The fixture's own glaze firing log is archived along with the 40 added ones.
    EXPECT_TRUE(listing.contains(glazeLog + QStringLiteral(".txt"))) << listing.toStdString();

    // The same connection answers the next command.
    EXPECT_EQ(command(QStringLiteral("next"), QStringLiteral("delete.schedules"),
                      {QJsonObject{{QStringLiteral("uid"), kUid}, {QStringLiteral("scheduleTitle"), QStringLiteral("Two Step")}}}),
              withUid({{QStringLiteral("ok"), QStringLiteral("true")}}));
    EXPECT_TRUE(peer.records(QStringLiteral("disconnect")).isEmpty());
    EXPECT_EQ(peer.records(QStringLiteral("connection")).size(), 1);
    EXPECT_EQ(heard.count(QStringLiteral("closed")), 0);
}

TEST_F(SocketIOClientTest, OffloadRefusalCarriesNoArchive)
{
    // With firing logs, error log and general log all removed, there is nothing to archive.
    QDir(rooted(QStringLiteral("/usr/firingLogs"))).removeRecursively();
    QFile::remove(PathUtils::errorLogFilePath());
    QFile::remove(PathUtils::generalLogFilePath());
    open();
    ASSERT_TRUE(established(1));
    const QJsonObject ack = command(QStringLiteral("offload"), QStringLiteral("get.offloadLogs"),
                                    {QJsonObject{{QStringLiteral("uid"), kUid}}});
    // The refusal code is 417, and the acknowledgement still carries the UID but no "logs" member.
    EXPECT_EQ(ack.value(QStringLiteral("errorCode")).toInt(), 417) << QJsonDocument(ack).toJson().toStdString();
    EXPECT_FALSE(ack.contains(QStringLiteral("logs")));
    EXPECT_EQ(ack.value(QStringLiteral("uid")).toString(), kUid);
}

// ------------------------------------------------------------ message to JSON text

TEST(SocketIOMessageJson, ObjectsArraysAndStringsGiveTheirJsonTextOtherKindsNone)
{
    // The title is given as UTF-8 bytes and is expected back as the same characters in the JSON
    // text.
    sio::message::ptr object = sio::object_message::create();
    object->get_map()["title"] = sio::string_message::create(wideTitle.toUtf8().toStdString());
    object->get_map()["step"] = sio::int_message::create(2);
    sio::message::ptr array = sio::array_message::create();
    array->get_vector().push_back(sio::double_message::create(0.25));
    array->get_vector().push_back(sio::bool_message::create(true));
    array->get_vector().push_back(sio::null_message::create());

    struct Case
    {
        const char* name;
        sio::message::ptr message;
        QByteArray json;
    };
    // Only objects, arrays and strings have JSON text; integers, booleans, null and an empty
    // pointer give empty text. Object members come out sorted by key, so "step" precedes "title".
    const Case cases[] = {
        {"object", object, QStringLiteral(R"({"step":2,"title":"%1"})").arg(wideTitle).toUtf8()},
        {"array", array, "[0.25,true,null]"},
        {"string", sio::string_message::create("put"), "\"put\""},
        {"integer", sio::int_message::create(4), ""},
        {"boolean", sio::bool_message::create(false), ""},
        {"null", sio::null_message::create(), ""},
        {"none", sio::message::ptr(), ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Starts non-empty so that a kind with no JSON text is shown to clear the output rather
        // than leave it as it was.
        QByteArray text = "left over";
        // The conversion reports success for every kind, including the empty pointer.
        EXPECT_TRUE(sio::convertMessageToJson(c.message, text));
        EXPECT_EQ(text, c.json);
    }
}
