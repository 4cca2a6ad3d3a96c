/*
 * Exercises TovikClient against CloudPeer, a local TLS peer that records every request it gets
 * ("request") and every client that leaves a reply it is still sending ("hostile"). MessageCapture
 * records the debug stream. SetUp writes a sysroot with the board uid, an error log, a firing log
 * and two schedules, then loads configMgr and logsManager from it. makeClient starts the peer,
 * writes installation.json naming it and builds and starts a client. Each test drives the client's
 * methods and reads the peer's records and the captured lines. TearDown checks after every test
 * that no secret was logged.
 */
#include "CloudPeer.h"
#include "Eventually.h"
#include "MessageCapture.h"
#include "ShippedConfiguration.h"
#include "SysrootFixture.h"
#include "ThreadCall.h"
#include "TlsSysrootFixture.h"

#include "constants/ConfigConstants.h"
#include "data/configMgr.h"
#include "engine/logsManager.h"
#include "network/ReplyBounds.h"
#include "network/TovikClient.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QSignalSpy>
#include <QTcpServer>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <functional>
#include <memory>

namespace {

// Upper bound for every poll through eventually and waitForRecord. Tests end as soon as the
// awaited condition holds, so this bounds only a failing wait.
constexpr int kWaitMs = 20000;
// The peer accepts token requests only with this key (see peerOptions). TearDown fails any test
// whose debug stream contains it.
const QString kApiKey = QStringLiteral("3f2504e0-4f89-11d3-9a0c-0305e82c3301");
// Handed out by the peer in its good token mode; authorizationToken() must equal it after a
// successful request and be empty after a failed one.
const QString kToken = QStringLiteral("tok-7Hq2xZ91");
// Written into the board configuration in SetUp; every posted body is expected to carry it under
// the uid key unless the caller supplied its own.
const QString kUid = QStringLiteral("KILN-0042");
// Why ReplyBounds ended a reply at the client's bounds.
const QString kTooLarge = QStringLiteral("the reply is larger than %1 bytes").arg(TovikClient::maxReplyBytes);
// The reason text for a reply ended by the deadline timer; tests compare it with the token error
// and with the logged line for data requests.
const QString kTooLong = QStringLiteral("the request took longer than %1 ms").arg(TovikClient::requestDeadlineMs);

// Reads a string field of a peer record; a missing or non-string field yields an empty QString, so
// comparisons against it simply fail.
QString text(const QJsonObject& record, const char* key)
{
    return record.value(QLatin1String(key)).toString();
}

QJsonObject bodyOf(const QJsonObject& request)
{
    // The peer stores the body as text; a body that is empty or is not a JSON object parses to an
    // empty object, so lookups on it yield undefined values.
    return QJsonDocument::fromJson(text(request, "body").toUtf8()).object();
}

QStringList step(const char* ramp, const char* setpoint, const char* hold)
{
    // Seven schedule-file lines for one step: ramp, setpoint, hold, then four "No" flags. With
    // ramp 100, setpoint 200 and hold 5 the client posts rampRate 100, setpoint 200, holdTime "5"
    // and four enables of 0 (see the "x.txt" case).
    return {QString::fromUtf8(ramp), QString::fromUtf8(setpoint), QString::fromUtf8(hold), QStringLiteral("No"),
            QStringLiteral("No"), QStringLiteral("No"), QStringLiteral("No")};
}

// The client on a "Network Thread" of its own until the end of the scope,
// which deletes it there. Calls are run on that thread and waited for
// through a handshake that ThreadSanitizer sees: Qt's own lies in its
// uninstrumented library.
class ClientThread
{
public:
    // Both the anchor and the client move before the thread starts, so no event for either is
    // handled on the test thread after this point.
    explicit ClientThread(std::unique_ptr<TovikClient>& client)
        : client(client)
    {
        thread.setObjectName(QStringLiteral("Network Thread"));
        anchor.moveToThread(&thread);
        client->moveToThread(&thread);
        thread.start();
    }
    // The client is deleted through run on its own thread while that thread still runs; only then
    // is the loop told to quit, and wait keeps the QThread from being destroyed while running.
    ~ClientThread()
    {
        run([this] { client.reset(); });
        thread.quit();
        thread.wait();
    }
    // Calls target the anchor, not the client, so the destructor's call that deletes the client
    // does not run against the object it destroys.
    void run(const std::function<void()>& call)
    {
        runOnThreadOf(&anchor, call);
    }

private:
    // A reference to the fixture's pointer, so the reset in the destructor leaves it null and the
    // fixture's TearDown then has nothing to delete.
    std::unique_ptr<TovikClient>& client;
    QThread thread;
    QObject anchor;
};

}  // namespace

