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
#include "network/KilnService.h"
#include "network/SocketIOClient.h"
#include "network/TovikClient.h"
#include "network/dataMgr.h"
#include "network/networkManager.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonDocument>
#include <QSignalSpy>
#include <QThread>

#include <atomic>
#include <functional>
#include <memory>

namespace {

constexpr int kWaitMs = 20000;
const QString kApiKey = QStringLiteral("3f2504e0-4f89-11d3-9a0c-0305e82c3301");
const QString kToken = QStringLiteral("tok-7Hq2xZ91");
const QString kRenewedToken = QStringLiteral("tok-renewed-55");
const QString kUid = QStringLiteral("KILN-0042");
const QString kTokenPath = QStringLiteral("/auth/accessToken");
const QString kKilnDataPath = QStringLiteral("/devices/kilns/data");

// A failed series pauses long enough to tell its end from a runaway series
// (whose retries come every few milliseconds), short enough for a test.
constexpr int kRetryMs = 20;
constexpr int kPauseMs = 2000;

// What iwconfig prints for an associated wlan0, with the quality given.
QByteArray iwconfigOutput(const char* quality)
{
    return QByteArray("wlan0     IEEE 802.11  ESSID:\"Kiln shop\"\n"
                      "          Mode:Managed  Frequency:2.437 GHz  Access Point: 00:11:22:33:44:55   \n"
                      "          Link Quality=")
        + quality + QByteArray("  Signal level=-60 dBm\n");
}

}  // namespace

class NetworkManagerTest : public TlsSysrootFixture
{
protected:
    void SetUp() override
    {
        TlsSysrootFixture::SetUp();
        messages = std::make_unique<MessageCapture>();
        writeFile(ShippedConfiguration::boardPath(), ShippedConfiguration::with({}, {{ConfigConstants::controllerUidKey, kUid}}));
        // Made at every start of the program, as the board has it.
        ASSERT_TRUE(QDir().mkpath(rooted(QStringLiteral("/usr/network"))));
        config = std::make_unique<configMgr>(nullptr);
        logs = std::make_unique<logsManager>();
        data = std::make_unique<dataMgr>();
        service = std::make_unique<KilnService>(data.get(), config.get());
    }

    void TearDown() override
    {
        stopThread();
        for (const QString& secret : {kApiKey, kToken, kRenewedToken, QStringLiteral("pw-91")})
            EXPECT_FALSE(messages->contains(secret)) << secret.toStdString();
        messages.reset();
        service.reset();
        data.reset();
        logs.reset();
        config.reset();
        SysrootFixture::TearDown();
    }

    void startPeer()
    {
        CloudPeer::Options options;
        options.cert = QString::fromStdString(certs.goodCert);
        options.key = QString::fromStdString(certs.goodKey);
        options.apiKey = kApiKey;
        options.token = kToken;
        options.updateDir = rooted(QStringLiteral("/peerUpdates"));
        options.updateUser = QStringLiteral("updater");
        options.updatePassword = QStringLiteral("pw-91");
        writeFile(QStringLiteral("/peerUpdates/20261201_Tovik_controller_R61"), "new program");
        ASSERT_TRUE(peer.start(options));
    }

    // The installation points every cloud address at the peer; the update
    // folder only when asked, so that a download run is the test's choice.
    void writeInstallation(const QString& apiKey, bool withUpdates)
    {
        QJsonObject installation{{QStringLiteral("cloudRestBaseUrl"), peer.restBaseUrl()},
                                 {QStringLiteral("cloudSocketUrl"), peer.socketUrl()},
                                 {QStringLiteral("cloudApiKey"), apiKey}};
        if (withUpdates) {
            installation.insert(QStringLiteral("updateFolderUrl"), peer.updateFolderUrl());
            installation.insert(QStringLiteral("updateUser"), QStringLiteral("updater"));
            installation.insert(QStringLiteral("updatePassword"), QStringLiteral("pw-91"));
        }
        writeFile(QStringLiteral("/usr/configs/installation.json"), QJsonDocument(installation).toJson());
    }

    void makeManager(networkManager::Intervals intervals = {kRetryMs, kPauseMs, 60000})
    {
        manager = std::make_unique<networkManager>([this] { return online.load(); }, intervals);
        manager->setConfig(config.get());
        manager->setLogs(logs.get());
        channel.reset(manager->initializeConnectionStatusClient(service.get()));
        QObject::connect(manager.get(), &networkManager::ipUpdated, [this](const QString&) { ++addressesPublished; });
        QObject::connect(manager.get(), &networkManager::softwareUpdateAvailable, [this] { ++updatesAnnounced; });
        // Counted as the client takes each token, before anything is sent
        // under it (a token request is recorded before it is answered).
        QObject::connect(manager->client(), &TovikClient::authTokenUpdated, [this](bool success) {
            if (success)
                ++tokensReceived;
        });
    }

