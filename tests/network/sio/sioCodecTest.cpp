/*
 * Tests the packet codec in namespace sio in both directions. Packets are encoded into text and
 * binary frames through packet_manager::encode, and frames are fed back through put_payload to a
 * decode callback that collects whole packets. Table-driven cases pin down several things: the
 * exact wire text for each packet kind, the number model of the JSON reader and writer (int64
 * versus double, exact round trips, refusal on overflow), the limits on binary attachments, and
 * how malformed or interrupted frame sequences are refused. A binary packet is one text header
 * followed by one binary frame per attachment. Several tests therefore rely on the manager holding
 * a pending packet between put_payload calls until its last attachment arrives, or until a reset
 * or a text frame drops it.
 */
#include "network/sio/sio_packet.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <vector>

using sio::message;
using sio::packet;
using sio::packet_manager;

namespace {

// One transport frame as the codec emits or takes it. When binary is true, data holds the raw
// bytes of an attachment; otherwise it holds the text of a packet.
struct Frame
{
    bool binary;
    std::string data;
};

// Encodes with a fresh packet_manager and copies every emitted frame in the order emitted. A
// binary packet therefore yields its text header first, then one entry per attachment.
std::vector<Frame> encode(const packet& p)
{
    std::vector<Frame> frames;
    packet_manager().encode(p, [&](bool binary, const std::shared_ptr<const std::string>& data) {
        frames.push_back({binary, *data});
    });
    return frames;
}

// Feeds the frames to pm in order and collects each packet the decode callback delivers. pm is
// passed by reference so its pending binary state carries from one frame to the next. allAccepted
// ends false if any put_payload refused its frame.
std::vector<packet> decodeAll(packet_manager& pm, const std::vector<Frame>& frames, bool* allAccepted = nullptr)
{
    std::vector<packet> out;
    pm.set_decode_callback([&](const packet& p) { out.push_back(p); });
    bool ok = true;
    for (const auto& f : frames)
        ok = pm.put_payload(f.data, f.binary) && ok;
    if (allAccepted)
        *allAccepted = ok;
    return out;
}

// Builds an object message from name/value pairs. Because it assigns into the map, a repeated name
// keeps its last value.
message::ptr obj(std::initializer_list<std::pair<std::string, message::ptr>> members)
{
    message::ptr o = sio::object_message::create();
    for (const auto& m : members)
        o->get_map()[m.first] = m.second;
    return o;
}

// arr turns a list into an array message. str and bin build string and binary leaves; bin holds
// its bytes in a shared const string.
message::ptr arr(std::initializer_list<message::ptr> items) { return message::list(items).to_array_message(); }
message::ptr str(const std::string& s) { return sio::string_message::create(s); }
message::ptr bin(const std::string& s) { return sio::binary_message::create(std::make_shared<const std::string>(s)); }

} // namespace

