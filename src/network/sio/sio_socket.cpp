/*
 * Holds one namespace's state for a client: event listeners by name, pending ack callbacks by id,
 * and emits queued until the namespace opens. The client calls on_transport_open, which sends
 * CONNECT; the CONNECT reply in on_packet marks the socket connected and flushes the queue in
 * order. Incoming events go to the listener with an ack_sender bound to the current opening, and
 * acks are matched to callbacks by id. A single mutex guards all state, and listeners are copied
 * out and called without it held.
 */
#include "network/sio/sio_socket.h"

#include "network/sio/sio_client_impl.h"

namespace sio {

namespace {

message::list toList(const std::vector<message::ptr>& values, size_t first)
{
    message::list out;
    for (size_t i = first; i < values.size(); ++i)
        out.push(values[i]);
    return out;
}

} // namespace

socket::socket(client_impl* owner, const std::string& nsp) : m_owner(owner), m_nsp(nsp) {}

// Answered on the I/O thread as soon as the listener returns.
void socket::on(const std::string& event_name, event_listener_aux listener)
{
    // Runs the listener synchronously; bool(ack) is its need_ack flag, and the filled list is sent
    // only when an ack was asked for.
    on(event_name, [listener](const std::string& name, const message::ptr& message, const ack_sender& ack) {
        message::list ack_message;
        listener(name, message, bool(ack), ack_message);
        if (ack)
            ack(ack_message);
    });
}

void socket::on(const std::string& event_name, deferred_listener listener)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_listeners[event_name] = std::move(listener);
}

void socket::off(const std::string& event_name)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_listeners.erase(event_name);
}

void socket::off_all()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_listeners.clear();
    // Clears the unreadable listener as well, so such events then go unanswered.
    m_unreadable_listener = nullptr;
}

void socket::on_unreadable(unreadable_listener listener)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_unreadable_listener = std::move(listener);
}

void socket::emit(const std::string& name, const message::list& args, ack_listener ack)
{
    int id = -1;
    if (ack) {
        std::lock_guard<std::mutex> lock(m_mutex);
        // Ids count up per socket from 0 and are not reset when the namespace reopens.
        id = m_next_ack_id++;
        m_acks[id] = std::move(ack);
    }
    send_or_queue(packet(m_nsp, args.to_array_message(name), id));
}

void socket::close()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // A second call sends nothing; queued emits stay queued.
    if (!m_connected)
        return;
    m_connected = false;
    m_owner->send(packet(packet::type_disconnect, m_nsp));
}

bool socket::opened() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_connected;
}

void socket::send_or_queue(const packet& p)
{
    // Sent under the lock so that queued emits keep their order.
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_connected)
        m_owner->send(p);
    else
        m_queued.push_back(std::make_shared<packet>(p));
}

void socket::on_transport_open()
{
    m_owner->send(packet(packet::type_connect, m_nsp));
}

void socket::on_transport_lost()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_connected = false;
    // Their answers can no longer come.
    m_acks.clear();
}

void socket::on_packet(const packet& p)
{
    switch (p.get_type()) {
    case packet::type_connect: {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_connected = true;
        // Bumping the counter makes ack_senders from earlier openings drop their answers.
        ++m_connection;
        // Flushed under the lock, so the queued packets go out in emit order, ahead of any new
        // emit.
        for (const auto& queued : m_queued)
            m_owner->send(*queued);
        m_queued.clear();
        break;
    }
    case packet::type_disconnect:
    case packet::type_error: {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_connected = false;
        break;
    }
    case packet::type_event:
    case packet::type_binary_event:
        on_event(p);
        break;
    case packet::type_ack:
    case packet::type_binary_ack:
        on_ack(p);
        break;
    default:
        break;
    }
}

void socket::on_event(const packet& p)
{
    if (p.is_unreadable()) {
        on_unreadable_event(p);
        return;
    }
    // Relies on the decoder's shape check: a readable event is a non-empty array led by a string.
    const auto& values = p.get_message()->get_vector();
    const std::string& name = values.front()->get_string();
    deferred_listener listener;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        auto it = m_listeners.find(name);
        if (it == m_listeners.end())
            return;
        listener = it->second;
    }
    // Copied out and called without the lock, so the listener may call on, off or emit on this
    // socket without deadlocking the mutex. Only the first argument after the name is passed.
    listener(name, values.size() > 1 ? values[1] : message::ptr(), sender_of(p.get_pack_id()));
}

socket::ack_sender socket::sender_of(int pack_id)
{
    if (pack_id < 0)
        return {};
    std::lock_guard<std::mutex> lock(m_mutex);
    const unsigned connection = m_connection;
    return [this, pack_id, connection](const message::list& ack_message) { send_ack(pack_id, connection, ack_message); };
}

void socket::send_ack(int pack_id, unsigned connection, const message::list& ack_message)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // Sent only if the namespace is still open in the same opening the event arrived in.
    if (m_connected && connection == m_connection)
        m_owner->send(packet(m_nsp, ack_message.to_array_message(), pack_id, true));
}

void socket::on_unreadable_event(const packet& p)
{
    unreadable_listener listener;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        listener = m_unreadable_listener;
    }
    if (!listener)
        return;
    message::list ack;
    listener(ack);
    // Answered with the event's own id right after the listener fills the list.
    m_owner->send(packet(m_nsp, ack.to_array_message(), p.get_pack_id(), true));
}

void socket::on_ack(const packet& p)
{
    ack_listener listener;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        auto it = m_acks.find(p.get_pack_id());
        if (it == m_acks.end())
            return;
        listener = std::move(it->second);
        // Erased before the call, so a repeated ack with the same id finds nothing.
        m_acks.erase(it);
    }
    listener(toList(p.get_message()->get_vector(), 0));
}

} // namespace sio
