// A frozen thermocouple on the board simulator, driven one second at a
// time: the simulator publishes fresh converter files each second (the
// board sensor's dither keeps the cold-junction term moving, as the board's
// warming does in a real kiln), the controller's own input controller reads
// them, and the firing data runs the safety checks every 4 s control
// period. No real time passes: a second is one publication, one reading and
// one tick.

#include "MainBoards.h"
#include "ShippedConfiguration.h"
#include "SimulatorFixture.h"

#include "constants/ConfigConstants.h"
#include "data/configMgr.h"
#include "data/scheduleData.h"
#include "engine/errorLogManager.h"
#include "engine/errorMgr.h"
#include "engine/firingData.h"
#include "hardware/inputCtlr.h"
#include "storage/fileIO.h"
#include "storage/utilities.h"

#include <QSet>
#include <QSignalSpy>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <ostream>

namespace {

const QString title = QStringLiteral("Frozen");
const QString noChangeMessage = QStringLiteral(
    "The temperature has not changed in the last 5 minutes, something is wrong. Firing is aborted...");
const QString failureToHeatMessage = QStringLiteral("Kiln is failing to heat for too long. Firing is aborted...");

constexpr double periodSeconds = 4;
// 300 °F, where a hold at 300 starts at once, and the room.
constexpr double hotKilnCelsius = 148.9;
constexpr double coldKilnCelsius = 22.0;

// The no-change check looks at 75 control periods: 296 s of codes, seen
// within one period of the freeze.
constexpr int noChangeEarliest = 74 * int(periodSeconds);
constexpr int noChangeLatest = 76 * int(periodSeconds);
// Below 150 °F only the failure to heat can tell. A ramp of 300 °F/h from
// the room takes the interim setpoint 10 °F past the reading about 60 s
// after the freeze, and the count fires on its 121st period; the reading's
// jitter may delay the start of the count by a few periods.
constexpr int heatEarliest = 60 + 120 * int(periodSeconds);
constexpr int heatLatest = 60 + 126 * int(periodSeconds);

struct FrozenCase {
    const char* name;
    int mbConfig;
    double kilnCelsius;
    QString ramp;  // °F per hour, "9999" as fast as possible
    QString setpoint;
    // Seconds of live readings before the thermocouple freezes. The model
    // stands still, so a ramp's live phase stays short of a failure to heat.
    int liveSeconds;
    QString message;
    int earliest;  // seconds from the freeze to the abort
    int latest;
    // The cold-junction term moves the reading; the on-chip boards hold it
    // at the latch while TC1's code is that of a cold kiln.
    bool readingMoves;
};

void PrintTo(const FrozenCase& c, std::ostream* os)
{
    *os << c.name;
}

class FrozenThermocouple : public SimulatorFixture, public ::testing::WithParamInterface<FrozenCase>
{
protected:
    void SetUp() override
    {
        SimulatorFixture::SetUp();
        const FrozenCase& c = GetParam();
        simulator = prepare(c.mbConfig, c.kilnCelsius);

        writeFile(ShippedConfiguration::boardPath(), ShippedConfiguration::text());
        config = std::make_unique<configMgr>(nullptr);
        configurationData* configuration = config->configuration;
        configuration->setMbConfig(QLatin1String(MainBoards::texts[c.mbConfig]));
        configuration->setTc1Type(ConfigConstants::typeK);
        settingsData* settings = config->settings;
        settings->setZones(1);
        settings->setPeriod(periodSeconds);
        settings->setTempDisplayFormat(0);
        settings->setTc1Offset(0.0);
        ASSERT_EQ(configuration->getMbConfig(), c.mbConfig);

        inputs = std::make_unique<inputCtlr>(config.get());
        inputs->setFiredStatus(true);
        ASSERT_TRUE(fileIO().writeSchedule({title, QStringLiteral("0"), c.ramp, c.setpoint, QStringLiteral("9999"),
                                            QStringLiteral("No"), QStringLiteral("No"), QStringLiteral("No"),
                                            QStringLiteral("No")}));
        schedule = std::make_unique<scheduleData>(title);

        QSignalSpy first(inputs.get(), &inputCtlr::kilnTempsUpdated);
        inputs->readInputs();
        ASSERT_EQ(first.size(), 1);
        firing = std::make_unique<firingData>(schedule.get(), config.get(), 0,
                                              first.at(0).at(0).value<QList<double>>());
        writeFile(QStringLiteral("/usr/errorLog/errorLog.txt"), QByteArray());
        errorLog = std::make_unique<errorLogManager>();
        firing->getErrorMgr()->setErrorLogMgr(errorLog.get());
        // What the engine host and the firing manager relay.
        QObject::connect(inputs.get(), &inputCtlr::kilnTempsUpdated, firing.get(),
                         [this](const QList<double>& temps) { firing->updateKilnTemps(temps); });
        QObject::connect(inputs.get(), &inputCtlr::inputDataUpdated, firing.get(),
                         [this](const QJsonObject& data) { firing->updateInputData(data); });
    }

