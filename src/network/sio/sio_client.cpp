/*
 * Runs a socket.io session over one websocketpp TLS connection, driven by a private asio I/O
 * thread. The public calls (connect, close, get_socket, send) take the mutex, change m_state and
 * post their work to the I/O loop, and from there only that thread touches the connection handle,
 * the codec and the timers. Incoming frames pass through the codec to on_packet, which handles the
 * engine open, pings and close frames and hands namespace messages to the matching socket. An
 * abnormal end goes to on_lost, which arms a reconnect timer whose delay grows each time; a normal
 * end goes to on_normal_close; both tell every socket that the transport is gone. Each connection
 * event handler first checks is_current, so events from an abandoned connection are ignored.
 */
#include "network/sio/sio_client_impl.h"

#include <asio/ssl/host_name_verification.hpp>
#include <openssl/ssl.h>

#include <algorithm>

namespace sio {

namespace {

// The engine.io protocol 4 handshake over the websocket transport, appended by connect to the base
// URL.
constexpr char kEnginePath[] = "/socket.io/?EIO=4&transport=websocket";
constexpr long kOpenHandshakeTimeoutMs = 20000;
// Short, since a peer that is gone never answers the close frame.
constexpr long kCloseHandshakeTimeoutMs = 1000;
// Each reconnect delay is 1.5 times the last, capped at m_reconnect_delay_max: with the defaults
// 1000, 1500, 2250, 3375, then 5000 (5062 capped) and 5000 from then on.
constexpr double kReconnectGrowth = 1.5;
// Used until the server's open frame tells the real figures.
constexpr std::chrono::milliseconds kDefaultHeartbeatAllowance{45000};

// Maps "" to "/" and adds a missing leading slash, so "chat" and "/chat" name the same entry of
// m_sockets.
std::string normaliseNamespace(const std::string& nsp)
{
    if (nsp.empty())
        return "/";
    return nsp.front() == '/' ? nsp : "/" + nsp;
}

// Reads an integer field of the open packet's object; a missing key, a value that is not an
// integer, or a message that is not an object (its get_map is empty) gives the fallback.
int64_t openField(const packet& p, const char* key, int64_t fallback)
{
    const auto& map = p.get_message()->get_map();
    auto it = map.find(key);
    return it != map.end() && it->second->get_flag() == message::flag_integer ? it->second->get_int() : fallback;
}

} // namespace

client_impl::client_impl()
    : m_reconnect_timer(m_io),
      m_heartbeat_timer(m_io)
{
    m_ws.init_asio(&m_io);
    // Frame logging would expose the authentication token.
    m_ws.clear_access_channels(websocketpp::log::alevel::all);
    // Only fatal errors are logged.
    m_ws.clear_error_channels(websocketpp::log::elevel::all);
    m_ws.set_error_channels(websocketpp::log::elevel::fatal);
    // A new TLS context is built for each connection attempt, so a CA bundle set between attempts
    // applies to the next one.
    m_ws.set_tls_init_handler([this](websocketpp::connection_hdl) { return make_tls_context(); });
    m_ws.set_open_handler([this](websocketpp::connection_hdl hdl) { on_ws_open(hdl); });
    m_ws.set_message_handler([this](websocketpp::connection_hdl hdl, ws_client::message_ptr msg) { on_ws_message(hdl, msg); });
    m_ws.set_close_handler([this](websocketpp::connection_hdl hdl) { on_ws_close(hdl); });
    m_ws.set_fail_handler([this](websocketpp::connection_hdl hdl) { on_ws_fail(hdl); });
    // Every packet the codec completes is dispatched through on_packet.
    m_codec.set_decode_callback([this](const packet& p) { on_packet(p); });
}

client_impl::~client_impl()
{
    // Ends the session and waits for the I/O thread. When the destructor runs on that thread,
    // sync_close returns without joining, and the thread is detached below instead.
    sync_close();
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_thread.joinable())
        m_thread.detach(); // only when destroyed from its own listener
}

