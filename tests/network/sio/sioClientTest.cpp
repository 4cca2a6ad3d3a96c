/*
 * Integration tests for the socket.io client against a node server run as a child process over TLS
 * with test certificates. The SioClient fixture wires the client's listeners into a Journal, which
 * time-stamps named events so tests can wait for counts and check reconnection delays. SioPeer
 * starts, kills, pauses and resumes the server to cause losses. SilentUpgradePeer plays a server
 * that reads the websocket upgrade and never answers. Most tests drive the server through events
 * such as "ask", "tell", "raw", "echo" and "stats", whose acknowledgements report what the server
 * saw.
 */
#include "SioPeer.h"

#include "network/sio/sio_client.h"
#include "network/sio/sio_packet.h"

#include <asio/ip/tcp.hpp>
#include <asio/read_until.hpp>
#include <asio/ssl.hpp>
#include <asio/streambuf.hpp>
#include <gtest/gtest.h>
#include <openssl/sha.h>

#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <future>
#include <map>
#include <mutex>
#include <thread>
#include <vector>

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;
using sio::message;

namespace {

// Default bound for every wait on the client or the server; a test fails only after this much time
// has passed without the event.
constexpr auto kWait = 10s;
// How long a test watches for reconnection attempts that must not happen. It is longer than the 1
// s first delay, so a wrongful retry would show up within it.
constexpr auto kQuiet = 1500ms;
// How late the client's I/O thread may wake for a reconnection on a loaded
// machine: less than half of any step of the default delay series (1 s,
// 1.5 s, 2.25 s), so a delay taken from the wrong step still fails.
constexpr auto kLateWakeUp = 250ms;
// 2097152 bytes, the binaryLength the server is expected to report back for the big binary reply.
constexpr int kTwoMegabytes = 2 * 1024 * 1024;

// Records what the client's listeners saw, with the time they saw it.
class Journal
{
public:
    // Appends the current time under the name and wakes every waitFor, each of which rechecks its
    // own count.
    void note(const std::string& what)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_times[what].push_back(Clock::now());
        m_changed.notify_all();
    }
    // count is a total since the journal began, not events after the call, so callers pass the
    // count they saw before plus one. Returns false on time-out.
    bool waitFor(const std::string& what, size_t count = 1, Clock::duration timeout = kWait)
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        // operator[] makes an empty entry for a name not yet seen, so the predicate reads zero for
        // it.
        return m_changed.wait_for(lock, timeout, [&] { return m_times[what].size() >= count; });
    }
    size_t count(const std::string& what)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_times[what].size();
    }
    std::vector<Clock::time_point> times(const std::string& what)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_times[what];
    }
    // A "wait" with the delay the client chose before its next attempt.
    void noteWait(std::chrono::milliseconds delay)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_delays.push_back(delay);
        // Also logged under "wait", so times("wait")[n] lines up with delays()[n], and
        // waitFor("wait", n) counts chosen delays.
        m_times["wait"].push_back(Clock::now());
        m_changed.notify_all();
    }
    std::vector<std::chrono::milliseconds> delays()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_delays;
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::map<std::string, std::vector<Clock::time_point>> m_times;
    std::vector<std::chrono::milliseconds> m_delays;
};

// Attempts first to first + delays.size() - 1 came after the delays the
// client chose. Each is timed from the client's own event that set it going
// (the loss, or the failed attempt before), so a failed attempt's connect
// time, which grows with load, is left out: never sooner than the delay, and
// no later than a late wake-up allows.
void expectWaitsBeforeAttempts(Journal& journal, size_t first, const std::vector<std::chrono::milliseconds>& delays)
{
    const auto chosen = journal.delays();
    const auto set = journal.times("wait");
    const auto attempts = journal.times("reconnecting");
    // Needs at least first + delays.size() attempts; for example, first 0 with five delays needs
    // five "reconnecting" notes.
    ASSERT_GE(attempts.size(), first + delays.size());
    // One delay is chosen before each attempt. chosen and set grow together, so this also keeps
    // set[n] in range.
    ASSERT_GE(chosen.size(), attempts.size());
    for (size_t i = 0; i < delays.size(); ++i) {
        const size_t n = first + i;
        EXPECT_EQ(chosen[n].count(), delays[i].count()) << "attempt " << n + 1;
        // Example: a wait noted at t and an attempt at t + 1.1 s with a 1 s delay gives took = 1.1
        // s, inside [1 s, 1.25 s).
        const auto took = attempts[n] - set[n];
        EXPECT_GE(took, delays[i]) << "attempt " << n + 1;
        EXPECT_LT(took, delays[i] + kLateWakeUp) << "attempt " << n + 1;
    }
}

