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

#include "screens/firing/execute.h"
#include "screens/firing/executeSplash.h"
#include "screens/firing/graphDisplay.h"
#include "screens/common/header.h"
#include "screens/common/PanelFont.h"
#include "app/stackWidget.h"
#include "PanelSamples.h"
#include "screens/schedules/scheduleSelector.h"
#include "storage/PathUtils.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QPixmap>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QTextStream>

#include <memory>

namespace {

// Long enough for the menu's carousel to enter its first state and the
// graph page's web view to lay out its page.
constexpr int settleMs = 500;

// Rows of the stored firing log, enough for the graph page's chart to
// show a curve.
constexpr int chartRows = 40;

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
void feedSampleData(stackWidget& window, const QString& logTitle)
{
    const QJsonObject firing = PanelSamples::firingData(logTitle, PanelSamples::Phase::Ramp, false);
    PanelSamples::showSchedulePages(window);
    PanelSamples::showSettingPages(window);
    PanelSamples::showServicePages(window);
    window.updateDate(PanelSamples::date());
    window.updateTime(PanelSamples::time());
    window.updateWifiQuality(75);
    window.updateConfig(PanelSamples::config());
    window.updateSettings(PanelSamples::settings());
    window.page<execute>()->updateSettings(PanelSamples::settings());
    // The window's own start of a firing: its mode, header status and page.
    window.executePushButton_clicked(PanelSamples::scheduleTitle(), 0);
    window.page<execute>()->updateFiringData(firing);
    window.page<executeSplash>()->updateGUI();
    window.page<executeSplash>()->updateFiringData(firing);
    window.page<graphDisplay>()->updateSettings(PanelSamples::settings());
    window.page<graphDisplay>()->viewGraph(logTitle, true);
    window.updateKiln(PanelSamples::kilnTemps());
}

// The window as the program shows it, one file per page index. The splash
// pages are shown without the header, as the window shows them.
bool renderWindow(const QDir& folder, const QString& logTitle)
{
    stackWidget window;
    window.initializeUIs();
    feedSampleData(window, logTitle);
    window.show();
    settle();
    bool allSaved = save(window.headerBar->grab(), folder.filePath(QStringLiteral("header.png")));
    QStackedWidget* stack = window.stackedWidget;
    for (int index = 0; index < stack->count(); ++index) {
        window.showPage(index);
        const bool splash = index == PageStack::executeSplashIndex || index == PageStack::standbySplashIndex;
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
    const QString logTitle = PanelSamples::writeFiringLog(chartRows);
    if (!PanelSamples::writeSchedule())
        QTextStream(stderr) << "cannot store the sample schedule; the schedule selector lists none\n";

    return renderWindow(folder, logTitle) ? 0 : 1;
}
