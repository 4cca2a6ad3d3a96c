/*
 * Turns packets into Engine.IO/Socket.IO frames and back. Encoding walks the message tree with a
 * rapidjson writer, puts numbered placeholder objects where binary values stand and collects their
 * bytes, then builds the text header: frame digit, type digit, attachment count, namespace, ack
 * id. Decoding goes through put_payload: put_text parses that header and builds the payload with
 * MessageBuilder. A binary packet then waits in m_pending while put_attachment gathers its frames.
 * finish swaps the placeholders for the bytes and runs the decode callback. m_pending,
 * m_attachments and the two counters are shared by put_text, put_attachment and reset, which
 * clears them.
 */
#include "network/sio/sio_packet.h"

#include <rapidjson/encodedstream.h>
#include <rapidjson/memorystream.h>
#include <rapidjson/reader.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

namespace sio {

namespace {

// Bounds that keep hostile input from exhausting the stack or memory.
constexpr size_t kMaxJsonDepth = 256;
// Caps a number's written exponent far beyond any double's range, so that
// adding it to a digit position cannot overflow.
constexpr int64_t kExponentCap = 1000000000;
// Placeholders have the form {"_placeholder":true,"num":N}; writeValue and isPlaceholder must
// agree on both keys.
constexpr char kPlaceholderKey[] = "_placeholder";
constexpr char kPlaceholderNumKey[] = "num";

using Writer = rapidjson::Writer<rapidjson::StringBuffer>;

// Depth-first and recursive, so attachments are numbered in the order values are met. With a null
// attachments vector every placeholder gets num 0 and the bytes are dropped; encode does this for
// non-message frames.
void writeValue(Writer& w, const message::ptr& msg, std::vector<std::shared_ptr<const std::string>>* attachments)
{
    if (!msg) {
        w.Null();
        return;
    }
    switch (msg->get_flag()) {
    case message::flag_integer:
        w.Int64(msg->get_int());
        break;
    case message::flag_double:
        // JSON has no NaN or infinity; JavaScript writes them as null too.
        if (std::isfinite(msg->get_double()))
            w.Double(msg->get_double());
        else
            w.Null();
        break;
    case message::flag_string:
        // The explicit length keeps strings that hold NUL bytes whole.
        w.String(msg->get_string().data(), static_cast<rapidjson::SizeType>(msg->get_string().size()));
        break;
    case message::flag_binary:
        w.StartObject();
        w.Key(kPlaceholderKey);
        w.Bool(true);
        w.Key(kPlaceholderNumKey);
        // num is taken before the push_back. For [bin, {"a": bin}] the placeholders get 0 and 1,
        // and the attachments keep that order.
        w.Uint64(attachments ? attachments->size() : 0);
        w.EndObject();
        if (attachments)
            attachments->push_back(msg->get_binary());
        break;
    case message::flag_array:
        w.StartArray();
        for (const auto& item : msg->get_vector())
            writeValue(w, item, attachments);
        w.EndArray();
        break;
    case message::flag_object:
        w.StartObject();
        for (const auto& member : msg->get_map()) {
            w.Key(member.first.data(), static_cast<rapidjson::SizeType>(member.first.size()));
            writeValue(w, member.second, attachments);
        }
        w.EndObject();
        break;
    case message::flag_boolean:
        w.Bool(msg->get_bool());
        break;
    case message::flag_null:
        w.Null();
        break;
    }
}

// rapidjson turns a lone surrogate escape ("\\udd33") into the invalid bytes
// ED A0..BF xx; they become U+FFFD, as JavaScript's decoders do, so every
// string handed out is valid UTF-8. Both forms take three bytes.
std::string validUtf8(const char* text, size_t length)
{
    std::string out(text, length);
    // The bound i + 2 < size keeps three bytes in reach. Only ED followed by A0..BF is a
    // surrogate; ED 80..9F is valid and left alone. After a replacement, i += 2 plus ++i resumes
    // past the three new bytes.
    for (size_t i = 0; i + 2 < out.size(); ++i) {
        if (static_cast<unsigned char>(out[i]) == 0xED && static_cast<unsigned char>(out[i + 1]) >= 0xA0) {
            out.replace(i, 3, "\xEF\xBF\xBD");
            i += 2;
        }
    }
    return out;
}

// Whether a number's first significant digit stands at 10^0 or above; tells
// a number too large for a double from one too small for it.
bool atLeastOne(const char* text, const char* end)
{
    // Leading '-' and zeros are skipped by the search for '1'..'9'.
    const char* mantissaEnd = std::find_if(text, end, [](char c) { return c == 'e' || c == 'E'; });
    const char* point = std::find(text, mantissaEnd, '.');
    const char* first = std::find_if(text, mantissaEnd, [](char c) { return c >= '1' && c <= '9'; });
    // An all-zero mantissa such as "0e99999" counts as small, so it ends up as zero.
    if (first == mantissaEnd)
        return false;
    // Worked example "123.4e-5": point at index 3, first at 0, position 3-0-1 = 2, and 2-5 = -3,
    // so false. In "0.00012" the point is at 1 and first at 5, so position is -4. With no point,
    // point equals mantissaEnd: "1e400" gives position 0, and 0+400 ≥ 0 gives true.
    const int64_t position = first < point ? point - first - 1 : -(first - point);
    const char* p = mantissaEnd == end ? end : mantissaEnd + 1;
    const bool negative = p < end && *p == '-';
    if (p < end && (*p == '-' || *p == '+'))
        ++p;
    int64_t exponent = 0;
    for (; p < end; ++p)
        exponent = std::min(exponent * 10 + (*p - '0'), kExponentCap);
    return position + (negative ? -exponent : exponent) >= 0;
}

// A number as rapidjson validated it: integers that fit int64 stay exact,
// the rest become the nearest double. One beyond the largest double is
// refused (JSON has no infinity); one below the smallest becomes zero.
message::ptr numberFromText(const char* text, size_t length)
{
    const char* end = text + length;
    // Only plain integers try the exact path. One that overflows int64, e.g.
    // "9223372036854775808", fails from_chars and falls through to the double path.
    if (std::none_of(text, end, [](char c) { return c == '.' || c == 'e' || c == 'E'; })) {
        int64_t integer = 0;
        const auto parsed = std::from_chars(text, end, integer);
        if (parsed.ec == std::errc() && parsed.ptr == end)
            return int_message::create(integer);
    }
    double value = 0.0;
    const auto parsed = std::from_chars(text, end, value);
    // rapidjson has already checked the grammar; this guards against from_chars stopping early.
    if (parsed.ptr != end)
        return message::ptr();
    // from_chars reports result_out_of_range both for overflow and underflow. atLeastOne tells
    // them apart: "1e400" is refused, "1e-400" becomes 0.0 and "-1e-400" becomes -0.0.
    if (parsed.ec == std::errc::result_out_of_range) {
        if (atLeastOne(text, end))
            return message::ptr();
        value = *text == '-' ? -0.0 : 0.0;
    } else if (parsed.ec != std::errc()) {
        return message::ptr();
    }
    return double_message::create(value);
}

// Builds the message tree from rapidjson's reader events. Numbers come as
// their text, converted here: rapidjson's full-precision conversion overruns
// its buffers on long runs of zeros, and its normal one is not exact.
class MessageBuilder : public rapidjson::BaseReaderHandler<rapidjson::UTF8<>, MessageBuilder>
{
public:
    bool Null() { return add(null_message::create()); }
    bool Bool(bool b) { return add(bool_message::create(b)); }
    // Called because of kParseNumbersAsStringsFlag. Returning false aborts the parse, and
    // json::read then returns an empty handle.
    bool RawNumber(const char* text, rapidjson::SizeType length, bool)
    {
        message::ptr number = numberFromText(text, length);
        return number && add(std::move(number));
    }
    bool String(const char* text, rapidjson::SizeType length, bool)
    {
        return add(string_message::create(validUtf8(text, length)));
    }
    // The key is held until the next value's add. A duplicate key overwrites the earlier member
    // through operator[].
    bool Key(const char* text, rapidjson::SizeType length, bool)
    {
        m_key = validUtf8(text, length);
        return true;
    }
    bool StartObject() { return open(object_message::create()); }
    bool EndObject(rapidjson::SizeType) { return close(); }
    bool StartArray() { return open(array_message::create()); }
    bool EndArray(rapidjson::SizeType) { return close(); }