void client_impl::connect(const std::string& uri)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // A call made while closing goes ahead: the new state is opening, and the close already posted
    // finds that state and returns without acting.
    if (m_state == state::opening || m_state == state::opened)
        return;
    std::string base = uri;
    if (base.compare(0, 8, "https://") == 0)
        base = "wss://" + base.substr(8);
    while (!base.empty() && base.back() == '/')
        base.pop_back();
    m_url = base + kEnginePath;
    m_host = websocketpp::uri(m_url).get_host();
    m_state = state::opening;
    ensure_default_socket_locked();
    start_io_thread_locked();
    // On the I/O thread the backoff goes back to the base delay and a pending reconnect is
    // cancelled before dialing, so a fresh connect never waits out an old delay.
    asio::post(m_io, [this] {
        m_next_delay = m_reconnect_delay;
        m_attempts_made = 0;
        m_reconnect_timer.cancel();
        do_connect();
    });
}

void client_impl::ensure_default_socket_locked()
{
    // The default namespace's socket exists from the first connect, as the session itself is bound
    // to "/".
    if (!m_sockets.count("/"))
        m_sockets["/"] = std::make_shared<socket>(this, "/");
}

void client_impl::start_io_thread_locked()
{
    // A loop that has ended is joined, its io_context restarted and a new thread started with a
    // work guard. A loop still running only gets its guard back, so it does not run dry.
    // m_thread_done starts true, so the first connect always starts a thread.
    if (m_thread_done) {
        if (m_thread.joinable())
            m_thread.join(); // it has already left its loop
        m_io.restart();
        m_thread_done = false;
        m_work.emplace(asio::make_work_guard(m_io));
        m_thread = std::thread(&client_impl::run_io, this);
        return;
    }
    if (!m_work)
        m_work.emplace(asio::make_work_guard(m_io));
}

void client_impl::run_io()
{
    // run blocks until no work is left, which happens once finish_closed_locked drops the guard
    // and the queued handlers are done.
    for (;;) {
        m_io.run();
        std::lock_guard<std::mutex> lock(m_mutex);
        // A connect() that came while the loop was running dry keeps it alive.
        if (m_work) {
            m_io.restart();
            continue;
        }
        m_thread_done = true;
        return;
    }
}

void client_impl::close()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // Repeated calls do nothing; the close itself runs on the I/O thread.
    if (m_state == state::closed || m_state == state::closing)
        return;
    m_state = state::closing;
    asio::post(m_io, [this] { do_close(); });
}

void client_impl::sync_close()
{
    close();
    std::thread worker;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // Joining its own thread would deadlock, so on the I/O thread the call returns once the
        // close is posted.
        if (m_thread.get_id() == std::this_thread::get_id())
            return;
        // The thread is moved out and joined without the mutex, because run_io takes it before it
        // can return.
        worker = std::move(m_thread);
    }
    if (worker.joinable())
        worker.join();
}

void client_impl::set_ca_bundle(const std::string& path)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_ca_bundle = path;
}

bool client_impl::opened() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_state == state::opened;
}

socket::ptr client_impl::get_socket(const std::string& nsp)
{
    const std::string name = normaliseNamespace(nsp);
    std::lock_guard<std::mutex> lock(m_mutex);
    auto it = m_sockets.find(name);
    if (it != m_sockets.end())
        return it->second;
    socket::ptr s = std::make_shared<socket>(this, name);
    m_sockets[name] = s;
    // A socket made while the session is open is told, on the I/O thread, that the transport is
    // open, as on_engine_open does for the sockets that already exist.
    if (m_state == state::opened)
        asio::post(m_io, [s] { s->on_transport_open(); });
    return s;
}

void client_impl::send(const packet& p)
{
    // The packet is encoded on the caller's thread. All its frames are then written by one posted
    // task, so they stay together and in order, and packets sent from one thread keep their order.
    auto frames = std::make_shared<std::vector<std::pair<bool, std::shared_ptr<const std::string>>>>();
    packet_manager().encode(p, [&](bool binary, const std::shared_ptr<const std::string>& data) {
        frames->emplace_back(binary, data);
    });
    asio::post(m_io, [this, frames] {
        for (const auto& frame : *frames)
            write_frame(frame.first, *frame.second);
    });
}

void client_impl::write_frame(bool binary, const std::string& data)
{
    // Frames for a connection that is gone are dropped, and a send error is not reported.
    if (m_con.expired())
        return;
    websocketpp::lib::error_code ec;
    m_ws.send(m_con, data, binary ? websocketpp::frame::opcode::binary : websocketpp::frame::opcode::text, ec);
}

