#pragma once

#include "network/sio/sio_client.h"
#include "network/sio/sio_packet.h"

#include <websocketpp/client.hpp>
#include <websocketpp/config/asio_client.hpp>

#include <asio/steady_timer.hpp>

#include <chrono>
#include <map>
#include <mutex>
#include <optional>
#include <thread>

namespace sio {

// The TLS client with a short socket shutdown, since a peer that is gone
// never answers it and the I/O thread would wait for it on close. A message
// is at most what one packet's attachments may be (the largest command, a
// schedule of 99 steps, is a few KB): a bigger one closes the connection
// instead of filling the memory, which the command queue's count alone
// would not bound.
struct tls_client_config : websocketpp::config::asio_tls_client
{
    static const size_t max_message_size = packet_manager::max_attachment_bytes;
    struct transport_config : websocketpp::config::asio_tls_client::transport_config
    {
        static const long timeout_socket_shutdown = 1000; // ms
    };
    using transport_type = websocketpp::transport::asio::endpoint<transport_config>;
};

class client_impl
{
public:
    using ws_client = websocketpp::client<tls_client_config>;

    client_impl();
    ~client_impl();

    void connect(const std::string& uri);
    void close();
    void sync_close();
    bool opened() const;
    socket::ptr get_socket(const std::string& nsp);
    void set_ca_bundle(const std::string& path);

    // Thread-safe: the packet goes out on the I/O thread, in call order.
    void send(const packet& p);

    client::con_listener m_open_listener;
    client::con_listener m_fail_listener;
    client::con_listener m_reconnecting_listener;
    client::reconnect_listener m_reconnect_listener;
    client::close_listener m_close_listener;
    client::socket_listener m_socket_open_listener;
    // By default unlimited attempts, the first after 1 s, the later ones
    // growing up to 5 s apart.
    int m_reconnect_attempts = -1;
    std::chrono::milliseconds m_reconnect_delay{1000};
    std::chrono::milliseconds m_reconnect_delay_max{5000};

private:
    enum class state { closed, opening, opened, closing };

    void start_io_thread_locked();
    void ensure_default_socket_locked();
    void run_io();
    void do_connect();
    void do_close();
    void on_ws_open(websocketpp::connection_hdl hdl);
    void on_ws_message(websocketpp::connection_hdl hdl, ws_client::message_ptr msg);
    void on_ws_close(websocketpp::connection_hdl hdl);
    void on_ws_fail(websocketpp::connection_hdl hdl);
    void on_packet(const packet& p);
    void on_engine_open(const packet& p);
    void on_socket_packet(const packet& p);
    void arm_heartbeat();
    void on_lost();
    void on_normal_close();
    void schedule_reconnect();
    void finish_closed_locked();
    void abandon_connection(bool graceful);
    void close_gracefully(const ws_client::connection_ptr& con);
    void write_frame(bool binary, const std::string& data);
    bool is_current(const websocketpp::connection_hdl& hdl) const;
    std::shared_ptr<asio::ssl::context> make_tls_context();
    std::vector<socket::ptr> sockets_snapshot() const;

    asio::io_context m_io;
    ws_client m_ws;
    std::thread m_thread;
    std::optional<asio::executor_work_guard<asio::io_context::executor_type>> m_work;
    bool m_thread_done = true;

    mutable std::mutex m_mutex;
    state m_state = state::closed;
    std::string m_url;
    std::string m_host;
    std::string m_ca_bundle = client::system_ca_bundle;
    std::map<std::string, socket::ptr> m_sockets;

    // Touched on the I/O thread only.
    websocketpp::connection_hdl m_con;
    bool m_upgrading = false; // m_con's TLS is up, its websocket upgrade awaited
    packet_manager m_codec;
    asio::steady_timer m_reconnect_timer;
    asio::steady_timer m_heartbeat_timer;
    std::chrono::milliseconds m_heartbeat_allowance{0};
    std::chrono::milliseconds m_next_delay{0};
    int m_attempts_made = 0;
};

} // namespace sio
