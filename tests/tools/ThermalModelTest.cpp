/*
 * Checks the kiln's thermal model. Each of the three zones heats only while its own relay and the
 * safety relay conduct. The element runs ahead of the load, constant power settles where the
 * losses balance it, and cooling approaches the room without passing it. The tests also check that
 * long steps agree with short ones, that relay changes act only after the dead time and keep their
 * energy, and that the board warms with the kiln.
 */
#include "ThermalModel.h"

#include <gtest/gtest.h>

namespace {

// Passed as both the room and the starting kiln temperature, except where a test starts the kiln
// hot.
constexpr double roomCelsius = 20.0;

// A small zone that answers within seconds, so the tests run short spans.
ZoneParameters quickZone()
{
    // With these values a fully powered load settles at 20 + 1000 / 2 = 520 °C, with the element
    // 1000 / 20 = 50 °C above it.
    ZoneParameters zone;
    zone.heaterWatts = 1000.0;
    zone.elementKg = 0.05;
    zone.loadKg = 1.0;
    zone.elementToLoadWattsPerKelvin = 20.0;
    zone.lossWattsPerKelvin = 2.0;
    zone.deadTimeSeconds = 3.0;
    return zone;
}

// Steps the model in 0.1 s steps with the relays held for the whole span, so 30 s is about 300
// steps.
void run(KilnModel& kiln, double seconds, std::array<bool, 3> relays, bool safety)
{
    constexpr double tick = 0.1;
    for (double t = 0.0; t < seconds; t += tick)
        kiln.step(tick, relays, safety);
}

struct RelayCase {
    const char* name;
    std::array<bool, 3> relays;
    bool safetyClosed;
    std::array<bool, 3> zoneHeats;
};

class ZoneHeating : public ::testing::TestWithParam<RelayCase>
{
};

TEST_P(ZoneHeating, OnlyZonesWhoseRelayAndTheSafetyRelayConductHeat)
{
    const RelayCase& c = GetParam();
    KilnModel kiln(quickZone(), roomCelsius, roomCelsius);
    // 30 s is enough for a heated zone to pass room + 5 °C. An unheated zone must stay exactly at
    // room.
    run(kiln, 30.0, c.relays, c.safetyClosed);
    for (int z = 0; z < KilnModel::zoneCount; ++z) {
        if (c.zoneHeats[std::size_t(z)])
            EXPECT_GT(kiln.zone(z).loadCelsius(), roomCelsius + 5.0) << "zone " << z;
        else
            EXPECT_DOUBLE_EQ(kiln.zone(z).loadCelsius(), roomCelsius) << "zone " << z;
    }
}

INSTANTIATE_TEST_SUITE_P(Relays, ZoneHeating, ::testing::Values(
    RelayCase{"AllOnSafetyClosed", {true, true, true}, true, {true, true, true}},
    RelayCase{"AllOnSafetyOpen", {true, true, true}, false, {false, false, false}},
    RelayCase{"Relay2HeatsTheZoneOfThermocouple2", {false, true, false}, true, {false, true, false}},
    RelayCase{"AllOffSafetyClosed", {false, false, false}, true, {false, false, false}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ThermalModel, ElementRunsHotterThanTheLoadWhileHeating)
{
    KilnModel kiln(quickZone(), roomCelsius, roomCelsius);
    run(kiln, 20.0, {true, false, false}, true);
    EXPECT_GT(kiln.zone(0).elementCelsius(), kiln.zone(0).loadCelsius() + 10.0);
}

TEST(ThermalModel, ConstantPowerSettlesWhereTheLossesEqualThePower)
{
    const ZoneParameters zone = quickZone();
    KilnModel kiln(zone, roomCelsius, roomCelsius);
    // One call covers a full hour, which leaves the zone at its steady state: load at 520 °C and
    // element at 570 °C.
    kiln.step(3600.0, {true, true, true}, true);
    const double settled = roomCelsius + zone.heaterWatts / zone.lossWattsPerKelvin;
    EXPECT_NEAR(kiln.zone(0).loadCelsius(), settled, 1.0);
    EXPECT_NEAR(kiln.zone(0).elementCelsius(), settled + zone.heaterWatts / zone.elementToLoadWattsPerKelvin, 1.0);
}

TEST(ThermalModel, CoolsTowardTheRoomWithoutPassingIt)
{
    // Starting at 800 °C, the load must drop every minute and stay above room, ending within 1 °C
    // of it after an hour.
    KilnModel kiln(quickZone(), roomCelsius, 800.0);
    double previous = kiln.zone(0).loadCelsius();
    for (int minute = 0; minute < 60; ++minute) {
        kiln.step(60.0, {false, false, false}, true);
        EXPECT_LT(kiln.zone(0).loadCelsius(), previous);
        EXPECT_GT(kiln.zone(0).loadCelsius(), roomCelsius);
        previous = kiln.zone(0).loadCelsius();
    }
    EXPECT_NEAR(previous, roomCelsius, 1.0);
}

// One long step must land where many short ones do: the model divides long
// steps itself, so a stalled sampler cannot make it diverge.
TEST(ThermalModel, LongStepsAgreeWithShortOnes)
{
    KilnModel shortSteps(quickZone(), roomCelsius, roomCelsius);
    KilnModel oneStep(quickZone(), roomCelsius, roomCelsius);
    run(shortSteps, 120.0, {true, true, true}, true);
    // One 120 s call is compared with about 1200 calls of 0.1 s each.
    oneStep.step(120.0, {true, true, true}, true);
    EXPECT_NEAR(oneStep.zone(0).loadCelsius(), shortSteps.zone(0).loadCelsius(), 0.5);
    EXPECT_NEAR(oneStep.zone(0).elementCelsius(), shortSteps.zone(0).elementCelsius(), 1.0);
}

TEST(ThermalModel, ARelayChangeActsOnlyAfterTheDeadTime)
{
    const ZoneParameters zone = quickZone();
    KilnModel kiln(zone, roomCelsius, roomCelsius);
    // After 2.8 s with the relay on, the 3 s dead time has not passed, so the element is still at
    // room. One more second takes it past the dead time.
    run(kiln, zone.deadTimeSeconds - 0.2, {true, false, false}, true);
    EXPECT_DOUBLE_EQ(kiln.zone(0).elementCelsius(), roomCelsius);
    EXPECT_FALSE(kiln.zone(0).heating());

    run(kiln, 1.0, {true, false, false}, true);
    EXPECT_TRUE(kiln.zone(0).heating());
    EXPECT_GT(kiln.zone(0).elementCelsius(), roomCelsius + 1.0);

    // Switched off, the heater keeps acting for the dead time.
    run(kiln, zone.deadTimeSeconds - 0.5, {false, false, false}, true);
    // Off for 2.5 s the heater still acts, and off for 3.5 s it has stopped.
    EXPECT_TRUE(kiln.zone(0).heating());
    run(kiln, 1.0, {false, false, false}, true);
    EXPECT_FALSE(kiln.zone(0).heating());
}

TEST(ThermalModel, ShortPulsesWithinTheDeadTimeAllArrive)
{
    const ZoneParameters zone = quickZone();
    KilnModel pulsed(zone, roomCelsius, roomCelsius);
    KilnModel steady(zone, roomCelsius, roomCelsius);
    for (int pulse = 0; pulse < 5; ++pulse) {
        run(pulsed, 0.5, {true, false, false}, true);
        run(pulsed, 0.5, {false, false, false}, true);
    }
    run(pulsed, zone.deadTimeSeconds + 30.0, {false, false, false}, true);
    // Both models run 38 s in all, 5 + 33 for the pulses and 2.5 + 35.5 for the steady run, so
    // their loads are compared at the same moment.
    run(steady, 2.5, {true, false, false}, true);
    run(steady, zone.deadTimeSeconds + 32.5, {false, false, false}, true);
    // Half of five seconds on either way: the same energy went in.
    EXPECT_NEAR(pulsed.zone(0).loadCelsius(), steady.zone(0).loadCelsius(), 0.5);
}

TEST(ThermalModel, TheBoardWarmsWithTheKiln)
{
    KilnModel cold(quickZone(), roomCelsius, roomCelsius);
    KilnModel hot(quickZone(), roomCelsius, 1020.0);
    EXPECT_DOUBLE_EQ(cold.boardCelsius(), roomCelsius);
    // A kiln that starts at 1020 °C is 1000 °C above room, so the board sits boardWarming × 1000
    // above room. The cold kiln leaves the board at room.
    EXPECT_NEAR(hot.boardCelsius(), roomCelsius + KilnModel::boardWarming * 1000.0, 1e-9);
}

}  // namespace
