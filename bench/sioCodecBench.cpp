// Cost of encoding and decoding a typical command acknowledgement: one
// object of about 2 kB, like the firing data with the controller uid. Run by
// hand:
//   build/release/bench/sioCodecBench

#include "network/sio/sio_packet.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

constexpr int kZones = 3;
constexpr int kStepsInSchedule = 12;
constexpr int kAckId = 17;

// Builds an object message with scalar fields, an array of kZones zone objects and an array of
// kStepsInSchedule step objects. It returns that object wrapped by message::list into an array
// message of one element, the argument form the packet carries.
sio::message::ptr typicalAcknowledgement()
{
    using namespace sio;
    message::ptr ack = object_message::create();
    auto& m = ack->get_map();
    m["uid"] = string_message::create("3f2a9c1e-5d7b-4e8a-9c0d-1b2e3f4a5b6c");
    m["scheduleTitle"] = string_message::create("Bisque cone 04 slow cool");
    m["logTitle"] = string_message::create("2026-12-14 07-10-53 Bisque cone 04 slow cool");
    m["firingComplete"] = bool_message::create(false);
    m["step"] = int_message::create(3);
    m["totalSteps"] = int_message::create(kStepsInSchedule);
    m["setpoint"] = int_message::create(1945);
    m["interimSetpoint"] = double_message::create(1312.75);
    m["rampRate"] = int_message::create(300);
    m["elapsedTime"] = string_message::create("04:12:37");
    m["cost"] = double_message::create(3.4172);
    m["boardTemp"] = double_message::create(41.5);
    message::ptr zones = array_message::create();
    for (int z = 0; z < kZones; ++z) {
        message::ptr zone = object_message::create();
        auto& zm = zone->get_map();
        zm["temperature"] = double_message::create(1310.25 + z);
        zm["previousTemperature"] = double_message::create(1309.5 + z);
        zm["relay"] = bool_message::create(z % 2 == 0);
        zm["p"] = double_message::create(12.5);
        zm["i"] = double_message::create(0.0125);
        zm["d"] = double_message::create(4.75);
        zm["output"] = double_message::create(0.62);
        zones->get_vector().push_back(zone);
    }
    m["zones"] = zones;
    message::ptr steps = array_message::create();
    for (int s = 0; s < kStepsInSchedule; ++s) {
        message::ptr step = object_message::create();
        auto& sm = step->get_map();
        sm["stepNumber"] = int_message::create(s + 1);
        sm["rampRate"] = int_message::create(100 + 50 * s);
        sm["setpoint"] = int_message::create(1000 + 120 * s);
        sm["holdTime"] = string_message::create("00:15");
        sm["setpointAlertEnable"] = int_message::create(s % 2);
        sm["holdTimeAlertEnable"] = int_message::create(0);
        steps->get_vector().push_back(step);
    }
    m["steps"] = steps;
    return message::list(ack).to_array_message();
}

// Encodes with a fresh packet_manager and keeps the text of the frame handed to the callback; if
// the callback ran more than once, only the last frame would remain.
std::string encodeOnce(const sio::packet& p)
{
    std::string text;
    sio::packet_manager().encode(p, [&](bool, const std::shared_ptr<const std::string>& frame) { text = *frame; });
    return text;
}

// The packet is built once, before the loop, so only encoding is timed.
void BM_EncodeAcknowledgement(benchmark::State& state)
{
    // The namespace is "/", and kAckId together with true makes the packet an acknowledgement of
    // packet 17.
    const sio::packet p("/", typicalAcknowledgement(), kAckId, true);
    sio::packet_manager pm;
    size_t bytes = 0;
    for (auto _ : state) {
        // bytes is overwritten on each iteration; the packet never changes, so after the loop it
        // holds the size every frame had.
        pm.encode(p, [&](bool, const std::shared_ptr<const std::string>& frame) { bytes = frame->size(); });
        benchmark::DoNotOptimize(bytes);
    }
    state.counters["frameBytes"] = static_cast<double>(bytes);
    // Iterations times that one frame size gives the encoded throughput shown in the report.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes));
}
BENCHMARK(BM_EncodeAcknowledgement);

// The frame is encoded once, outside the timing, and every iteration feeds the same text to
// put_payload.
void BM_DecodeAcknowledgement(benchmark::State& state)
{
    const std::string frame = encodeOnce(sio::packet("/", typicalAcknowledgement(), kAckId, true));
    sio::packet_manager pm;
    int decoded = 0;
    // The decode callback receives each packet that put_payload completes.
    pm.set_decode_callback([&](const sio::packet&) { ++decoded; });
    for (auto _ : state)
        benchmark::DoNotOptimize(pm.put_payload(frame));
    state.counters["frameBytes"] = static_cast<double>(frame.size());
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * frame.size()));
}
BENCHMARK(BM_DecodeAcknowledgement);

} // namespace

// Defines this program's own main: the benchmark builds and parses messages in memory only, so it
// needs no Qt application or scratch system root.
BENCHMARK_MAIN();