    void TearDown() override
    {
        firing.reset();
        errorLog.reset();
        schedule.reset();
        inputs.reset();
        config.reset();
        simulator.reset();
        SimulatorFixture::TearDown();
    }

    // One second as the firing manager runs it: the tick, then the reading
    // it started, which comes back after it.
    bool second()
    {
        const bool done = firing->update();
        firing->incrementTotalElapsedSeconds();
        simulator->publish();
        inputs->readInputs();
        return done;
    }

    double zone1Temp() { return firing->getKilnTemps().value(0); }

    std::unique_ptr<BoardSimulator> simulator;
    std::unique_ptr<configMgr> config;
    std::unique_ptr<inputCtlr> inputs;
    std::unique_ptr<scheduleData> schedule;
    std::unique_ptr<firingData> firing;
    std::unique_ptr<errorLogManager> errorLog;
};

TEST_P(FrozenThermocouple, AbortsThoughItsReadingStillMoves)
{
    const FrozenCase& c = GetParam();
    QSignalSpy errors(firing->getErrorMgr(), &errorMgr::firingError);
    for (int s = 0; s < c.liveSeconds; ++s)
        ASSERT_FALSE(second()) << "live, second " << s;
    EXPECT_TRUE(errors.isEmpty());

    ASSERT_EQ(simulator->command(QStringLiteral("fault frozen-tc 1")), QStringLiteral("ok: frozen-tc 1"));
    const int frozenAt = firing->getTotalElapsedSeconds();
    QSet<double> frozenReadings;
    bool done = false;
    while (!done && firing->getTotalElapsedSeconds() - frozenAt <= c.latest) {
        done = second();
        frozenReadings << zone1Temp();
    }
    const int detection = firing->getTotalElapsedSeconds() - frozenAt;

    ASSERT_TRUE(done) << "no abort " << detection << " s after the freeze";
    ASSERT_EQ(errors.size(), 1);
    EXPECT_EQ(errors.at(0).at(0).toString(), c.message);
    // The check ran in the tick before the last second was counted.
    const QString occurred = utilities::formatTime(firing->getTotalElapsedSeconds() - 1);
    const QStringList logLines = errorLog->getLines();
    ASSERT_EQ(logLines.size(), 1);
    EXPECT_TRUE(logLines.at(0).endsWith(c.message + QStringLiteral("This error occurred ") + occurred
                                        + QStringLiteral(" into firing ") + title))
        << logLines.at(0).toStdString();
    EXPECT_GE(detection, c.earliest);
    EXPECT_LE(detection, c.latest);
    // A reading that stood still would have been caught without the codes.
    EXPECT_EQ(frozenReadings.size() > 1, c.readingMoves);
    const auto range = std::minmax_element(frozenReadings.begin(), frozenReadings.end());
    std::printf("[ DETECTED ] %s: abort %d s after the freeze (%d s into the firing), "
                "zone 1 reading %.1f to %.1f F meanwhile: %s\n",
                c.name, detection, firing->getTotalElapsedSeconds(), *range.first, *range.second,
                qPrintable(errors.at(0).at(0).toString()));
}

// The holds' live phase runs well past the check's 75 periods with a kiln
// that stands still: a live converter never looks frozen.
INSTANTIATE_TEST_SUITE_P(Boards, FrozenThermocouple, ::testing::Values(
    FrozenCase{"OnChipHold", 0, hotKilnCelsius, QStringLiteral("9999"), QStringLiteral("300"), 400,
               noChangeMessage, noChangeEarliest, noChangeLatest, true},
    FrozenCase{"OnChipRamp", 1, hotKilnCelsius, QStringLiteral("300"), QStringLiteral("1000"), 60,
               noChangeMessage, noChangeEarliest, noChangeLatest, true},
    FrozenCase{"OnChipRampFromCold", 0, coldKilnCelsius, QStringLiteral("300"), QStringLiteral("1000"), 60,
               failureToHeatMessage, heatEarliest, heatLatest, false},
    FrozenCase{"Ad7799Hold", 4, hotKilnCelsius, QStringLiteral("9999"), QStringLiteral("300"), 400,
               noChangeMessage, noChangeEarliest, noChangeLatest, true},
    FrozenCase{"Ad7799Ramp", 2, hotKilnCelsius, QStringLiteral("300"), QStringLiteral("1000"), 60,
               noChangeMessage, noChangeEarliest, noChangeLatest, true},
    FrozenCase{"Ad7799RampFromCold", 3, coldKilnCelsius, QStringLiteral("300"), QStringLiteral("1000"), 60,
               failureToHeatMessage, heatEarliest, heatLatest, true}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
