/*
 * Checks one control period of PidLaw at a time: next() takes the previous terms, the setpoint and
 * the reading, and returns the new error, integral, derivative and output. The cases show the
 * error as setpoint minus reading, the integral as the running sum held within the bound, the
 * derivative as the change in error, and the output as kp·error + ki·integral + kd·derivative held
 * between 0 and the period. A second table checks the integral bound against the gains, and a last
 * test covers a reading that is not a number.
 */
#include "engine/PidLaw.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

namespace {

using Gains = PidLaw::Gains;
using Terms = PidLaw::Terms;

// Expected bound when ki is 0, since the bound divides by ki.
constexpr double infinity = std::numeric_limits<double>::infinity();

// kp, ki, kd, period: the settings' defaults, whose integral bound is 70.
constexpr Gains defaults{0.25, 0.05, 0.25, 4};

struct StepCase {
    const char* name;
    Gains gains;
    Terms previous;  // error, integral, derivative, output
    double setpoint;
    double temperature;
    // Error, integral, derivative and output after the step, in the same order as previous.
    Terms expected;
};

class PidLawStepTest : public ::testing::TestWithParam<StepCase>
{
};

TEST_P(PidLawStepTest, OneControlPeriod)
{
    const StepCase& c = GetParam();
    // Each case builds its own PidLaw, so only the gains and the previous terms given here shape
    // the result.
    const Terms terms = PidLaw(c.gains).next(c.previous, c.setpoint, c.temperature);
    EXPECT_DOUBLE_EQ(terms.error, c.expected.error);
    EXPECT_DOUBLE_EQ(terms.integral, c.expected.integral);
    EXPECT_DOUBLE_EQ(terms.derivative, c.expected.derivative);
    EXPECT_DOUBLE_EQ(terms.output, c.expected.output);
}

// SameReadingAgain: 0.25 × 10 + 0.05 × 20 + 0.25 × 0 = 3.5. FallingError: 0.5 + 0.1 − 0.5 = 0.1.
// IntegralIsHeldHigh: 65 + 20 = 85 is held at 70, and IntegralIsHeldLow holds −165 at −70. With ki
// 0 the bound is infinite, so 180 + 20 = 200 stands. OtherGains: 1 × 2 + 0.5 × 2 + 1 × 2 = 5,
// inside the 10 s period.
INSTANTIATE_TEST_SUITE_P(
    Periods, PidLawStepTest,
    ::testing::Values(
        // 0.25 × 10 + 0.05 × 10 + 0.25 × 10 = 5.5 s in a 4 s period.
        StepCase{"FirstPeriodIsClampedToThePeriod", defaults, {}, 500, 490, {10, 10, 10, 4}},
        StepCase{"SameReadingAgainSumsTheIntegral", defaults, {10, 10, 10, 4}, 500, 490, {10, 20, 0, 3.5}},
        StepCase{"OneDegreeBelow", defaults, {}, 500, 499, {1, 1, 1, 0.55}},
        StepCase{"AboveTheSetpointStaysOff", defaults, {}, 500, 510, {-10, -10, -10, 0}},
        StepCase{"FallingErrorBrakesWithTheDerivative", defaults, {4, 0, 0, 1.2}, 500, 498, {2, 2, -2, 0.1}},
        StepCase{"IntegralIsHeldHigh", defaults, {20, 65, 0, 4}, 500, 480, {20, 70, 0, 4}},
        StepCase{"IntegralIsHeldLow", defaults, {-100, -65, 0, 0}, 500, 600, {-100, -70, 0, 0}},
        StepCase{"IntegralIsNotHeldWithKiZero", {0.25, 0, 0.25, 4}, {20, 180, 0, 4}, 500, 480, {20, 200, 0, 4}},
        StepCase{"OtherGains", {1, 0.5, 1, 10}, {}, 500, 498, {2, 2, 2, 5}}),
    [](const ::testing::TestParamInfo<StepCase>& info) { return std::string(info.param.name); });

struct BoundCase {
    const char* name;
    Gains gains;
    double high;
};

class PidLawBoundTest : public ::testing::TestWithParam<BoundCase>
{
};

TEST_P(PidLawBoundTest, IntegralBoundFollowsTheGains)
{
    // EXPECT_EQ works for the infinite case because infinity compares equal to itself.
    EXPECT_EQ(PidLaw(GetParam().gains).integralHigh(), GetParam().high);
}

// |(period − kp − kd) / ki|
INSTANTIATE_TEST_SUITE_P(
    Bounds, PidLawBoundTest,
    ::testing::Values(BoundCase{"Defaults", defaults, 70},
                      BoundCase{"OtherGains", {1, 0.5, 1, 10}, 16},
                      BoundCase{"GainsAboveThePeriod", {3, 0.5, 1, 2}, 4},
                      BoundCase{"KiZero", {0.25, 0, 0.25, 4}, infinity}),
    [](const ::testing::TestParamInfo<BoundCase>& info) { return std::string(info.param.name); });

TEST(PidLawTest, AReadingThatIsNotANumberLeavesTheElementsOff)
{
    // A NaN reading gives an output of 0, so the elements stay off.
    EXPECT_EQ(PidLaw(defaults).next({}, 500, std::nan("")).output, 0);
}

}  // namespace