// Lowercase hex of the SHA-256 digest, high nibble first, so byte 0x3C becomes "3c". This is the
// form the server reports binaries in.
std::string sha256Hex(const std::string& data)
{
    unsigned char digest[SHA256_DIGEST_LENGTH];
    SHA256(reinterpret_cast<const unsigned char*>(data.data()), data.size(), digest);
    static const char hex[] = "0123456789abcdef";
    std::string out;
    for (unsigned char b : digest) {
        out += hex[b >> 4];
        out += hex[b & 0xF];
    }
    return out;
}

// Writes the whole list as one JSON array, so an ack holding one object prints as "[{...}]".
std::string toJson(const message::list& list) { return sio::json::write(list.to_array_message(), nullptr); }

// Builds an object message from key and value pairs; a repeated key keeps the later value.
message::ptr object(std::initializer_list<std::pair<std::string, message::ptr>> members)
{
    message::ptr o = sio::object_message::create();
    for (const auto& m : members)
        o->get_map()[m.first] = m.second;
    return o;
}

// Emits and waits for the acknowledgement; empty list on time-out.
message::list emitAndWait(const sio::socket::ptr& s, const std::string& name, const message::list& args,
    Clock::duration timeout = kWait)
{
    // Shared, since a late acknowledgement may outlive this call.
    auto answer = std::make_shared<std::promise<message::list>>();
    auto future = answer->get_future();
    s->emit(name, args, [answer](const message::list& ack) { answer->set_value(ack); });
    // Waits up to timeout. An acknowledgement that arrives later is set on the still-living
    // promise and ignored.
    return future.wait_for(timeout) == std::future_status::ready ? future.get() : message::list();
}

// A TLS server on 127.0.0.1 that reads the websocket upgrade request and
// never answers it, nor anything after it.
class SilentUpgradePeer
{
public:
    // Binds port 0 so the system picks a free port, which is read back into m_port. This relies on
    // m_io and m_acceptor being declared before m_port. The TLS setup and the queued accept are in
    // place before the I/O thread starts.
    SilentUpgradePeer(const std::string& cert, const std::string& key)
        : m_tls(asio::ssl::context::tls_server),
          m_acceptor(m_io, asio::ip::tcp::endpoint(asio::ip::make_address("127.0.0.1"), 0)),
          m_port(m_acceptor.local_endpoint().port())
    {
        m_tls.use_certificate_chain_file(cert);
        m_tls.use_private_key_file(key, asio::ssl::context::pem);
        // A single accept is queued and never queued again, so only the first connection is
        // served.
        m_acceptor.async_accept([this](const asio::error_code& ec, asio::ip::tcp::socket s) {
            if (!ec)
                readRequest(std::move(s));
        });
        m_thread = std::thread([this] { m_io.run(); });
    }
    // Stopping the context drops pending handlers. Joining before the members go away matters
    // because the thread's handlers use them.
    ~SilentUpgradePeer()
    {
        m_io.stop();
        m_thread.join();
    }
    int port() const { return m_port; }
    // True once the whole upgrade request, up to its blank line, has been read.
    bool waitForRequest() { return m_requestRead.wait_for(kWait) == std::future_status::ready; }

private:
    void readRequest(asio::ip::tcp::socket s)
    {
        // Held in a member so the stream outlives this handler while its asynchronous handshake
        // and read are pending.
        m_stream = std::make_unique<asio::ssl::stream<asio::ip::tcp::socket>>(std::move(s), m_tls);
        m_stream->async_handshake(asio::ssl::stream_base::server, [this](const asio::error_code& ec) {
            if (ec)
                return;
            // Reads up to the blank line that ends the HTTP header and then does nothing more, so
            // the client waits for a response that never comes.
            asio::async_read_until(*m_stream, m_request, "\r\n\r\n", [this](const asio::error_code& readEc, size_t) {
                if (!readEc)
                    m_requested.set_value();
            });
        });
    }