// Each encoded frame has this layout. The first two digits are the engine frame type and the
// packet type. Next comes a namespace ending in a comma, left out for "/". Then comes an optional
// ack id, then the JSON. Binary packets also put the attachment count and a dash right after the
// packet type. Each binary value is replaced by a placeholder numbered in writing order; object
// keys are written sorted, so "a" gets 0 before "z". For example, "462-4[...]" reads as message,
// binary ack, 2 attachments, id 4. Infinity has no JSON form and is written as null.
TEST(SioCodec, EncodesPacketsToFrames)
{
    const struct
    {
        const char* name;
        packet pack;
        std::vector<Frame> frames;
    } cases[] = {
        {"ping", packet(packet::frame_ping), {{false, "2"}}},
        {"pong", packet(packet::frame_pong), {{false, "3"}}},
        {"close", packet(packet::frame_close), {{false, "1"}}},
        {"connect default namespace", packet(packet::type_connect), {{false, "40"}}},
        {"connect other namespace with auth", packet(packet::type_connect, "/admin", obj({{"token", str("t")}})),
         {{false, "40/admin,{\"token\":\"t\"}"}}},
        {"disconnect", packet(packet::type_disconnect, "/admin"), {{false, "41/admin,"}}},
        {"event without ack", packet("/", arr({str("hello"), sio::int_message::create(-3)})), {{false, "42[\"hello\",-3]"}}},
        {"event with ack id", packet("/", arr({str("e")}), 12), {{false, "4212[\"e\"]"}}},
        {"event in namespace", packet("/chat", arr({str("e")}), 7), {{false, "42/chat,7[\"e\"]"}}},
        {"ack of every kind",
         packet("/", arr({obj({{"i", sio::int_message::create(INT64_MIN)}, {"d", sio::double_message::create(0.25)},
                              {"b", sio::bool_message::create(false)}, {"n", sio::null_message::create()},
                              {"s", str("\xC3\xA9\"\\")}})}),
                3, true),
         {{false, "433[{\"b\":false,\"d\":0.25,\"i\":-9223372036854775808,\"n\":null,\"s\":\"\xC3\xA9\\\"\\\\\"}]"}}},
        {"binary ack", packet("/", arr({obj({{"a", bin("AB")}, {"z", arr({bin(std::string("\0\1", 2))})}})}), 4, true),
         {{false, "462-4[{\"a\":{\"_placeholder\":true,\"num\":0},\"z\":[{\"_placeholder\":true,\"num\":1}]}]"},
          {true, "AB"},
          {true, std::string("\0\1", 2)}}},
        {"binary event", packet("/", arr({str("up"), bin("x")})), {{false, "451-[\"up\",{\"_placeholder\":true,\"num\":0}]"}, {true, "x"}}},
        {"non-finite double as null", packet("/", arr({str("e"), sio::double_message::create(1.0 / 0.0)})),
         {{false, "42[\"e\",null]"}}},
    };
    // ASSERT_EQ leaves the test on a count mismatch, so the inner loop never indexes past either
    // vector.
    for (const auto& c : cases) {
        const auto frames = encode(c.pack);
        ASSERT_EQ(frames.size(), c.frames.size()) << c.name;
        for (size_t i = 0; i < frames.size(); ++i) {
            EXPECT_EQ(frames[i].binary, c.frames[i].binary) << c.name << " frame " << i;
            EXPECT_EQ(frames[i].data, c.frames[i].data) << c.name << " frame " << i;
        }
    }
}

// Decodes one text frame per case and checks each header field. An id of -1 means there is no ack
// id, and the namespace defaults to "/". The message is compared by writing it back with
// sio::json::write, so key order and number format come from the writer. For example, the open
// frame's keys return sorted as pingInterval, pingTimeout, sid.
TEST(SioCodec, DecodesFramesToPackets)
{
    const struct
    {
        const char* frame;
        packet::frame_type frameType;
        packet::type type;
        const char* nsp;
        int id;
        const char* json; // message re-encoded, "" when none
    } cases[] = {
        {"0{\"sid\":\"a\",\"pingInterval\":25000,\"pingTimeout\":20000}", packet::frame_open, packet::type_undetermined, "/", -1,
         "{\"pingInterval\":25000,\"pingTimeout\":20000,\"sid\":\"a\"}"},
        {"2", packet::frame_ping, packet::type_undetermined, "/", -1, ""},
        {"1", packet::frame_close, packet::type_undetermined, "/", -1, ""},
        {"40{\"sid\":\"x\"}", packet::frame_message, packet::type_connect, "/", -1, "{\"sid\":\"x\"}"},
        {"40/chat,{\"sid\":\"x\"}", packet::frame_message, packet::type_connect, "/chat", -1, "{\"sid\":\"x\"}"},
        {"41/chat,", packet::frame_message, packet::type_disconnect, "/chat", -1, ""},
        {"44{\"message\":\"no\"}", packet::frame_message, packet::type_error, "/", -1, "{\"message\":\"no\"}"},
        {"42[\"cmd\",{\"a\":1}]", packet::frame_message, packet::type_event, "/", -1, "[\"cmd\",{\"a\":1}]"},
        {"42/chat,99[\"cmd\"]", packet::frame_message, packet::type_event, "/chat", 99, "[\"cmd\"]"},
        {"430[]", packet::frame_message, packet::type_ack, "/", 0, "[]"},
        // Integers to the edge of int64 stay integers; beyond, fractions and exponents are doubles.
        {"43[9223372036854775807,9223372036854775808,1.5,4.0,1e3]", packet::frame_message, packet::type_ack, "/", -1,
         "[9223372036854775807,9223372036854776000.0,1.5,4.0,1000.0]"},
    };
    for (const auto& c : cases) {
        // A fresh manager per case keeps pending state from leaking between cases.
        packet_manager pm;
        bool ok = false;
        const auto packets = decodeAll(pm, {{false, c.frame}}, &ok);
        ASSERT_TRUE(ok) << c.frame;
        ASSERT_EQ(packets.size(), 1u) << c.frame;
        const packet& p = packets[0];
        EXPECT_EQ(p.get_frame(), c.frameType) << c.frame;
        EXPECT_EQ(p.get_type(), c.type) << c.frame;
        EXPECT_EQ(p.get_nsp(), c.nsp) << c.frame;
        EXPECT_EQ(p.get_pack_id(), c.id) << c.frame;
        // A missing message compares as the empty string, matching the cases that carry none.
        EXPECT_EQ(p.get_message() ? sio::json::write(p.get_message(), nullptr) : "", c.json) << c.frame;
    }
}

