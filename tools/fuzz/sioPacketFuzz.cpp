// libFuzzer target for the socket.io packet decoder. The input is a series
// of websocket frames: each starts with one byte whose low bit marks a binary
// frame, then two bytes of length (little endian), then the frame. Every
// packet decoded is encoded again and must decode to the same packet.

#include "network/sio/sio_packet.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace {

constexpr size_t kFrameHeaderBytes = 3;

struct Frame
{
    bool binary;
    std::string data;
};

std::vector<Frame> splitFrames(const uint8_t* data, size_t size)
{
    std::vector<Frame> frames;
    size_t pos = 0;
    while (pos + kFrameHeaderBytes <= size) {
        const bool binary = data[pos] & 1u;
        size_t length = data[pos + 1] | (static_cast<size_t>(data[pos + 2]) << 8);
        pos += kFrameHeaderBytes;
        length = std::min(length, size - pos);
        frames.push_back({binary, std::string(reinterpret_cast<const char*>(data + pos), length)});
        pos += length;
    }
    return frames;
}

std::string describe(const sio::packet& p, std::vector<std::shared_ptr<const std::string>>& attachments)
{
    std::string out = std::to_string(p.get_frame()) + "|" + std::to_string(p.get_type()) + "|" + p.get_nsp() + "|"
        + std::to_string(p.get_pack_id()) + "|" + p.get_frame_data() + "|";
    if (p.get_message())
        out += sio::json::write(p.get_message(), &attachments);
    return out;
}

void checkRoundTrip(const sio::packet& original)
{
    std::vector<std::shared_ptr<const std::string>> before;
    const std::string expected = describe(original, before);
    sio::packet_manager codec;
    std::vector<std::string> seen;
    std::vector<std::shared_ptr<const std::string>> after;
    codec.set_decode_callback([&](const sio::packet& p) { seen.push_back(describe(p, after)); });
    sio::packet_manager().encode(original, [&](bool binary, const std::shared_ptr<const std::string>& frame) {
        codec.put_payload(*frame, binary);
    });
    if (seen.size() != 1 || seen[0] != expected || before.size() != after.size())
        __builtin_trap();
    for (size_t i = 0; i < before.size(); ++i)
        if (*before[i] != *after[i])
            __builtin_trap();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    sio::packet_manager codec;
    codec.set_decode_callback(checkRoundTrip);
    for (const Frame& f : splitFrames(data, size))
        codec.put_payload(f.data, f.binary);
    return 0;
}
