/*
 * Exercises the CloudPeer test double over HTTPS and its socket.io channel, checking both what a
 * client receives and what the peer records. Each test starts a fresh peer from the suite's
 * certificates in SetUp. REST calls go through a Qt network manager and are awaited by finish.
 * Channel calls go through a socket.io client whose callbacks run on its own I/O thread and record
 * events in Heard, which the test thread polls with eventually. TearDown closes the client before
 * the fixture's members are destroyed.
 */
#include "CloudPeer.h"
#include "Eventually.h"
#include "TestCertificates.h"

#include "network/sio/sio_client.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSslCertificate>
#include <QSslConfiguration>

#include <algorithm>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace {

// Bound in milliseconds passed to every eventually call in this file.
constexpr int kWaitMs = 10000;
// Key the peer is started with; the token endpoint marks a request authorized only when this exact
// value arrives in the x-api-key header.
const QString kApiKey = QStringLiteral("0f8fad5b-d9cb-469f-a165-70867728950e");
// Token the peer is configured to issue and accept. It is used both as the channel's
// authentication argument and as the Bearer value of data requests.
const QString kToken = QStringLiteral("peer-token-1");
const QString kUid = QStringLiteral("KILN-0001");

// What the channel's client side heard, noted on its I/O thread.
class Heard
{
public:
    // Called from sio listeners on the client's thread, so every access to the list goes through
    // the mutex.
    void note(const std::string& what)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_heard.push_back(what);
    }
    // Counts exact matches only. For example, "asked for CLOUD-SIDE without ack" does not add to
    // the count for "asked for CLOUD-SIDE".
    size_t count(const std::string& what) const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return size_t(std::count(m_heard.begin(), m_heard.end(), what));
    }
    // Polls count until it reaches times. Tests pass times to wait for a repeated event, such as
    // the third "authentication_success" after two reconnects.
    bool waitFor(const std::string& what, size_t times = 1) const
    {
        return eventually([&] { return count(what) >= times; }, kWaitMs);
    }

private:
    // Mutable so that the const count can still lock it.
    mutable std::mutex m_mutex;
    std::vector<std::string> m_heard;
};

// Builds the {token, uid} object that the client emits on every socket opening; the peer records
// it as "argument".
sio::message::ptr authenticationArgument(const std::string& token)
{
    sio::message::ptr argument = sio::object_message::create();
    argument->get_map()["token"] = sio::string_message::create(token);
    argument->get_map()["uid"] = sio::string_message::create(kUid.toStdString());
    return argument;
}

// Missing "args" or an empty array yields an empty object, because Qt's JSON accessors return
// defaults instead of failing.
QJsonObject firstAckArgument(const QJsonObject& ack)
{
    return ack.value(QStringLiteral("args")).toArray().at(0).toObject();
}

} // namespace

class CloudPeerTest : public ::testing::Test
{
protected:
    // The certificates are made once for the whole suite; an assertion failure here aborts every
    // test in it.
    static void SetUpTestSuite() { ASSERT_TRUE(certs.make()) << "openssl failed"; }
    static void TearDownTestSuite() { certs.remove(); }

    void SetUp() override
    {
        // The peer serves the good certificate and key, so requests that trust only the test CA
        // bundle verify it.
        CloudPeer::Options options;
        options.cert = QString::fromStdString(certs.goodCert);
        options.key = QString::fromStdString(certs.goodKey);
        options.apiKey = kApiKey;
        options.token = kToken;
        ASSERT_TRUE(peer.start(options));
    }
    // Blocks until the client's thread has stopped, so no listener that captures this can run
    // after the fixture is gone.
    void TearDown() override { client.sync_close(); }

    // The CA bundle is located under the certificate sysroot. The Qt requests and the sio client
    // both trust only this bundle.
    static std::string caBundle() { return certs.sysroot + sio::client::system_ca_bundle; }

    // A request that trusts the test CA alone.
    QNetworkRequest request(const QString& pathAndQuery) const
    {
        QNetworkRequest r(QUrl(peer.restBaseUrl() + pathAndQuery));
        QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
        // Replaces the default CA list, so TLS verification succeeds only for a peer certificate
        // issued by the test CA.
        tls.setCaCertificates(QSslCertificate::fromPath(QString::fromStdString(caBundle())));
        tls.setPeerVerifyMode(QSslSocket::VerifyPeer);
        r.setSslConfiguration(tls);
        r.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/json"));
        return r;
    }