    asio::io_context m_io;
    asio::ssl::context m_tls;
    asio::ip::tcp::acceptor m_acceptor;
    const int m_port;
    std::unique_ptr<asio::ssl::stream<asio::ip::tcp::socket>> m_stream;
    asio::streambuf m_request;
    std::promise<void> m_requested;
    // Declared after m_requested, so the future is taken from a promise that is already built.
    std::future<void> m_requestRead = m_requested.get_future();
    std::thread m_thread;
};

} // namespace

// Each test gets a fresh client, peer and journal; the certificates are made once for the whole
// suite.
class SioClient : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        ASSERT_TRUE(certs.make()) << "openssl failed";
    }
    static void TearDownTestSuite() { certs.remove(); }
    // The scratch system root's bundle, which trusts the test CA only.
    static std::string caBundle() { return certs.sysroot + sio::client::system_ca_bundle; }

    // Listeners are set before any connect so no event is missed. With a 1000 ms delay and a 5000
    // ms maximum, the reconnection tests expect waits of 1000, 1500 and 2250 ms and so on.
    void SetUp() override
    {
        client.set_open_listener([this] { journal.note("open"); });
        client.set_fail_listener([this] { journal.note("fail"); });
        client.set_reconnecting_listener([this] { journal.note("reconnecting"); });
        client.set_reconnect_listener(
            [this](unsigned, unsigned delayMs) { journal.noteWait(std::chrono::milliseconds(delayMs)); });
        client.set_close_listener([this](sio::client::close_reason) { journal.note("close"); });
        client.set_socket_open_listener([this](const std::string& nsp) { journal.note("socket " + nsp); });
        client.set_ca_bundle(caBundle());
        client.set_reconnect_delay(1000);
        client.set_reconnect_delay_max(5000);
    }
    // The client is declared last, so it is destroyed first, before the journal its listeners
    // write to. Closing here also ends any reconnection in progress.
    void TearDown() override { client.sync_close(); }

    SioPeer::Options peerOptions(const std::string& cert, const std::string& key) const
    {
        SioPeer::Options o;
        o.cert = cert;
        o.key = key;
        return o;
    }
    // Replaces any cert and key in o with the trusted pair, keeping only the caller's port and
    // ping timings.
    bool startGoodPeer(SioPeer::Options o = {})
    {
        o.cert = certs.goodCert;
        o.key = certs.goodKey;
        return peer.start(o);
    }
    std::string url() const { return "https://localhost:" + std::to_string(peer.port()); }
    // Counts the "/" namespace opens so far and waits for one more, so it also works for a second
    // connect in the same test.
    bool connectAndWait()
    {
        const size_t opened = journal.count("socket /");
        client.connect(url());
        return journal.waitFor("socket /", opened + 1);
    }
    // Asks the server for its counters, such as connections, pongs and serverName, which arrive as
    // the first acknowledgement argument.
    message::ptr stats() { return emitAndWait(client.socket(), "stats", {}).at(0); }

    static TestCertificates certs;
    SioPeer peer;
    Journal journal;
    sio::client client;
};

TestCertificates SioClient::certs;

TEST_F(SioClient, EventFromClientReachesServerAndIsAcknowledged)
{
    ASSERT_TRUE(startGoodPeer());
    ASSERT_TRUE(connectAndWait());
    EXPECT_TRUE(client.opened());
    const message::list ack = emitAndWait(client.socket(), "client.event",
        {sio::string_message::create("k\xC3\xA9y"), sio::int_message::create(7)});
    // The server acknowledges with the received arguments wrapped in an object under "received".
    EXPECT_EQ(toJson(ack), "[{\"received\":[\"k\xC3\xA9y\",7]}]");
    EXPECT_EQ(stats()->get_map().at("serverName")->get_string(), "localhost"); // SNI sent
}