std::shared_ptr<asio::ssl::context> client_impl::make_tls_context()
{
    // Requires TLS 1.2 or newer, checks the chain against the CA bundle and checks the
    // certificate's name against the host of m_url.
    auto ctx = std::make_shared<asio::ssl::context>(asio::ssl::context::tls_client);
    SSL_CTX_set_min_proto_version(ctx->native_handle(), TLS1_2_VERSION);
    ctx->set_verify_mode(asio::ssl::verify_peer);
    std::string host;
    std::string caBundle;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        host = m_host;
        caBundle = m_ca_bundle;
    }
    asio::error_code ec;
    // Without the bundle nothing verifies, so the connection fails as it should.
    ctx->load_verify_file(caBundle, ec);
    ctx->set_verify_callback(asio::ssl::host_name_verification(host));
    return ctx;
}

std::vector<socket::ptr> client_impl::sockets_snapshot() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // The sockets are copied under the lock so their callbacks run without it and can call
    // get_socket or send.
    std::vector<socket::ptr> out;
    for (const auto& s : m_sockets)
        out.push_back(s.second);
    return out;
}

bool client_impl::is_current(const websocketpp::connection_hdl& hdl) const
{
    // Two weak handles name the same connection when neither orders before the other. An expired
    // m_con matches nothing, so events after abandon_connection are ignored.
    return !m_con.expired() && !m_con.owner_before(hdl) && !hdl.owner_before(m_con);
}

void client_impl::do_connect()
{
    // Any earlier connection is dropped first. A close posted in the meantime leaves the state
    // other than opening, and then no new connection is made.
    abandon_connection(false);
    std::string url;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_state != state::opening)
            return;
        url = m_url;
    }
    websocketpp::lib::error_code ec;
    ws_client::connection_ptr con = m_ws.get_connection(url, ec);
    if (ec) {
        // A URL that cannot be used will not get better by retrying.
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            finish_closed_locked();
        }
        if (m_fail_listener)
            m_fail_listener();
        return;
    }
    con->set_open_handshake_timeout(kOpenHandshakeTimeoutMs);
    con->set_close_handshake_timeout(kCloseHandshakeTimeoutMs);
    // Marks that this connection's TLS is up, which allows abandon_connection to close its socket
    // while the upgrade is still awaited.
    con->set_tcp_post_init_handler([this](websocketpp::connection_hdl hdl) {
        if (is_current(hdl))
            m_upgrading = true;
    });
    m_con = con->get_handle();
    // The upgrade flag, the codec and the heartbeat allowance are reset, so nothing from the last
    // connection carries over.
    m_upgrading = false;
    m_codec.reset();
    m_heartbeat_allowance = kDefaultHeartbeatAllowance;
    m_ws.connect(con);
}

void client_impl::do_close()
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_state != state::closing)
            return; // a connect() came after the close
    }
    // Each namespace socket is closed first, then the connection ends gracefully through
    // on_normal_close.
    for (const auto& s : sockets_snapshot())
        s->close();
    on_normal_close();
}

// A graceful end sends a close frame; otherwise an open socket is dropped at
// once, by closing it: that fails its pending reads at once, where
// websocketpp's own end (a TLS shutdown) waits for a close_notify that a
// silent server never sends, holding the I/O thread and sync_close. A
// connection still opening cannot be stopped before its TLS is up (asio would
// open its socket again), so it is left to open and closed by on_ws_open; once
// only the websocket upgrade is awaited it is dropped like an open one.
void client_impl::abandon_connection(bool graceful)
{
    // Cancelled first, so the heartbeat cannot report a loss for the connection being dropped.
    m_heartbeat_timer.cancel();
    const bool upgrading = m_upgrading;
    m_upgrading = false;
    if (m_con.expired())
        return;
    websocketpp::lib::error_code ec;
    ws_client::connection_ptr con = m_ws.get_con_from_hdl(m_con, ec);
    // Reset before the socket is closed, so the close or fail events that follow fail is_current.
    m_con.reset();
    if (!con)
        return;
    const bool open = con->get_state() == websocketpp::session::state::open;
    if (open && graceful)
        close_gracefully(con);
    else if (open || (upgrading && con->get_state() == websocketpp::session::state::connecting))
        con->get_socket().lowest_layer().close(ec);
}

