// Renders every page of the touch screen at its size on the panel into PNG
// files, one per page, named after the page's object name, with sample
// data: a three-zone firing in its second step and its kiln temperatures.
// The pages are shown as the window shows them: on the page stack under the
// edition's theme, with the header over their top where the window keeps it.
//
//     QT_QPA_PLATFORM=offscreen screen-renderer <folder>

#include "app/Menu.h"
#include "app/execute.h"
#include "app/executeSplash.h"
#include "app/graphDisplay.h"
#include "app/header.h"
#include "app/home.h"
#include "app/standbySplash.h"
#include "constants/ConfigConstants.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QJsonObject>
#include <QPixmap>
#include <QStackedWidget>
#include <QTextStream>

#include <functional>

namespace {

constexpr int screenWidth = 480;
constexpr int screenHeight = 272;
// Long enough for the menu's carousel to enter its first state and the
// graph page's web view to lay out its page.
constexpr int settleMs = 500;

const QString sampleLogTitle = QStringLiteral("20261214_081500_Bisque 04");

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
    page->viewGraph(sampleLogTitle, true);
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

    const QString theme = themeStyleSheet();
    bool allSaved = true;
    for (const Page& entry : pages)
        allSaved = render(entry, theme, folder) && allSaved;
    return allSaved ? 0 : 1;
}