TEST_F(SioClient, OpensAnotherNamespace)
{
    ASSERT_TRUE(startGoodPeer());
    ASSERT_TRUE(connectAndWait());
    // Asking for a namespace by name opens it, and the journal records that as "socket /admin".
    sio::socket::ptr admin = client.socket("admin");
    ASSERT_TRUE(journal.waitFor("socket /admin"));
    EXPECT_EQ(admin->get_namespace(), "/admin");
    EXPECT_EQ(toJson(emitAndWait(admin, "whoami", {})), "[{\"nsp\":\"/admin\"}]");
}

TEST_F(SioClient, AnswersServerEventsWithAcknowledgementsOfEveryKind)
{
    // The server reports a binary by its length and SHA-256 rather than its content, so 2 MB can
    // be compared cheaply.
    const std::string big(kTwoMegabytes, '\x5A');
    const struct
    {
        const char* name;
        message::ptr reply;
        std::string seenByServer;
    } cases[] = {
        {"integer", sio::int_message::create(-1200), "[-1200]"},
        {"double", sio::double_message::create(1200.5), "[1200.5]"},
        {"string", sio::string_message::create("\xE2\x82\xAC"), "[\"\xE2\x82\xAC\"]"},
        {"boolean", sio::bool_message::create(true), "[true]"},
        {"null", sio::null_message::create(), "[null]"},
        {"array", message::list({sio::int_message::create(1), object({{"a", sio::bool_message::create(false)}})}).to_array_message(),
         "[[1,{\"a\":false}]]"},
        {"object", object({{"uid", sio::string_message::create("u")}, {"n", sio::int_message::create(3)}}), "[{\"n\":3,\"uid\":\"u\"}]"},
        {"binary 2 MB", object({{"logs", sio::binary_message::create(std::make_shared<const std::string>(big))}}),
         "[{\"logs\":{\"binaryLength\":2097152,\"sha256\":\"" + sha256Hex(big) + "\"}}]"},
    };
    ASSERT_TRUE(startGoodPeer());
    ASSERT_TRUE(connectAndWait());
    // Each pass replaces the "server.asks" listener so it answers with this case's reply. The
    // server acknowledges "ask" only after the client has answered, so argSeen is filled before it
    // is read.
    for (const auto& c : cases) {
        std::string argSeen;
        client.socket()->on("server.asks", [&](const std::string&, const message::ptr& arg, bool needAck, message::list& ack) {
            argSeen = sio::json::write(arg, nullptr);
            EXPECT_TRUE(needAck);
            ack.push(c.reply);
        });
        const message::list report = emitAndWait(client.socket(), "ask",
            object({{"event", sio::string_message::create("server.asks")}, {"arg", object({{"q", sio::int_message::create(1)}})}}));
        EXPECT_EQ(argSeen, "{\"q\":1}") << c.name;
        // The report wraps what the server received, so the integer case must read "[[-1200]]".
        EXPECT_EQ(toJson(report), "[" + c.seenByServer + "]") << c.name;
    }
}

// A listener that answers later hands its answer to a thread of its own;
// the I/O thread meanwhile goes on with the connection.
TEST_F(SioClient, AnswerGivenLaterFromAnotherThreadReachesTheServer)
{
    ASSERT_TRUE(startGoodPeer());
    ASSERT_TRUE(connectAndWait());
    std::thread answerer;
    // The ack_sender form lets the reply be sent after the listener has returned.
    client.socket()->on("server.asks", [&answerer](const std::string&, const message::ptr& arg,
                                                   const sio::socket::ack_sender& ack) {
        ASSERT_TRUE(ack);
        // The copies of ack and arg keep the reply usable after the I/O thread has moved on.
        answerer = std::thread([ack, arg] {
            std::this_thread::sleep_for(200ms);
            ack(message::list(arg));
        });
    });
    const message::list report = emitAndWait(client.socket(), "ask",
        object({{"event", sio::string_message::create("server.asks")}, {"arg", sio::int_message::create(7)}}));
    // Joined before the check, because destroying a joinable std::thread would terminate the
    // program.
    answerer.join();
    EXPECT_EQ(toJson(report), "[[7]]");
}