    // The manager on its "Network Thread", started as the host starts it.
    void startThread()
    {
        thread.setObjectName(QStringLiteral("Network Thread"));
        anchor.moveToThread(&thread);
        manager->moveToThread(&thread);
        QObject::connect(&thread, &QThread::started, manager.get(), &networkManager::startClient);
        thread.start();
    }

    // Runs the call on the manager's thread and waits for it through a
    // handshake ThreadSanitizer sees.
    void onThread(const std::function<void()>& call)
    {
        runOnThreadOf(&anchor, call);
    }

    void stopThread()
    {
        if (thread.isRunning()) {
            onThread([this] { manager.reset(); });
            thread.quit();
            thread.wait();
        }
        manager.reset();
        channel.reset();
    }

    int requestsOn(const QString& path) const
    {
        int count = 0;
        for (const QJsonObject& r : peer.records(QStringLiteral("request")))
            count += r.value(QStringLiteral("path")).toString() == path;
        return count;
    }

    // When each token request came, in milliseconds, as the peer saw it.
    QList<qint64> tokenRequestTimes() const
    {
        QList<qint64> times;
        for (const QJsonObject& r : peer.records(QStringLiteral("request"))) {
            if (r.value(QStringLiteral("path")).toString() == kTokenPath)
                times << qint64(r.value(QStringLiteral("at")).toDouble());
        }
        return times;
    }

    QJsonObject acceptedAuthentication(const QString& token, int limitMs = kWaitMs) const
    {
        return peer.waitForRecord(
            QStringLiteral("authentication"),
            [&token](const QJsonObject& r) {
                return r.value(QStringLiteral("accepted")).toBool()
                    && r.value(QStringLiteral("argument")).toObject().value(QStringLiteral("token")).toString() == token;
            },
            limitMs);
    }

    // Sends a push notification with this text after everything sent before
    // and says whether the cloud took it under the token it holds.
    bool pushAuthorized(const QString& text)
    {
        onThread([this, &text] { manager->client()->pushNotification(text); });
        const QJsonObject r = peer.waitForRecord(
            QStringLiteral("request"),
            [&text](const QJsonObject& r) { return r.value(QStringLiteral("body")).toString().contains(text); }, kWaitMs);
        return r.value(QStringLiteral("authorized")).toBool();
    }

    CloudPeer peer;
    std::unique_ptr<MessageCapture> messages;
    std::unique_ptr<configMgr> config;
    std::unique_ptr<logsManager> logs;
    std::unique_ptr<dataMgr> data;
    std::unique_ptr<KilnService> service;
    std::unique_ptr<networkManager> manager;
    std::unique_ptr<SocketIOClient> channel;  // deleted here, after the manager
    std::atomic<bool> online{true};
    std::atomic<int> addressesPublished{0};
    std::atomic<int> updatesAnnounced{0};
    std::atomic<int> tokensReceived{0};
    QThread thread;
    QObject anchor;
};


// Six failed requests, a pause, then a good token: the channel
// authenticates with it and the initial package goes out under it.
TEST_F(NetworkManagerTest, FailedSeriesPausesThenGoodTokenBringsChannelAndPackage)
{
    startPeer();
    writeInstallation(kApiKey, false);
    ASSERT_TRUE(peer.setTokenMode(CloudPeer::TokenMode::unauthorized, 6));
    makeManager();
    startThread();

    ASSERT_FALSE(acceptedAuthentication(kToken).isEmpty());
    const QList<qint64> times = tokenRequestTimes();
    ASSERT_EQ(times.size(), 7);
    EXPECT_GE(times.at(6) - times.at(5), kPauseMs / 2) << "the seventh request came before the series pause";
    EXPECT_TRUE(messages->contains(QStringLiteral("a series of AuthToken requests were failed")));
    const QJsonObject initial = peer.waitForRecord(QStringLiteral("request"), [](const QJsonObject& r) {
        return r.value(QStringLiteral("path")).toString() == kKilnDataPath;
    });
    EXPECT_TRUE(initial.value(QStringLiteral("authorized")).toBool());
    EXPECT_TRUE(initial.value(QStringLiteral("body")).toString().contains(kUid));
    EXPECT_GE(addressesPublished.load(), 1);
}

