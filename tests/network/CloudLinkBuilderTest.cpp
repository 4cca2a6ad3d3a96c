// The cloud link as the builder makes it, against the cloud stand-in, with
// the test's online state and timers. The link's working is tested with its
// parts and with the engine host; here, the order in which it goes.

#include "CloudPeer.h"
#include "Eventually.h"
#include "ShippedConfiguration.h"
#include "StallLimit.h"
#include "TlsSysrootFixture.h"

#include "constants/ConfigConstants.h"
#include "data/configMgr.h"
#include "engine/logsManager.h"
#include "network/CloudLinkBuilder.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <chrono>
#include <memory>

namespace {

constexpr int kWaitMs = 20000;
const QString kApiKey = QStringLiteral("9c1d7e52-0b3a-4f6e-8d21-5a7f3c9e4b18");
const QString kToken = QStringLiteral("tok-builder-12");
const QString kUid = QStringLiteral("KILN-0313");
// How long the disk holds the command up once the link is asked to stop.
constexpr std::chrono::seconds kStall{1};

QJsonObject oneStepSchedule(const QString& title)
{
    return {{QStringLiteral("scheduleTitle"), title},
            {QStringLiteral("steps"),
             QJsonArray{QJsonObject{{QStringLiteral("stepNumber"), 1}, {QStringLiteral("rampRate"), 300},
                                    {QStringLiteral("setpoint"), 1000}, {QStringLiteral("holdTime"), QStringLiteral("10")},
                                    {QStringLiteral("setpointAlertEnable"), 0}, {QStringLiteral("holdTimeAlertEnable"), 0},
                                    {QStringLiteral("aux1Enable"), 0}, {QStringLiteral("aux2Enable"), 0}}}}};
}

}  // namespace

class CloudLinkBuilderTest : public TlsSysrootFixture
{
protected:
    void SetUp() override
    {
        TlsSysrootFixture::SetUp();
        writeFile(ShippedConfiguration::boardPath(),
                  ShippedConfiguration::with({}, {{ConfigConstants::controllerUidKey, kUid}}));
        CloudPeer::Options options;
        options.cert = QString::fromStdString(certs.goodCert);
        options.key = QString::fromStdString(certs.goodKey);
        options.apiKey = kApiKey;
        options.token = kToken;
        ASSERT_TRUE(peer.start(options));
        const QJsonObject installation{{QStringLiteral("cloudRestBaseUrl"), peer.restBaseUrl()},
                                       {QStringLiteral("cloudSocketUrl"), peer.socketUrl()},
                                       {QStringLiteral("cloudApiKey"), kApiKey}};
        writeFile(QStringLiteral("/usr/configs/installation.json"), QJsonDocument(installation).toJson());
        config = std::make_unique<configMgr>(nullptr);
        logs = std::make_unique<logsManager>();
    }

    void TearDown() override
    {
        endStall();
        link.reset();
        logs.reset();
        config.reset();
        peer.stop();
        SysrootFixture::TearDown();
    }

    // Built and started on the test's thread, which stands for the host's.
    void startLink()
    {
        link = std::make_unique<CloudLinkBuilder>();
        link->useNetworkLink([] { return true; }, networkManager::Intervals{20, 2000, 60000});
        link->build(config.get(), logs.get());
        link->start();
    }

    bool authenticated() const
    {
        return !peer.waitForRecord(QStringLiteral("authentication"), [](const QJsonObject& r) {
                        return r.value(QStringLiteral("accepted")).toBool();
                    }, kWaitMs).isEmpty();
    }

    CloudPeer peer;
    std::unique_ptr<configMgr> config;
    std::unique_ptr<logsManager> logs;
    std::unique_ptr<CloudLinkBuilder> link;
};

// The link is stopped while a schedule write from the cloud waits on a
// stalled disk: the stop waits for it, the command ends with the data
// access, the configuration and the channel it uses still there, and the
// cloud gets its answer before the connection closes.
TEST_F(CloudLinkBuilderTest, StopLetsTheCommandInFlightEndAndAnswerBeforeTheConnectionCloses)
{
    const QString stalled = QStringLiteral("Stalled");
    startLink();
    ASSERT_TRUE(authenticated());
    const QString gate = stallSync();
    ASSERT_TRUE(peer.emitEvent(QStringLiteral("stalled"), QStringLiteral("post.schedules"),
                               QJsonArray{QJsonObject{{QStringLiteral("uid"), kUid},
                                                      {QStringLiteral("schedule"), oneStepSchedule(stalled)}}}));
    ASSERT_TRUE(eventually([&] { return QFileInfo::exists(rooted(QStringLiteral("/usr/schedules/Stalled.txt"))); },
                           kWaitMs))
        << "the write runs and waits on the disk";

    QElapsedTimer stopping;
    stopping.start();
    {
        const StallLimit diskAnswers(gate, kStall);
        link->stop();
    }
    EXPECT_GE(stopping.elapsed(), std::chrono::milliseconds(kStall).count() / 2) << "the stop waited for the command";

    const QJsonObject ack = peer.waitForAck(QStringLiteral("stalled"), kWaitMs);
    const QJsonObject answer = ack.value(QStringLiteral("args")).toArray().at(0).toObject();
    EXPECT_EQ(answer.value(QStringLiteral("scheduleTitle")).toString().toStdString(), stalled.toStdString());
    EXPECT_EQ(answer.value(QStringLiteral("uid")).toString().toStdString(), kUid.toStdString());
    EXPECT_FALSE(peer.waitForRecord(QStringLiteral("disconnect"), {}, kWaitMs).isEmpty()) << "the connection closes";
}
