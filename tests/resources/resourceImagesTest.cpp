/*
 * Checks the compiled-in PNG resources against one table of expected paths and pixel sizes. A
 * parameterised test loads each table entry as a QPixmap, checks its size, and scans its pixels
 * until one differs from the top-left pixel. It fails if no pixel differs. A second test walks
 * every .png under :/resources and fails if any path is missing from the table. The table and the
 * resource file must therefore change together: a new image needs a new entry here.
 */
#include <gtest/gtest.h>

#include <QDirIterator>
#include <QImage>
#include <QPixmap>
#include <QSet>

namespace {

// One expected image: its resource path, which also gives the test case its name, and the width
// and height in pixels that the loaded pixmap must have.
struct Image
{
    const char* path;
    int width;
    int height;
};

// Lets gtest print a parameter as its path in failure messages and test listings, instead of as
// the bytes of the struct.
void PrintTo(const Image& image, std::ostream* os)
{
    *os << image.path;
}

// Every image the pages load, by the path they load it from, at the size
// they show it.
const Image pageImages[] = {
    // Theme style sheet and header
    {":/resources/varnel/background.png", 480, 272},
    {":/resources/varnel/dividerLine.png", 3, 158},
    {":/resources/varnel/radioOn.png", 23, 23},
    {":/resources/varnel/radioOff.png", 23, 23},
    {":/resources/varnel/Checkbox_checked.png", 20, 20},
    {":/resources/varnel/Checkbox_unchecked.png", 20, 20},
    {":/resources/upArrow.png", 36, 26},
    {":/resources/downArrow.png", 36, 26},
    {":/resources/kelvraLogo.png", 180, 30},
    {":/resources/tovikLogo.png", 182, 80},
    {":/resources/defaultSplash.png", 480, 272},
    {":/resources/returnButton.png", 20, 20},
    {":/resources/wifiQuality100.png", 33, 25},
    {":/resources/wifiQuality75.png", 33, 25},
    {":/resources/wifiQuality50.png", 33, 25},
    {":/resources/wifiQuality25.png", 33, 25},
    {":/resources/wifiQuality0.png", 33, 25},
    // Network page
    {":/resources/sigStrength100.png", 24, 24},
    {":/resources/sigStrength75.png", 24, 24},
    {":/resources/sigStrength50.png", 24, 24},
    {":/resources/sigStrength25.png", 24, 24},
    {":/resources/security.png", 24, 24},
    {":/resources/varnel/connectToNetworkButton.png", 90, 68},
    // Home and menu
    {":/resources/varnel/startButton.png", 98, 72},
    {":/resources/varnel/menuButton.png", 98, 72},
    {":/resources/varnel/schedulesButton.png", 90, 68},
    {":/resources/varnel/settingsButton.png", 90, 68},
    {":/resources/varnel/eventLogsButton.png", 90, 68},
    {":/resources/varnel/diagnosticsButton.png", 90, 68},
    {":/resources/varnel/softwareUpdateButton.png", 90, 68},
    {":/resources/varnel/developerInfoButton.png", 90, 68},
    {":/resources/varnel/leftArrowButton.png", 90, 68},
    {":/resources/varnel/rightArrowButton.png", 90, 68},
    // Live firing
    {":/resources/varnel/executeAbortButton.png", 180, 48},
    {":/resources/varnel/skipStepButton.png", 90, 68},
    {":/resources/varnel/viewGraphicalButton.png", 90, 68},
    {":/resources/probeButton.png", 90, 68},
    {":/resources/roast/editRoastButton.png", 90, 68},
    {":/resources/roast/roastSummaryButton.png", 90, 68},
    // Schedules, their editors and the schedule selector
    {":/resources/varnel/scheduleSummaryButton.png", 90, 68},
    {":/resources/varnel/editScheduleButton.png", 90, 68},
    {":/resources/varnel/newScheduleButton.png", 90, 68},
    {":/resources/varnel/deleteScheduleButton.png", 90, 68},
    {":/resources/varnel/addStepButton.png", 90, 68},
    {":/resources/varnel/saveButton.png", 90, 68},
    {":/resources/varnel/cancelButton.png", 90, 68},
    {":/resources/scheduleSummary.png", 90, 68},
    {":/resources/editSchedule.png", 90, 68},
    {":/resources/newSchedule.png", 90, 68},
    {":/resources/deleteSchedule.png", 90, 68},
    {":/resources/startButton.png", 90, 68},
    // Event logs
    {":/resources/varnel/firingLogButton.png", 90, 68},
    {":/resources/varnel/errorLogButton.png", 90, 68},
    {":/resources/varnel/offloadLogs.png", 90, 68},
    {":/resources/varnel/clearAllLogsButton.png", 90, 68},
    {":/resources/varnel/clearLog.png", 90, 68},
    {":/resources/varnel/viewLogButton.png", 90, 68},
    // Settings menu
    {":/resources/varnel/auxOutputButton.png", 90, 68},
    {":/resources/varnel/costButton.png", 90, 68},
    {":/resources/varnel/dateTimeButton.png", 90, 68},
    {":/resources/varnel/displayButton.png", 90, 68},
    {":/resources/varnel/displaySettingsButton.png", 90, 68},
    {":/resources/varnel/fireModeButton.png", 90, 68},
    {":/resources/varnel/networkButton.png", 90, 68},
    {":/resources/varnel/notificationsButton.png", 90, 68},
    {":/resources/varnel/preventiveMainButton.png", 90, 68},
    {":/resources/varnel/thermocoupleButton.png", 90, 68},
    {":/resources/varnel/currentSettingsButton.png", 90, 68},
    {":/resources/varnel/advancedButton.png", 90, 68},
    {":/resources/varnel/themesButton.png", 90, 68},
    // Advanced settings
    {":/resources/varnel/maxTempButton.png", 90, 68},
    {":/resources/varnel/thermocoupleTypeButton.png", 90, 68},
    {":/resources/varnel/zoneControl.png", 90, 68},
    {":/resources/varnel/pidButton.png", 90, 68},
    {":/resources/varnel/copySchedules.png", 90, 68},
    // Diagnostics and software update
    {":/resources/varnel/clearDiagnosticsButton.png", 90, 68},
    {":/resources/varnel/updateSoftwareButton.png", 90, 68},
};

class PageImage : public ::testing::TestWithParam<Image>
{
};

TEST_P(PageImage, LoadsAtItsSizeAndShowsSomething)
{
    const Image& expected = GetParam();
    // A path missing from the compiled resources gives a null pixmap. The ASSERT then ends the
    // test, so the size and pixel checks never run on it.
    const QPixmap pixmap(QString::fromLatin1(expected.path));
    ASSERT_FALSE(pixmap.isNull()) << expected.path;
    // Compares the stored pixel size exactly, for example 90x68 for most menu buttons. A file
    // exported at any other size fails here.
    EXPECT_EQ(pixmap.size(), QSize(expected.width, expected.height)) << expected.path;

    // A drawing that failed to render leaves an image of one flat colour.
    const QImage image = pixmap.toImage();
    // The top-left pixel is the reference. Both loops also test varies, so the scan stops at the
    // first pixel that differs; only a single-colour image is read in full, at most 3x158 = 474
    // pixels for the divider line.
    const QRgb first = image.pixel(0, 0);
    bool varies = false;
    for (int y = 0; y < image.height() && !varies; ++y)
        for (int x = 0; x < image.width() && !varies; ++x)
            varies = image.pixel(x, y) != first;
    EXPECT_TRUE(varies) << expected.path << " is one flat colour";
}

INSTANTIATE_TEST_SUITE_P(All, PageImage, ::testing::ValuesIn(pageImages),
                         [](const ::testing::TestParamInfo<Image>& info) {
                             // Builds the test name from the path. For example,
                             // ":/resources/varnel/radioOn.png" loses its 12-character prefix and
                             // 4-character suffix, leaving "varnel/radioOn", and the slash then
                             // becomes an underscore: "varnel_radioOn". gtest rejects names with
                             // other characters and duplicate names, so two entries with the same
                             // path would fail at registration.
                             QString name = QString::fromLatin1(info.param.path).mid(QStringLiteral(":/resources/").size());
                             name.chop(QStringLiteral(".png").size());
                             return name.replace(QLatin1Char('/'), QLatin1Char('_')).toStdString();
                         });

// An image compiled in under a name no page asks for is a misspelt one.
TEST(PageImages, NoOtherImagesAreCompiledIn)
{
    // The paths the table declares. A duplicated entry collapses to one here.
    QSet<QString> expected;
    for (const Image& image : pageImages)
        expected.insert(QString::fromLatin1(image.path));

    QSet<QString> compiled;
    // Lists every .png file under :/resources, including subfolders such as varnel and roast.
    // next() returns full paths in the same ":/resources/..." form as the table, so the two sets
    // compare directly.
    QDirIterator it(QStringLiteral(":/resources"), {QStringLiteral("*.png")}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext())
        compiled.insert(it.next());

    // Keeps only the compiled paths the table lacks. A table path with no compiled file is caught
    // by the load test instead. subtract changes compiled in place, which does no harm because
    // compiled is not used again.
    const QStringList unexpected = compiled.subtract(expected).values();
    EXPECT_TRUE(unexpected.isEmpty()) << unexpected.join(QStringLiteral(", ")).toStdString();
}

} // namespace