// Checks the kind each value decodes to. INT64_MIN stays an integer. 18446744073709551615 is above
// INT64_MAX and becomes a double. 2.0 is a double because it has a fraction part, even though its
// value is whole. 7510E80 is a double through its exponent.
TEST(SioCodec, DecodedValueKinds)
{
    packet_manager pm;
    const auto packets = decodeAll(pm, {{false, "43[-9223372036854775808,18446744073709551615,2.0,\"\xE2\x82\xAC\",7510E80,{\"\\udd33\":\"a\\ud83d\\ude00\\udd33\"}]"}});
    ASSERT_EQ(packets.size(), 1u);
    const auto& v = packets[0].get_message()->get_vector();
    EXPECT_EQ(v[0]->get_flag(), message::flag_integer);
    EXPECT_EQ(v[0]->get_int(), INT64_MIN);
    EXPECT_EQ(v[1]->get_flag(), message::flag_double);
    EXPECT_EQ(v[2]->get_flag(), message::flag_double);
    EXPECT_EQ(v[3]->get_string(), "\xE2\x82\xAC");
    EXPECT_EQ(v[4]->get_double(), 7510E80);
    // Lone surrogates become U+FFFD; a proper pair is one code point.
    EXPECT_EQ(v[5]->get_map().begin()->first, "\xEF\xBF\xBD");
    EXPECT_EQ(v[5]->get_map().begin()->second->get_string(), "a\xF0\x9F\x98\x80\xEF\xBF\xBD");
}

// Writes each double as a one-element array, reads it back and requires the very same value. The
// writer must therefore emit enough digits for subnormals such as 5e-324, for the largest finite
// double, and for fractions such as 0.1 that have no exact binary form.
TEST(SioCodec, DoublesComeBackExactlyAsWritten)
{
    const double cases[] = {7510E80, 0.1, 1200.5, -2.2250738585072014e-308, 1.7976931348623157e308, 5e-324, 123456.789e-7};
    for (double d : cases) {
        const std::string text = sio::json::write(message::list(sio::double_message::create(d)).to_array_message(), nullptr);
        const message::ptr back = sio::json::read(text.data(), text.size());
        // read returns a null pointer for text it refuses, so this must hold before the vector is
        // touched.
        ASSERT_TRUE(back) << text;
        EXPECT_EQ(back->get_vector().at(0)->get_double(), d) << text;
    }
}