TEST_F(SioClient, EventWithoutAckRequestStillReachesTheListener)
{
    ASSERT_TRUE(startGoodPeer());
    ASSERT_TRUE(connectAndWait());
    client.socket()->on("notice", [&](const std::string& name, const message::ptr& arg, bool needAck, message::list& ack) {
        journal.note(name + " " + sio::json::write(arg, nullptr) + (needAck ? " ack" : " no ack"));
        ack.push(sio::int_message::create(1)); // dropped: nobody asked
    });
    // The server acknowledges "tell" itself, so this returns even though the listener's ack is
    // never sent.
    emitAndWait(client.socket(), "tell",
        object({{"event", sio::string_message::create("notice")}, {"arg", sio::string_message::create("hi")}}));
    EXPECT_TRUE(journal.waitFor("notice \"hi\" no ack"));
}

TEST_F(SioClient, OffStopsTheListener)
{
    // Kept short because a missing answer is the expected outcome here.
    const auto noAnswer = 1s;
    ASSERT_TRUE(startGoodPeer());
    ASSERT_TRUE(connectAndWait());
    const message::ptr ask =
        object({{"event", sio::string_message::create("q")}, {"arg", sio::null_message::create()}});
    client.socket()->on("q", [](const std::string&, const message::ptr&, bool, message::list& ack) {
        ack.push(sio::string_message::create("here"));
    });
    EXPECT_EQ(toJson(emitAndWait(client.socket(), "ask", ask)), "[[\"here\"]]");
    client.socket()->off("q");
    // Without a listener the client sends no answer, so the server never acknowledges "ask" and
    // the call times out to an empty list.
    EXPECT_EQ(emitAndWait(client.socket(), "ask", ask, noAnswer).size(), 0u);
}

TEST_F(SioClient, BinaryFromServerArrivesIntactUpToTheLargestItTakes)
{
    // Exactly the client's limit. The byte formula varies the content, so a shifted or truncated
    // copy would not compare equal.
    std::string big(sio::packet_manager::max_attachment_bytes, '\0');
    for (size_t i = 0; i < big.size(); ++i)
        big[i] = static_cast<char>(i * 31 + 7);
    ASSERT_TRUE(startGoodPeer());
    ASSERT_TRUE(connectAndWait());
    const message::list echoed = emitAndWait(client.socket(), "echo",
        {sio::string_message::create("x"), sio::binary_message::create(std::make_shared<const std::string>(big))});
    ASSERT_EQ(echoed.size(), 2u);
    ASSERT_EQ(echoed[1]->get_flag(), message::flag_binary);
    EXPECT_TRUE(*echoed[1]->get_binary() == big);
}

// The pongs are counted by the server, whose pings come later on a loaded
// machine: the test waits for them rather than for a time of its own.
TEST_F(SioClient, KeepsHeartbeatOverSeveralPingIntervals)
{
    const int64_t pongs = 5;
    SioPeer::Options o;
    o.pingIntervalMs = 200;
    o.pingTimeoutMs = 1000;
    ASSERT_TRUE(startGoodPeer(o));
    ASSERT_TRUE(connectAndWait());
    const auto deadline = Clock::now() + kWait;
    int64_t answered = 0;
    // Polls once per ping interval until five pongs or the deadline; each stats call is itself an
    // acknowledged round trip.
    while ((answered = stats()->get_map().at("pongs")->get_int()) < pongs && Clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(o.pingIntervalMs));
    EXPECT_GE(answered, pongs);
    // A steady heartbeat means no reconnection and a single open.
    EXPECT_EQ(journal.count("reconnecting"), 0u);
    EXPECT_EQ(journal.count("open"), 1u);
}