    // One finished reply's outcome. status is 0 when the reply carries no HTTP status attribute.
    struct Answer
    {
        QNetworkReply::NetworkError error;
        int status;
        QByteArray body;
    };
    Answer finish(QNetworkReply* reply)
    {
        // Owning the reply deletes it on every return path, including after a failed wait.
        std::unique_ptr<QNetworkReply> owned(reply);
        EXPECT_TRUE(eventually([&] { return reply->isFinished(); }, kWaitMs));
        return {reply->error(), reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), reply->readAll()};
    }

    // The channel's client: authenticates with the token on every opening
    // and notes the answers and the commands it hears.
    void connectChannel(const std::string& token)
    {
        // Each call reassigns the CA bundle, reconnect delays and listeners, so the same client
        // can be reconnected within one test.
        client.set_ca_bundle(caBundle());
        client.set_reconnect_delay(1000);
        client.set_reconnect_delay_max(5000);
        // A normal close reason comes from peer.closeConnection and is noted as "closed normally".
        // Any other reason, as after dropConnection, is noted as "closed".
        client.set_close_listener([this](sio::client::close_reason reason) {
            heard.note(reason == sio::client::close_reason_normal ? "closed normally" : "closed");
        });
        // Noted so that tests can tell a deliberate close, which must not reconnect, from a lost
        // connection, which must.
        client.set_reconnecting_listener([this] { heard.note("reconnecting"); });
        // The token is captured by value and emitted on every opening, so automatic reconnects
        // authenticate again. The drop test relies on this for its third success.
        client.set_socket_open_listener([this, token](const std::string&) {
            client.socket()->emit("authentication", {authenticationArgument(token)});
        });
        // Both answers are registered so that a test can wait for whichever one its token should
        // produce.
        for (const char* answer : {"authentication_success", "authentication_failed"})
            client.socket()->on(answer, [this](const std::string& name, const sio::message::ptr&, bool,
                                            sio::message::list&) { heard.note(name); });
        client.connect(peer.socketUrl().toStdString());
    }

    // Static because the certificates are built in SetUpTestSuite; it is defined outside the class
    // below.
    static TestCertificates certs;
    CloudPeer peer;
    QNetworkAccessManager network;
    Heard heard;
    // Declared last so it is destroyed first, before heard and peer, which its listeners
    // reference.
    sio::client client;
};

TestCertificates CloudPeerTest::certs;

TEST_F(CloudPeerTest, TokenEndpointAnswersPerModeAndApiKey)
{
    // refused marks the 401 cases, whose body the test does not inspect.
    enum class Body { token, emptyObject, notJson, refused };
    struct Case
    {
        const char* name;
        CloudPeer::TokenMode mode;
        QString apiKey;
        int status;
        Body body;
    };
    const Case cases[] = {
        {"good", CloudPeer::TokenMode::good, kApiKey, 200, Body::token},
        {"empty object", CloudPeer::TokenMode::emptyObject, kApiKey, 200, Body::emptyObject},
        {"not JSON", CloudPeer::TokenMode::notJson, kApiKey, 200, Body::notJson},
        {"unauthorized", CloudPeer::TokenMode::unauthorized, kApiKey, 401, Body::refused},
        {"wrong API key", CloudPeer::TokenMode::good, QStringLiteral("another-key"), 401, Body::refused},
        {"no API key", CloudPeer::TokenMode::good, QString(), 401, Body::refused},
    };
    // The peer persists across cases; setTokenMode switches its behaviour, and records(...).last()
    // picks this iteration's request.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(peer.setTokenMode(c.mode));
        QNetworkRequest r = request(QStringLiteral("/auth/accessToken"));
        // A null key omits the header entirely. The recorded header then reads as an empty string,
        // which QString compares equal to the null key.
        if (!c.apiKey.isNull())
            r.setRawHeader("x-api-key", c.apiKey.toUtf8());
        const Answer answer = finish(network.post(r, QByteArray()));

        EXPECT_EQ(answer.status, c.status);
        // Qt reports a 401 as a network error, so only the refused cases should carry one.
        EXPECT_EQ(answer.error == QNetworkReply::NoError, c.body != Body::refused) << answer.error;
        QJsonParseError parse{};
        const QJsonDocument json = QJsonDocument::fromJson(answer.body, &parse);
        switch (c.body) {
        case Body::token:
            EXPECT_EQ(json.object(), QJsonObject({{QStringLiteral("token"), kToken}}));
            break;
        case Body::emptyObject:
            EXPECT_TRUE(json.isObject() && json.object().isEmpty()) << answer.body.toStdString();
            break;
        case Body::notJson:
            // The notJson mode is checked only for producing a body that fails to parse.
            EXPECT_NE(parse.error, QJsonParseError::NoError);
            break;
        case Body::refused:
            break;
        }

        const QJsonObject recorded = peer.records(QStringLiteral("request")).last();
        EXPECT_EQ(recorded.value(QStringLiteral("path")).toString(), QStringLiteral("/auth/accessToken"));
        EXPECT_EQ(recorded.value(QStringLiteral("headers")).toObject().value(QStringLiteral("x-api-key")).toString(),
            c.apiKey);
        // For example, "another-key" and the missing key both record authorized false.
        EXPECT_EQ(recorded.value(QStringLiteral("authorized")).toBool(), c.apiKey == kApiKey);
    }
}