// The cloud withdraws the token: the data requests answered 401 under it
// start one series, whose token the later requests carry. While that series
// fails, further 401s start no other.
TEST_F(NetworkManagerTest, RejectedTokenIsRenewedOnce)
{
    startPeer();
    writeInstallation(kApiKey, false);
    makeManager();
    startThread();
    ASSERT_FALSE(acceptedAuthentication(kToken).isEmpty());
    ASSERT_TRUE(pushAuthorized(QStringLiteral("settled")));
    ASSERT_EQ(requestsOn(kTokenPath), 1);

    ASSERT_TRUE(peer.setToken(kRenewedToken));
    ASSERT_TRUE(peer.requireToken(true));
    const auto pushAll = [this](const QStringList& texts) {
        onThread([this, texts] {
            for (const QString& text : texts)
                manager->client()->pushNotification(text);
        });
    };
    pushAll({QStringLiteral("first"), QStringLiteral("second"), QStringLiteral("third")});
    ASSERT_TRUE(eventually([&] { return tokensReceived.load() == 2; }, kWaitMs));
    EXPECT_TRUE(pushAuthorized(QStringLiteral("after renewal")));
    EXPECT_EQ(requestsOn(kTokenPath), 2);

    const QString withdrawn = QStringLiteral("tok-third-77");
    ASSERT_TRUE(peer.setToken(withdrawn));
    ASSERT_TRUE(peer.setTokenMode(CloudPeer::TokenMode::unauthorized, 6));
    pushAll({QStringLiteral("fourth"), QStringLiteral("fifth"), QStringLiteral("sixth")});
    const auto rejectedPushes = [&] {
        int count = 0;
        for (const QJsonObject& r : peer.records(QStringLiteral("request"))) {
            const QString body = r.value(QStringLiteral("body")).toString();
            count += r.value(QStringLiteral("status")).toInt() == 401
                && (body.contains(QStringLiteral("fourth")) || body.contains(QStringLiteral("fifth"))
                    || body.contains(QStringLiteral("sixth")));
        }
        return count;
    };
    ASSERT_TRUE(eventually([&] {
        return rejectedPushes() >= 3 && messages->contains(QStringLiteral("a series of AuthToken requests were failed"));
    }, kWaitMs));
    EXPECT_GE(requestsOn(kTokenPath), 2 + 6);
    ASSERT_TRUE(eventually([&] { return tokensReceived.load() == 3; }, kWaitMs));
    EXPECT_TRUE(pushAuthorized(QStringLiteral("after the pause")));
    const QList<qint64> times = tokenRequestTimes();
    ASSERT_EQ(times.size(), 2 + 6 + 1);
    EXPECT_GE(times.at(8) - times.at(7), kPauseMs / 2) << "the renewal came before the series pause";
}

// The channel reopened after a close is refused the old token: one new
// series, and the channel authenticates with its token.
TEST_F(NetworkManagerTest, ChannelRefusalRenewsTheToken)
{
    startPeer();
    writeInstallation(kApiKey, false);
    makeManager();
    startThread();
    ASSERT_FALSE(acceptedAuthentication(kToken).isEmpty());

    ASSERT_TRUE(peer.setToken(kRenewedToken));
    ASSERT_TRUE(peer.closeConnection());
    ASSERT_FALSE(peer.waitForRecord(QStringLiteral("authentication"), [](const QJsonObject& r) {
        return !r.value(QStringLiteral("accepted")).toBool();
    }).isEmpty());
    ASSERT_FALSE(acceptedAuthentication(kRenewedToken).isEmpty());
    EXPECT_EQ(requestsOn(kTokenPath), 2);
    EXPECT_TRUE(messages->contains(QStringLiteral("Connection Status Client authentication was failed.")));
}

// Offline at start, then a link flapping while the token cannot be had:
// one series, no update check, and a change to online cancels the pending
// pause of a failed series, whose end later sends nothing.
TEST_F(NetworkManagerTest, FlappingLinkRunsOneSeries)
{
    constexpr int pauseMs = kPauseMs;
    startPeer();
    writeInstallation(kApiKey, true);
    // The cancelled series' request and the six of the next.
    ASSERT_TRUE(peer.setTokenMode(CloudPeer::TokenMode::unauthorized, 1 + 6));
    online = false;
    makeManager({kRetryMs, pauseMs, 60000});
    startThread();
    onThread([this] {
        online = true;
        manager->onConnectionChanged(true);
        manager->onConnectionChanged(false);
        manager->onConnectionChanged(true);
    });
    ASSERT_TRUE(eventually([&] { return messages->contains(QStringLiteral("a series of AuthToken requests were failed")); },
                           kWaitMs));
    QElapsedTimer sinceFailure;
    sinceFailure.start();

    // Down and up with the token to be had: one more request brings it.
    onThread([this] {
        manager->onConnectionChanged(false);
        manager->onConnectionChanged(true);
    });
    ASSERT_FALSE(acceptedAuthentication(kToken).isEmpty());
    // Past the end of the cancelled pause.
    ASSERT_TRUE(eventually([&] { return sinceFailure.elapsed() > 2 * pauseMs; }, kWaitMs));
    ASSERT_TRUE(pushAuthorized(QStringLiteral("settled")));
    EXPECT_EQ(requestsOn(kTokenPath), 1 + 6 + 1);
    EXPECT_EQ(peer.records(QStringLiteral("download")).size(), 0) << "an online change started an update check";
}

