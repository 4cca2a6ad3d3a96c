/*
 * Tests the pid controller against a one-step schedule built in a sysroot. The fixture writes the
 * shipped board configuration and a schedule, starts a firing whose interim setpoint is 500, and
 * builds controllers from given kiln temperatures. Constants are changed by rewriting the
 * configuration file and rebuilding configMgr and the firing, so a controller made afterwards
 * reads them. updatePID takes a 1-based zone number; tests check its returned on-time and the
 * terms getData reports: clamping to the period, integral bounds, separate per-zone state, and
 * zones without a reading.
 */
#include "JsonTestSupport.h"
#include "SysrootFixture.h"

#include "constants/ConfigConstants.h"
#include "data/configMgr.h"
#include "data/scheduleData.h"
#include "engine/firingData.h"
#include "engine/pid.h"
#include "storage/fileIO.h"
#include "ShippedConfiguration.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>

#include <cmath>
#include <limits>
#include <memory>

namespace {

using namespace ConfigConstants;

const QString configPath = ShippedConfiguration::boardPath();
const QString title = QStringLiteral("Anneal");
constexpr double interim = 500;  // an as-fast-as-possible step: the interim setpoint is its setpoint
constexpr double infinity = std::numeric_limits<double>::infinity();

class PidTest : public SysrootFixture
{
protected:
    void SetUp() override
    {
        SysrootFixture::SetUp();
        writeFile(configPath, ShippedConfiguration::text());
        config = std::make_unique<configMgr>();
        // The asserts stop setup at once if the schedule can't be written or if its interim
        // setpoint isn't 500.
        ASSERT_TRUE(fileIO().writeSchedule({title, QStringLiteral("0"), QStringLiteral("9999"), QStringLiteral("500"),
                                            QStringLiteral("1.00"), QStringLiteral("No"), QStringLiteral("No"),
                                            QStringLiteral("No"), QStringLiteral("No")}));
        schedule = std::make_unique<scheduleData>(title);
        startFiring();
        ASSERT_EQ(firing->getInterimSetpoint(), interim);
    }

    void startFiring()
    {
        // The firing was given raw pointers to the schedule and config, so it must be rebuilt
        // whenever config is replaced.
        firing = std::make_unique<firingData>(schedule.get(), config.get(), 0, QList<double>{490});
    }

    void TearDown() override
    {
        firing.reset();
        schedule.reset();
        config.reset();
        SysrootFixture::TearDown();
    }

    // Into the file, read by a new manager: a setter would rewrite and sync
    // the whole file each time.
    void setConstants(double period, double kp, double ki, double kd)
    {
        // The firing goes first because it was built over the configMgr about to be replaced.
        firing.reset();
        QJsonObject file = QJsonDocument::fromJson(ShippedConfiguration::text()).object();
        QJsonObject settings = file.value(settingsKey).toObject();
        settings.insert(periodKey, period);
        settings.insert(proportionalConstantKey, kp);
        settings.insert(integralConstantKey, ki);
        settings.insert(derivativeConstantKey, kd);
        file.insert(settingsKey, settings);
        writeFile(configPath, QJsonDocument(file).toJson());
        config = std::make_unique<configMgr>();
        startFiring();
    }

    // A controller made now, so that it reads the constants set before.
    std::unique_ptr<pid> makePid(const QList<double>& kilnTemps) const
    {
        // The controller is given raw pointers to config and firing, so it must not outlive them;
        // kilnTemps gives one reading per zone, zone 1 first.
        auto controller = std::make_unique<pid>(config.get(), firing.get());
        controller->updateKilnTemps(kilnTemps);
        return controller;
    }