TEST_F(CloudPeerTest, DataRequestsAreAcceptedAndRecordedWithTheirAuthorization)
{
    // The degree sign checks that the recorded body round-trips as UTF-8 bytes.
    const QByteArray body = QStringLiteral(R"({"kilnStatus":"Standby","note":"1200 °F","uid":"KILN-0001"})").toUtf8();
    QNetworkRequest post = request(QStringLiteral("/devices/kilns/data"));
    post.setRawHeader("Authorization", "Bearer " + kToken.toUtf8());
    EXPECT_EQ(finish(network.post(post, body)).status, 200);

    QNetworkRequest stale = request(QStringLiteral("/devices/schedules?uid=KILN-0001&title=Cone%206"));
    // A stale token still gets 200. Data requests are accepted whatever their token, and only the
    // recorded authorized flag reflects it.
    stale.setRawHeader("Authorization", "Bearer peer-token-0");
    EXPECT_EQ(finish(network.deleteResource(stale)).status, 200);

    const QList<QJsonObject> requests = peer.records(QStringLiteral("request"));
    ASSERT_EQ(requests.size(), 2);
    EXPECT_EQ(requests[0].value(QStringLiteral("method")).toString(), QStringLiteral("POST"));
    EXPECT_EQ(requests[0].value(QStringLiteral("path")).toString(), QStringLiteral("/devices/kilns/data"));
    EXPECT_EQ(requests[0].value(QStringLiteral("body")).toString().toUtf8(), body);
    // Compares the whole headers object, so the recording must hold exactly these two lowercase
    // names.
    EXPECT_EQ(requests[0].value(QStringLiteral("headers")).toObject(),
        QJsonObject({{QStringLiteral("authorization"), QStringLiteral("Bearer peer-token-1")},
            {QStringLiteral("content-type"), QStringLiteral("application/json")}}));
    EXPECT_TRUE(requests[0].value(QStringLiteral("authorized")).toBool());

    EXPECT_EQ(requests[1].value(QStringLiteral("method")).toString(), QStringLiteral("DELETE"));
    // url keeps the "/api" prefix and the raw query, while path and query hold the request's own
    // path and the decoded pairs.
    EXPECT_EQ(requests[1].value(QStringLiteral("url")).toString(),
        QStringLiteral("/api/devices/schedules?uid=KILN-0001&title=Cone%206"));
    // Query parameters are recorded as ordered [name, value] pairs with percent-encoding decoded,
    // so "Cone%206" becomes "Cone 6".
    EXPECT_EQ(requests[1].value(QStringLiteral("query")).toArray(),
        QJsonArray({QJsonArray{QStringLiteral("uid"), kUid}, QJsonArray{QStringLiteral("title"), QStringLiteral("Cone 6")}}));
    EXPECT_FALSE(requests[1].value(QStringLiteral("authorized")).toBool());
}

TEST_F(CloudPeerTest, AuthenticationIsAnsweredByTheToken)
{
    struct Case
    {
        const char* token;
        const char* answer;
    };
    // The same client serves both cases; it is closed at the end of each pass so that
    // connectChannel starts afresh.
    for (const Case c : {Case{"peer-token-1", "authentication_success"}, Case{"peer-token-0", "authentication_failed"}}) {
        SCOPED_TRACE(c.token);
        connectChannel(c.token);
        ASSERT_TRUE(heard.waitFor(c.answer));

        const QJsonObject recorded = peer.records(QStringLiteral("authentication")).last();
        EXPECT_EQ(recorded.value(QStringLiteral("argument")).toObject(),
            QJsonObject({{QStringLiteral("token"), QString::fromUtf8(c.token)}, {QStringLiteral("uid"), kUid}}));
        EXPECT_EQ(recorded.value(QStringLiteral("accepted")).toBool(), c.answer == std::string("authentication_success"));
        client.sync_close();
    }
    // Exactly one answer per connection shows that the peer did not answer an authentication
    // twice.
    EXPECT_EQ(heard.count("authentication_success") + heard.count("authentication_failed"), 2u);
}