// Each text is read as the only element of an array. It must come back with the stated kind and
// exact value, including the sign of zero, and refused texts must make read return null. Integers
// without a fraction or exponent stay int64 up to its limits. For example, 9007199254740993
// (2^53+1) stays exact as an integer, while 9007199254740993.0 lies halfway between 2^53 and
// 2^53+2 and rounds to the even 9007199254740992.0. Underflow gives a zero of the same sign, and
// overflow past the largest finite double is refused rather than becoming infinity.
TEST(SioCodec, NumbersDecodeExactlyOrAreRefused)
{
    enum Kind { integer, real, refused };
    // With 330 zeros the digit 1 stands at 1e-331, far below the smallest subnormal, so the value
    // reads as 0.0.
    const std::string zeros330 = "0." + std::string(330, '0') + "1";
    // With 320 zeros the 5 lands at 5e-321, which is still a representable subnormal.
    const std::string denormalZeros = "0." + std::string(320, '0') + "5";
    // The exponent lifts 1e-401 only to 1e-396, which still rounds to zero.
    const std::string zerosThenExponent = "0." + std::string(400, '0') + "1e+5";
    // This is below 1 by far less than half a unit in the last place, so it rounds up to 1.0.
    const std::string nines = "0." + std::string(2000, '9');
    // The trailing 1 puts the value just above the tie between 2^53 and 2^53+2, so it rounds up to
    // 9007199254740994.
    const std::string pastTie = "9007199254740993." + std::string(500, '0') + "1";
    const struct
    {
        std::string text;
        Kind kind;
        int64_t integerValue;
        double realValue;
    } cases[] = {
        {zeros330, real, 0, 0.0},            // rapidjson's full-precision path crashed on it
        {"-" + zeros330, real, 0, -0.0},
        {denormalZeros, real, 0, 5e-321},
        {zerosThenExponent, real, 0, 0.0},
        {nines, real, 0, 1.0},
        {pastTie, real, 0, 9007199254740994.0},
        {"9007199254740993", integer, 9007199254740993, 0},
        {"9007199254740993.0", real, 0, 9007199254740992.0},
        {"-0", integer, 0, 0},
        {"-0.0", real, 0, -0.0},
        {"9223372036854775807", integer, INT64_MAX, 0},
        {"-9223372036854775808", integer, INT64_MIN, 0},
        {"9223372036854775808", real, 0, 9223372036854775808.0},
        {"18446744073709551616", real, 0, 18446744073709551616.0},
        {"123456789012345678901234567890", real, 0, 123456789012345678901234567890.0},
        {"0.1", real, 0, 0.1},
        {"4.9e-324", real, 0, 4.9406564584124654e-324},
        {"2.2250738585072011e-308", real, 0, 2.2250738585072011e-308},
        {"1.7976931348623157e308", real, 0, 1.7976931348623157e308},
        {"1e-400", real, 0, 0.0},
        {"-1e-400", real, 0, -0.0},
        {"1e-99999999999999999999", real, 0, 0.0},
        {"1e400", refused, 0, 0},
        {"-1e400", refused, 0, 0},
        {"100e307", refused, 0, 0},
        {"1.7976931348623159e308", refused, 0, 0},
        {"1e99999999999999999999", refused, 0, 0},
    };
    for (const auto& c : cases) {
        const std::string text = "[" + c.text + "]";
        const message::ptr m = sio::json::read(text.data(), text.size());
        // Failure messages show at most 40 characters, which keeps the 2000-digit case readable.
        const std::string shown = c.text.substr(0, 40);
        if (c.kind == refused) {
            EXPECT_FALSE(m) << shown;
            continue;
        }
        ASSERT_TRUE(m) << shown;
        const message::ptr& v = m->get_vector().at(0);
        if (c.kind == integer) {
            ASSERT_EQ(v->get_flag(), message::flag_integer) << shown;
            EXPECT_EQ(v->get_int(), c.integerValue) << shown;
        } else {
            ASSERT_EQ(v->get_flag(), message::flag_double) << shown;
            EXPECT_EQ(v->get_double(), c.realValue) << shown;
            // EXPECT_EQ treats 0.0 and -0.0 as equal, so the sign of zero results is checked
            // separately.
            EXPECT_EQ(std::signbit(v->get_double()), std::signbit(c.realValue)) << shown;
        }
    }
}

