// The controller's own input and output controllers driving the board
// simulator, run as a separate process under a scratch system root: relays
// switched through outputCtlr heat the modelled kiln, and inputCtlr reads
// the model back through the simulator's converter files.

#include "BoardSimulatorProcess.h"
#include "MainBoards.h"
#include "ShippedConfiguration.h"
#include "SysrootFixture.h"

#include "constants/ConfigConstants.h"
#include "data/configMgr.h"
#include "hardware/inputCtlr.h"
#include "hardware/outputCtlr.h"

#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSignalSpy>
#include <QTest>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <ostream>
#include <thread>

namespace {

constexpr double failed = ConfigConstants::failedReading;

constexpr int sampleGapMs = 150;

const QString statusFile = QStringLiteral("/var/lib/board-simulator/state.json");

// Zones 1, 2, 3: the entry of the output list that carries the zone's
// on-time, and the thermocouple connector its reading comes from (entry n-1
// of the kiln temperature list). Element relay n heats the zone that
// thermocouple n reads.
constexpr int outputEntryOfZone[] = {0, 2, 1};
constexpr int thermocoupleOfZone[] = {1, 3, 2};

// A kiln that heats at about 50 °F a second with no dead time, so a few
// seconds show a clear rise; the board's noise is left at its usual level.
const QStringList kilnOptions = {
    QStringLiteral("--power"), QStringLiteral("3000"),
    QStringLiteral("--element-mass"), QStringLiteral("0.01"),
    QStringLiteral("--load-mass"), QStringLiteral("0.1"),
    QStringLiteral("--dead-time"), QStringLiteral("0"),
    QStringLiteral("--noise"), QStringLiteral("0.5"),
    QStringLiteral("--seed"), QStringLiteral("11"),
};

// How far one reading may lie from the model. The on-chip converter's files
// give each of the controller's 100 reads a conversion of its own, dithered
// over the quantum the controller masks off, so their mean resolves to
// about one code (0.6 °F for type K) as on the board; the AD7799 reads in
// steps of about 0.5 °F. Both add the simulated noise (0.5 °F standard
// deviation). A reading a quantum (19 °F) off, as one code held for all
// 100 reads gives, fails; a wrong table, offset or cold-junction term shows
// in the mean of a run.
struct Accuracy {
    double reading;
    double mean;
};
constexpr Accuracy accuracy{5.0, 2.0};

// One reading with the simulator's state at the moment its files were
// written.
struct Sample {
    QJsonObject status;
    QList<double> temps;
    QJsonObject inputData;

    // The model's load temperature behind entry n of the kiln temperature
    // list, which is zone n + 1.
    double model(int entry) const
    {
        return status.value(QStringLiteral("zones")).toArray().at(thermocoupleOfZone[entry] - 1)
            .toObject().value(QStringLiteral("loadFahrenheit")).toDouble();
    }
};

class ControllerOnSimulator : public SysrootFixture
{
protected:
    void TearDown() override
    {
        outputs.reset();
        inputs.reset();
        config.reset();
        simulator.stop();
        SysrootFixture::TearDown();
    }

    // The simulator first, so the controllers find the board's files.
    void startBoard(int mbConfig, double startCelsius = roomCelsius)
    {
        ASSERT_NO_FATAL_FAILURE(simulator.start(
            root->path(), QStringList{QStringLiteral("--mb-config"), QString::number(mbConfig),
                                      QStringLiteral("--ambient"), QString::number(roomCelsius),
                                      QStringLiteral("--start-temp"), QString::number(startCelsius)}
                              + kilnOptions));

        writeFile(ShippedConfiguration::boardPath(), ShippedConfiguration::text());
        config = std::make_unique<configMgr>(nullptr);
        configurationData* configuration = config->configuration;
        configuration->setMbConfig(QLatin1String(MainBoards::texts[mbConfig]));
        configuration->setTc1Type(ConfigConstants::typeK);
        configuration->setTc2Type(ConfigConstants::typeK);
        configuration->setTc3Type(ConfigConstants::typeK);
        configuration->setSsr(false);
        settingsData* settings = config->settings;
        settings->setZones(3);
        settings->setPeriod(periodSeconds);
        settings->setTempDisplayFormat(0);
        settings->setTc1Offset(0.0);
        settings->setTc2Offset(0.0);
        settings->setTc3Offset(0.0);
        ASSERT_EQ(configuration->getMbConfig(), mbConfig);

        inputs = std::make_unique<inputCtlr>(config.get());
        outputs = std::make_unique<outputCtlr>(config.get());
    }

