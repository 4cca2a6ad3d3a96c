#pragma once

#include "network/sio/sio_message.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace sio {

// One Engine.IO 4 frame and, for message frames, the Socket.IO 5 packet in it.
class packet
{
public:
    enum frame_type { frame_open = 0, frame_close = 1, frame_ping = 2, frame_pong = 3, frame_message = 4, frame_upgrade = 5, frame_noop = 6 };

    enum type {
        type_connect = 0,
        type_disconnect = 1,
        type_event = 2,
        type_ack = 3,
        type_error = 4,
        type_binary_event = 5,
        type_binary_ack = 6,
        type_undetermined = 0x10
    };

    // An event (is_ack false) or an acknowledgement; it becomes a binary
    // event or binary acknowledgement when encoded, if msg holds binary.
    packet(const std::string& nsp, const message::ptr& msg, int pack_id = -1, bool is_ack = false);
    // A CONNECT, DISCONNECT or CONNECT_ERROR packet, msg optional.
    packet(type t, const std::string& nsp = "/", const message::ptr& msg = message::ptr());
    // An Engine.IO control frame: ping, pong, close, noop, or open with msg.
    explicit packet(frame_type f, const message::ptr& msg = message::ptr());

    frame_type get_frame() const { return m_frame; }
    type get_type() const { return m_type; }
    const std::string& get_nsp() const { return m_nsp; }
    int get_pack_id() const { return m_pack_id; }
    const message::ptr& get_message() const { return m_message; }
    // The frame's text after its type digit, for ping and pong ("probe").
    const std::string& get_frame_data() const { return m_frame_data; }
    // An event whose payload could not be read (invalid JSON, nesting past
    // the limit, a number out of range, a shape no event has), handed on
    // without a message only because it asks for an acknowledgement, so
    // that it can be refused.
    bool is_unreadable() const { return m_unreadable; }

private:
    friend class packet_manager;
    packet() = default;

    frame_type m_frame = frame_noop;
    type m_type = type_undetermined;
    std::string m_nsp = "/";
    int m_pack_id = -1;
    message::ptr m_message;
    std::string m_frame_data;
    bool m_unreadable = false;
};

// Turns packets into websocket frames and frames back into packets, joining
// a binary packet with the binary frames of its attachments.
class packet_manager
{
public:
    using encode_callback = std::function<void(bool is_binary, const std::shared_ptr<const std::string>& payload)>;
    using decode_callback = std::function<void(const packet&)>;

    // What one incoming binary packet may carry. The cloud's commands are
    // JSON without binary (the log archive only goes out), so these leave
    // room for a small binary argument while a hostile server cannot make
    // the client hold more; a packet beyond them is dropped. The bytes are
    // also the most one websocket message may carry (see client_impl).
    static constexpr size_t max_attachments = 8;
    static constexpr size_t max_attachment_bytes = 1024 * 1024;

    void set_decode_callback(decode_callback cb) { m_on_decoded = std::move(cb); }

    // Delivers the text frame first, then one binary frame per attachment.
    void encode(const packet& pack, const encode_callback& cb) const;

    // Takes one websocket frame. Returns false when the frame is invalid, or
    // when it is a text frame that cuts into a binary packet still owed
    // attachments: that packet is dropped, the frame itself still decoded.
    // An attachment that takes its packet past the bounds drops the packet.
    // An invalid event frame whose acknowledgement id can be read is still
    // delivered, as an unreadable packet (packet::is_unreadable).
    bool put_payload(const std::string& frame, bool is_binary = false);

    // Drops a packet still waiting for attachments.
    void reset();

private:
    bool put_text(const std::string& frame);
    bool put_attachment(const std::string& frame);
    bool finish(packet& pack, std::vector<std::shared_ptr<const std::string>> attachments);
    bool refuse_payload(packet& pack);

    decode_callback m_on_decoded;
    std::unique_ptr<packet> m_pending;
    size_t m_expected_attachments = 0;
    size_t m_attachment_bytes = 0;
    std::vector<std::shared_ptr<const std::string>> m_attachments;
};

// JSON helpers shared by the codec and its users.
namespace json {
// The JSON text of msg; binary values become placeholders numbered in the
// order met, their bytes appended to attachments.
std::string write(const message::ptr& msg, std::vector<std::shared_ptr<const std::string>>* attachments);
// Parses UTF-8 JSON text; an empty handle on any error.
message::ptr read(const char* text, size_t length);
} // namespace json

} // namespace sio