// Online at start with the update folder configured: one download run,
// announced once the file is in the update folder.
TEST_F(NetworkManagerTest, StartChecksForAnUpdateOnce)
{
    startPeer();
    writeInstallation(kApiKey, true);
    makeManager();
    startThread();
    ASSERT_TRUE(eventually([&] { return updatesAnnounced.load() == 1; }, kWaitMs));
    EXPECT_EQ(readFile(QStringLiteral("/usr/swUpdate/20261201_Tovik_controller_R61")), QByteArray("new program"));
    ASSERT_FALSE(acceptedAuthentication(kToken).isEmpty());

    // A later change to online renews the token but checks nothing.
    const int downloads = peer.records(QStringLiteral("download")).size();
    onThread([this] { manager->onConnectionChanged(true); });
    ASSERT_TRUE(eventually([&] { return requestsOn(kTokenPath) == 2; }, kWaitMs));
    ASSERT_TRUE(peer.setTokenMode(CloudPeer::TokenMode::good));
    EXPECT_EQ(peer.records(QStringLiteral("download")).size(), downloads);
    EXPECT_EQ(updatesAnnounced.load(), 1);
}

// Without an API key nothing reaches the cloud, whatever the link does,
// while the address and the Wi-Fi status are still published.
TEST_F(NetworkManagerTest, CloudLinkOffSendsNothingButPublishesTheLink)
{
    startPeer();
    writeInstallation(QString(), true);
    writeFile(QStringLiteral("/var/lib/wireless-tools/iwconfig.out"), iwconfigOutput("35/70"));
    makeManager();
    QSignalSpy steps(manager.get(), &networkManager::qualityLinkUpdated);
    manager->startClient();
    manager->onConnectionChanged(false);
    manager->onConnectionChanged(true);
    manager->onTokenRejected();
    manager->onStatusClientAuthenticationFailed(QStringLiteral("refused"));

    EXPECT_GE(addressesPublished.load(), 3);
    EXPECT_EQ(readFile(QStringLiteral("/usr/network/bssid.txt")), QByteArray("00:11:22:33:44:55   \n"));
    EXPECT_EQ(readFile(QStringLiteral("/usr/network/linkQuality.txt")), QByteArray("35/70 \n"));
    ASSERT_GE(steps.count(), 1);
    EXPECT_EQ(steps.first().at(0).toInt(), 50);

    // Nothing was started that could still send, so a control round trip
    // orders the check after anything that did.
    ASSERT_TRUE(peer.setTokenMode(CloudPeer::TokenMode::good));
    EXPECT_EQ(peer.records(QStringLiteral("request")).size(), 0);
    EXPECT_EQ(peer.records(QStringLiteral("download")).size(), 0);
    EXPECT_EQ(peer.records(QStringLiteral("connection")).size(), 0);
}

// The quality file mapped to the header's step; a step repeated is not
// emitted again, and going offline always emits 0.
TEST_F(NetworkManagerTest, LinkQualityStepsAreEmittedOnChange)
{
    startPeer();
    writeInstallation(QString(), false);
    makeManager();
    QSignalSpy steps(manager.get(), &networkManager::qualityLinkUpdated);
    struct Case
    {
        const char* quality;
        QList<int> emitted;
    };
    const Case cases[] = {
        {"10/70", {1}},  {"10/70", {}},   {"20/70", {25}}, {"35/70", {50}}, {"70/70", {100}},
        {"0/70", {0}},   {"0/70", {}},    {"0", {}},       {"42/70", {50}}, {"", {0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.quality);
        writeFile(QStringLiteral("/var/lib/wireless-tools/iwconfig.out"), *c.quality ? iwconfigOutput(c.quality) : QByteArray());
        steps.clear();
        manager->onConnectionChanged(true);
        QList<int> emitted;
        for (const QList<QVariant>& s : steps)
            emitted << s.at(0).toInt();
        EXPECT_EQ(emitted, c.emitted);
    }
    steps.clear();
    manager->onConnectionChanged(false);
    ASSERT_EQ(steps.count(), 1);
    EXPECT_EQ(steps.first().at(0).toInt(), 0);
}