TEST_F(SioClient, DroppedHeartbeatCountsAsLostConnection)
{
    SioPeer::Options o;
    o.pingIntervalMs = 200;
    // Interval plus time-out is 400 ms, so a frozen server is noticed well within the 5 s wait
    // below.
    o.pingTimeoutMs = 200;
    ASSERT_TRUE(startGoodPeer(o));
    ASSERT_TRUE(connectAndWait());
    // SIGSTOP freezes the server: the TCP connection stays up, but no pings arrive.
    peer.pause();
    const bool retried = journal.waitFor("reconnecting", 1, 5s);
    // Resumed whether or not a retry was seen, so the reconnection can reach a live server.
    peer.resume();
    ASSERT_TRUE(retried);
    EXPECT_TRUE(journal.waitFor("open", 2));
    // A lost heartbeat is a loss, not a close, so the close listener must not fire.
    EXPECT_EQ(journal.count("close"), 0u);
}

TEST_F(SioClient, ReconnectsAfterAbruptLossWithGrowingDelays)
{
    // Each step is 1.5 times the last, capped at the 5000 ms maximum: 3375 × 1.5 = 5062.5, so the
    // fifth step is 5000.
    const std::vector<std::chrono::milliseconds> series{1000ms, 1500ms, 2250ms, 3375ms, 5000ms};
    ASSERT_TRUE(startGoodPeer());
    ASSERT_TRUE(connectAndWait());
    const int port = peer.port();
    peer.kill();
    // Waits are noted before the first attempt and after each failure, so three waits mean two
    // failed attempts.
    ASSERT_TRUE(journal.waitFor("wait", 3)); // the second attempt has failed
    SioPeer::Options o;
    // The same port, because the client keeps retrying its original URL.
    o.port = port;
    ASSERT_TRUE(startGoodPeer(o));
    ASSERT_TRUE(journal.waitFor("open", 2, 2 * kWait));
    ASSERT_TRUE(journal.waitFor("socket /", 2));
    const size_t attempts = journal.count("reconnecting");
    ASSERT_GE(attempts, 3u);
    // Only five delays are listed, so more attempts would run past the series.
    ASSERT_LE(attempts, series.size()) << "the peer took too long to come back";
    expectWaitsBeforeAttempts(journal, 0, {series.begin(), series.begin() + attempts});
    // A success starts the delays afresh.
    peer.kill();
    ASSERT_TRUE(journal.waitFor("reconnecting", attempts + 1));
    // The first wait after the second loss sits at index attempts and must be back at the 1000 ms
    // start.
    expectWaitsBeforeAttempts(journal, attempts, {1000ms});
    EXPECT_EQ(journal.count("close"), 0u);
}

TEST_F(SioClient, NormalCloseFromServerDoesNotReconnect)
{
    ASSERT_TRUE(startGoodPeer());
    ASSERT_TRUE(connectAndWait());
    client.socket()->emit("please.disconnect");
    ASSERT_TRUE(journal.waitFor("close"));
    // A wrongful reconnection would start about 1 s after the close, inside this quiet period.
    std::this_thread::sleep_for(kQuiet);
    EXPECT_EQ(journal.count("reconnecting"), 0u);
    EXPECT_EQ(journal.count("open"), 1u);
    EXPECT_FALSE(client.opened());
    // It can be opened again afterwards.
    ASSERT_TRUE(connectAndWait());
}

TEST_F(SioClient, LocalCloseEndsTheSession)
{
    ASSERT_TRUE(startGoodPeer());
    ASSERT_TRUE(connectAndWait());
    client.sync_close();
    // The test expects the close listener to have run by the time sync_close returns, so it counts
    // without waiting.
    EXPECT_EQ(journal.count("close"), 1u);
    EXPECT_FALSE(client.opened());
    std::this_thread::sleep_for(kQuiet);
    EXPECT_EQ(journal.count("reconnecting"), 0u);
}