class TovikClientTest : public TlsSysrootFixture
{
protected:
    // The base fixture must build the sysroot first, since every write below goes into it.
    void SetUp() override
    {
        TlsSysrootFixture::SetUp();
        // Created before any file or object so that everything logged while the configuration
        // loads is captured too.
        messages = std::make_unique<MessageCapture>();
        writeFile(ShippedConfiguration::boardPath(), ShippedConfiguration::with({}, {{ConfigConstants::controllerUidKey, kUid}}));
        // Its only line is expected back verbatim as "errorLogs" in the package.
        writeFile(QStringLiteral("/usr/errorLog/errorLog.txt"),
                  fileContent({QStringLiteral("[2026-December-01 09:00] Thermocouple 1 failed")}));
        // Its file name is expected back as "firingLogs" in the package.
        writeFile(QStringLiteral("/usr/firingLogs/20261201_090000_Cone 6.txt"), "0,70,70\n");
        // Two one-step schedules; the package posts "Bisque" before "Cone 6", so the file layer's
        // order and not this loop's order decides.
        for (const char* title : {"Cone 6", "Bisque"})
            writeFile(QStringLiteral("/usr/schedules/%1.txt").arg(QLatin1String(title)),
                      fileContent(QStringList{QLatin1String(title), QStringLiteral("0")} + step("300", "1000", "10")));
        // Built after the files are written so that it reads them.
        config = std::make_unique<configMgr>(nullptr);
        logs = std::make_unique<logsManager>();
    }

    // Runs after every test, passed or failed.
    void TearDown() override
    {
        // The client is deleted first so that anything it logs while shutting down is checked as
        // well.
        client.reset();
        // Whatever a test did, no secret reached the debug stream.
        for (const QString& secret : {kApiKey, kToken, QStringLiteral("Bearer")})
            EXPECT_FALSE(messages->contains(secret)) << secret.toStdString();
        messages.reset();
        SysrootFixture::TearDown();
    }

    static CloudPeer::Options peerOptions(const std::string& cert, const std::string& key)
    {
        CloudPeer::Options options;
        options.cert = QString::fromStdString(cert);
        options.key = QString::fromStdString(key);
        options.apiKey = kApiKey;
        options.token = kToken;
        return options;
    }

    // A failed start is a fatal failure inside this helper; it returns from the helper only.
    void startPeer(const std::string& cert, const std::string& key) { ASSERT_TRUE(peer.start(peerOptions(cert, key))); }

    // The client reads this file when it starts, so it must be written before makeClientOnly; an
    // empty address or key is written as an empty string.
    void writeInstallation(const QString& restBaseUrl, const QString& apiKey)
    {
        const QJsonObject installation{{QStringLiteral("cloudRestBaseUrl"), restBaseUrl},
                                       {QStringLiteral("cloudApiKey"), apiKey}};
        writeFile(QStringLiteral("/usr/configs/installation.json"), QJsonDocument(installation).toJson());
    }

    // A client of the peer as the installation names it.
    void makeClient()
    {
        startPeer(certs.goodCert, certs.goodKey);
        writeInstallation(peer.restBaseUrl(), kApiKey);
        makeClientOnly();
    }

    // Replacing the pointer deletes any earlier client, so tests that loop over cases get a fresh
    // client with the current installation each time.
    void makeClientOnly()
    {
        client = std::make_unique<TovikClient>();
        client->setConfig(config.get());
        client->setLogs(logs.get());
        client->start();
        // The spy is made per client; its entries are (success, error) pairs, which tests remove
        // with takeLast.
        tokens = std::make_unique<QSignalSpy>(client.get(), &TovikClient::authTokenUpdated);
    }

    // Tests read this manager's QNetworkReply children to see which requests are under way and its
    // QTimer children to find reply deadlines.
    QNetworkAccessManager* network() const { return client->findChild<QNetworkAccessManager*>(); }

    // Requests a token and waits for its result.
    void takeToken()
    {
        // Counting first means a result already held in the spy cannot satisfy the wait.
        const int before = tokens->count();
        client->requestAuthToken();
        ASSERT_TRUE(eventually([&] { return tokens->count() > before; }, kWaitMs));
    }

    // Data requests go out in order: once a marker push notification has
    // arrived, so has everything posted before it.
    QList<QJsonObject> requestsUpToMarker(const QString& marker)
    {
        client->pushNotification(marker);
        // The marker is matched on the body's "message" field, so each caller passes a text no
        // other request carries.
        const auto isMarker = [&marker](const QJsonObject& r) { return bodyOf(r).value(QStringLiteral("message")) == marker; };
        // EXPECT rather than ASSERT: on a time-out the test goes on and the loop below returns
        // every recorded request.
        EXPECT_FALSE(peer.waitForRecord(QStringLiteral("request"), isMarker, kWaitMs).isEmpty());
        QList<QJsonObject> requests;
        // Records are in arrival order; the loop stops at the marker, so neither it nor anything
        // after it is returned.
        for (const QJsonObject& r : peer.records(QStringLiteral("request"))) {
            if (isMarker(r))
                break;
            requests << r;
        }
        return requests;
    }

    // Waits for a request that matches for as long as requests keep coming,
    // each within kWaitMs of the one before, however many go first.
    bool waitForRequestWhileOthersArrive(const CloudPeer::Match& match) const
    {
        // Returns true as soon as any recorded request matches. Otherwise it waits for at least
        // one more request and checks again, giving up only after kWaitMs passes with none
        // arriving; 150 schedule posts arriving steadily therefore never time it out.
        for (;;) {
            const QList<QJsonObject> requests = peer.records(QStringLiteral("request"));
            if (std::any_of(requests.begin(), requests.end(), match))
                return true;
            const int arrived = requests.size();
            if (!eventually([&] { return peer.records(QStringLiteral("request")).size() > arrived; }, kWaitMs))
                return false;
        }
    }