// Sends the close frame; a peer that has not ended the connection once the
// close handshake time-out is over has its socket closed, for the reason
// above.
void client_impl::close_gracefully(const ws_client::connection_ptr& con)
{
    websocketpp::lib::error_code ec;
    con->close(websocketpp::close::status::normal, "", ec);
    auto deadline = std::make_shared<asio::steady_timer>(m_io, std::chrono::milliseconds(kCloseHandshakeTimeoutMs));
    // Either end of the connection cancels the deadline; only an expiry that was not cancelled
    // closes the socket.
    auto ended = [deadline](websocketpp::connection_hdl) { deadline->cancel(); };
    con->set_close_handler(ended);
    con->set_fail_handler(ended);
    deadline->async_wait([con](const asio::error_code& timerEc) {
        asio::error_code ignored;
        if (!timerEc)
            con->get_socket().lowest_layer().close(ignored);
    });
}

void client_impl::finish_closed_locked()
{
    m_state = state::closed;
    // Without the guard, run_io's loop runs dry and the thread ends once the queued handlers
    // finish.
    m_work.reset();
}

void client_impl::on_ws_open(websocketpp::connection_hdl hdl)
{
    if (is_current(hdl)) {
        arm_heartbeat(); // the server's open frame must follow in time
        return;
    }
    // A connection opened after it was abandoned gets a close frame and is then let go.
    websocketpp::lib::error_code ec;
    ws_client::connection_ptr con = m_ws.get_con_from_hdl(hdl, ec);
    if (con)
        close_gracefully(con); // abandoned while opening
}

void client_impl::on_ws_message(websocketpp::connection_hdl hdl, ws_client::message_ptr msg)
{
    if (!is_current(hdl))
        return;
    // The codec may need several frames, a packet and its binary attachments, before it calls
    // on_packet.
    m_codec.put_payload(msg->get_payload(), msg->get_opcode() == websocketpp::frame::opcode::binary);
}

void client_impl::on_ws_close(websocketpp::connection_hdl hdl)
{
    if (!is_current(hdl))
        return;
    websocketpp::lib::error_code ec;
    ws_client::connection_ptr con = m_ws.get_con_from_hdl(hdl, ec);
    // Only a remote close with normal status ends the session; any other code, or a connection
    // object that cannot be found, counts as a loss and leads to a reconnect.
    if (con && con->get_remote_close_code() == websocketpp::close::status::normal)
        on_normal_close();
    else
        on_lost();
}

void client_impl::on_ws_fail(websocketpp::connection_hdl hdl)
{
    if (is_current(hdl))
        on_lost();
}

void client_impl::on_packet(const packet& p)
{
    switch (p.get_frame()) {
    case packet::frame_open:
        on_engine_open(p);
        break;
    case packet::frame_ping:
        // Answers the server's ping with a pong carrying the same data and rearms the deadline,
        // since pings are the server's sign of life.
        write_frame(false, "3" + p.get_frame_data());
        arm_heartbeat();
        break;
    case packet::frame_close:
        on_normal_close();
        break;
    case packet::frame_message:
        on_socket_packet(p);
        break;
    default:
        break;
    }
}

void client_impl::on_engine_open(const packet& p)
{
    // The allowance becomes pingInterval + pingTimeout, for example 25000 + 20000 = 45000 ms. If
    // either value is missing or not positive, the previous allowance stays.
    const int64_t interval = openField(p, "pingInterval", 0);
    const int64_t timeout = openField(p, "pingTimeout", 0);
    if (interval > 0 && timeout > 0)
        m_heartbeat_allowance = std::chrono::milliseconds(interval + timeout);
    arm_heartbeat();
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // An open frame that arrives after a close was asked for does not reopen the session.
        if (m_state != state::opening)
            return;
        m_state = state::opened;
    }
    // A successful open resets the backoff and the attempt count.
    m_next_delay = m_reconnect_delay;
    m_attempts_made = 0;
    if (m_open_listener)
        m_open_listener();
    for (const auto& s : sockets_snapshot())
        s->on_transport_open();
}

void client_impl::on_socket_packet(const packet& p)
{
    socket::ptr s;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        auto it = m_sockets.find(p.get_nsp());
        if (it == m_sockets.end())
            return;
        s = it->second;
    }
    // The server leaving the default namespace ends the whole session.
    if (p.get_type() == packet::type_disconnect && p.get_nsp() == "/") {
        on_normal_close();
        return;
    }
    s->on_packet(p);
    // The listener runs after the socket has handled its own connect packet.
    if (p.get_type() == packet::type_connect && m_socket_open_listener)
        m_socket_open_listener(p.get_nsp());
}