TEST_F(SioClient, RefusesUntrustedCertificates)
{
    // Each untrusted pair gets its own server and client. With no reconnection, one "fail" ends
    // the case, and any "open" means the certificate was accepted.
    for (const auto& c : certs.untrusted()) {
        SioPeer refused;
        ASSERT_TRUE(refused.start(peerOptions(c.cert, c.key))) << c.name;
        Journal seen;
        sio::client tls;
        tls.set_ca_bundle(caBundle());
        tls.set_reconnect_attempts(0);
        tls.set_open_listener([&] { seen.note("open"); });
        tls.set_fail_listener([&] { seen.note("fail"); });
        tls.connect("https://localhost:" + std::to_string(refused.port()));
        EXPECT_TRUE(seen.waitFor("fail")) << c.name;
        EXPECT_EQ(seen.count("open"), 0u) << c.name;
        tls.sync_close();
    }
}

TEST_F(SioClient, ConnectFromTwoThreadsOpensOneConnection)
{
    ASSERT_TRUE(startGoodPeer());
    // Two racing connects on an idle client must yield one connection, as the server's connections
    // count shows.
    std::thread a([&] { client.connect(url()); });
    std::thread b([&] { client.connect(url()); });
    a.join();
    b.join();
    ASSERT_TRUE(journal.waitFor("socket /"));
    client.connect(url()); // while open: no effect either
    // Gives any extra connection time to reach the server before the count is read.
    std::this_thread::sleep_for(300ms);
    EXPECT_EQ(stats()->get_map().at("connections")->get_int(), 1);
    EXPECT_EQ(journal.count("open"), 1u);
}

TEST_F(SioClient, CloseWhileOpeningEndsPromptly)
{
    const auto promptly = 2s;
    ASSERT_TRUE(startGoodPeer());
    // Pauses of different lengths catch the close at different stages of opening.
    for (auto pause : {0ms, 5ms, 20ms, 60ms}) {
        client.connect(url());
        std::this_thread::sleep_for(pause);
        const auto start = Clock::now();
        client.sync_close();
        EXPECT_LT(Clock::now() - start, promptly) << "closed after " << pause.count() << " ms";
        EXPECT_FALSE(client.opened());
    }
    std::this_thread::sleep_for(kQuiet);
    EXPECT_EQ(journal.count("reconnecting"), 0u);
}

TEST_F(SioClient, ReconnectDelayStopsAtTheMaximum)
{
    // 100 ms times 1.5 gives 150, then 225, which the 200 ms maximum caps; it then stays at 200.
    client.set_reconnect_delay(100);
    client.set_reconnect_delay_max(200);
    ASSERT_TRUE(startGoodPeer());
    ASSERT_TRUE(connectAndWait());
    peer.kill();
    ASSERT_TRUE(journal.waitFor("reconnecting", 5));
    expectWaitsBeforeAttempts(journal, 0, {100ms, 150ms, 200ms, 200ms, 200ms});
}

TEST_F(SioClient, SyncCloseEndsPromptlyWhenTheUpgradeIsNeverAnswered)
{
    const auto promptly = 3s; // the open handshake time-out alone would hold it for 20 s
    SilentUpgradePeer silent(certs.goodCert, certs.goodKey);
    client.connect("https://localhost:" + std::to_string(silent.port()));
    // Closes only once the client is certainly waiting for the upgrade response.
    ASSERT_TRUE(silent.waitForRequest());
    const auto start = Clock::now();
    client.sync_close();
    EXPECT_LT(Clock::now() - start, promptly);
    EXPECT_FALSE(client.opened());
}

