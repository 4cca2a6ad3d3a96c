#pragma once

#include "network/sio/sio_message.h"

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace sio {

class client_impl;
class packet;

// One namespace of a client's connection. Its calls may come from any
// thread; listeners and acknowledgement callbacks run on the I/O thread.
class socket
{
public:
    using ptr = std::shared_ptr<socket>;
    // The listener fills ack_message; it goes back to the peer when need_ack.
    using event_listener_aux =
        std::function<void(const std::string& name, const message::ptr& message, bool need_ack, message::list& ack_message)>;
    // Sends one event's acknowledgement. It may be called once, from any
    // thread, while the client lives; an answer that comes after the
    // connection of its event has closed is dropped, since the ack id would
    // mean nothing to a later one.
    using ack_sender = std::function<void(const message::list& ack_message)>;
    // A listener that answers later, off the I/O thread: ack is empty when
    // the peer asked for no acknowledgement.
    using deferred_listener = std::function<void(const std::string& name, const message::ptr& message, const ack_sender& ack)>;
    using ack_listener = std::function<void(const message::list& ack)>;
    // Fills the acknowledgement of an event that could not be read.
    using unreadable_listener = std::function<void(message::list& ack_message)>;

    socket(client_impl* owner, const std::string& nsp);

    // A later listener for the same name replaces the earlier one.
    void on(const std::string& event_name, event_listener_aux listener);
    void on(const std::string& event_name, deferred_listener listener);
    void off(const std::string& event_name);
    void off_all();
    // Answers every event that could not be read but asks for an
    // acknowledgement; without it such events go unanswered.
    void on_unreadable(unreadable_listener listener);

    void emit(const std::string& name, const message::list& args = message::list(), ack_listener ack = ack_listener());

    // Leaves the namespace; the connection itself stays.
    void close();

    const std::string& get_namespace() const { return m_nsp; }
    bool opened() const;

    // Called by the client on its I/O thread.
    void on_transport_open();
    void on_transport_lost();
    void on_packet(const packet& p);

private:
    void on_event(const packet& p);
    void on_unreadable_event(const packet& p);
    void on_ack(const packet& p);
    void send_or_queue(const packet& p);
    ack_sender sender_of(int pack_id);
    void send_ack(int pack_id, unsigned connection, const message::list& ack_message);

    client_impl* m_owner;
    const std::string m_nsp;

    mutable std::mutex m_mutex;
    bool m_connected = false;
    // Counts the openings of the namespace, so that a late acknowledgement
    // knows whether its connection is still the one open.
    unsigned m_connection = 0;
    int m_next_ack_id = 0;
    std::map<std::string, deferred_listener> m_listeners;
    unreadable_listener m_unreadable_listener;
    std::map<int, ack_listener> m_acks;
    // Emits made before the namespace opened, sent once it opens.
    std::vector<std::shared_ptr<packet>> m_queued;
};

} // namespace sio