    // Fires the deadline of the one request under way, once its timer is
    // seen to run at the client's deadline.
    void fireDeadline()
    {
        // Exactly one timer is expected because the client has only one request under way at a
        // time.
        const QList<QTimer*> deadlines = network()->findChildren<QTimer*>(QLatin1String(ReplyBounds::deadlineTimerName));
        ASSERT_EQ(deadlines.size(), 1);
        ASSERT_TRUE(deadlines.first()->isActive());
        EXPECT_EQ(deadlines.first()->interval(), TovikClient::requestDeadlineMs);
        // Restarting with interval 0 fires it at the next pass of the event loop, so the test need
        // not wait out the real deadline.
        deadlines.first()->start(0);
    }

    static QList<QJsonObject> onPath(const QList<QJsonObject>& requests, const QString& path)
    {
        QList<QJsonObject> out;
        for (const QJsonObject& r : requests) {
            if (text(r, "path") == path)
                out << r;
        }
        return out;
    }

    CloudPeer peer;
    std::unique_ptr<configMgr> config;
    std::unique_ptr<logsManager> logs;
    std::unique_ptr<TovikClient> client;
    std::unique_ptr<QSignalSpy> tokens;
    std::unique_ptr<MessageCapture> messages;
};


// ------------------------------------------------------------ access token