// Sends a binary event header announcing count attachments, then the attachment frames, and
// records which put_payload calls succeed. max_attachments bounds the count: a header over it is
// refused at once. max_attachment_bytes bounds each attachment and the running total. For an even
// most, most/2 plus most/2+1 is most+1, so the second attachment is the first frame refused and
// accepted is 2.
TEST(SioCodec, BoundsTheAttachmentsOfOnePacket)
{
    const size_t most = packet_manager::max_attachment_bytes;
    // Builds the text of a binary event "45<count>-[\"e\",...]" with one placeholder per
    // attachment, numbered from 0.
    const auto header = [](size_t count) {
        std::string h = "45" + std::to_string(count) + "-[\"e\"";
        for (size_t i = 0; i < count; ++i)
            h += ",{\"_placeholder\":true,\"num\":" + std::to_string(i) + "}";
        return h + "]";
    };
    const struct
    {
        const char* name;
        size_t count;
        std::vector<size_t> sizes;
        size_t accepted; // frames taken before the packet is refused
    } cases[] = {
        {"the largest count", packet_manager::max_attachments, std::vector<size_t>(packet_manager::max_attachments, 1),
         packet_manager::max_attachments + 1},
        {"one count too many", packet_manager::max_attachments + 1, {}, 0},
        {"the largest size in one", 1, {most}, 2},
        {"one byte too many in one", 1, {most + 1}, 1},
        {"running total too large", 3, {most / 2, most / 2 + 1, 1}, 2},
    };
    for (const auto& c : cases) {
        packet_manager pm;
        size_t decoded = 0;
        pm.set_decode_callback([&](const packet&) { ++decoded; });
        // The header is sent as text and is always the first entry of taken.
        std::vector<bool> taken = {pm.put_payload(header(c.count))};
        for (size_t size : c.sizes)
            taken.push_back(pm.put_payload(std::string(size, '\x5A'), true));
        // Gives the index of the first refused frame, or taken.size() when none was refused, which
        // is the number of frames accepted.
        const size_t accepted = static_cast<size_t>(std::find(taken.begin(), taken.end(), false) - taken.begin());
        EXPECT_EQ(accepted, c.accepted) << c.name;
        // Once refused, no later frame of that packet is kept or decoded.
        EXPECT_EQ(std::count(taken.begin() + static_cast<ptrdiff_t>(accepted), taken.end(), true), 0) << c.name;
        // The packet reaches the callback only when every frame, header included, was accepted.
        EXPECT_EQ(decoded, accepted == taken.size() ? 1u : 0u) << c.name;
        // The codec goes on with the next packet.
        EXPECT_TRUE(pm.put_payload("42[\"next\"]")) << c.name;
    }
}

// Each frame alone must be refused and deliver nothing. The cases cover an empty or unknown engine
// type, a message without a packet type, an unknown packet type, and events whose payload is not
// an array led by a name. They also cover a disconnect or ack with the wrong payload shape,
// cut-off or invalid JSON, malformed binary headers, an id too large for int, and open frames
// without a JSON object.
TEST(SioCodec, RefusesMalformedFrames)
{
    const char* cases[] = {
        "",
        "7",
        "4",
        "49[]",
        "42{\"not\":\"array\"}",
        "42[]",
        "42[1]",
        "43{}",
        "41[1]",
        "42[\"e\"",
        "42[\"\xC3\x28\"]",    // invalid UTF-8
        "42[\"\\ud800\"]",      // high surrogate without its pair: rapidjson refuses it
        "45-[\"e\"]",          // attachment count missing
        "451[\"e\"]",          // dash missing
        "459999999-[\"e\"]",   // absurd attachment count
        "4299999999999[\"e\"]", // id beyond int
        "0[]",
        "0",
    };
    for (const char* frame : cases) {
        packet_manager pm;
        bool ok = true;
        const auto packets = decodeAll(pm, {{false, frame}}, &ok);
        EXPECT_FALSE(ok) << frame;
        EXPECT_TRUE(packets.empty()) << frame;
    }
}

// An event that asks for an acknowledgement is handed on even when its
// payload cannot be read, marked so and without a message, so that it can
// be answered; the frame still counts as invalid.
TEST(SioCodec, UnreadableEventWithAnAckIdIsHandedOnToBeRefused)
{
    // Arrays nested 300 deep make the payload unreadable to this reader.
    const std::string deep = std::string(300, '[') + std::string(300, ']');
    const struct
    {
        std::string frame;
        std::string nsp;
        int id; // -1: nothing handed on
    } cases[] = {
        {"427[\"put.settings\",{\"timezone\":\"\\ud800\"}]", "/", 7},
        {"4212[\"put.settings\"," + deep + "]", "/", 12},
        {"420[\"put.settings\",{\"maxTemp\":1e400}]", "/", 0},
        {"42/admin,3[\"e\",{\"x\":-1e400}]", "/admin", 3},
        {"424[1]", "/", 4},                     // no event name
        {"424[\"e\"", "/", 4},                // cut short
        {"452-9[\"e\",{\"x\":1e400}]", "/", 9}, // its attachments find nothing pending
        {"42[\"e\",1e400]", "/", -1},          // no id to answer
        {"437[\"e\",1e400]", "/", -1},         // an acknowledgement, not an event
    };
    for (const auto& c : cases) {
        packet_manager pm;
        bool ok = true;
        const auto packets = decodeAll(pm, {{false, c.frame}}, &ok);
        EXPECT_FALSE(ok) << c.frame.substr(0, 40);
        if (c.id < 0) {
            EXPECT_TRUE(packets.empty()) << c.frame.substr(0, 40);
            continue;
        }
        ASSERT_EQ(packets.size(), 1u) << c.frame.substr(0, 40);
        EXPECT_TRUE(packets[0].is_unreadable());
        EXPECT_EQ(packets[0].get_pack_id(), c.id);
        EXPECT_EQ(packets[0].get_nsp(), c.nsp);
        EXPECT_FALSE(packets[0].get_message());
        // No packet is left waiting for attachments, not even after a header that announced two. A
        // stray binary frame is therefore refused, and the next ordinary event is accepted.
        EXPECT_FALSE(pm.put_payload("x", true));
        EXPECT_TRUE(pm.put_payload("42[\"next\"]"));
    }
}

