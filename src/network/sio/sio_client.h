#pragma once

#include "network/sio/sio_socket.h"

#include <functional>
#include <memory>
#include <string>

namespace sio {

class client_impl;

// A socket.io client over a TLS websocket with one I/O thread of its own.
class client
{
public:
    enum close_reason { close_reason_normal, close_reason_drop };

    using con_listener = std::function<void()>;
    using close_listener = std::function<void(close_reason)>;
    using socket_listener = std::function<void(const std::string& nsp)>;
    using reconnect_listener = std::function<void(unsigned attempts_made, unsigned delay_ms)>;

    client();
    ~client();
    client(const client&) = delete;
    client& operator=(const client&) = delete;

    // Listeners run on the I/O thread; set them before connect.
    void set_open_listener(con_listener l);
    // Called when a connection cannot be made and no attempt is left.
    void set_fail_listener(con_listener l);
    // Called before each reconnection attempt.
    void set_reconnecting_listener(con_listener l);
    // Called when an abnormal loss or a failed attempt sets the next attempt
    // going, with the attempts made since the last open and the delay, which
    // runs from this call, before the next one.
    void set_reconnect_listener(reconnect_listener l);
    // Called when the connection closes normally or is closed locally.
    void set_close_listener(close_listener l);
    void set_socket_open_listener(socket_listener l);

    // Attempts after an abnormal loss; negative means no limit (the default).
    void set_reconnect_attempts(int attempts);
    void set_reconnect_delay(unsigned milliseconds);
    void set_reconnect_delay_max(unsigned milliseconds);

    // The PEM file of the certificate authorities the server's certificate
    // must chain to; read at each connection attempt.
    static constexpr char system_ca_bundle[] = "/etc/ssl/certs/ca-certificates.crt";
    void set_ca_bundle(const std::string& path); // system_ca_bundle unless set

    // Opens "https://host[:port]" (or wss://); no effect while open or opening.
    void connect(const std::string& uri);

    // The socket of a namespace; "" and "/" are the default namespace.
    sio::socket::ptr socket(const std::string& nsp = "");

    // Closes without waiting; the I/O thread ends once the close is done.
    void close();
    // Closes and waits for the I/O thread to end.
    void sync_close();

    bool opened() const;

private:
    std::unique_ptr<client_impl> m_impl;
};

} // namespace sio