    std::unique_ptr<configMgr> config;
    std::unique_ptr<scheduleData> schedule;
    std::unique_ptr<firingData> firing;
};

TEST_F(PidTest, IntegralBoundsFollowTheConstants)
{
    // The high bounds fit (period − kp − kd) / ki, e.g. (4 − 0.25 − 0.25) / 0.05 = 70. When kp +
    // kd exceeds the period the bound is period / ki, here 2 / 0.5 = 4. ki 0 gives infinity, and
    // each low bound is the negative.
    const struct {
        const char* name;
        double period, kp, ki, kd;
        double high;
    } cases[] = {
        {"defaults", 4, 0.25, 0.05, 0.25, 70},
        {"other constants", 10, 1, 0.5, 1, 16},
        {"constants above the period", 2, 3, 0.5, 1, 4},
        {"ki 0", 4, 0.25, 0, 0.25, infinity},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        setConstants(c.period, c.kp, c.ki, c.kd);
        const auto controller = makePid({490});
        // One update of zone 1 is needed before getData reports the bounds.
        controller->updatePID(1);
        const QJsonObject data = controller->getData();
        EXPECT_EQ(data.value(antiWindupHighKey).toDouble(), c.high);
        EXPECT_EQ(data.value(antiWindupLowKey).toDouble(), -c.high);
    }
}

TEST_F(PidTest, FirstOutputAtTheDefaultsIsClampedToThePeriod)
{
    const auto controller = makePid({490});
    EXPECT_TRUE(controller->getData().isEmpty());

    // 0.25 × 10 + 0.05 × 10 + 0.25 × 10 = 5.5 s in a 4 s period.
    EXPECT_EQ(controller->updatePID(1), 4.0);
    // Zone 1's delta T is 500 − 490 = 10, and the first integral and derivative both equal it;
    // zone 2, which has no reading, reports 0 output.
    const struct {
        QString key;
        double value;
    } expected[] = {
        {kpKey, 0.25},          {kiKey, 0.05},           {kdKey, 0.25},
        {periodKey, 4},         {zone1DeltaTKey, 10},    {zone1IntegralKey, 10},
        {zone1DerivativeKey, 10}, {zone1OutputKey, 4},   {zone2OutputKey, 0},
    };
    const QJsonObject data = controller->getData();
    // 18 entries in all; only those listed are checked by value.
    EXPECT_EQ(data.size(), 18);
    for (const auto& entry : expected)
        EXPECT_EQ(data.value(entry.key), QJsonValue(entry.value)) << entry.key.toStdString();

    // The same reading again: the integral sums, the derivative is the change.
    EXPECT_DOUBLE_EQ(controller->updatePID(1), 0.25 * 10 + 0.05 * 20 + 0.25 * 0);
}

TEST_F(PidTest, OutputStaysWithinZeroAndThePeriod)
{
    // 10 below gives 5.5 s, clamped to 4; 1 below makes each term 1, giving 0.25 + 0.05 + 0.25;
    // readings above the setpoint and NaN both give 0.
    const struct {
        const char* name;
        double temperature;
        double output;
    } cases[] = {
        {"far below", 490, 4.0},
        {"just below", 499, 0.25 + 0.05 + 0.25},
        {"above the interim setpoint", 510, 0},
        {"not a number", std::nan(""), 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh controller for each case, so no integral carries over.
        EXPECT_DOUBLE_EQ(makePid({c.temperature})->updatePID(1), c.output);
    }
}

TEST_F(PidTest, IntegralIsHeldAtItsBoundsUnlessKiIsZero)
{
    // At 480 the integral grows 20 per period: 20, 40, 60, then 80 is held at 70. At 600 it starts
    // at −100 and is held at −70. With ki 0 it reaches 10 × 20 = 200.
    const struct {
        const char* name;
        double ki;
        double temperature;
        double integral;  // after 10 periods
    } cases[] = {
        {"held high", 0.05, 480, 70},
        {"held low", 0.05, 600, -70},
        {"not held with ki 0", 0, 480, 200},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        setConstants(4, 0.25, c.ki, 0.25);
        const auto controller = makePid({c.temperature});
        for (int period = 0; period < 10; ++period)
            controller->updatePID(1);
        EXPECT_EQ(controller->getData().value(zone1IntegralKey).toDouble(), c.integral);
    }
}

TEST_F(PidTest, EachZoneKeepsItsOwnTerms)
{
    // Zone 3 is updated once (delta T 20, output clamped to 4) and zone 2 twice (integral 1 + 1 =
    // 2, derivative 0 on the repeat). Zone 1 is never updated, so its integral stays 0.
    const auto controller = makePid({490, 499, 480});
    controller->updatePID(3);
    controller->updatePID(2);
    controller->updatePID(2);

    const QJsonObject data = controller->getData();
    EXPECT_EQ(data.value(zone1IntegralKey), QJsonValue(0));
    EXPECT_EQ(data.value(zone2IntegralKey), QJsonValue(2));
    EXPECT_EQ(data.value(zone2DerivativeKey), QJsonValue(0));
    EXPECT_EQ(data.value(zone3DeltaTKey), QJsonValue(20));
    EXPECT_EQ(data.value(zone3OutputKey), QJsonValue(4));
}

TEST_F(PidTest, AZoneWithoutAReadingStaysOff)
{
    const auto controller = makePid({490});
    // Zone 2 has no reading, and 0 and 4 are outside the zones, so each call returns 0 and no
    // terms are recorded.
    EXPECT_EQ(controller->updatePID(2), 0);
    EXPECT_EQ(controller->updatePID(0), 0);
    EXPECT_EQ(controller->updatePID(4), 0);
    EXPECT_TRUE(controller->getData().isEmpty());
}

}  // namespace