// Round-trips a binary ack whose placeholders sit inside nested objects and arrays. The
// attachments total max_attachment_bytes - 1 + 0 + 1, exactly the limit, which must still be
// accepted. The ack flag combined with binaries makes the decoded type binary_ack.
TEST(SioCodec, ReassemblesBinaryPacketsFromAttachments)
{
    const std::string big(packet_manager::max_attachment_bytes - 1, '\xA5');
    const packet original("/", arr({obj({{"logs", bin(big)}, {"uid", str("u1")}, {"more", arr({bin(""), bin("z")})}})}), 5, true);
    packet_manager pm;
    bool ok = false;
    const auto packets = decodeAll(pm, encode(original), &ok);
    ASSERT_TRUE(ok);
    ASSERT_EQ(packets.size(), 1u);
    EXPECT_EQ(packets[0].get_type(), packet::type_binary_ack);
    EXPECT_EQ(packets[0].get_pack_id(), 5);
    const auto& m = packets[0].get_message()->get_vector().at(0)->get_map();
    ASSERT_EQ(m.at("logs")->get_flag(), message::flag_binary);
    EXPECT_EQ(*m.at("logs")->get_binary(), big);
    EXPECT_EQ(m.at("uid")->get_string(), "u1");
    EXPECT_EQ(*m.at("more")->get_vector().at(0)->get_binary(), "");
    EXPECT_EQ(*m.at("more")->get_vector().at(1)->get_binary(), "z");
}

// Each sequence must leave ok false. A binary frame with nothing pending is refused. A placeholder
// numbered 1 when only one attachment was announced never yields a packet. A text frame that
// arrives while an attachment is awaited drops the pending packet but is decoded itself, giving
// one ping packet.
TEST(SioCodec, BrokenBinarySequencesAreDropped)
{
    const struct
    {
        const char* name;
        std::vector<Frame> frames;
        size_t decoded;
    } cases[] = {
        {"binary frame with nothing pending", {{true, "x"}}, 0},
        {"placeholder beyond the attachments", {{false, "451-[\"e\",{\"_placeholder\":true,\"num\":1}]"}, {true, "x"}}, 0},
        // The interrupted packet is lost; the text frame that interrupts it still counts.
        {"text frame before the attachments", {{false, "451-[\"e\",{\"_placeholder\":true,\"num\":0}]"}, {false, "2"}}, 1},
    };
    for (const auto& c : cases) {
        packet_manager pm;
        bool ok = true;
        EXPECT_EQ(decodeAll(pm, c.frames, &ok).size(), c.decoded) << c.name;
        EXPECT_FALSE(ok) << c.name;
    }
}

// reset discards the pending header, so the attachment it announced is refused as a binary frame
// with nothing pending, and no packet is delivered.
TEST(SioCodec, ResetDropsPendingPacket)
{
    packet_manager pm;
    std::vector<packet> out;
    pm.set_decode_callback([&](const packet& p) { out.push_back(p); });
    ASSERT_TRUE(pm.put_payload("451-[\"e\",{\"_placeholder\":true,\"num\":0}]"));
    pm.reset();
    EXPECT_FALSE(pm.put_payload("x", true));
    EXPECT_TRUE(out.empty());
}

// to_array_message with a name puts that name ahead of the pushed arguments. A list constructed
// from one string writes as a one-element array.
TEST(SioCodec, ListBuildsEventArray)
{
    message::list args;
    args.push(sio::int_message::create(1));
    args.push(str("two"));
    EXPECT_EQ(sio::json::write(args.to_array_message("ev"), nullptr), "[\"ev\",1,\"two\"]");
    EXPECT_EQ(sio::json::write(message::list("only").to_array_message(), nullptr), "[\"only\"]");
}