    const message::ptr& result() const { return m_root; }

private:
    bool add(message::ptr m)
    {
        // A value is refused once more than kMaxJsonDepth containers are open around it. The root
        // container opens at depth 0, so 257 nested containers are accepted.
        if (m_open.size() > kMaxJsonDepth)
            return false;
        // The first value becomes the root; a JSON text has one root, so this branch runs once per
        // parse.
        if (m_open.empty())
            m_root = std::move(m);
        else if (m_open.back()->get_flag() == message::flag_array)
            m_open.back()->get_vector().push_back(std::move(m));
        else
            m_open.back()->get_map()[m_key] = std::move(m);
        return true;
    }
    bool open(const message::ptr& container)
    {
        // The container is attached to its parent first and then filled in place through the
        // shared pointer as its children arrive.
        if (!add(container))
            return false;
        m_open.push_back(container);
        return true;
    }
    bool close()
    {
        // Relies on the reader having matched brackets, so m_open is never empty here.
        m_open.pop_back();
        return true;
    }

    message::ptr m_root;
    std::vector<message::ptr> m_open;
    std::string m_key;
};

// Reads a run of decimal digits at pos into value; false if there is none
// or it overflows the limit.
bool readNumber(const std::string& s, size_t& pos, uint64_t limit, uint64_t& value)
{
    const size_t start = pos;
    value = 0;
    while (pos < s.size() && s[pos] >= '0' && s[pos] <= '9') {
        value = value * 10 + static_cast<uint64_t>(s[pos] - '0');
        // Checking after each digit keeps value*10 from overflowing while limit stays small. With
        // limit 8, "12-" gives 1, then 12 > 8, so false, with pos left on the '2'. Leading zeros
        // pass: "007" reads as 7.
        if (value > limit)
            return false;
        ++pos;
    }
    return pos > start;
}

bool isPlaceholder(const message::ptr& m, size_t& num)
{
    // Exactly two members: an object with extra keys stays an ordinary object and is left as it
    // is.
    if (!m || m->get_flag() != message::flag_object || m->get_map().size() != 2)
        return false;
    const auto& map = m->get_map();
    auto flagIt = map.find(kPlaceholderKey);
    auto numIt = map.find(kPlaceholderNumKey);
    if (flagIt == map.end() || numIt == map.end() || flagIt->second->get_flag() != message::flag_boolean
        || !flagIt->second->get_bool() || numIt->second->get_flag() != message::flag_integer || numIt->second->get_int() < 0)
        return false;
    num = static_cast<size_t>(numIt->second->get_int());
    return true;
}

// Replaces placeholders by the attachments they name, in place.
bool fillPlaceholders(message::ptr& m, const std::vector<std::shared_ptr<const std::string>>& attachments)
{
    size_t num = 0;
    if (isPlaceholder(m, num)) {
        // A num beyond the received count fails the whole packet. Two placeholders with the same
        // num share one attachment.
        if (num >= attachments.size())
            return false;
        m = binary_message::create(attachments[num]);
        return true;
    }
    // m must not be null. For binary types payloadFits has already required an array.
    if (m->get_flag() == message::flag_array) {
        for (auto& item : m->get_vector())
            if (!fillPlaceholders(item, attachments))
                return false;
    } else if (m->get_flag() == message::flag_object) {
        for (auto& member : m->get_map())
            if (!fillPlaceholders(member.second, attachments))
                return false;
    }
    return true;
}

bool isBinaryType(packet::type t) { return t == packet::type_binary_event || t == packet::type_binary_ack; }

// Checks the payload shape each packet type must have.
bool payloadFits(packet::type t, const message::ptr& m)
{
    // Events need a non-empty array led by a string name; acks need any array; connect needs an
    // optional object; connect errors need an optional object or string. Disconnect and every
    // other type must carry no payload.
    switch (t) {
    case packet::type_event:
    case packet::type_binary_event:
        return m && m->get_flag() == message::flag_array && !m->get_vector().empty()
            && m->get_vector().front()->get_flag() == message::flag_string;
    case packet::type_ack:
    case packet::type_binary_ack:
        return m && m->get_flag() == message::flag_array;
    case packet::type_connect:
        return !m || m->get_flag() == message::flag_object;
    case packet::type_error:
        return !m || m->get_flag() == message::flag_object || m->get_flag() == message::flag_string;
    default:
        return !m;
    }
}

// Decides in encode whether an event or ack becomes its binary variant.
bool hasBinary(const message::ptr& m)
{
    if (!m)
        return false;
    switch (m->get_flag()) {
    case message::flag_binary:
        return true;
    case message::flag_array:
        for (const auto& item : m->get_vector())
            if (hasBinary(item))
                return true;
        return false;
    case message::flag_object:
        for (const auto& member : m->get_map())
            if (hasBinary(member.second))
                return true;
        return false;
    default:
        return false;
    }
}

} // namespace

namespace json {

std::string write(const message::ptr& msg, std::vector<std::shared_ptr<const std::string>>* attachments)
{
    rapidjson::StringBuffer buffer;
    Writer writer(buffer);
    writeValue(writer, msg, attachments);
    // GetSize rather than a C string, so NUL bytes written inside strings survive.
    return std::string(buffer.GetString(), buffer.GetSize());
}

message::ptr read(const char* text, size_t length)
{
    rapidjson::MemoryStream memory(text, length);
    rapidjson::EncodedInputStream<rapidjson::UTF8<>, rapidjson::MemoryStream> input(memory);
    MessageBuilder builder;
    rapidjson::Reader reader;
    // Iterative parsing keeps deep nesting off the stack; invalid UTF-8 is
    // refused; numbers stay text for the builder to convert.
    reader.Parse<rapidjson::kParseIterativeFlag | rapidjson::kParseValidateEncodingFlag | rapidjson::kParseNumbersAsStringsFlag>(input, builder);
    // This also covers empty text and a handler that returned false: depth, number range, or no
    // open container.
    if (reader.HasParseError())
        return message::ptr();
    return builder.result();
}

} // namespace json

packet::packet(const std::string& nsp, const message::ptr& msg, int pack_id, bool is_ack)
    : m_frame(frame_message), m_type(is_ack ? type_ack : type_event), m_nsp(nsp), m_pack_id(pack_id), m_message(msg)
{
}

packet::packet(type t, const std::string& nsp, const message::ptr& msg)
    : m_frame(frame_message), m_type(t), m_nsp(nsp), m_message(msg)
{
}

packet::packet(frame_type f, const message::ptr& msg) : m_frame(f), m_message(msg) {}

void packet_manager::encode(const packet& pack, const encode_callback& cb) const
{
    // The frame digit comes first: a ping with frame data "probe" encodes as "2probe".
    std::string text(1, static_cast<char>('0' + pack.get_frame()));
    if (pack.get_frame() != packet::frame_message) {
        text += pack.get_frame_data();
        if (pack.get_message())
            text += json::write(pack.get_message(), nullptr);
        cb(false, std::make_shared<const std::string>(std::move(text)));
        return;
    }
    std::vector<std::shared_ptr<const std::string>> attachments;
    const bool binary = hasBinary(pack.get_message());
    packet::type t = pack.get_type();
    if (binary && t == packet::type_event)
        t = packet::type_binary_event;
    else if (binary && t == packet::type_ack)
        t = packet::type_binary_ack;
    // The body is written before the header because the header needs the attachment count it
    // produces.
    const std::string body = pack.get_message() ? json::write(pack.get_message(), &attachments) : std::string();
    // Example: an event on "/chat" with id 7 and args ["up", bin] becomes
    // 451-/chat,7["up",{"_placeholder":true,"num":0}], followed by one binary frame.
    text += static_cast<char>('0' + t);
    if (isBinaryType(t))
        text += std::to_string(attachments.size()) + "-";
    // The default namespace is implied by its absence.
    if (!pack.get_nsp().empty() && pack.get_nsp() != "/")
        text += pack.get_nsp() + ",";
    // An id of -1 means no acknowledgement is asked for.
    if (pack.get_pack_id() >= 0)
        text += std::to_string(pack.get_pack_id());
    text += body;
    cb(false, std::make_shared<const std::string>(std::move(text)));
    // Attachments go after the text frame: the receiver's put_attachment only accepts them once
    // the header frame has set m_pending.
    for (const auto& attachment : attachments)
        cb(true, attachment);
}

bool packet_manager::put_payload(const std::string& frame, bool is_binary)
{
    if (is_binary)
        return put_attachment(frame);
    if (m_pending) {
        // A text frame while attachments are owed breaks the binary packet.
        reset();
        put_text(frame);
        return false;
    }
    return put_text(frame);
}

void packet_manager::reset()
{
    m_pending.reset();
    m_attachments.clear();
    m_expected_attachments = 0;
    m_attachment_bytes = 0;
}

bool packet_manager::put_attachment(const std::string& frame)
{
    if (!m_pending)
        return false;
    // The total is summed over all of a packet's attachments, so two 600 KiB frames together pass
    // the 1 MiB bound.
    m_attachment_bytes += frame.size();
    if (m_attachment_bytes > max_attachment_bytes) {
        // Dropped before it is kept; its remaining frames find nothing pending.
        reset();
        return false;
    }
    m_attachments.push_back(std::make_shared<const std::string>(frame));
    // m_expected_attachments is at least 1 here, since m_pending is only set for a positive count.
    if (m_attachments.size() < m_expected_attachments)
        return true;
    // Moved out before reset so reset does not destroy them. The state is already empty when the
    // callback runs, so frames fed from inside it start afresh.
    std::unique_ptr<packet> pack = std::move(m_pending);
    std::vector<std::shared_ptr<const std::string>> attachments = std::move(m_attachments);
    reset();
    return finish(*pack, std::move(attachments));
}

bool packet_manager::put_text(const std::string& frame)
{
    // Digits 0..6 match frame_open..frame_noop.
    if (frame.empty() || frame[0] < '0' || frame[0] > '6')
        return false;
    packet pack;
    pack.m_frame = static_cast<packet::frame_type>(frame[0] - '0');
    if (pack.m_frame != packet::frame_message) {
        if (pack.m_frame == packet::frame_open) {
            // An open frame must carry the handshake as a JSON object; anything else is refused.
            pack.m_message = json::read(frame.data() + 1, frame.size() - 1);
            if (!pack.m_message || pack.m_message->get_flag() != message::flag_object)
                return false;
        } else {
            // Other control frames keep their raw rest: "3probe" gives "probe".
            pack.m_frame_data = frame.substr(1);
        }
        if (m_on_decoded)
            m_on_decoded(pack);
        return true;
    }
    size_t pos = 1;
    if (pos >= frame.size() || frame[pos] < '0' || frame[pos] > '6')
        return false;
    pack.m_type = static_cast<packet::type>(frame[pos++] - '0');
    uint64_t attachments = 0;
    // Binary types need "N-" with N ≤ max_attachments: "51-" passes, "59-" and "5-" are refused.
    if (isBinaryType(pack.m_type)
        && (!readNumber(frame, pos, packet_manager::max_attachments, attachments) || pos >= frame.size()
            || frame[pos++] != '-'))
        return false;
    // A namespace is present only if a '/' comes next, and it runs to the first comma. With no
    // comma the whole rest is namespace and there is no payload.
    if (pos < frame.size() && frame[pos] == '/') {
        const size_t comma = frame.find(',', pos);
        pack.m_nsp = frame.substr(pos, comma == std::string::npos ? std::string::npos : comma - pos);
        pos = comma == std::string::npos ? frame.size() : comma + 1;
    }
    uint64_t id = 0;
    if (readNumber(frame, pos, static_cast<uint64_t>(std::numeric_limits<int>::max()), id))
        pack.m_pack_id = static_cast<int>(id);
    else if (pos < frame.size() && frame[pos] >= '0' && frame[pos] <= '9')
        return false;
    if (pos < frame.size()) {
        // All remaining text is the JSON payload.
        pack.m_message = json::read(frame.data() + pos, frame.size() - pos);
        if (!pack.m_message)
            return refuse_payload(pack);
    }
    if (!payloadFits(pack.m_type, pack.m_message))
        return refuse_payload(pack);
    // A binary packet announcing 0 attachments finishes at once.
    if (isBinaryType(pack.m_type) && attachments > 0) {
        m_pending.reset(new packet(std::move(pack)));
        m_expected_attachments = static_cast<size_t>(attachments);
        return true;
    }
    return finish(pack, {});
}

// The frame stays invalid; an event that asks for an answer still gets
// one. Its attachments, if it announced any, find nothing pending.
bool packet_manager::refuse_payload(packet& pack)
{
    // Only events carrying an ack id are handed on, with the message cleared and the flag set. The
    // result is false either way.
    const bool event = pack.m_type == packet::type_event || pack.m_type == packet::type_binary_event;
    if (event && pack.m_pack_id >= 0 && m_on_decoded) {
        pack.m_message.reset();
        pack.m_unreadable = true;
        m_on_decoded(pack);
    }
    return false;
}

bool packet_manager::finish(packet& pack, std::vector<std::shared_ptr<const std::string>> attachments)
{
    // A placeholder naming a missing attachment drops the packet without calling the callback.
    if (isBinaryType(pack.m_type) && !fillPlaceholders(pack.m_message, attachments))
        return false;
    if (m_on_decoded)
        m_on_decoded(pack);
    return true;
}

} // namespace sio
