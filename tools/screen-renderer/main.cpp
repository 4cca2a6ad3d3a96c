// Renders every page of the touch screen into PNG files, with sample data: a
// three-zone firing in its last step, its kiln temperatures and a short
// stored firing log for the graph page's chart. The pages are rendered
// through the window itself, built as the program builds it (its fonts,
// theme, header with date and time, and page construction), so that the
// files show what the panel shows: first the header alone, then the whole
// window with each of its pages at its index. Everything runs under a
// scratch system root unless CONTROLLER_SYSROOT names one, so the renderer
// never writes the machine's own folders.
//
//     QT_QPA_PLATFORM=offscreen screen-renderer <folder>

#include "app/execute.h"
#include "app/executeSplash.h"
#include "app/graphDisplay.h"
#include "app/header.h"
#include "app/PanelFont.h"
#include "app/stackWidget.h"
#include "constants/ConfigConstants.h"
#include "engine/firingLogManager.h"
#include "screens/schedules/scheduleSelector.h"
#include "storage/fileIO.h"
#include "storage/PathUtils.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QJsonObject>
#include <QPixmap>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QTextStream>

#include <memory>

namespace {

// Long enough for the menu's carousel to enter its first state and the
// graph page's web view to lay out its page.
constexpr int settleMs = 500;

constexpr int samplePoints = 40;
constexpr int samplePointSeconds = 300;
constexpr double sampleStartFahrenheit = 70.0;
constexpr double sampleRiseFahrenheit = 36.0;

// The longest values the pages meet, so that the files show the tightest
// fits: a schedule title of the editors' 20 characters, four-digit
// temperatures, the widest date and time formats.
const QString sampleScheduleTitle = QStringLiteral("MAXIMUM GLAZE CONE 6");
const QString sampleDate = QStringLiteral("28-Dec-26");
const QString sampleTime = QStringLiteral("12:48 PM");
const QList<double> sampleKilnTemps = {2400.0, 2398.0, 2401.0};

// Set by writeSampleFiringLog(): the title of the sample firing's logs.
QString sampleLogTitle;

QJsonObject sampleSettings()
{
    return {{ConfigConstants::tempFormatKey, 0},
            {ConfigConstants::zonesKey, 3},
            {ConfigConstants::fireModeKey, ConfigConstants::ceramicMode}};
}

QJsonObject sampleConfig()
{
    return {{ConfigConstants::advancedFireModeKey, ConfigConstants::glassBit | ConfigConstants::ceramicBit}};
}

// Step 12 of 12, ramping at 1500 °F/h towards 2400 °F, nearly three days in.
QJsonObject sampleFiringData()
{
    using namespace ConfigConstants;
    return {{firingCompleteKey, false},
            {scheduleTitleKey, sampleScheduleTitle},
            {currentStepKey, 12},
            {totalStepsKey, 12},
            {setpointKey, 2400.0},
            {interimSetpointKey, 2388.0},
            {rampRateKey, 1500.0},
            {holdTimeKey, 5999},
            {holdTimeRemainingKey, 5999},
            {isHoldActiveKey, false},
            {elapsedTimeKey, 2 * 86400 + 23 * 3600 + 59 * 60},
            {delayStartRemainingKey, 0},
            {isDelayStartCompleteKey, true},
            {zone1TempKey, 2400.0},
            {zone2TempKey, 2398.0},
            {zone3TempKey, 2401.0},
            {cumCostKey, 1234.56},
            {currentFiringLogTitleKey, sampleLogTitle}};
}

void settle()
{
    const QDeadlineTimer deadline(settleMs);
    while (!deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
}

// The chart pages need their template and chart script in the html folder.
bool installChartFiles()
{
    const QString htmlFolder = PathUtils::htmlLogsDirPath();
    QDir().mkpath(htmlFolder + QStringLiteral("/canvasJS"));
    const QString templatePath = htmlFolder + QStringLiteral("/jsChart.html");
    const QString scriptPath = htmlFolder + QStringLiteral("/canvasJS/canvasjs.min.js");
    QFile::remove(templatePath);
    QFile::remove(scriptPath);
    return QFile::copy(QStringLiteral(":/resources/updateFiles/jsChart.html"), templatePath)
        && QFile::copy(QStringLiteral(CHART_SCRIPT), scriptPath);
}

// A firing of samplePoints rows, heating steadily, through the firing log
// manager that writes the real firings' logs.
void writeSampleFiringLog()
{
    QJsonObject data = sampleFiringData();
    firingLogManager logs;
    data.insert(ConfigConstants::elapsedTimeKey, 0);
    data.insert(ConfigConstants::zone1TempKey, sampleStartFahrenheit);
    logs.initializeFiringLog(data);
    for (int point = 1; point <= samplePoints; ++point) {
        data.insert(ConfigConstants::elapsedTimeKey, point * samplePointSeconds);
        data.insert(ConfigConstants::zone1TempKey, sampleStartFahrenheit + point * sampleRiseFahrenheit);
        logs.updateFiringLog(data);
    }
    logs.finalizeTxtLog(data);
    sampleLogTitle = logs.getCurrentFiringLogTitle();
}

QString windowFileName(int index, const QWidget* page)
{
    return QStringLiteral("window-%1-%2.png").arg(index, 2, 10, QLatin1Char('0')).arg(page->objectName());
}

bool save(const QPixmap& image, const QString& path)
{
    const bool saved = image.save(path);
    QTextStream(saved ? stdout : stderr) << (saved ? "" : "cannot write ") << path << '\n';
    return saved;
}

// The sample values, handed to the window and its pages through the slots
// the engine host's signals reach.
void feedSampleData(stackWidget& window)
{
    window.scheduleSelectorPage->updateScheduleList();
    window.updateDate(sampleDate);
    window.updateTime(sampleTime);
    window.updateWifiQuality(75);
    window.updateConfig(sampleConfig());
    window.updateSettings(sampleSettings());
    window.executePage->updateSettings(sampleSettings());
    // The window's own start of a firing: its mode, header status and page.
    window.executePushButton_clicked(sampleScheduleTitle, 0);
    window.executePage->updateFiringData(sampleFiringData());
    window.executeSplashPage->updateGUI();
    window.executeSplashPage->updateFiringData(sampleFiringData());
    window.graphicalDisplayPage->updateSettings(sampleSettings());
    window.graphicalDisplayPage->viewGraph(sampleLogTitle, true);
    window.updateKiln(sampleKilnTemps);
}

// The window as the program shows it, one file per page index. The splash
// pages are shown without the header, as the window shows them.
bool renderWindow(const QDir& folder)
{
    stackWidget window;
    window.initializeUIs();
    feedSampleData(window);
    window.show();
    settle();
    bool allSaved = save(window.headerBar->grab(), folder.filePath(QStringLiteral("header.png")));
    QStackedWidget* stack = window.stackedWidget;
    for (int index = 0; index < stack->count(); ++index) {
        window.showPage(index);
        const bool splash = index == stackWidget::executeSplashIndex || index == stackWidget::standbySplashIndex;
        window.headerBar->setVisible(!splash);
        settle();
        allSaved = save(window.grab(), folder.filePath(windowFileName(index, stack->widget(index)))) && allSaved;
    }
    return allSaved;
}

} // namespace

int main(int argc, char** argv)
{
    PanelFont::fixResolution();
    QApplication app(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    if (arguments.size() != 2) {
        QTextStream(stderr) << "usage: QT_QPA_PLATFORM=offscreen screen-renderer <folder>\n";
        return 2;
    }
    const QDir folder(arguments.at(1));
    if (!folder.mkpath(QStringLiteral("."))) {
        QTextStream(stderr) << "cannot create " << folder.path() << '\n';
        return 1;
    }

    std::unique_ptr<QTemporaryDir> scratchRoot;
    if (qEnvironmentVariableIsEmpty("CONTROLLER_SYSROOT")) {
        scratchRoot = std::make_unique<QTemporaryDir>();
        qputenv("CONTROLLER_SYSROOT", scratchRoot->path().toLocal8Bit());
    }
    if (!installChartFiles())
        QTextStream(stderr) << "cannot install the chart files; the graph page shows no chart\n";
    writeSampleFiringLog();
    if (!fileIO().writeSchedule({sampleScheduleTitle}))
        QTextStream(stderr) << "cannot store the sample schedule; the schedule selector lists none\n";

    return renderWindow(folder) ? 0 : 1;
}
