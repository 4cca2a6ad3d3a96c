/*
 * Checks the relay meter's bookkeeping. Times go in as milliseconds and come out as seconds,
 * counted from the start time given to the constructor or to the last restart. Only changes of a
 * relay's value count as switches.
 */
#include "RelayMeter.h"

#include <gtest/gtest.h>

namespace {

TEST(RelayMeter, AddsUpTheOnTimesOfARelay)
{
    RelayMeter meter(1000);
    // Two on spans: 1000 to 1310 ms is 0.31 s, and 5000 to 8690 ms is 3.69 s, so 4.0 s in all.
    meter.observe(1, true, 1000);
    meter.observe(1, false, 1310);
    meter.observe(1, true, 5000);
    meter.observe(1, false, 8690);
    EXPECT_DOUBLE_EQ(meter.onSeconds(1, 9000), 0.31 + 3.69);
    EXPECT_DOUBLE_EQ(meter.lastOnSeconds(1), 3.69);
    EXPECT_EQ(meter.switchOns(1), 2);
    // Measured from the construction time of 1000 ms up to 9000 ms: 8 s.
    EXPECT_DOUBLE_EQ(meter.measuredSeconds(9000), 8.0);
    EXPECT_DOUBLE_EQ(meter.onSeconds(2, 9000), 0.0);
}

TEST(RelayMeter, ARelayStillOnCountsUpToNow)
{
    RelayMeter meter;
    meter.observe(3, true, 200);
    EXPECT_TRUE(meter.isOn(3));
    // The relay has been on since 200 ms and has not switched off, so its span runs to the query
    // time: 1200 − 200 = 1000 ms.
    EXPECT_DOUBLE_EQ(meter.onSeconds(3, 1200), 1.0);
    // No span has ended yet, so there is no last on-time to report.
    EXPECT_DOUBLE_EQ(meter.lastOnSeconds(3), 0.0);
}

// The sampler sees the same value many times; only changes count.
TEST(RelayMeter, RepeatedValuesAreNoSwitches)
{
    RelayMeter meter;
    meter.observe(6, true, 100);
    meter.observe(6, true, 110);
    meter.observe(6, true, 120);
    meter.observe(6, false, 600);
    meter.observe(6, false, 610);
    EXPECT_EQ(meter.switchOns(6), 1);
    EXPECT_DOUBLE_EQ(meter.onSeconds(6, 2000), 0.5);
}

TEST(RelayMeter, RestartingMeasuresFromThenOn)
{
    RelayMeter meter;
    meter.observe(1, true, 0);
    meter.observe(2, true, 0);
    meter.observe(2, false, 4000);
    // Relay 1 has been on since 0, but after the restart at 5000 it counts only up to 5500, which
    // is 0.5 s. Relay 2's earlier span and its switch-on are dropped.
    meter.restart(5000);
    meter.observe(1, false, 5500);
    EXPECT_DOUBLE_EQ(meter.onSeconds(1, 6000), 0.5);
    EXPECT_DOUBLE_EQ(meter.onSeconds(2, 6000), 0.0);
    EXPECT_EQ(meter.switchOns(2), 0);
    EXPECT_DOUBLE_EQ(meter.measuredSeconds(6000), 1.0);
}

}  // namespace