    // What the firing manager and the backend do as a firing starts.
    void startFiring()
    {
        outputs->enableSafety();
        inputs->setFiredStatus(true);
    }

    // The simulator rewrites the file whole, so a read sees one state.
    QJsonObject status() const
    {
        for (int attempt = 0; attempt < 10; ++attempt) {
            const QJsonObject object = QJsonDocument::fromJson(readFile(statusFile)).object();
            if (!object.isEmpty())
                return object;
            QTest::qWait(10);
        }
        ADD_FAILURE() << "no status file";
        return {};
    }

    QJsonObject relayStatus(int relay) const
    {
        return status().value(QStringLiteral("relays")).toArray().at(relay - 1).toObject();
    }

    QList<double> read(QJsonObject* inputData = nullptr)
    {
        QSignalSpy temps(inputs.get(), &inputCtlr::kilnTempsUpdated);
        QSignalSpy data(inputs.get(), &inputCtlr::inputDataUpdated);
        inputs->readInputs();
        if (temps.count() != 1 || data.count() != 1) {
            ADD_FAILURE() << "one reading publishes one list and one data object";
            return {failed, failed, failed};
        }
        if (inputData)
            *inputData = data.first().first().toJsonObject();
        return temps.first().first().value<QList<double>>();
    }

    // A reading taken between two publications of the simulator, so that
    // the status belongs to the files read. The simulator writes the status
    // just after the converter files; the short wait lets a publication that
    // started during the reading finish and show.
    Sample sample()
    {
        for (int attempt = 0; attempt < 20; ++attempt) {
            Sample taken;
            taken.status = status();
            taken.temps = read(&taken.inputData);
            QTest::qWait(5);
            const QJsonValue stamp = status().value(QStringLiteral("measuredSeconds"));
            if (stamp == taken.status.value(QStringLiteral("measuredSeconds")))
                return taken;
        }
        ADD_FAILURE() << "the simulator's files kept changing under every reading";
        return {};
    }

    QList<Sample> sampleFor(int ms)
    {
        QList<Sample> samples;
        QElapsedTimer clock;
        clock.start();
        do {
            samples << sample();
            QTest::qWait(sampleGapMs);
        } while (clock.elapsed() < ms);
        return samples;
    }

    // Every reading of every entry within one reading's accuracy of the
    // model, and the mean error of each entry within the mean's.
    static void expectFollowModel(const QList<Sample>& samples, const Accuracy& accuracy)
    {
        for (int entry = 0; entry < 3; ++entry) {
            SCOPED_TRACE(testing::Message() << "entry " << entry);
            for (const Sample& s : samples) {
                EXPECT_NEAR(s.temps.value(entry), s.model(entry), accuracy.reading)
                    << "at " << s.status.value(QStringLiteral("measuredSeconds")).toDouble() << " s";
            }
            EXPECT_NEAR(meanError(samples, entry), 0.0, accuracy.mean);
        }
    }

    static double meanError(const QList<Sample>& samples, int entry)
    {
        double sum = 0.0;
        for (const Sample& s : samples)
            sum += s.temps.value(entry) - s.model(entry);
        return sum / samples.size();
    }

    static constexpr double periodSeconds = 4.0;
    static constexpr double roomCelsius = 22.0;

