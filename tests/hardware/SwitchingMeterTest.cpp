/*
 * Tests SwitchingMeter, which counts relay closings and closed time from timed writes of the relay
 * state and hands both over on take. Writes use fixed millisecond offsets from a zero time point,
 * so durations are exact. The table covers repeated writes of the same state and a relay still
 * closed at the take; a separate test checks that take starts a fresh count.
 */
#include "hardware/SwitchingMeter.h"

#include <gtest/gtest.h>

#include <chrono>
#include <ostream>
#include <vector>

namespace {

using Clock = SwitchingMeter::Clock;
using std::chrono::milliseconds;

const Clock::time_point start{};

Clock::time_point at(int ms)
{
    return start + milliseconds(ms);
}

struct Write
{
    int ms;
    bool on;
};

struct MeterCase
{
    const char* name;
    std::vector<Write> writes;
    int takenAtMs;
    int closings;
    double onSeconds;
};

// Prints only the case name, so gtest messages show it instead of a byte dump.
void PrintTo(const MeterCase& c, std::ostream* os)
{
    *os << c.name;
}

class SwitchingMeterTest : public ::testing::TestWithParam<MeterCase>
{
};

TEST_P(SwitchingMeterTest, CountsWhatTheContactsDid)
{
    const MeterCase& c = GetParam();
    SwitchingMeter meter;
    for (const Write& write : c.writes)
        meter.recordWrite(write.on, at(write.ms));
    const SwitchingMeter::Wear wear = meter.take(at(c.takenAtMs));
    EXPECT_EQ(wear.closings, c.closings);
    EXPECT_DOUBLE_EQ(wear.onSeconds, c.onSeconds);
}

// A closing counts only on a change from open to closed, and on-time runs until the next open or
// the take; TwoPulses gives 0.5 + 0.25 = 0.75 s.
INSTANTIATE_TEST_SUITE_P(Writes, SwitchingMeterTest, ::testing::Values(
    MeterCase{"NothingWritten", {}, 5000, 0, 0.0},
    MeterCase{"OpenWrittenOpen", {{0, false}, {1000, false}}, 5000, 0, 0.0},
    MeterCase{"OnePulse", {{0, true}, {1500, false}}, 5000, 1, 1.5},
    // A relay left closed into the next period is written "1" again.
    MeterCase{"ClosedAgainWhileClosed", {{0, true}, {4000, true}, {6000, false}}, 9000, 1, 6.0},
    MeterCase{"TwoPulses", {{0, true}, {500, false}, {4000, true}, {4250, false}}, 9000, 2, 0.75},
    MeterCase{"StillOnCountsUpToTheTake", {{1000, true}}, 3500, 1, 2.5}),
    [](const auto& info) { return std::string(info.param.name); });

// A relay still on goes on counting from the take, without a new closing.
TEST(SwitchingMeter, TakeStartsAFreshCount)
{
    SwitchingMeter meter;
    meter.recordWrite(true, at(0));
    meter.take(at(2000));
    // Closed since 0, the relay counts from the take at 2000 until 4500, 2.5 s; the write at 3000
    // is not a closing.
    meter.recordWrite(true, at(3000));
    meter.recordWrite(false, at(4500));
    const SwitchingMeter::Wear wear = meter.take(at(6000));
    EXPECT_EQ(wear.closings, 0);
    EXPECT_DOUBLE_EQ(wear.onSeconds, 2.5);
    const SwitchingMeter::Wear none = meter.take(at(9000));
    EXPECT_EQ(none.closings, 0);
    EXPECT_EQ(none.onSeconds, 0.0);
}

}  // namespace
