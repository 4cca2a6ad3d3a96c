/*
 * Checks the board simulator through the files it writes. Converter codes, masked and converted as
 * the controller does, must give the modelled kiln. Relay value files sampled over time drive the
 * model, the feedback inputs and the on-time counts in the status file. Commands set faults, reset
 * counters or answer with errors.
 */
#include "SimulatorFixture.h"

#include "storage/fileIO.h"

#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QThread>

namespace {

// The controller clears the five low bits of each code it reads.
constexpr int controllerMask = 0x7FFFFFE0;

double fahrenheit(double celsius)
{
    return celsius * 1.8 + 32.0;
}

class Simulator : public SimulatorFixture
{
protected:
    QJsonObject status() const
    {
        return QJsonDocument::fromJson(readFile(BoardSimulator::statusPath)).object();
    }

    // The ambient temperature as the controller reads it.
    double controllerAmbient() const
    {
        // Masking before the lookup keeps the controller's quantum: a code of 1000 loses its low
        // bits 01000 and is looked up as 992.
        return LookupTable(fileIO().readAmbientLut()).value(codeIn(tree->ambientRaw()) & controllerMask);
    }
};

struct FamilyCase {
    const char* name;
    int mbConfig;
    // One reading is cut to a quantum of codes: about 19 °F for type K on
    // the on-chip converter, half a degree on the AD7799.
    double toleranceFahrenheit;
};

class ConverterFiles : public Simulator, public ::testing::WithParamInterface<FamilyCase>
{
protected:
    double controllerThermocouple(int tc) const
    {
        const int code = codeIn(tree->thermocoupleRaw(tc)) & controllerMask;
        // From mbConfig 2 the code goes through the type K AD7799 curve, below it through the type
        // K table read by fileIO. Both paths get the masked code.
        if (GetParam().mbConfig >= 2)
            return Ad7799Curve::forType(ConfigConstants::typeK)->fahrenheit(code);
        return LookupTable(fileIO().readTcLut(ConfigConstants::typeK)).value(code);
    }
};

// What the controller computes from the files (the thermocouple above the
// cold junction plus the ambient reading) is the kiln's temperature.
TEST_P(ConverterFiles, ReadAsTheControllerReadsThemTheyGiveTheKilnTemperature)
{
    // 700 °C is 700 × 1.8 + 32 = 1292 °F, the value each summed reading and their mean must come
    // near.
    constexpr double kilnCelsius = 700.0;
    auto simulator = prepare(GetParam().mbConfig, kilnCelsius);
    constexpr int readings = 50;
    double sum = 0.0;
    // Each publish writes fresh codes, so a single reading may land a whole quantum off, but the
    // mean of the 50 must fall within 3 °F.
    for (int i = 0; i < readings; ++i) {
        simulator->publish();
        const double reading = controllerThermocouple(2) + controllerAmbient();
        EXPECT_NEAR(reading, fahrenheit(kilnCelsius), GetParam().toleranceFahrenheit);
        sum += reading;
    }
    EXPECT_NEAR(sum / readings, fahrenheit(kilnCelsius), 3.0);
    // The ambient reading alone must match the board's modelled temperature, so a cold-junction
    // error is not hidden inside a correct sum.
    EXPECT_NEAR(controllerAmbient(), fahrenheit(simulator->kiln().boardCelsius()), 2.0);
}

INSTANTIATE_TEST_SUITE_P(Boards, ConverterFiles, ::testing::Values(
    FamilyCase{"OnChip", 0, 20.0},
    FamilyCase{"Ad7799", 2, 2.5}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Simulator, ReadingsRiseWhileAZoneHeats)
{
    auto simulator = prepare(0);
    // Two samples 300 ms apart give the model time with relays 1 and 6 closed. Zone 0 must then be
    // above 40 °C and zone 1 still at 22 °C.
    setRelay(1, true);
    setRelay(6, true);
    simulator->sampleRelays();
    QThread::msleep(300);
    simulator->sampleRelays();
    simulator->publish();
    EXPECT_GT(simulator->kiln().zone(0).loadCelsius(), 40.0);
    EXPECT_EQ(simulator->kiln().zone(1).loadCelsius(), 22.0);
    // At the board's temperature a thermocouple reads within one quantum of 0.
    EXPECT_GE(codeIn(tree->thermocoupleRaw(1)), codeQuantum);
    EXPECT_LT(codeIn(tree->thermocoupleRaw(2)), codeQuantum);
}

TEST_F(Simulator, LaterBoardsMirrorTheRelaysToTheirFeedbackInputs)
{
    auto simulator = prepare(3);
    setRelay(2, true);
    setRelay(6, true);
    simulator->sampleRelays();
    // With relays 2 and 6 on, every other feedback file must read "0\n" after one sample.
    // Switching relay 2 off is mirrored at the next sample.
    for (int relay = 1; relay <= BoardTree::relayCount; ++relay) {
        const bool on = relay == 2 || relay == 6;
        EXPECT_EQ(contentOf(tree->feedbackValue(relay)), on ? "1\n" : "0\n") << relay;
    }
    setRelay(2, false);
    simulator->sampleRelays();
    EXPECT_EQ(contentOf(tree->feedbackValue(2)), "0\n");
}

TEST_F(Simulator, EarlierBoardsHaveNoFeedback)
{
    auto simulator = prepare(2);
    setRelay(2, true);
    simulator->sampleRelays();
    EXPECT_EQ(contentOf(tree->feedbackValue(2)), "0\n");
}

// A half-written value file (truncated, not yet written) is no change.
TEST_F(Simulator, AnEmptyValueFileLeavesTheRelayAsItWas)
{
    auto simulator = prepare(3);
    setRelay(1, true);
    simulator->sampleRelays();
    // pioB19 is relay 1's value file; emptying it must leave the mirrored feedback at "1\n".
    writeFile("/sys/class/gpio/pioB19/value", QByteArray());
    simulator->sampleRelays();
    EXPECT_EQ(contentOf(tree->feedbackValue(1)), "1\n");
}

// The pulse lasts from one sample to the next: at least the sleep, at most
// the time the test took around it.
TEST_F(Simulator, OnTimesAreMeasuredInWallTime)
{
    constexpr int pulseMs = 300;
    auto simulator = prepare(0);
    setRelay(3, true);
    QElapsedTimer around;
    around.start();
    simulator->sampleRelays();
    QThread::msleep(pulseMs);
    setRelay(3, false);
    simulator->sampleRelays();
    // Milliseconds plus one, in seconds, so the upper bound covers the elapsed count's rounding:
    // 305 ms elapsed gives 0.306 s.
    const double longest = (around.elapsed() + 1) / 1000.0;
    simulator->publish();

    // Index 2 of the relays array is relay 3, the one pulsed; the report line names the same pin
    // 53.
    const QJsonObject relay3 = status()[QStringLiteral("relays")].toArray()[2].toObject();
    EXPECT_EQ(relay3[QStringLiteral("pin")].toInt(), 53);
    for (const char* key : {"onSeconds", "lastOnSeconds"}) {
        EXPECT_GE(relay3[QLatin1String(key)].toDouble(), pulseMs / 1000.0) << key;
        EXPECT_LE(relay3[QLatin1String(key)].toDouble(), longest) << key;
    }
    EXPECT_EQ(relay3[QStringLiteral("switchOns")].toInt(), 1);
    EXPECT_TRUE(simulator->report().contains(QLatin1String("relay 3 (pin 53, element 3): off")));

    // After reset the counting restarts, so the next publication shows 0 on-seconds for relay 3.
    EXPECT_EQ(simulator->command(QStringLiteral("reset")), QStringLiteral("ok: on-times measured from now"));
    simulator->publish();
    EXPECT_EQ(status()[QStringLiteral("relays")].toArray()[2].toObject()[QStringLiteral("onSeconds")].toDouble(), 0.0);
}

TEST_F(Simulator, TheStatusFileShowsTheModelAndTheFaults)
{
    auto simulator = prepare(0, 300.0);
    // An open thermocouple 3 drives its zone's code to onChipFullScaleCode while the model's load
    // stays at 300 °C. The fault list holds the command's text.
    simulator->command(QStringLiteral("fault open-tc 3"));
    const QJsonObject state = status();
    const QJsonArray zones = state[QStringLiteral("zones")].toArray();
    ASSERT_EQ(zones.size(), 3);
    EXPECT_EQ(zones[2].toObject()[QStringLiteral("thermocouple")].toInt(), 3);
    EXPECT_DOUBLE_EQ(zones[2].toObject()[QStringLiteral("loadCelsius")].toDouble(), 300.0);
    EXPECT_EQ(zones[2].toObject()[QStringLiteral("code")].toInt(), onChipFullScaleCode);
    EXPECT_EQ(state[QStringLiteral("relays")].toArray().size(), 6);
    EXPECT_EQ(state[QStringLiteral("faults")].toArray(), QJsonArray{QStringLiteral("open-tc 3")});
}

TEST_F(Simulator, UnknownCommandsAreAnsweredWithAnError)
{
    auto simulator = prepare(0);
    // "heat 3" and "report now" must both answer with "error: ". A blank line gets an empty answer
    // rather than an error.
    EXPECT_TRUE(simulator->command(QStringLiteral("heat 3")).startsWith(QLatin1String("error: ")));
    EXPECT_TRUE(simulator->command(QStringLiteral("report now")).startsWith(QLatin1String("error: ")));
    EXPECT_TRUE(simulator->command(QStringLiteral("   ")).isEmpty());
}

}  // namespace