TEST_F(TovikClientTest, TokenRepliesEndInTheirResult)
{
    makeClient();
    struct Case
    {
        const char* name;
        CloudPeer::TokenMode mode;
        bool success;
        std::function<bool(const QString&)> errorMatches;
        const char* loggedBody;  // logged after "Error body : ", or null
    };
    // The cases share one client and run in order; "good" comes last, so each failure is checked
    // while no token has yet been taken.
    const Case cases[] = {
        {"empty object", CloudPeer::TokenMode::emptyObject, false,
         [](const QString& e) { return e == QStringLiteral("Wrong response for authToken."); }, nullptr},
        {"not JSON", CloudPeer::TokenMode::notJson, false,
         [](const QString& e) { return e.startsWith(QStringLiteral("AuthToken request error: ")) && e.size() > 25; }, nullptr},
        {"401", CloudPeer::TokenMode::unauthorized, false,
         // The network layer's own text for the status.
         [](const QString& e) { return e == QStringLiteral("Host requires authentication"); },
         R"({"message":"unauthorized"})"},
        {"good", CloudPeer::TokenMode::good, true, [](const QString& e) { return e.isEmpty(); }, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(peer.setTokenMode(c.mode));
        takeToken();
        // Argument 0 is the success flag, argument 1 the error text, empty on success.
        const QList<QVariant> result = tokens->takeLast();
        EXPECT_EQ(result.at(0).toBool(), c.success);
        EXPECT_TRUE(c.errorMatches(result.at(1).toString())) << result.at(1).toString().toStdString();
        EXPECT_EQ(client->authorizationToken(), c.success ? kToken : QString());
        if (c.loggedBody) {
            // The debug stream quotes the body and escapes its quotes.
            const QString quoted = QString::fromUtf8(c.loggedBody).replace(QLatin1Char('"'), QStringLiteral("\\\""));
            EXPECT_TRUE(messages->contains(QStringLiteral("Error body : ")));
            EXPECT_TRUE(messages->contains(quoted));
        }

        // The token request carries the API key and no Authorization.
        const QJsonObject request = onPath(peer.records(QStringLiteral("request")), QStringLiteral("/auth/accessToken")).last();
        EXPECT_EQ(text(request, "method"), QStringLiteral("POST"));
        // The peer marks the request authorized although it carries no Authorization header, so
        // the API key alone authorizes it.
        EXPECT_TRUE(request.value(QStringLiteral("authorized")).toBool());
        EXPECT_FALSE(request.value(QStringLiteral("headers")).toObject().contains(QStringLiteral("authorization")));
    }
    // No failed token sent a data request; the good one sent the package.
    const QList<QJsonObject> requests = requestsUpToMarker(QStringLiteral("marker"));
    // Four token requests, one per case; only the good one was followed by the package, whose
    // single configuration post is counted here.
    EXPECT_EQ(onPath(requests, QStringLiteral("/auth/accessToken")).size(), 4);
    EXPECT_EQ(onPath(requests, QStringLiteral("/devices/configuration/data")).size(), 1);
}

// A token reply past the size limit is cut off there, one that drips is
// ended by the deadline, and a token that a header cannot carry as it is,
// or that is no string, is not taken: each is a failed token request.
TEST_F(TovikClientTest, HostileTokenRepliesFailTheRequest)
{
    makeClient();
    const QString tooLarge = QStringLiteral("AuthToken request error: ") + kTooLarge;
    const QString tooLong = QStringLiteral("AuthToken request error: ") + kTooLong;
    const QString wrong = QStringLiteral("Wrong response for authToken.");
    const struct
    {
        const char* name;
        CloudPeer::TokenMode mode;
        QString error;
    } cases[] = {
        {"200 MB", CloudPeer::TokenMode::huge, tooLarge},
        {"endless", CloudPeer::TokenMode::endless, tooLarge},
        {"dripping", CloudPeer::TokenMode::drip, tooLong},
        {"a number", CloudPeer::TokenMode::numberToken, wrong},
        {"holding CR LF and a header", CloudPeer::TokenMode::crlfToken, wrong},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case sets its own mode before requesting, so no case depends on the mode an earlier
        // one left.
        ASSERT_TRUE(peer.setTokenMode(c.mode, 1));
        const int before = tokens->count();
        // The drip case fires the deadline only once its request has reached the peer, since the
        // reply's timer runs only while the request is under way.
        const int requestsBefore = peer.records(QStringLiteral("request")).size();
        client->requestAuthToken();
        if (c.mode == CloudPeer::TokenMode::drip) {
            ASSERT_TRUE(eventually([&] { return peer.records(QStringLiteral("request")).size() > requestsBefore; }, kWaitMs));
            fireDeadline();
        }
        // Well within the deadline: the size limit ends the others.
        ASSERT_TRUE(eventually([&] { return tokens->count() > before; }, kWaitMs));
        const QList<QVariant> result = tokens->takeLast();
        EXPECT_FALSE(result.at(0).toBool());
        EXPECT_EQ(result.at(1).toString(), c.error);
        // A failed request also clears any token, so no later post can carry one.
        EXPECT_EQ(client->authorizationToken(), QString());
    }
    // Nothing was taken, so the posts go out without a token and no
    // injected header.
    const QList<QJsonObject> requests = requestsUpToMarker(QStringLiteral("marker"));
    // No configuration post means no package went out, because no token was taken.
    EXPECT_TRUE(onPath(requests, QStringLiteral("/devices/configuration/data")).isEmpty());
    // The last record is the marker notification itself.
    const QJsonObject marker = peer.records(QStringLiteral("request")).last();
    EXPECT_FALSE(marker.value(QStringLiteral("headers")).toObject().contains(QStringLiteral("authorization")));
    // A final good token shows that the hostile replies left the client able to take a token
    // again.
    takeToken();
    EXPECT_TRUE(tokens->takeLast().at(0).toBool());
    EXPECT_EQ(client->authorizationToken(), kToken);
}

// A data reply past the size limit is cut off there, one that drips is
// ended by the deadline; either way the posts behind it go out.
TEST_F(TovikClientTest, HeldOrOversizedDataReplyEndsAndThePostsBehindGoOut)
{
    makeClient();
    const struct
    {
        const char* name;
        CloudPeer::DataMode mode;
        QString logged;
    } cases[] = {
        {"200 MB", CloudPeer::DataMode::huge, kTooLarge},
        {"endless", CloudPeer::DataMode::endless, kTooLarge},
        {"dripping", CloudPeer::DataMode::drip, kTooLong},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Only lines logged from this case on are searched, so an earlier case's log line cannot
        // satisfy the check.
        const int linesBefore = messages->lines().size();
        ASSERT_TRUE(peer.setDataMode(c.mode, 1));
        const int hostileBefore = peer.records(QStringLiteral("hostile")).size();
        const QString marker = QStringLiteral("after %1").arg(QLatin1String(c.name));
        // tc1Temp carries the hostile count before this case, so each case's held post differs
        // from the others: the first posts 0.
        client->postUpdatedKilnTemp({double(hostileBefore), 1200, 1200});
        // Queued behind the held post; its arrival proves the client moved past the reply that was
        // ended.
        client->pushNotification(marker);
        if (c.mode == CloudPeer::DataMode::drip) {
            const auto isHeldPost = [hostileBefore](const QJsonObject& r) {
                return text(r, "path") == QStringLiteral("/devices/kilns/data")
                    && bodyOf(r).value(QStringLiteral("tc1Temp")) == hostileBefore;
            };
            ASSERT_FALSE(peer.waitForRecord(QStringLiteral("request"), isHeldPost, kWaitMs).isEmpty());
            fireDeadline();
        }
        const auto isMarker = [&marker](const QJsonObject& r) { return bodyOf(r).value(QStringLiteral("message")) == marker; };
        EXPECT_FALSE(peer.waitForRecord(QStringLiteral("request"), isMarker, kWaitMs).isEmpty());
        // The peer saw the client leave.
        EXPECT_TRUE(eventually([&] { return peer.records(QStringLiteral("hostile")).size() > hostileBefore; }, kWaitMs));
        // The logged URL keeps the "/api" of the base address that the peer's "path" field leaves
        // out.
        EXPECT_FALSE(messages->lines().mid(linesBefore).filter(QStringLiteral("TovikClient: a request to /api/devices/kilns/data was ended: ") + c.logged).isEmpty());
    }
}

// The package in its order, each body compact with the "uid", each request
// under the token and its transfer time-out; a second token sends it again
// with the address set after the first.
TEST_F(TovikClientTest, InitialPackageGoesOutInOrderAfterEveryToken)
{
    makeClient();
    // Shared so the connected lambda, which is copied into the connection, and the test read the
    // same list.
    const auto timeouts = std::make_shared<QList<int>>();
    QObject::connect(network(), &QNetworkAccessManager::finished,
                     [timeouts](QNetworkReply* reply) { *timeouts << reply->request().transferTimeout(); });
    takeToken();
    ASSERT_TRUE(tokens->takeLast().at(0).toBool());
    // Set between the two tokens, so the first package's kiln post has an empty internalIP and the
    // second has this address.
    client->setIp(QStringLiteral("192.168.1.20"));
    takeToken();
    ASSERT_TRUE(tokens->takeLast().at(0).toBool());

    QList<QJsonObject> requests = requestsUpToMarker(QStringLiteral("marker"));
    const QString token = QStringLiteral("/auth/accessToken");
    const QStringList package = {token,
                                 QStringLiteral("/devices/kilns/data"),
                                 QStringLiteral("/devices/configuration/data"),
                                 QStringLiteral("/devices/settings/data"),
                                 QStringLiteral("/devices/schedules/data"),
                                 QStringLiteral("/devices/schedules/data"),
                                 QStringLiteral("/devices/diagnostics/data"),
                                 QStringLiteral("/devices/logs/data"),
                                 QStringLiteral("/devices/logs/data")};
    QStringList paths;
    for (const QJsonObject& r : requests)
        paths << text(r, "path");
    // The second token request may reach the peer while the first package is on its way.
    paths.removeAll(token);
    // Eight data posts per package, twice: sixteen paths in all.
    QStringList expected = package.mid(1) + package.mid(1);
    EXPECT_EQ(paths, expected);

    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        QList<QJsonObject> data;
        for (const QJsonObject& r : requests) {
            if (text(r, "path") != token)
                data << r;
        }
        // Round 0 checks data posts 0–7 and round 1 checks 8–15.
        const QList<QJsonObject> sent = data.mid(round * 8, 8);
        ASSERT_EQ(sent.size(), 8);
        for (const QJsonObject& r : sent) {
            const QByteArray body = text(r, "body").toUtf8();
            // QJsonObject keeps its keys sorted, so a body equal to its own compact
            // re-serialization has no whitespace and its keys in sorted order.
            EXPECT_EQ(body, QJsonDocument::fromJson(body).toJson(QJsonDocument::Compact)) << body.toStdString();
            EXPECT_EQ(bodyOf(r).value(ConfigConstants::controllerUidKey), kUid) << body.toStdString();
            EXPECT_TRUE(r.value(QStringLiteral("authorized")).toBool()) << text(r, "path").toStdString();
            EXPECT_EQ(r.value(QStringLiteral("headers")).toObject().value(QStringLiteral("content-type")), QStringLiteral("application/json"));
        }
        // The package's kiln post carries exactly these three keys.
        EXPECT_EQ(bodyOf(sent[0]), (QJsonObject{{QStringLiteral("uid"), kUid},
                                                {QStringLiteral("internalIP"), round == 0 ? QString() : QStringLiteral("192.168.1.20")},
                                                {QStringLiteral("kilnStatus"), QStringLiteral("Standby")}}));
        EXPECT_EQ(bodyOf(sent[1]).value(QStringLiteral("swVersion")), QStringLiteral("7.2"));
        EXPECT_EQ(bodyOf(sent[1]).value(QStringLiteral("tc1Type")), config->configuration->getConfiguration().value(QStringLiteral("tc1Type")));
        EXPECT_EQ(bodyOf(sent[2]).value(QStringLiteral("maxTemp")), config->settings->getSettings().value(QStringLiteral("maxTemp")));
        // Bisque before Cone 6, in the file layer's order.
        EXPECT_EQ(bodyOf(sent[3]).value(QStringLiteral("scheduleTitle")), QStringLiteral("Bisque"));
        EXPECT_EQ(bodyOf(sent[4]).value(QStringLiteral("scheduleTitle")), QStringLiteral("Cone 6"));
        EXPECT_EQ(bodyOf(sent[4]).value(QStringLiteral("steps")).toArray().size(), 1);
        EXPECT_TRUE(bodyOf(sent[5]).contains(QStringLiteral("element1OnTime")));
        EXPECT_EQ(bodyOf(sent[6]).value(QStringLiteral("errorLogs")), QStringLiteral("[2026-December-01 09:00] Thermocouple 1 failed"));
        EXPECT_EQ(bodyOf(sent[7]).value(QStringLiteral("firingLogs")), QStringLiteral("20261201_090000_Cone 6.txt"));
    }
    ASSERT_FALSE(timeouts->isEmpty());
    // Every finished reply, not just some, used the client's transfer time-out.
    EXPECT_EQ(timeouts->count(TovikClient::transferTimeoutMs), timeouts->size());
}

