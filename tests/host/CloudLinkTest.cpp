// The whole cloud link as the program runs it: the engine host builds its
// connectivity manager, REST client, command service and channel from the
// installation file and its own configuration and log managers, on the
// board simulator program with a small kiln that heats in seconds, against
// the cloud stand-in. Only the online state and the link's timers are the
// test's.

#include "CloudPeer.h"
#include "Eventually.h"
#include "HostOnBoard.h"
#include "MessageCapture.h"
#include "ShippedConfiguration.h"
#include "ThreadCall.h"
#include "TlsSysrootFixture.h"

#include "constants/ConfigConstants.h"
#include "host/backend.h"
#include "network/networkManager.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <atomic>
#include <iostream>
#include <memory>

namespace {

using namespace ConfigConstants;

constexpr int waitMs = 20000;
constexpr int safetyRelay = HostOnBoard::safetyRelay;
const QString uid = QStringLiteral("KILN-0077");
const QString apiKey = QStringLiteral("5b0c1f9e-2d44-4c1a-9e61-77ab0c3d2e10");
const QString firstToken = QStringLiteral("tok-first-31");
const QString renewedToken = QStringLiteral("tok-renewed-32");
const QString updatePassword = QStringLiteral("pw-link-5");
const QString updateName = QStringLiteral("20261201_Tovik_controller_R61");
const QString tokenPath = QStringLiteral("/auth/accessToken");
const QString kilnDataPath = QStringLiteral("/devices/kilns/data");
const QString pushPath = QStringLiteral("/devices/pushNotification");

// Retries a few milliseconds apart; a short series pause.
const networkManager::Intervals scaledIntervals{20, 2000, 60000};

// Heats at full power towards a target the test never lets it reach.
const QString hot = QStringLiteral("Hot");
const QByteArray hotFile = "Hot\n0\n9999\n1000\n0\nNo\nNo\nNo\nNo\n";

// What the host sends first after each token, one post each.
const QStringList initialPackagePaths = {
    kilnDataPath,
    QStringLiteral("/devices/configuration/data"),
    QStringLiteral("/devices/settings/data"),
    QStringLiteral("/devices/schedules/data"),
    QStringLiteral("/devices/diagnostics/data"),
    QStringLiteral("/devices/logs/data"),
};

std::string compact(const QJsonObject& object)
{
    return QJsonDocument(object).toJson(QJsonDocument::Compact).toStdString();
}

} // namespace

class CloudLink : public TlsSysrootFixture
{
protected:
    void SetUp() override
    {
        took.start();
        TlsSysrootFixture::SetUp();
        messages = std::make_unique<MessageCapture>();
        writeFile(ShippedConfiguration::boardPath(), HostOnBoard::configuration(uid));
        writeFile(QStringLiteral("/usr/schedules/Hot.txt"), hotFile);
        ASSERT_TRUE(QDir().mkpath(rooted(QStringLiteral("/usr/network"))));
        ASSERT_NO_FATAL_FAILURE(startPeer());
        board.startBoard(root->path());
    }

    void TearDown() override
    {
        board.stop();
        peer.stop();
        for (const QString& secret : {apiKey, firstToken, renewedToken, updatePassword})
            EXPECT_FALSE(messages->contains(secret)) << "a secret reached the log";
        messages.reset();
        SysrootFixture::TearDown();
        std::cout << "set-up, test and tear-down took " << took.elapsed() << " ms\n";
    }