TEST_F(SioClient, HostileFramesAreHandledAndTheSessionGoesOn)
{
    const size_t most = sio::packet_manager::max_attachment_bytes;
    const auto text = [](const std::string& frame) { return sio::string_message::create(frame); };
    const auto binary = [](size_t bytes) { return object({{"bytes", sio::int_message::create(static_cast<int64_t>(bytes))}}); };
    const auto binaryEvent = [&](size_t count) {
        // A raw binary-event text frame: "5", the attachment count, "-", then the event name and
        // one placeholder per attachment, numbered from 0. For example, count 2 gives
        // 52-["hostile",[{"_placeholder":true,"num":0},{"_placeholder":true,"num":1}]].
        std::string frame = "5" + std::to_string(count) + "-[\"hostile\",[";
        for (size_t i = 0; i < count; ++i)
            frame += (i ? "," : "") + std::string("{\"_placeholder\":true,\"num\":") + std::to_string(i) + "}";
        return text(frame + "]]");
    };
    // The text frame followed by count binary frames, each given to the server by its size in
    // bytes.
    const auto attachments = [&](size_t count, size_t bytes) {
        message::list frames(binaryEvent(count));
        for (size_t i = 0; i < count; ++i)
            frames.push(binary(bytes));
        return frames;
    };
    // Cases are: 10^-381, which is below the smallest double and so reads as 0.0; one attachment
    // over max_attachments; three attachments totalling 3 × (most/2 + 1), which is more than most;
    // and two small ones that must get through.
    const struct
    {
        const char* name;
        message::list frames;
        const char* seen; // what the listener got, "" when the packet is refused
    } cases[] = {
        {"number of 380 zeros and a digit", message::list(text("2[\"hostile\",0." + std::string(380, '0') + "1]")), "0.0"},
        {"one attachment too many", attachments(sio::packet_manager::max_attachments + 1, 1), ""},
        {"attachments past the total size", attachments(3, most / 2 + 1), ""},
        {"attachments within the bounds", attachments(2, 1024), "binary 1024 binary 1024"},
    };
    ASSERT_TRUE(startGoodPeer());
    ASSERT_TRUE(connectAndWait());
    // Reports an array as each item's binary size, such as "binary 1024 binary 1024", and anything
    // else as JSON. "hostile" is noted after the detail, so a counted "hostile" means the detail
    // is already in.
    client.socket()->on("hostile", [&](const std::string&, const message::ptr& arg, bool, message::list&) {
        std::string seen;
        if (arg && arg->get_flag() == message::flag_array) {
            for (const auto& item : arg->get_vector())
                seen += (seen.empty() ? "binary " : " binary ") + std::to_string(item->get_binary() ? item->get_binary()->size() : 0);
        } else {
            seen = sio::json::write(arg, nullptr);
        }
        journal.note(seen);
        journal.note("hostile");
    });
    for (const auto& c : cases) {
        const size_t before = journal.count("hostile");
        // The frames go to the server as one array argument, in order.
        const message::list sent = emitAndWait(client.socket(), "raw", c.frames.to_array_message());
        ASSERT_EQ(sent.size(), 1u) << c.name;
        // The acknowledgement came after the frames, so they have all been taken.
        EXPECT_EQ(journal.count("hostile"), before + (*c.seen ? 1 : 0)) << c.name;
        // A refused packet leaves no note, so only accepted cases are looked up.
        if (*c.seen) {
            EXPECT_EQ(journal.count(c.seen), 1u) << c.name;
        }
    }
    // The session survives: a plain echo still works on the first connection.
    EXPECT_EQ(toJson(emitAndWait(client.socket(), "echo", {sio::string_message::create("still here")})), "[\"still here\"]");
    EXPECT_EQ(journal.count("open"), 1u);
    EXPECT_EQ(journal.count("reconnecting"), 0u);
}

TEST_F(SioClient, SyncCloseEndsPromptlyWhenTheServerFallsSilent)
{
    const auto promptly = 3s; // the close handshake and TLS shutdown would wait for the server
    ASSERT_TRUE(startGoodPeer());
    ASSERT_TRUE(connectAndWait());
    peer.pause();
    std::promise<void> closed;
    // Resumes the server once sync_close has returned, or after kWait at the latest, so the paused
    // server is always continued.
    std::thread rescuer([this, done = closed.get_future()] {
        done.wait_for(kWait);
        peer.resume();
    });
    const auto start = Clock::now();
    client.sync_close();
    const auto took = Clock::now() - start;
    closed.set_value();
    rescuer.join();
    // Checked after the join, so a failure still leaves the rescuer thread finished.
    EXPECT_LT(took, promptly);
    EXPECT_EQ(journal.count("close"), 1u);
}