// However many schedules are stored, a token posts every one, in the file
// layer's order and at the package's place, without more requests waiting
// than the bound lets wait: none is dropped. One deleted before its turn is
// passed over, and its deletion follows the package.
TEST_F(TovikClientTest, EveryStoredScheduleIsPostedInOrderAfterAToken)
{
    QStringList titles{QStringLiteral("Bisque"), QStringLiteral("Cone 6")};
    // Zero-padded to three digits, so "Schedule 001" to "Schedule 150" sort in number order, after
    // "Bisque" and "Cone 6", for 152 titles in all.
    for (int i = 1; i <= 150; ++i) {
        const QString title = QStringLiteral("Schedule %1").arg(i, 3, 10, QLatin1Char('0'));
        writeFile(QStringLiteral("/usr/schedules/%1.txt").arg(title),
                  fileContent(QStringList{title, QStringLiteral("0")} + step("300", "1000", "10")));
        titles << title;
    }
    // Without more schedules than the waiting bound, a dropped post could not show up here.
    ASSERT_GT(titles.size(), TovikClient::maxWaitingRequests);
    makeClient();
    takeToken();
    ASSERT_TRUE(tokens->takeLast().at(0).toBool());
    // The package's first posts are on their way; the last schedule's is far behind them.
    ASSERT_TRUE(QFile::remove(rooted(QStringLiteral("/usr/schedules/Schedule 150.txt"))));
    client->deleteSchedule(QStringLiteral("Schedule 150"));
    // The delete is queued behind about 150 posts, so the wait must last for as long as they keep
    // coming in.
    ASSERT_TRUE(waitForRequestWhileOthersArrive(
        [](const QJsonObject& r) { return text(r, "method") == QStringLiteral("DELETE"); }));

    const QString schedulePath = QStringLiteral("/devices/schedules/data");
    QStringList paths;
    QStringList posted;
    for (const QJsonObject& r : requestsUpToMarker(QStringLiteral("marker"))) {
        paths << text(r, "method") + QLatin1Char(' ') + text(r, "path");
        if (text(r, "path") == schedulePath)
            posted << bodyOf(r).value(QStringLiteral("scheduleTitle")).toString();
    }
    // All titles but "Schedule 150": 151 posts.
    EXPECT_EQ(posted, titles.mid(0, titles.size() - 1));
    // Token, kiln, configuration and settings come first, then the 151 schedule posts, then
    // diagnostics, two log posts and the delete.
    QStringList expected{QStringLiteral("POST /auth/accessToken"), QStringLiteral("POST /devices/kilns/data"),
                         QStringLiteral("POST /devices/configuration/data"), QStringLiteral("POST /devices/settings/data")};
    for (int i = 0; i < posted.size(); ++i)
        expected << QStringLiteral("POST ") + schedulePath;
    expected << QStringLiteral("POST /devices/diagnostics/data") << QStringLiteral("POST /devices/logs/data")
             << QStringLiteral("POST /devices/logs/data") << QStringLiteral("DELETE /devices/schedules");
    EXPECT_EQ(paths, expected);
    EXPECT_FALSE(messages->contains(QStringLiteral("newer ones are dropped")));
}