    // The peer with one update on offer, refusing the first six token requests.
    void startPeer()
    {
        CloudPeer::Options options;
        options.cert = QString::fromStdString(certs.goodCert);
        options.key = QString::fromStdString(certs.goodKey);
        options.apiKey = apiKey;
        options.token = firstToken;
        options.updateDir = rooted(QStringLiteral("/peerUpdates"));
        options.updateUser = QStringLiteral("updater");
        options.updatePassword = updatePassword;
        writeFile(QStringLiteral("/peerUpdates/") + updateName, "new program");
        ASSERT_TRUE(peer.start(options));
        ASSERT_TRUE(peer.setTokenMode(CloudPeer::TokenMode::unauthorized, 6));
        const QJsonObject installation{{QStringLiteral("cloudRestBaseUrl"), peer.restBaseUrl()},
                                       {QStringLiteral("cloudSocketUrl"), peer.socketUrl()},
                                       {QStringLiteral("cloudApiKey"), apiKey},
                                       {QStringLiteral("updateFolderUrl"), peer.updateFolderUrl()},
                                       {QStringLiteral("updateUser"), QStringLiteral("updater")},
                                       {QStringLiteral("updatePassword"), updatePassword}};
        writeFile(QStringLiteral("/usr/configs/installation.json"), QJsonDocument(installation).toJson());
        QFile::setPermissions(rooted(QStringLiteral("/usr/configs/installation.json")),
                              QFile::ReadOwner | QFile::WriteOwner);
    }

    // The host with the test's online state and timers.
    void startHost()
    {
        ASSERT_NO_FATAL_FAILURE(board.startHost([this](backend* started) {
            host = started;
            host->useNetworkLink([this] { return online.load(); }, scaledIntervals);
            QObject::connect(host, &backend::firingCompleted, &here, [this] { ++completions; });
            QObject::connect(host, &backend::remoteFiringStarted, &here,
                             [this](const QString& title) { remoteStarts << title; });
            QObject::connect(host, &backend::softwareUpdateAvailable, &here, [this] { ++updatesAnnounced; });
            QObject::connect(host, &backend::updateIP, &here,
                             [this](const QString& address) { addresses << address; });
            QObject::connect(host, &backend::qualityLinkUpdated, &here, [this](int step) { qualitySteps << step; });
        }));
    }

    QJsonObject command(const QString& event, const QJsonObject& argument)
    {
        return peer.command(event, argument, waitMs);
    }

    // The link goes down and comes up again, as the board's network
    // configurations would report it.
    void flapLink()
    {
        networkManager* network = host->getNetworkManager();
        runOnThreadOf(network, [this, network] {
            online = false;
            network->onConnectionChanged(false);
            online = true;
            network->onConnectionChanged(true);
        });
    }

    int requestsOn(const QString& path) const
    {
        int count = 0;
        for (const QJsonObject& r : peer.records(QStringLiteral("request")))
            count += r.value(QStringLiteral("path")).toString() == path;
        return count;
    }

    // Kiln-data posts after the first n requests that the cloud took under
    // its current token; the host posts every reading.
    int authorizedKilnPostsAfter(int n) const
    {
        const QList<QJsonObject> requests = peer.records(QStringLiteral("request"));
        int count = 0;
        for (int i = n; i < requests.size(); ++i)
            count += requests.at(i).value(QStringLiteral("path")).toString() == kilnDataPath
                && requests.at(i).value(QStringLiteral("authorized")).toBool();
        return count;
    }

    QJsonObject acceptedAuthentication(const QString& token) const
    {
        return peer.waitForRecord(
            QStringLiteral("authentication"),
            [&token](const QJsonObject& r) {
                return r.value(QStringLiteral("accepted")).toBool()
                    && r.value(QStringLiteral("argument")).toObject().value(QStringLiteral("token")).toString() == token;
            },
            waitMs);
    }

    // The first post on the path whose body holds the text and that the
    // cloud took under its current token; empty if none comes.
    QJsonObject authorizedPost(const QString& path, const QString& text) const
    {
        return peer.waitForRecord(
            QStringLiteral("request"),
            [&](const QJsonObject& r) {
                return r.value(QStringLiteral("path")).toString() == path
                    && r.value(QStringLiteral("body")).toString().contains(text)
                    && r.value(QStringLiteral("authorized")).toBool();
            },
            waitMs);
    }

    QElapsedTimer took;
    std::unique_ptr<MessageCapture> messages;
    CloudPeer peer;
    HostOnBoard board;
    backend* host = nullptr;
    QObject here; // the test thread's end of the host's signals
    std::atomic<bool> online{true};