    BoardSimulatorProcess simulator;
    std::unique_ptr<configMgr> config;
    std::unique_ptr<inputCtlr> inputs;
    std::unique_ptr<outputCtlr> outputs;
};

// ---------------------------------------------------------------------------
// Heating: the outputs heat the modelled zone and the readings follow it.

struct HeatingCase {
    const char* name;
    int mbConfig;
    int zone;
};

void PrintTo(const HeatingCase& c, std::ostream* os)
{
    *os << c.name;
}

class Heating : public ControllerOnSimulator, public ::testing::WithParamInterface<HeatingCase>
{
};

TEST_P(Heating, ReadingsFollowTheModelWhileOnlyTheSwitchedZoneHeats)
{
    const HeatingCase& c = GetParam();
    const int heatedEntry = c.zone - 1;
    ASSERT_NO_FATAL_FAILURE(startBoard(c.mbConfig));
    startFiring();

    outputs->setOutputs({0.0, 0.0, 0.0});
    const QList<Sample> idle = sampleFor(1000);
    expectFollowModel(idle, accuracy);
    for (int entry = 0; entry < 3; ++entry) {
        SCOPED_TRACE(testing::Message() << "idle, entry " << entry);
        EXPECT_NEAR(idle.last().model(entry), idle.first().model(entry), 1.0) << "the model heated";
        EXPECT_LE(idle.last().temps.value(entry), idle.first().temps.value(entry) + accuracy.reading);
    }

    // A whole period's on-time leaves the relay closed; no off-timer runs.
    QList<double> onTimes{0.0, 0.0, 0.0};
    onTimes[outputEntryOfZone[c.zone - 1]] = periodSeconds;
    outputs->setOutputs(onTimes);
    const QList<Sample> heating = sampleFor(2500);
    expectFollowModel(heating, accuracy);

    // Well above the coarsest reading step, yet reached even when a loaded
    // machine lets the model heat for less of the sampling time.
    constexpr double clearRiseFahrenheit = 50.0;
    const QJsonArray modelZones = heating.last().status.value(QStringLiteral("zones")).toArray();
    for (int tc = 1; tc <= 3; ++tc) {
        const bool heated = tc == thermocoupleOfZone[c.zone - 1];
        EXPECT_EQ(modelZones.at(tc - 1).toObject().value(QStringLiteral("heating")).toBool(), heated)
            << "thermocouple " << tc << "'s zone";
    }
    for (int entry = 0; entry < 3; ++entry) {
        SCOPED_TRACE(testing::Message() << "heating, entry " << entry);
        const double rise = heating.last().temps.value(entry) - idle.last().temps.value(entry);
        if (entry == heatedEntry) {
            EXPECT_GE(rise, clearRiseFahrenheit);
        } else {
            EXPECT_LE(rise, accuracy.reading);
        }
    }

    std::printf("[ HEATING  ] %s: zone %d read %.1f -> %.1f F (model %.1f -> %.1f F), "
                "mean reading error %+.2f F over %d readings\n",
                c.name, c.zone, idle.last().temps.value(heatedEntry), heating.last().temps.value(heatedEntry),
                idle.last().model(heatedEntry), heating.last().model(heatedEntry),
                meanError(heating, heatedEntry), int(heating.size()));
    outputs->disableAll();
}

INSTANTIATE_TEST_SUITE_P(Boards, Heating, ::testing::Values(
    HeatingCase{"OnChipBoard", 1, 2},
    HeatingCase{"Ad7799Board", 2, 3}),
    [](const auto& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------------------
// Faults on the input side, each seen at once in the next reading as the
// failure value: an open thermocouple drives its converter to full scale,
// which measures nothing.

struct FaultCase {
    const char* name;
    int mbConfig;
    const char* command;
    QList<int> entries;  // the entries of the kiln temperature list that show it
    bool readErrorReported;  // checked only where true
};

void PrintTo(const FaultCase& c, std::ostream* os)
{
    *os << c.name;
}

class InputFaults : public ControllerOnSimulator, public ::testing::WithParamInterface<FaultCase>
{
};

TEST_P(InputFaults, ShowInTheReadingsAndClearAgain)
{
    const FaultCase& c = GetParam();
    // A hot kiln, so that no fault can pass for a reading near zero.
    ASSERT_NO_FATAL_FAILURE(startBoard(c.mbConfig, 500.0));
    startFiring();
    expectFollowModel({sample()}, {accuracy.reading, accuracy.reading});

    ASSERT_TRUE(simulator.send(c.command).startsWith("ok: "));
    QSignalSpy errors(inputs.get(), &inputCtlr::error);
    const Sample faulted = sample();
    for (int entry = 0; entry < 3; ++entry) {
        SCOPED_TRACE(testing::Message() << "entry " << entry);
        const double reading = faulted.temps.value(entry);
        if (c.entries.contains(entry)) {
            EXPECT_EQ(reading, failed);
        } else {
            EXPECT_NEAR(reading, faulted.model(entry), accuracy.reading);
        }
    }
    if (c.entries.size() == 3) {
        EXPECT_EQ(faulted.inputData.value(ConfigConstants::boardTempKey).toDouble(), failed)
            << "every zone fails only with the ambient path";
    }
    if (c.readErrorReported) {
        EXPECT_FALSE(errors.isEmpty());
    }

    ASSERT_EQ(simulator.send("fault clear"), "ok: no faults");
    expectFollowModel({sample()}, {accuracy.reading, accuracy.reading});
}

INSTANTIATE_TEST_SUITE_P(Faults, InputFaults, ::testing::Values(
    FaultCase{"OpenThermocoupleOnChip", 0, "fault open-tc 3", {1}, false},
    FaultCase{"OpenThermocoupleAd7799", 3, "fault open-tc 3", {1}, false},
    FaultCase{"UnreadableThermocoupleOnChip", 1, "fault unreadable tc 2", {2}, true},
    FaultCase{"UnreadableThermocoupleAd7799", 4, "fault unreadable tc 2", {2}, false},
    FaultCase{"AmbientFailureOnChip", 0, "fault ambient-fail", {0, 1, 2}, false},
    FaultCase{"AmbientFailureAd7799", 2, "fault ambient-fail", {0, 1, 2}, false},
    FaultCase{"UnreadableAmbientAd7799", 3, "fault unreadable ambient", {0, 1, 2}, true}),
    [](const auto& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------------------
// A frozen thermocouple: the kiln heats on, the reading stands still.

class FrozenThermocouple : public ControllerOnSimulator, public ::testing::WithParamInterface<int>
{
};

TEST_P(FrozenThermocouple, ReadingStopsFollowingTheHeatingKiln)
{
    const int mbConfig = GetParam();
    ASSERT_NO_FATAL_FAILURE(startBoard(mbConfig));
    startFiring();
    outputs->setOutputs({periodSeconds, 0.0, 0.0});
    QTest::qWait(1000);
    const Sample before = sample();
    EXPECT_NEAR(before.temps.value(0), before.model(0), accuracy.reading);

    ASSERT_EQ(simulator.send("fault frozen-tc 1"), "ok: frozen-tc 1");
    const QList<Sample> frozen = sampleFor(1500);
    EXPECT_GE(frozen.last().model(0) - before.model(0), 50.0) << "the kiln kept heating";
    for (const Sample& s : frozen) {
        // Only the cold-junction term may still move the reading.
        EXPECT_NEAR(s.temps.value(0), frozen.first().temps.value(0), accuracy.reading);
    }
    EXPECT_LT(frozen.last().temps.value(0), frozen.last().model(0) - accuracy.reading);

    ASSERT_EQ(simulator.send("fault clear"), "ok: no faults");
    const Sample thawed = sample();
    EXPECT_NEAR(thawed.temps.value(0), thawed.model(0), accuracy.reading);
    outputs->disableAll();
}

INSTANTIATE_TEST_SUITE_P(Boards, FrozenThermocouple, ::testing::Values(0, 4),
    [](const auto& info) { return info.param < 2 ? std::string("OnChipBoard") : std::string("Ad7799Board"); });

// ---------------------------------------------------------------------------
// A stuck element relay after all-off: the safety relay cuts the zone's
// power unless it is stuck as well.

struct StuckCase {
    const char* name;
    QList<QByteArray> commands;
    bool keepsHeating;
};

void PrintTo(const StuckCase& c, std::ostream* os)
{
    *os << c.name;
}

class StuckRelay : public ControllerOnSimulator, public ::testing::WithParamInterface<StuckCase>
{
};

TEST_P(StuckRelay, ZoneHeatsOnAfterAllOffOnlyWithoutTheSafetyRelay)
{
    const StuckCase& c = GetParam();
    // Revision L reads the contacts back through its feedback inputs.
    constexpr int mbConfig = 3;
    ASSERT_NO_FATAL_FAILURE(startBoard(mbConfig));
    startFiring();
    outputs->setOutputs({periodSeconds, 0.0, 0.0});
    QTest::qWait(1000);
    for (const QByteArray& command : c.commands)
        ASSERT_TRUE(simulator.send(command).startsWith("ok: ")) << command.constData();

    outputs->disableAll();
    EXPECT_EQ(outputs->getData().value(ConfigConstants::relay1PositionKey).toBool(), false);
    // The element keeps some heat that flows into the load for a while
    // after the power goes.
    QTest::qWait(1000);
    const Sample afterOff = sample();
    QTest::qWait(1500);
    const Sample later = sample();

    const double rise = later.temps.value(0) - afterOff.temps.value(0);
    if (c.keepsHeating) {
        EXPECT_GE(rise, 50.0);
    } else {
        EXPECT_LE(rise, accuracy.reading);
    }
    EXPECT_NEAR(later.temps.value(0), later.model(0), accuracy.reading);
    EXPECT_EQ(later.inputData.value(ConfigConstants::relay1ActualPositionKey).toString(), QStringLiteral("1"))
        << "the feedback input shows the contacts still closed";
}

INSTANTIATE_TEST_SUITE_P(Faults, StuckRelay, ::testing::Values(
    StuckCase{"ElementRelay", {"fault stuck-relay 1"}, false},
    StuckCase{"ElementAndSafetyRelays", {"fault stuck-relay 1", "fault stuck-relay 6"}, true}),
    [](const auto& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------------------
// Mechanical on-times as the simulator measures them on the relays' files.

struct OnTimeCase {
    const char* name;
    bool fromFiringThread;
};

void PrintTo(const OnTimeCase& c, std::ostream* os)
{
    *os << c.name;
}

class RelayOnTimes : public ControllerOnSimulator, public ::testing::WithParamInterface<OnTimeCase>
{
};

TEST_P(RelayOnTimes, MatchTheCommandedOnes)
{
    const OnTimeCase& c = GetParam();
    // The simulator samples the value files every 10 ms, which bounds how
    // early an on-time can look; how late depends on the load of the
    // machine as much as on the controller.
    constexpr double earlySeconds = 0.020;
    constexpr double lateSeconds = 0.080;
    // Entries 0, 1, 2 drive element relays 1, 2, 3 with three zones.
    const QList<double> commanded{0.5, 1.0, 2.5};

    ASSERT_NO_FATAL_FAILURE(startBoard(4));
    ASSERT_EQ(simulator.send("reset"), "ok: on-times measured from now");
    if (c.fromFiringThread)
        std::thread([&] { outputs->setOutputs(commanded); }).join();
    else
        outputs->setOutputs(commanded);
    // The off-timers run in this thread's event loop.
    QTest::qWait(int(*std::max_element(commanded.begin(), commanded.end()) * 1000) + 500);

    for (int relay = 1; relay <= 3; ++relay) {
        SCOPED_TRACE(testing::Message() << "relay " << relay);
        const QJsonObject measured = relayStatus(relay);
        const double onSeconds = measured.value(QStringLiteral("onSeconds")).toDouble();
        const double wanted = commanded[relay - 1];
        std::printf("[ ON-TIME  ] %s: relay %d commanded %.3f s, measured %.3f s (%+.0f ms)\n",
                    c.name, relay, wanted, onSeconds, (onSeconds - wanted) * 1000.0);
        RecordProperty(QStringLiteral("relay%1").arg(relay).toStdString(),
                       QStringLiteral("commanded %1 s, measured %2 s").arg(wanted, 0, 'f', 3)
                           .arg(onSeconds, 0, 'f', 3).toStdString());
        EXPECT_EQ(measured.value(QStringLiteral("switchOns")).toInt(), 1);
        EXPECT_FALSE(measured.value(QStringLiteral("on")).toBool());
        EXPECT_GE(onSeconds, wanted - earlySeconds);
        EXPECT_LE(onSeconds, wanted + lateSeconds);
    }
    std::fflush(stdout);
}

INSTANTIATE_TEST_SUITE_P(Callers, RelayOnTimes, ::testing::Values(
    OnTimeCase{"ControllerThread", false},
    OnTimeCase{"FiringThread", true}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