// Changes are posted only once a token came; a settings change is posted
// once however many tokens came, and skipped while a token is on its way.
TEST_F(TovikClientTest, ChangesArePostedOnceAfterTheFirstToken)
{
    makeClient();
    // Changed before any token: never posted by itself, but the first two packages carry 2001.
    config->settings->setMaxTemp(2001);
    takeToken();
    takeToken();
    // After two tokens this change is posted once, not once per token.
    config->settings->setMaxTemp(2002);
    config->configuration->setDualMode(true);
    // Not awaited: the next change is made while this third token request is still under way.
    client->requestAuthToken();
    // Skipped with the "not authorized yet" message; the third package carries 2003 instead.
    config->settings->setMaxTemp(2003);
    ASSERT_TRUE(eventually([&] { return tokens->count() == 3; }, kWaitMs));
    EXPECT_TRUE(messages->contains(QStringLiteral("TovikClient::postSettings(): skip send settings as not authorized yet")));

    QList<int> maxTemps;
    QList<bool> dualModes;
    const QList<QJsonObject> requests = requestsUpToMarker(QStringLiteral("marker"));
    for (const QJsonObject& r : onPath(requests, QStringLiteral("/devices/settings/data")))
        maxTemps << bodyOf(r).value(QStringLiteral("maxTemp")).toInt();
    for (const QJsonObject& r : onPath(requests, QStringLiteral("/devices/configuration/data")))
        dualModes << bodyOf(r).value(QStringLiteral("dualMode")).toBool();
    // Two packages, the change after them once; the change while the third
    // token was on its way never, the third package carries it.
    EXPECT_EQ(maxTemps, (QList<int>{2001, 2001, 2002, 2003}));
    // The dual mode change is posted once after the first two packages, and the third package
    // carries it too.
    EXPECT_EQ(dualModes, (QList<bool>{false, false, true, true}));
}

// ------------------------------------------------------------ bodies