void client_impl::arm_heartbeat()
{
    // Each call restarts the one timer and aborts its earlier wait. The captured handle makes a
    // late expiry for an older connection harmless; an expiry while the same connection is current
    // means no ping came within the allowance.
    m_heartbeat_timer.expires_after(m_heartbeat_allowance);
    m_heartbeat_timer.async_wait([this, hdl = m_con](const asio::error_code& ec) {
        if (!ec && is_current(hdl))
            on_lost();
    });
}

void client_impl::on_lost()
{
    abandon_connection(false);
    for (const auto& s : sockets_snapshot())
        s->on_transport_lost();
    bool closing = false;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // A loss during closing completes the close and reports close_reason_normal. Otherwise the
        // state goes back to opening and a reconnect is scheduled.
        closing = m_state == state::closing;
        if (closing)
            finish_closed_locked();
        else
            m_state = state::opening;
    }
    if (closing) {
        if (m_close_listener)
            m_close_listener(client::close_reason_normal);
        return;
    }
    schedule_reconnect();
}

void client_impl::on_normal_close()
{
    m_reconnect_timer.cancel();
    abandon_connection(true);
    for (const auto& s : sockets_snapshot())
        s->on_transport_lost();
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // The state check lets the close listener run at most once, even when a close frame and a
        // close packet both arrive.
        if (m_state == state::closed)
            return;
        finish_closed_locked();
    }
    if (m_close_listener)
        m_close_listener(client::close_reason_normal);
}

void client_impl::schedule_reconnect()
{
    // With m_reconnect_attempts at 3, three reattempts are made, and the fourth loss ends the
    // session and calls the fail listener. A negative count never gives up.
    if (m_reconnect_attempts >= 0 && m_attempts_made >= m_reconnect_attempts) {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            finish_closed_locked();
        }
        if (m_fail_listener)
            m_fail_listener();
        return;
    }
    // The delay waited now is reported to the listener, and the grown value is kept for the next
    // attempt.
    const std::chrono::milliseconds delay = m_next_delay;
    m_next_delay = std::min(m_reconnect_delay_max,
        std::chrono::milliseconds(static_cast<int64_t>(static_cast<double>(m_next_delay.count()) * kReconnectGrowth)));
    if (m_reconnect_listener)
        m_reconnect_listener(static_cast<unsigned>(m_attempts_made), static_cast<unsigned>(delay.count()));
    m_reconnect_timer.expires_after(delay);
    m_reconnect_timer.async_wait([this](const asio::error_code& ec) {
        // A cancelled timer, or a state changed by an open or a close, drops the attempt.
        if (ec)
            return;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            if (m_state != state::opening)
                return;
        }
        ++m_attempts_made;
        if (m_reconnecting_listener)
            m_reconnecting_listener();
        do_connect();
    });
}

client::client() : m_impl(new client_impl()) {}
client::~client() = default;

// These setters write fields that the I/O thread reads without locking, so they belong before
// connect.
void client::set_open_listener(con_listener l) { m_impl->m_open_listener = std::move(l); }
void client::set_fail_listener(con_listener l) { m_impl->m_fail_listener = std::move(l); }
void client::set_reconnecting_listener(con_listener l) { m_impl->m_reconnecting_listener = std::move(l); }
void client::set_reconnect_listener(reconnect_listener l) { m_impl->m_reconnect_listener = std::move(l); }
void client::set_close_listener(close_listener l) { m_impl->m_close_listener = std::move(l); }
void client::set_socket_open_listener(socket_listener l) { m_impl->m_socket_open_listener = std::move(l); }
void client::set_reconnect_attempts(int attempts) { m_impl->m_reconnect_attempts = attempts; }
void client::set_reconnect_delay(unsigned milliseconds) { m_impl->m_reconnect_delay = std::chrono::milliseconds(milliseconds); }
void client::set_reconnect_delay_max(unsigned milliseconds) { m_impl->m_reconnect_delay_max = std::chrono::milliseconds(milliseconds); }
void client::set_ca_bundle(const std::string& path) { m_impl->set_ca_bundle(path); }
void client::connect(const std::string& uri) { m_impl->connect(uri); }
sio::socket::ptr client::socket(const std::string& nsp) { return m_impl->get_socket(nsp); }
void client::close() { m_impl->close(); }
void client::sync_close() { m_impl->sync_close(); }
bool client::opened() const { return m_impl->opened(); }

} // namespace sio
