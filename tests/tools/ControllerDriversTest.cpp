/*
 * Runs the controller's own adc and ad7799 classes against files the simulator publishes. For each
 * revision and thermocouple type, the thermocouple reading plus the ambient reading must give the
 * kiln's temperature. Faults set through simulator commands must come back as
 * ConfigConstants::failedReading.
 */
#include "SimulatorFixture.h"

#include "hardware/ad7799.h"
#include "hardware/adc.h"

#include <functional>
#include <memory>

namespace {

constexpr double kilnCelsius = 700.0;
constexpr int readings = 40;

double fahrenheit(double celsius)
{
    return celsius * 1.8 + 32.0;
}

struct DriverCase {
    const char* name;
    int mbConfig;
    ConfigConstants::tcType type;
    // One reading is cut to a quantum of codes; the mean of many is close.
    double readingTolerance;
};

class ControllerDrivers : public SimulatorFixture, public ::testing::WithParamInterface<DriverCase>
{
};

// The controller's own converter classes, reading thermocouple 1 and the
// board sensor from the simulator's files, see the kiln's temperature.
TEST_P(ControllerDrivers, ReadTheKilnTemperatureFromTheSimulatorsFiles)
{
    const DriverCase& c = GetParam();
    auto simulator = prepare(c.mbConfig, kilnCelsius, c.type);
    std::function<double()> thermocouple;
    std::unique_ptr<adc> ambient;
    std::unique_ptr<adc> onChip;
    std::unique_ptr<ad7799> external;
    // From revision 2, thermocouple 1 is read through the ad7799 on device "0" channel "2" and the
    // ambient on device "1" channel "8". Earlier revisions read channels "11" and "8" of device
    // "0", the same files BoardTreeTest expects per revision.
    if (c.mbConfig >= 2) {
        external = std::make_unique<ad7799>(QStringLiteral("0"), QStringLiteral("2"));
        external->setSamplingRate(19);
        external->updateTcType(c.type);
        // The lambda captures the local unique_ptrs by reference, so it stays valid only within
        // this test body, which covers the loop.
        thermocouple = [&] { return external->getTemp(); };
        ambient = std::make_unique<adc>(QStringLiteral("1"), QStringLiteral("8"));
    } else {
        onChip = std::make_unique<adc>(QStringLiteral("0"), QStringLiteral("11"));
        onChip->updateTcType(c.type);
        thermocouple = [&] { return onChip->getTemp(); };
        ambient = std::make_unique<adc>(QStringLiteral("0"), QStringLiteral("8"));
    }
    ambient->loadAmbientData();

    double sum = 0.0;
    for (int i = 0; i < readings; ++i) {
        // Each reading follows a fresh publish, so the 40 readings see different noisy codes. Each
        // must lie within a quantum of 1292 °F and their mean within 4 °F.
        simulator->publish();
        const double reading = thermocouple() + ambient->getAmbientTemp();
        EXPECT_NEAR(reading, fahrenheit(kilnCelsius), c.readingTolerance);
        sum += reading;
    }
    EXPECT_NEAR(sum / readings, fahrenheit(kilnCelsius), 4.0);
}

// Type S on the on-chip converter is allowed 30 °F against 20 for K and N, while every AD7799 case
// gets 2.5 °F.
INSTANTIATE_TEST_SUITE_P(Boards, ControllerDrivers, ::testing::Values(
    DriverCase{"OnChipK", 0, ConfigConstants::typeK, 20.0},
    DriverCase{"OnChipN", 1, ConfigConstants::typeN, 20.0},
    DriverCase{"OnChipS", 0, ConfigConstants::typeS, 30.0},
    DriverCase{"Ad7799K", 2, ConfigConstants::typeK, 2.5},
    DriverCase{"Ad7799R", 3, ConfigConstants::typeR, 2.5},
    DriverCase{"Ad7799S", 4, ConfigConstants::typeS, 2.5}),
    [](const auto& info) { return std::string(info.param.name); });

struct FaultCase {
    const char* name;
    int mbConfig;
    const char* fault;
};

class ControllerDriversUnderFaults : public SimulatorFixture, public ::testing::WithParamInterface<FaultCase>
{
};

// Faults the controller must notice reach it as failed readings.
TEST_P(ControllerDriversUnderFaults, ReadAsFailures)
{
    auto simulator = prepare(GetParam().mbConfig, kilnCelsius);
    simulator->command(QLatin1String(GetParam().fault));
    // On AD7799 boards the fault must show in thermocouple 1's reading. On on-chip boards only the
    // ambient path is read, which fits the one on-chip case, an ambient failure.
    if (GetParam().mbConfig >= 2) {
        ad7799 thermocouple(QStringLiteral("0"), QStringLiteral("2"));
        thermocouple.setSamplingRate(19);
        EXPECT_EQ(thermocouple.getTemp(), ConfigConstants::failedReading);
    } else {
        adc ambient(QStringLiteral("0"), QStringLiteral("8"));
        ambient.loadAmbientData();
        EXPECT_EQ(ambient.getAmbientTemp(), ConfigConstants::failedReading);
    }
}

INSTANTIATE_TEST_SUITE_P(Faults, ControllerDriversUnderFaults, ::testing::Values(
    FaultCase{"AmbientFailure", 0, "fault ambient-fail"},
    FaultCase{"OpenThermocoupleOnAd7799", 3, "fault open-tc 1"},
    FaultCase{"UnreadableThermocoupleOnAd7799", 3, "fault unreadable tc 1"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