TEST_F(TovikClientTest, PostsCarryTheirBodiesWithTheUid)
{
    makeClient();
    // Both are set before any post, so they appear in every kiln temperature body below.
    client->setIp(QStringLiteral("10.0.0.7"));
    client->updateControllerStatus(QStringLiteral("Execute"));
    struct Case
    {
        const char* name;
        std::function<void()> post;
        QString path;
        QByteArray body;
    };
    const Case cases[] = {
        {"kiln temperatures with a failed zone", [this] { client->postUpdatedKilnTemp({-9999, 1200.5, 1190}); },
         QStringLiteral("/devices/kilns/data"),
         R"({"internalIP":"10.0.0.7","kilnStatus":"Execute","tc1Temp":-9999,"tc2Temp":1200.5,"tc3Temp":1190,"uid":"KILN-0042"})"},
        {"kiln temperatures of one zone", [this] { client->postUpdatedKilnTemp({1200.25}); },
         QStringLiteral("/devices/kilns/data"),
         R"({"internalIP":"10.0.0.7","kilnStatus":"Execute","tc1Temp":1200.25,"tc2Temp":-9999,"tc3Temp":-9999,"uid":"KILN-0042"})"},
        {"firing data", [this] { client->postFiringData({{QStringLiteral("currentFiringStep"), 2}}); },
         QStringLiteral("/devices/kilns/data"), R"({"currentFiringStep":2,"uid":"KILN-0042"})"},
        {"firing data with its own uid", [this] { client->postFiringData({{QStringLiteral("uid"), QStringLiteral("OTHER")}}); },
         QStringLiteral("/devices/kilns/data"), R"({"uid":"OTHER"})"},
        {"push notification in UTF-8", [this] { client->pushNotification(QStringLiteral("Setpoint 1200 °F reached – step 2")); },
         QStringLiteral("/devices/pushNotification"),
         QStringLiteral(R"({"message":"Setpoint 1200 °F reached – step 2","uid":"KILN-0042"})").toUtf8()},
        {"a schedule saved on the screen", [this] { client->postSchedule(QStringLiteral("Bisque")); },
         QStringLiteral("/devices/schedules/data"),
         R"({"scheduleTitle":"Bisque","steps":[{"aux1Enable":0,"aux2Enable":0,"holdTime":"10","holdTimeAlertEnable":0,"rampRate":300,"setpoint":1000,"setpointAlertEnable":0,"stepNumber":1}],"uid":"KILN-0042"})"},
        {"a schedule titled like a file name",
         [this] {
             // The file is named "x.txt.txt" and the case expects the title "x.txt" to be read
             // from it.
             writeFile(QStringLiteral("/usr/schedules/x.txt.txt"), "x.txt\n0\n100\n200\n5\nNo\nNo\nNo\nNo\n");
             client->postSchedule(QStringLiteral("x.txt"));
         },
         QStringLiteral("/devices/schedules/data"),
         R"({"scheduleTitle":"x.txt","steps":[{"aux1Enable":0,"aux2Enable":0,"holdTime":"5","holdTimeAlertEnable":0,"rampRate":100,"setpoint":200,"setpointAlertEnable":0,"stepNumber":1}],"uid":"KILN-0042"})"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const int before = peer.records(QStringLiteral("request")).size();
        c.post();
        ASSERT_TRUE(eventually([&] { return peer.records(QStringLiteral("request")).size() > before; }, kWaitMs));
        // The first request recorded after this case's call is the one it caused.
        const QJsonObject request = peer.records(QStringLiteral("request")).at(before);
        EXPECT_EQ(text(request, "method"), QStringLiteral("POST"));
        EXPECT_EQ(text(request, "path"), c.path);
        EXPECT_EQ(text(request, "body").toUtf8(), c.body);
        // Before any token the request goes out without one.
        EXPECT_FALSE(request.value(QStringLiteral("headers")).toObject().contains(QStringLiteral("authorization")));
    }
}

TEST_F(TovikClientTest, ScheduleDeleteCarriesUidAndTitleAsQueryItems)
{
    makeClient();
    // Token taken first; the peer marks each delete authorized.
    takeToken();
    const struct
    {
        QString title;
        QString url;
    } cases[] = {
        {QStringLiteral("Cone 6"), QStringLiteral("/api/devices/schedules?uid=KILN-0042&title=Cone%206")},
        {QStringLiteral("Glaze & Bisque #2 +1=3"), QStringLiteral("/api/devices/schedules?uid=KILN-0042&title=Glaze%20%26%20Bisque%20%232%20%2B1%3D3")},
        {QStringLiteral("Céramique 5%"), QStringLiteral("/api/devices/schedules?uid=KILN-0042&title=C%C3%A9ramique%205%25")},
    };
    const auto deletes = [this] {
        QList<QJsonObject> out;
        for (const QJsonObject& r : peer.records(QStringLiteral("request"))) {
            if (text(r, "method") == QStringLiteral("DELETE"))
                out << r;
        }
        return out;
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.title.toStdString());
        const int before = deletes().size();
        client->deleteSchedule(c.title);
        ASSERT_TRUE(eventually([&] { return deletes().size() > before; }, kWaitMs));
        const QJsonObject request = deletes().at(before);
        EXPECT_EQ(text(request, "url"), c.url);
        // The peer's decoded query items must give back the exact title, with uid first and title
        // second.
        EXPECT_EQ(request.value(QStringLiteral("query")).toArray(),
                  (QJsonArray{QJsonArray{QStringLiteral("uid"), kUid}, QJsonArray{QStringLiteral("title"), c.title}}));
        EXPECT_EQ(text(request, "body"), QString());
        EXPECT_TRUE(request.value(QStringLiteral("authorized")).toBool());
    }
}

// ------------------------------------------------------------ TLS and link

