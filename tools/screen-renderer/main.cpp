// Renders every page of the touch screen at its size on the panel into PNG
// files, one per page, named after the page's object name, with sample
// data: a three-zone firing in its second step and its kiln temperatures.
// The pages are shown as the window shows them: on the page stack under the
// edition's theme, with the header over their top where the window keeps it.
// Then the whole window with its header and each of its 37 pages at its
// index. Everything runs under a scratch system root unless
// CONTROLLER_SYSROOT names one, so the renderer never writes the machine's
// own folders; a short sample firing log gives the graph page a real chart.
//
//     QT_QPA_PLATFORM=offscreen screen-renderer <folder>

#include "app/Menu.h"
#include "app/execute.h"
#include "app/executeSplash.h"
#include "app/graphDisplay.h"
#include "app/header.h"
#include "app/home.h"
#include "app/stackWidget.h"
#include "app/standbySplash.h"
#include "constants/ConfigConstants.h"
#include "engine/firingLogManager.h"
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

#include <functional>
#include <memory>

namespace {

constexpr int screenWidth = 480;
constexpr int screenHeight = 272;
// Long enough for the menu's carousel to enter its first state and the
// graph page's web view to lay out its page.
constexpr int settleMs = 500;

constexpr int samplePoints = 40;
constexpr int samplePointSeconds = 300;
constexpr double sampleStartFahrenheit = 70.0;
constexpr double sampleRiseFahrenheit = 36.0;

// Set by writeSampleFiringLog(): the title of the sample firing's logs.
QString sampleLogTitle;

QString fahrenheit(int degrees)
{
    return QString::number(degrees) + QChar(0x00B0) + QStringLiteral("F");
}

QList<QString> sampleKilnTexts()
{
    return {fahrenheit(1512), fahrenheit(1498), fahrenheit(1505)};
}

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

// Step 2 of 3, ramping at 300 °F/h towards 1828 °F, 3 h 42 min in.
QJsonObject sampleFiringData()
{
    using namespace ConfigConstants;
    return {{firingCompleteKey, false},
            {scheduleTitleKey, QStringLiteral("Bisque 04")},
            {currentStepKey, 2},
            {totalStepsKey, 3},
            {setpointKey, 1828.0},
            {interimSetpointKey, 1515.0},
            {rampRateKey, 300.0},
            {holdTimeKey, 600},
            {holdTimeRemainingKey, 600},
            {isHoldActiveKey, false},
            {elapsedTimeKey, 13335},
            {delayStartRemainingKey, 0},
            {isDelayStartCompleteKey, true},
            {zone1TempKey, 1512.0},
            {zone2TempKey, 1498.0},
            {zone3TempKey, 1505.0},
            {cumCostKey, 3.42},
            {currentFiringLogTitleKey, sampleLogTitle}};
}

header* sampleHeader(const QString& status)
{
    auto* bar = new header;
    bar->updateDate(QStringLiteral("12/14/26"));
    bar->updateTime(QStringLiteral("11:57 AM"));
    bar->updateMode(status);
    bar->updateWifiQuality(QPixmap(QStringLiteral(":/resources/wifiQuality75.png"))
                               .scaled(33, 25, Qt::KeepAspectRatio, Qt::FastTransformation));
    return bar;
}

QWidget* buildHeader()
{
    return sampleHeader(QStringLiteral("Standby"));
}

QWidget* buildHome()
{
    auto* page = new home;
    page->initialize();
    page->updateKilnTemp(sampleKilnTexts());
    return page;
}

QWidget* buildMenu()
{
    auto* page = new Menu;
    page->initialize();
    return page;
}

QWidget* buildStandbySplash()
{
    auto* page = new standbySplash;
    page->updateKilnTemp(sampleKilnTexts());
    return page;
}

QWidget* buildExecute()
{
    auto* page = new execute;
    page->initialize();
    page->updateConfig(sampleConfig());
    page->updateSettings(sampleSettings());
    page->initializeGUI();
    page->updateFiringData(sampleFiringData());
    page->updateKilnTemp(sampleKilnTexts());
    return page;
}

QWidget* buildExecuteSplash()
{
    auto* page = new executeSplash;
    page->updateGUI();
    page->updateFiringData(sampleFiringData());
    page->updateKilnTemp(sampleKilnTexts());
    return page;
}

QWidget* buildGraphDisplay()
{
    auto* page = new graphDisplay;
    page->initialize();
    page->updateSettings(sampleSettings());
    page->viewGraph(sampleLogTitle, false);
    return page;
}

struct Page
{
    std::function<QWidget*()> build;
    bool onStack;               // as a page of the window's stack, or as it is
    const char* headerStatus;   // the header over the page with this status; none when null
};

// The header on its own, then the pages in the order of the window's stack.
const Page pages[] = {
    {buildHeader, false, nullptr},
    {buildHome, true, "Standby"},
    {buildMenu, true, "Standby"},
    {buildGraphDisplay, true, "Execute"},
    {buildExecute, true, "Execute"},
    {buildExecuteSplash, true, nullptr},
    {buildStandbySplash, true, nullptr},
};

QString themeStyleSheet()
{
    QFile file(QStringLiteral(":/qss/varnel.qss"));
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

void settle()
{
    const QDeadlineTimer deadline(settleMs);
    while (!deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
}

void placeOnStack(QWidget* page, QWidget* screen)
{
    auto* stack = new QStackedWidget(screen);
    stack->setObjectName(QStringLiteral("stackedWidget"));
    stack->setGeometry(0, 0, screenWidth, screenHeight);
    stack->addWidget(page);
    screen->resize(screenWidth, screenHeight);
}

void placeHeader(const char* status, QWidget* screen)
{
    header* bar = sampleHeader(QString::fromLatin1(status));
    bar->setParent(screen);
    bar->move(0, 0);
    bar->raise();
}

bool render(const Page& entry, const QString& theme, const QDir& folder)
{
    QWidget screen;
    screen.setStyleSheet(theme);
    QWidget* page = entry.build();
    if (entry.onStack) {
        placeOnStack(page, &screen);
    } else {
        page->setParent(&screen);
        screen.resize(page->size());
    }
    if (entry.headerStatus)
        placeHeader(entry.headerStatus, &screen);
    screen.show();
    settle();

    const QString path = folder.filePath(page->objectName() + QStringLiteral(".png"));
    const bool saved = screen.grab().save(path);
    QTextStream(saved ? stdout : stderr) << (saved ? "" : "cannot write ") << path << '\n';
    return saved;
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

// The window as the program shows it, one file per page index. The splash
// pages are shown without the header, as the window shows them.
bool renderWindow(const QDir& folder)
{
    stackWidget window;
    window.initializeUIs();
    window.show();
    bool allSaved = true;
    auto* stack = window.findChild<QStackedWidget*>(QStringLiteral("stackedWidget"));
    for (int index = 0; index < stack->count(); ++index) {
        window.showPage(index);
        const bool splash = index == stackWidget::executeSplashIndex || index == stackWidget::standbySplashIndex;
        window.headerBar->setVisible(!splash);
        settle();
        const QString path = folder.filePath(windowFileName(index, stack->widget(index)));
        const bool saved = window.grab().save(path);
        QTextStream(saved ? stdout : stderr) << (saved ? "" : "cannot write ") << path << '\n';
        allSaved = saved && allSaved;
    }
    return allSaved;
}

} // namespace

int main(int argc, char** argv)
{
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

    const QString theme = themeStyleSheet();
    bool allSaved = true;
    for (const Page& entry : pages)
        allSaved = render(entry, theme, folder) && allSaved;
    allSaved = renderWindow(folder) && allSaved;
    return allSaved ? 0 : 1;
}