    int completions = 0;
    int updatesAnnounced = 0;
    QStringList remoteStarts;
    QStringList addresses;
    QList<int> qualitySteps;
};

// From a cloud that refuses tokens at start, through a remote firing, to a
// withdrawn token and a link that goes down and up.
TEST_F(CloudLink, HostGoesOnlineAnswersARemoteStartAndRenewsItsTokenOnce)
{
    ASSERT_NO_FATAL_FAILURE(startHost());

    // A failed series of six, then its pause; the next series' first
    // request has the token, and the channel authenticates with it.
    ASSERT_FALSE(acceptedAuthentication(firstToken).isEmpty());
    EXPECT_EQ(requestsOn(tokenPath), 7);
    for (const QString& path : initialPackagePaths)
        EXPECT_FALSE(authorizedPost(path, uid).isEmpty()) << path.toStdString();
    EXPECT_TRUE(eventually([&] { return updatesAnnounced == 1; }, waitMs)) << "the update on offer";
    EXPECT_EQ(readFile((QStringLiteral("/usr/swUpdate/") + updateName)), "new program");
    EXPECT_FALSE(addresses.isEmpty()) << "the address reaches the pages";

    // A remote start: the acknowledgement carries the firing, the relays
    // switch on, and the firing's data and start text reach the cloud.
    const QJsonObject started = command(QStringLiteral("post.schedules.firing"),
                                        {{QStringLiteral("uid"), uid}, {QStringLiteral("scheduleTitle"), hot}});
    EXPECT_EQ(started.value(QStringLiteral("uid")).toString(), uid) << compact(started);
    EXPECT_EQ(started.value(scheduleTitleKey).toString(), hot) << compact(started);
    EXPECT_TRUE(eventually([&] { return remoteStarts == QStringList{hot}; }, waitMs));
    EXPECT_TRUE(eventually([&] { return board.relay(safetyRelay) == "1" && board.relay(1) == "1"; }, waitMs))
        << "the safety relay and zone 1 switch on";
    EXPECT_FALSE(authorizedPost(kilnDataPath, QStringLiteral("\"%1\":\"Hot\"").arg(scheduleTitleKey)).isEmpty())
        << "the firing data is posted";
    EXPECT_FALSE(authorizedPost(pushPath, QStringLiteral("Hot has started firing.")).isEmpty());

    // The cloud withdraws the token: the posts refused 401 start one new
    // series, whose token the later posts carry.
    ASSERT_TRUE(peer.setToken(renewedToken));
    ASSERT_TRUE(peer.requireToken(true));
    ASSERT_TRUE(eventually([&] { return requestsOn(tokenPath) == 8; }, waitMs));
    const int afterRenewal = peer.records(QStringLiteral("request")).size();
    ASSERT_TRUE(eventually([&] { return authorizedKilnPostsAfter(afterRenewal) >= 3; }, waitMs))
        << "posts under the renewed token";
    EXPECT_EQ(requestsOn(tokenPath), 8) << "one renewal for every refused post";

    // Down and up: one series, whose first request has the token.
    flapLink();
    ASSERT_TRUE(eventually([&] { return requestsOn(tokenPath) == 9; }, waitMs));
    EXPECT_TRUE(eventually([&] { return qualitySteps.contains(0); }, waitMs)) << "offline shows no signal";
    const int afterFlap = peer.records(QStringLiteral("request")).size();
    ASSERT_TRUE(eventually([&] { return authorizedKilnPostsAfter(afterFlap) >= 3; }, waitMs));
    EXPECT_EQ(requestsOn(tokenPath), 9);

    // The channel still carries commands: the cloud ends the firing.
    const QJsonObject aborted = command(QStringLiteral("post.schedules.abort"),
                                        {{QStringLiteral("uid"), uid}, {QStringLiteral("scheduleTitle"), hot}});
    EXPECT_EQ(aborted.value(scheduleTitleKey).toString(), hot) << compact(aborted);
    EXPECT_TRUE(eventually([&] { return completions == 1; }, waitMs));
    EXPECT_TRUE(eventually([&] { return board.allRelaysOff(); }, waitMs));
}