TEST_F(CloudPeerTest, DrivenCommandsAcknowledgementIsRecordedWithItsAttachment)
{
    // A 3000-byte payload held in a shared_ptr to const string, which is the form sio binary
    // messages take.
    const auto archive = std::make_shared<const std::string>(3000, '\x5a');
    client.socket()->on("get.offloadLogs",
        [this, archive](const std::string&, const sio::message::ptr& argument, bool needAck, sio::message::list& ack) {
            sio::message::ptr reply = sio::object_message::create();
            reply->get_map()["uid"] = sio::string_message::create(kUid.toStdString());
            reply->get_map()["logs"] = sio::binary_message::create(archive);
            ack.push(reply);
            // Notes the uid from the cloud's argument and whether an ack was requested, so the
            // test can check the second emit separately.
            heard.note("asked for " + argument->get_map()["uid"]->get_string() + (needAck ? "" : " without ack"));
        });
    connectChannel(kToken.toStdString());
    ASSERT_TRUE(heard.waitFor("authentication_success"));

    const QJsonArray args{QJsonObject{{QStringLiteral("uid"), QStringLiteral("CLOUD-SIDE")}}};
    // The id passed to emitEvent is the key that waitForAck later uses to find this ack.
    ASSERT_TRUE(peer.emitEvent(QStringLiteral("offload-1"), QStringLiteral("get.offloadLogs"), args));
    const QJsonObject ack = peer.waitForAck(QStringLiteral("offload-1"));
    ASSERT_FALSE(ack.isEmpty());
    EXPECT_EQ(ack.value(QStringLiteral("event")).toString(), QStringLiteral("get.offloadLogs"));
    const QJsonObject reply = firstAckArgument(ack);
    EXPECT_EQ(reply.value(QStringLiteral("uid")).toString(), kUid);
    const QJsonObject logs = reply.value(QStringLiteral("logs")).toObject();
    // The peer records a binary argument as its length and the path of a file holding its bytes.
    EXPECT_EQ(logs.value(QStringLiteral("length")).toInt(), int(archive->size()));
    QFile saved(logs.value(QStringLiteral("attachment")).toString());
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    EXPECT_EQ(saved.readAll().toStdString(), *archive);

    // false asks for no ack. The handler still runs, but only the note with the "without ack"
    // suffix is added.
    ASSERT_TRUE(peer.emitEvent(QStringLiteral("offload-2"), QStringLiteral("get.offloadLogs"), args, false));
    EXPECT_TRUE(heard.waitFor("asked for CLOUD-SIDE without ack"));
    EXPECT_EQ(heard.count("asked for CLOUD-SIDE"), 1u);
}

TEST_F(CloudPeerTest, CloseEndsTheConnectionNormallyAndDropLosesIt)
{
    connectChannel(kToken.toStdString());
    ASSERT_TRUE(heard.waitFor("authentication_success"));

    // A close from the peer side must not trigger the client's reconnect logic.
    ASSERT_TRUE(peer.closeConnection());
    ASSERT_TRUE(heard.waitFor("closed normally"));
    EXPECT_FALSE(peer.waitForRecord(QStringLiteral("disconnect")).isEmpty());
    EXPECT_EQ(heard.count("reconnecting"), 0u);

    // Reconnects by hand with the listeners and token already set, giving the second
    // authentication.
    client.connect(peer.socketUrl().toStdString());
    ASSERT_TRUE(heard.waitFor("authentication_success", 2));
    // Dropping the connection is reported as an abnormal close, so the client reconnects after 1
    // to 5 s and authenticates a third time.
    ASSERT_TRUE(peer.dropConnection());
    ASSERT_TRUE(heard.waitFor("reconnecting"));
    ASSERT_TRUE(heard.waitFor("authentication_success", 3));
    EXPECT_EQ(heard.count("closed normally"), 1u);
    // Three connections: the first, the manual reconnect and the automatic reconnect.
    EXPECT_EQ(peer.records(QStringLiteral("connection")).size(), 3);
}