TEST_F(TovikClientTest, PeerThatTheCaBundleDoesNotVouchForIsRefused)
{
    // A fresh peer and a fresh client for each untrusted certificate, so no earlier TLS session
    // carries over.
    for (const auto& c : certs.untrusted()) {
        SCOPED_TRACE(c.name);
        CloudPeer other;
        ASSERT_TRUE(other.start(peerOptions(c.cert, c.key)));
        writeInstallation(other.restBaseUrl(), kApiKey);
        makeClientOnly();
        takeToken();
        EXPECT_FALSE(tokens->last().at(0).toBool());
        EXPECT_FALSE(tokens->last().at(1).toString().isEmpty());
        EXPECT_TRUE(messages->contains(QStringLiteral("TovikClient::sslErrors: ")));
        // A data post after the refused token must not reach the peer either.
        client->postUpdatedKilnTemp({70, 70, 70});
        // Waits until no reply is under way, so the peer's records below are final.
        ASSERT_TRUE(eventually([&] { return network()->findChildren<QNetworkReply*>().isEmpty(); }, kWaitMs));
        // The TLS handshake fails before any HTTP request, so the peer records nothing.
        EXPECT_TRUE(other.records(QStringLiteral("request")).isEmpty());
    }
}

TEST_F(TovikClientTest, LinkStaysOffWithoutApiKeyOrHttpsAddress)
{
    startPeer(certs.goodCert, certs.goodKey);
    const struct
    {
        const char* name;
        QString url;
        QString apiKey;
    } cases[] = {
        {"no API key", peer.restBaseUrl(), QString()},
        {"no address", QString(), kApiKey},
        {"plain http", peer.restBaseUrl().replace(QStringLiteral("https:"), QStringLiteral("http:")), kApiKey},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        writeInstallation(c.url, c.apiKey);
        makeClientOnly();
        EXPECT_FALSE(client->isEnabled());
        client->requestAuthToken();
        client->postUpdatedKilnTemp({70, 70, 70});
        client->pushNotification(QStringLiteral("start"));
        client->deleteSchedule(QStringLiteral("Bisque"));
        // Requests are made at once: none means none will leave.
        EXPECT_TRUE(network()->findChildren<QNetworkReply*>().isEmpty());
        EXPECT_EQ(tokens->count(), 0);
    }
    // The valid installation enables the link, which shows the cases above failed for the reason
    // each names.
    writeInstallation(peer.restBaseUrl(), kApiKey);
    makeClientOnly();
    EXPECT_TRUE(client->isEnabled());
}

// A cloud that takes connections and never answers holds one request and
// makes the rest wait, up to the limit; later ones are dropped, reported once.
TEST_F(TovikClientTest, SilentCloudHoldsOneRequestAndABoundedQueue)
{
    // A plain TCP listener given an https address: it accepts the connection but never completes
    // TLS or replies.
    QTcpServer silent;
    ASSERT_TRUE(silent.listen(QHostAddress::LocalHost));
    writeInstallation(QStringLiteral("https://127.0.0.1:%1/api").arg(silent.serverPort()), kApiKey);
    makeClientOnly();
    // maxWaitingRequests plus 20 posts: one goes out, maxWaitingRequests wait and the last 20 are
    // dropped.
    for (int i = 0; i < TovikClient::maxWaitingRequests + 20; ++i)
        client->postUpdatedKilnTemp({double(i), 70, 70});
    // Checked right after the calls, since requests are made at once.
    EXPECT_EQ(network()->findChildren<QNetworkReply*>().size(), 1);
    // Proves the one request under way did reach the listener.
    ASSERT_TRUE(eventually([&] { return silent.hasPendingConnections(); }, kWaitMs));
    const QString dropped = QStringLiteral("requests are waiting for the cloud; newer ones are dropped");
    int reports = 0;
    for (const QString& line : messages->lines())
        reports += line.contains(dropped) ? 1 : 0;
    // Twenty posts were dropped, yet the drop is reported once.
    EXPECT_EQ(reports, 1);
}

// On its own thread, as on the board: changes made on the backend thread
// reach the client queued, and it reads the data objects under their locks.
TEST_F(TovikClientTest, ClientOnItsOwnThreadPostsChangesOfAnotherThread)
{
    makeClient();
    // The spy would note the signal on the client's thread.
    tokens.reset();
    std::atomic<int> tokenResults{0};
    QObject receiver;
    QObject::connect(client.get(), &TovikClient::authTokenUpdated, &receiver, [&tokenResults] { ++tokenResults; });
    // Declared after the receiver, so it is destroyed first and the client is deleted on its own
    // thread before the receiver goes.
    ClientThread networkThread(client);
    // The token request is issued on the client's thread, as on the board.
    networkThread.run([this] { client->requestAuthToken(); });
    ASSERT_TRUE(eventually([&] { return tokenResults == 1; }, kWaitMs));
    // Ten changes made on the test thread, which reach the client queued on its thread.
    for (int maxTemp = 2001; maxTemp <= 2010; ++maxTemp)
        config->settings->setMaxTemp(maxTemp);
    // Only the last value, 2010, is looked for: it must reach the peer once the changes are
    // handled.
    const auto lastChange = [](const QJsonObject& r) {
        return text(r, "path") == QStringLiteral("/devices/settings/data") && bodyOf(r).value(QStringLiteral("maxTemp")) == 2010;
    };
    EXPECT_FALSE(peer.waitForRecord(QStringLiteral("request"), lastChange, kWaitMs).isEmpty());
}
