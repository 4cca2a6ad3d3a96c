// A firing the start checks refuse, started through the engine host over
// the board simulator program: the firing ends at once with the reason told,
// and leaves no firing log and no chart page behind, nor a closed relay.

#include "Eventually.h"
#include "HostOnBoard.h"
#include "HostSettled.h"
#include "MainBoards.h"
#include "ShippedConfiguration.h"
#include "SysrootFixture.h"

#include "constants/ConfigConstants.h"
#include "host/backend.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QJsonObject>

#include <string>

namespace {

using namespace ConfigConstants;

const QString title = QStringLiteral("Cone 10");
constexpr int waitMs = 30000;

// One refused start: its settings and configuration entries overwrite the fixture's defaults by
// key, and error is the only firing error text expected.
struct Refusal
{
    const char* name;
    QJsonObject settings;
    QJsonObject configuration;
    QByteArray schedule;  // ramp, setpoint and hold of its one step
    QString error;
};

class StartRefusal : public SysrootFixture, public ::testing::WithParamInterface<Refusal>
{
protected:
    void SetUp() override
    {
        SysrootFixture::SetUp();
        const Refusal& refusal = GetParam();
        // These are the defaults a case changes. For example, ControlPeriodOutsideItsLimits
        // replaces the period of 2.0 with 0.5, and SetpointAboveTheMaximumTemperature lowers the
        // maximum from 2300 to 1500.
        QJsonObject settings{{zonesKey, 3}, {periodKey, 2.0}, {maxTempKey, 2300}, {tempFormatKey, 0}, {fireModeKey, int(ceramicMode)}};
        for (auto it = refusal.settings.begin(); it != refusal.settings.end(); ++it)
            settings.insert(it.key(), it.value());
        QJsonObject configuration{{mbConfigKey, MainBoards::ad7799WithFeedbackText}};
        for (auto it = refusal.configuration.begin(); it != refusal.configuration.end(); ++it)
            configuration.insert(it.key(), it.value());
        writeFile(ShippedConfiguration::boardPath(), ShippedConfiguration::with(settings, configuration));
        // The chart page is seeded so the test can check it is the only page left afterwards.
        writeFile(QStringLiteral("/usr/html/jsChart.html"), "<html></html>\n");
        // The schedule file holds the title, a 0, the case's three step lines, then four No lines.
        // For SetpointNotANumber it reads "Cone 10", 0, 300, hot, 0.
        writeFile(QStringLiteral("/usr/schedules/") + title + QStringLiteral(".txt"),
                  title.toUtf8() + "\n0\n" + refusal.schedule + "\nNo\nNo\nNo\nNo\n");
        // The board runs before the host is started on it in the test.
        board.startBoard(root->path());
    }

    void TearDown() override
    {
        board.stop();
        SysrootFixture::TearDown();
    }

    // This lists plain files only, by name, in the folder under the sysroot.
    QStringList entries(const QString& folder) const { return QDir(rooted(folder)).entryList(QDir::Files); }

    HostOnBoard board;
};

TEST_P(StartRefusal, EndsAtOnceWithoutAFiringLogOrChartPage)
{
    backend* host = nullptr;
    QObject here;
    QStringList errors;
    int completions = 0;
    // The signals are connected to an object on the test thread, so the lambdas change errors and
    // completions there.
    ASSERT_NO_FATAL_FAILURE(board.startHost([&](backend* started) {
        host = started;
        QObject::connect(host, &backend::firingError, &here,
                         [&errors](const QString& text, bool) { errors << text; });
        QObject::connect(host, &backend::firingCompleted, &here, [&completions] { ++completions; });
    }));

    // This blocks until executeFiring has run on the host's thread.
    QMetaObject::invokeMethod(host, [host] { host->executeFiring(title, 0); }, Qt::BlockingQueuedConnection);

    // A refused start still has to complete, exactly once.
    ASSERT_TRUE(eventually([&completions] { return completions == 1; }, waitMs));
    // The folder checks below only run once the host and its file writes have settled, so a late
    // write cannot slip past them.
    ASSERT_TRUE(eventually(hostAndWritesSettled(host, &here), waitMs));
    // The refusal's reason must be the only error reported.
    EXPECT_EQ(errors, QStringList{GetParam().error});
    EXPECT_EQ(entries(QStringLiteral("/usr/firingLogs")), QStringList());
    EXPECT_EQ(entries(QStringLiteral("/usr/html")), QStringList{QStringLiteral("jsChart.html")});
    EXPECT_TRUE(board.allRelaysOff());
}

// Each instance is named after its Refusal, so a failure names the refusal that failed.
INSTANTIATE_TEST_SUITE_P(
    Refusals, StartRefusal,
    ::testing::Values(
        Refusal{"SetpointAboveTheMaximumTemperature", {{maxTempKey, 1500}}, {}, "9999\n2000\n0",
                QStringLiteral("This firing will fail. Programmed setpoint is above Max Temp setting. "
                               "Adjust setpoint or max temp.")},
        Refusal{"TypeTThisBoardCannotRead", {}, {{tc1TypeKey, typeT}, {tc2TypeKey, typeT}, {tc3TypeKey, typeT}},
                "300\n1000\n0",
                QStringLiteral("This firing will fail. This board cannot read type T thermocouples: it reads "
                               "types K, R and S. Set the thermocouple type.")},
        Refusal{"ControlPeriodOutsideItsLimits", {{periodKey, 0.5}}, {}, "300\n1000\n0",
                QStringLiteral("This firing will fail. The control period (seconds) setting is 0.5, outside 1 to "
                               "60. Adjust it in the settings.")},
        Refusal{"SetpointNotANumber", {}, {}, "300\nhot\n0",
                QStringLiteral("This firing will fail. The setpoint of step 1 is not valid. Edit the schedule.")}),
    [](const ::testing::TestParamInfo<Refusal>& info) { return std::string(info.param.name); });

}  // namespace
