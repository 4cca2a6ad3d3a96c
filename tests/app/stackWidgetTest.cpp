/*
 * Tests the main window built on stackWidget: the page stack, page changes driven by buttons and
 * page signals, the path each page returns along, the standby count, the input-read check during a
 * firing, kiln temperature texts, Wi-Fi image levels and how message boxes look. TestWindow puts
 * the input read counter and the monotonic clock in the test's hands, so ticks() can move time by
 * hand before each pulseReceived call. StackWidgetTest builds the window under a scratch system
 * root and stops before the processing connections. ProcessingTest adds those connections and
 * feeds host signals, and each fixture starts a firing its own way. BoxRecorder, ModalDriver
 * answers and pressBack keep modal boxes from stalling a test.
 */
#include "app/stackWidget.h"

#include "ModalDriver.h"
#include "PageVisit.h"
#include "QStringPrinting.h"
#include "SysrootFixture.h"
#include "host/backend.h"
#include "screens/firing/execute.h"
#include "screens/firing/executeSplash.h"
#include "screens/firing/graphDisplay.h"
#include "screens/common/header.h"
#include "screens/home/home.h"
#include "screens/home/Menu.h"
#include "screens/home/standbySplash.h"
#include "screens/logs/errorLog.h"
#include "screens/logs/eventLog.h"
#include "screens/logs/firingLog.h"
#include "screens/logs/scheduleLog.h"
#include "screens/schedules/advancedFireMode.h"
#include "screens/schedules/editSchedule.h"
#include "screens/schedules/fireMode.h"
#include "screens/schedules/newSchedule.h"
#include "screens/schedules/scheduleSelector.h"
#include "screens/schedules/scheduleSummary.h"
#include "screens/schedules/schedules.h"
#include "screens/service/advancedNetwork.h"
#include "screens/service/clearDiagnostics.h"
#include "screens/service/diagnostics.h"
#include "screens/service/displayDimmer.h"
#include "screens/service/network.h"
#include "screens/service/swUpdate.h"
#include "screens/settings/Settings.h"
#include "screens/settings/advancedSettings.h"
#include "screens/settings/auxiliary.h"
#include "screens/settings/cost.h"
#include "screens/settings/currentSettings.h"
#include "screens/settings/dateTime.h"
#include "screens/settings/dispMode.h"
#include "screens/settings/maxTemp.h"
#include "screens/settings/notifications.h"
#include "screens/settings/pidSettings.h"
#include "screens/settings/pmmp.h"
#include "screens/settings/tcType.h"
#include "screens/settings/thermocouple.h"
#include "screens/settings/zoneControl.h"
#include "storage/fileIO.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QColor>
#include <QGuiApplication>
#include <QImage>
#include <QListWidget>
#include <QJsonObject>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QSignalSpy>
#include <QTableWidget>
#include <QStackedWidget>
#include <QTest>
#include <QTimer>

#include <functional>
#include <memory>

namespace {

// Degree sign U+00B0 followed by F; kilnTempTexts gives this suffix for display unit 0.
const QString degreeF = QString(QChar(0x00B0)) + QStringLiteral("F");
// Degree sign followed by C; the expected suffix for units 1 and 2 in the tests below.
const QString degreeC = QString(QChar(0x00B0)) + QStringLiteral("C");

// The window with the input controller's read counter and its monotonic
// clock in the test's hand.
class TestWindow : public stackWidget
{
public:
    // Returned by inputReadCount; tests raise it to stand for a completed read of the inputs, and
    // leave it alone to stand for a read counter that stopped.
    int readCount = 0;
    // Returned by monotonicMs; starts at 0 and moves only when a test adds to it, mostly through
    // ticks().
    qint64 nowMs = 0;

protected:
    // The window reads the counter through this override only, so nothing outside the test changes
    // it between ticks.
    int inputReadCount() const override { return readCount; }
    // Lets a test make ticks look a second apart, a little early, or back to back, with no real
    // waiting.
    qint64 monotonicMs() const override { return nowMs; }
};

// Answers every message box that shows while it lives, recording each.
class BoxRecorder
{
public:
    // One recorded box: the title as drawn inside the box, the informative text and the texts of
    // its buttons in order.
    struct Box
    {
        QString title;
        QString text;
        QStringList buttons;
    };

    // Polls every 10 ms for visible boxes and presses OK on each one. A modal box runs its own
    // event loop, so the timer also fires while a blocking box waits, and the emit that opened it
    // returns with the box already recorded.
    BoxRecorder()
    {
        // A box found on one poll is recorded and then pressed, so it is gone before the next
        // poll; this keeps one box from being recorded twice.
        QObject::connect(&poll, &QTimer::timeout, [this] {
            for (QMessageBox* box : ModalDriver::visibleBoxes()) {
                boxes.append({ModalDriver::shownTitle(box), box->informativeText(), ModalDriver::buttonTexts(box)});
                ModalDriver::press(box, QStringLiteral("OK"));
            }
        });
        // The poll runs only while an event loop turns, as inside a modal box or a wait; a box
        // opened and left alone outside any loop is not seen until events are processed.
        poll.start(10);
    }

    // Boxes in the order they were found; a test checks the size first, then indexes into the
    // list.
    QList<Box> boxes;

private:
    // Declared after boxes, so it is destroyed first and no timeout can append to a list that has
    // already gone.
    QTimer poll;
};

// The window as start-up leaves it before the engine host reports itself
// initialised, under a scratch system root; the host never runs, so the
// tests feed its signals and the window's slots directly.
class StackWidgetTest : public SysrootFixture
{
protected:
    // Order matters: the scratch root is set up before the window so its file access lands there,
    // and the host is assigned before initializeUIs and the pre-processing connections use the
    // window.
    void SetUp() override
    {
        // Sets up the scratch system root that fileIO reads and writes for the rest of the test.
        SysrootFixture::SetUp();
        window = std::make_unique<TestWindow>();
        // A host object that never runs; tests emit its signals by hand.
        window->host = new backend;
        window->initializeUIs();
        // Only the connections that exist before the host reports itself initialised;
        // ProcessingTest adds the rest.
        window->initializePreProcessingConnections();
        // Shown so that isVisible checks, focus and mouse clicks on page buttons act as they would
        // on the panel.
        window->show();
    }

    void TearDown() override
    {
        // The window goes before the scratch root is torn down, so it and its pages are destroyed
        // while their files still exist.
        window.reset();
        SysrootFixture::TearDown();
    }

    // Shows the page first, then finds the button by object name anywhere under that page and
    // clicks it. ASSERT_NE in this void helper only returns from the helper, and the calling test
    // goes on to check the page.
    void click(int pageIndex, const QString& name)
    {
        // Needed because a click only reaches a visible button, and the page might not be the
        // current one.
        window->showPage(pageIndex);
        auto* button = window->stackedWidget->widget(pageIndex)->findChild<QPushButton*>(name);
        ASSERT_NE(button, nullptr) << name.toStdString();
        // Clicks at the centre of the button's own rectangle, so the press lands inside the button
        // whatever its size.
        QTest::mouseClick(button, Qt::LeftButton, Qt::NoModifier, button->rect().center());
    }

    // The window's own tick handling, without the pages' idle hand-overs,
    // one tick a second of the window's clock.
    void ticks(int count, qint64 tickMs = 1000)
    {
        // Each tick moves the clock by tickMs before pulseReceived runs, so the window sees time
        // pass. For example, ticks(30) from nowMs 0 ends at 30000, and ticks(95, 0) leaves the
        // clock where it was, as when queued ticks arrive back to back.
        for (int i = 0; i < count; ++i) {
            window->nowMs += tickMs;
            window->pulseReceived();
        }
    }

    // The selector's start; the host is not yet wired to receive it.
    virtual void startFiring() { emit window->page<scheduleSelector>()->executeFiring(QStringLiteral("Slump"), 0); }

    // Passes a configuration with one advancedFireMode entry through updateConfig; with it, the
    // home Start button leads to the execute splash and emits executeFiring at once (see
    // SimpleSetpointStart… below).
    void offerSimpleSetpoint()
    {
        window->updateConfig(QJsonObject{{QStringLiteral("advancedFireMode"), 0x21}});
    }

    // Rebuilt for every test by SetUp and released in TearDown.
    std::unique_ptr<TestWindow> window;
};

// The window once the host has reported itself initialised. A start here
// would reach the host, which cannot fire without its engine, so firings
// are started the remote way.
class ProcessingTest : public StackWidgetTest
{
protected:
    // Runs the whole base setup, then wires the host's signals to the window, so host emits here
    // reach the window's slots.
    void SetUp() override
    {
        StackWidgetTest::SetUp();
        // Done after initializeUIs, since these connections reach pages that must already exist.
        window->initializeProcessingConnections();
    }

    // The host signal for a remote start; ProcessingTest uses it in place of the selector's
    // executeFiring.
    void startFiring() override { emit window->host->remoteFiringStarted(QStringLiteral("Slump"), 0); }
};

// ---------------------------------------------------------------------------
// Page stack

TEST_F(StackWidgetTest, PagesSitAtTheirIndexesUnderTheirNames)
{
    // Object names in stack order; the entry at position i must name the widget at index i.
    const QStringList names = {
        "homeScreen", "mainMenu", "settingsMenu", "tcTypeSetting", "maxTempSetting", "dispModeSetting",
        "costSetting", "pmmpSetting", "auxiliarySetting", "notificationsSetting", "diagnosticsMenu",
        "currentSettingsPage", "schedulesPage", "scheduleSummaryPage", "newSchedulePage", "graphicalDisplayPage",
        "editSchedulePage", "firingLogPage", "scheduleLogPage", "errorLogPage", "swUpdatePage", "executePage",
        "scheduleSelectorPage", "eventLogPage", "networkPage", "clearDiagnosticsPage", "dateTimePage",
        "advancedSettingsPage", "fireModePage", "advancedFireModePage", "executeSplashPage", "standbySplashPage",
        "thermocouplePage", "pidSettingsPage", "zoneControlPage", "advancedNetworkPage", "displayBrightnessPage",
    };
    // ASSERT so a wrong page count stops the test before widget(index) is indexed. The loop runs
    // over names only, so any pages beyond the list are not checked.
    ASSERT_EQ(window->stackedWidget->count(), PageStack::pageCount);
    for (int index = 0; index < names.size(); ++index)
        EXPECT_EQ(window->stackedWidget->widget(index)->objectName(), names[index]) << "index " << index;
    EXPECT_EQ(window->stackedWidget->objectName(), QStringLiteral("stackedWidget"));
    // The stack fills the 480×272 panel from the top-left corner.
    EXPECT_EQ(window->stackedWidget->geometry(), QRect(0, 0, 480, 272));
}

// Uses a separate window built by the constructor alone, without SetUp's initializeUIs or show, to
// check what construction sets by itself.
TEST_F(StackWidgetTest, HomeIsShownFirstUnderTheHeaderAndTheThemeIsApplied)
{
    TestWindow fresh;
    EXPECT_EQ(fresh.currentPage(), PageStack::homeIndex);
    EXPECT_EQ(fresh.size(), QSize(480, 272));
    // The header is a direct child of the window, not of the page stack, so it stays put while
    // pages change.
    EXPECT_EQ(fresh.headerBar->parentWidget(), &fresh);
    EXPECT_FALSE(fresh.headerBar->isHidden());
    // The theme counts as applied when the style sheet holds the stack's object-name selector.
    EXPECT_TRUE(fresh.styleSheet().contains(QStringLiteral("QStackedWidget#stackedWidget")));
}

// ---------------------------------------------------------------------------
// Navigation

struct ButtonRow
{
    // Index of the page that holds the button; click() shows it first.
    int page;
    // Object name of the button to click.
    const char* button;
    // Index of the page that should be current after the click.
    int shown;
};

TEST_F(StackWidgetTest, EveryButtonShowsItsPage)
{
    // Each row starts by showing its own source page, so rows do not depend on one another or on
    // their order.
    const ButtonRow rows[] = {
        {PageStack::homeIndex, "menuPushButton", PageStack::menuIndex},
        {PageStack::homeIndex, "startPushButton", PageStack::scheduleSelectorIndex},
        {PageStack::menuIndex, "settingsPushButton", PageStack::settingsIndex},
        {PageStack::menuIndex, "schedulesPushButton", PageStack::schedulesIndex},
        {PageStack::menuIndex, "diagnosticsPushButton", PageStack::diagnosticsIndex},
        {PageStack::menuIndex, "eventLogPushButton", PageStack::eventLogIndex},
        {PageStack::menuIndex, "swUpdatePushButton", PageStack::swUpdateIndex},
        {PageStack::settingsIndex, "dispModePushButton", PageStack::dispModeIndex},
        {PageStack::settingsIndex, "pmmpPushButton", PageStack::pmmpIndex},
        {PageStack::settingsIndex, "notificationsPushButton", PageStack::notificationsIndex},
        {PageStack::settingsIndex, "currentSettingsPushButton", PageStack::currentSettingsIndex},
        {PageStack::settingsIndex, "auxOutputPushButton", PageStack::auxiliaryIndex},
        {PageStack::settingsIndex, "costPushButton", PageStack::costIndex},
        {PageStack::settingsIndex, "fireModePushButton", PageStack::fireModeIndex},
        {PageStack::settingsIndex, "dateTimePushButton", PageStack::dateTimeIndex},
        {PageStack::settingsIndex, "thermocouplePushButton", PageStack::thermocoupleIndex},
        {PageStack::settingsIndex, "displayPushButton", PageStack::displayDimmerIndex},
        {PageStack::settingsIndex, "networkPushButton", PageStack::networkIndex},
        {PageStack::advancedSettingsIndex, "tcTypePushButton", PageStack::tcTypeIndex},
        {PageStack::advancedSettingsIndex, "maxTempPushButton", PageStack::maxTempIndex},
        {PageStack::advancedSettingsIndex, "advancedFiringModePushButton", PageStack::advancedFireModeIndex},
        {PageStack::advancedSettingsIndex, "PIDsettingsPushButton", PageStack::pidSettingsIndex},
        {PageStack::advancedSettingsIndex, "zoneControlPushButton", PageStack::zoneControlIndex},
        {PageStack::networkIndex, "advancedNetworkPushButton", PageStack::advancedNetworkIndex},
        {PageStack::eventLogIndex, "firingLogPushButton", PageStack::firingLogIndex},
        {PageStack::eventLogIndex, "errorLogPushButton", PageStack::errorLogIndex},
        {PageStack::diagnosticsIndex, "clearDiagnosticsPushButton", PageStack::clearDiagnosticsIndex},
    };
    // Runs every row even after a failure, so one failed run lists every broken button.
    for (const ButtonRow& row : rows) {
        // Names the failing row in the gtest output.
        SCOPED_TRACE(row.button);
        click(row.page, QString::fromLatin1(row.button));
        EXPECT_EQ(window->currentPage(), row.shown);
    }
}

// One page signal and the page it should lead to.
struct SignalRow
{
    // Label shown in the trace when the row fails.
    const char* sender;
    // A std::function, so rows can emit signals of different pages and argument lists through one
    // field.
    std::function<void(stackWidget&)> emitIt;
    // Index of the page expected after the emit.
    int shown;
};

TEST_F(StackWidgetTest, EveryReturnSignalShowsItsPage)
{
    // Covers the plain return signals and the signals that open a schedule page, graph or
    // new-schedule page.
    const SignalRow rows[] = {
        {"Menu", [](stackWidget& w) { emit w.page<Menu>()->returnToHome(); }, PageStack::homeIndex},
        {"standbySplash", [](stackWidget& w) { emit w.page<standbySplash>()->returnToHome(); }, PageStack::homeIndex},
        {"scheduleSelector", [](stackWidget& w) { emit w.page<scheduleSelector>()->returnToHome(); },
         PageStack::homeIndex},
        {"Settings", [](stackWidget& w) { emit w.page<Settings>()->returnToMenu(); }, PageStack::menuIndex},
        {"schedules", [](stackWidget& w) { emit w.page<schedules>()->returnToMenu(); }, PageStack::menuIndex},
        {"diagnostics", [](stackWidget& w) { emit w.page<diagnostics>()->returnToMenu(); }, PageStack::menuIndex},
        {"eventLog", [](stackWidget& w) { emit w.page<eventLog>()->returnToMenu(); }, PageStack::menuIndex},
        {"swUpdate", [](stackWidget& w) { emit w.page<swUpdate>()->returnToMenu(); }, PageStack::menuIndex},
        {"clearDiagnostics", [](stackWidget& w) { emit w.page<clearDiagnostics>()->returnToDiagnostics(); },
         PageStack::diagnosticsIndex},
        {"advancedSettings", [](stackWidget& w) { emit w.page<advancedSettings>()->returnToSettings(); },
         PageStack::settingsIndex},
        {"auxiliary", [](stackWidget& w) { emit w.page<auxiliary>()->returnToSettings(); }, PageStack::settingsIndex},
        {"cost", [](stackWidget& w) { emit w.page<cost>()->returnToSettings(); }, PageStack::settingsIndex},
        {"currentSettings", [](stackWidget& w) { emit w.page<currentSettings>()->returnToSettings(); },
         PageStack::settingsIndex},
        {"dateTime", [](stackWidget& w) { emit w.page<dateTime>()->returnToSettings(); }, PageStack::settingsIndex},
        {"dispMode", [](stackWidget& w) { emit w.page<dispMode>()->returnToSettings(); }, PageStack::settingsIndex},
        {"fireMode", [](stackWidget& w) { emit w.page<fireMode>()->returnToSettings(); }, PageStack::settingsIndex},
        {"network", [](stackWidget& w) { emit w.page<network>()->returnToSettings(); }, PageStack::settingsIndex},
        {"notifications", [](stackWidget& w) { emit w.page<notifications>()->returnToSettings(); },
         PageStack::settingsIndex},
        {"pmmp", [](stackWidget& w) { emit w.page<pmmp>()->returnToSettings(); }, PageStack::settingsIndex},
        {"thermocouple", [](stackWidget& w) { emit w.page<thermocouple>()->returnToSettings(); },
         PageStack::settingsIndex},
        {"displayDimmer", [](stackWidget& w) { emit w.page<displayDimmer>()->returnToSettings(); },
         PageStack::settingsIndex},
        {"maxTemp", [](stackWidget& w) { emit w.page<maxTemp>()->returnToSettings(); },
         PageStack::advancedSettingsIndex},
        {"tcType", [](stackWidget& w) { emit w.page<tcType>()->returnToSettings(); },
         PageStack::advancedSettingsIndex},
        {"advancedFireMode", [](stackWidget& w) { emit w.page<advancedFireMode>()->returnToSettings(); },
         PageStack::advancedSettingsIndex},
        {"pidSettings", [](stackWidget& w) { emit w.page<pidSettings>()->returnToSettings(); },
         PageStack::advancedSettingsIndex},
        {"zoneControl", [](stackWidget& w) { emit w.page<zoneControl>()->returnToSettings(); },
         PageStack::advancedSettingsIndex},
        {"advancedNetwork", [](stackWidget& w) { emit w.page<advancedNetwork>()->returnToNetworkSettings(); },
         PageStack::networkIndex},
        {"firingLog", [](stackWidget& w) { emit w.page<firingLog>()->returnToEventLogs(); }, PageStack::eventLogIndex},
        {"errorLog", [](stackWidget& w) { emit w.page<errorLog>()->returnToEventLogs(); }, PageStack::eventLogIndex},
        {"scheduleLog", [](stackWidget& w) { emit w.page<scheduleLog>()->returnToEventLogs(); },
         PageStack::eventLogIndex},
        {"Settings gotoAdvancedSettings", [](stackWidget& w) { emit w.page<Settings>()->gotoAdvancedSettings(true); },
         PageStack::advancedSettingsIndex},
        {"schedules updateScheduleSummary",
         [](stackWidget& w) { emit w.page<schedules>()->updateScheduleSummary(QStringLiteral("Slump")); },
         PageStack::scheduleSummaryIndex},
        {"scheduleSelector newScheduleCreator", [](stackWidget& w) { emit w.page<scheduleSelector>()->newScheduleCreator(); },
         PageStack::newScheduleIndex},
        {"schedules scheduleEditor",
         [](stackWidget& w) { emit w.page<schedules>()->scheduleEditor(QStringLiteral("Slump")); },
         PageStack::editScheduleIndex},
        {"scheduleSummary viewGraphical", [](stackWidget& w) { emit w.page<scheduleSummary>()->viewGraphical(); },
         PageStack::graphDisplayIndex},
        {"newSchedule leave", [](stackWidget& w) { emit w.page<newSchedule>()->leaveNewSchedule_clicked(); },
         PageStack::schedulesIndex},
    };
    // Rows are independent; each one resets the page before it emits.
    for (const SignalRow& row : rows) {
        SCOPED_TRACE(row.sender);
        // The thermocouple page is none of the expected pages, so a row cannot pass by leaving the
        // current page as it was.
        window->showPage(PageStack::thermocoupleIndex);
        row.emitIt(*window);
        EXPECT_EQ(window->currentPage(), row.shown);
    }
}

// Start path: home Start, selector start, live firing page, then home again; the status signal
// follows each step.
TEST_F(StackWidgetTest, StartPathRunsThroughTheSelectorToTheLiveFiringPageAndHome)
{
    // Spies on the status text the window emits as the firing path changes.
    QSignalSpy status(window.get(), &stackWidget::controllerStatusUpdated);
    click(PageStack::homeIndex, QStringLiteral("startPushButton"));
    ASSERT_EQ(window->currentPage(), PageStack::scheduleSelectorIndex);

    // In this fixture the start comes from the selector's executeFiring signal.
    startFiring();
    EXPECT_EQ(window->currentPage(), PageStack::executeIndex);
    EXPECT_FALSE(window->headerBar->isHidden());
    // Exactly one status emission for the start, so the page change does not report twice.
    ASSERT_EQ(status.count(), 1);
    EXPECT_EQ(status.last().at(0).toString(), QStringLiteral("Execute"));

    emit window->page<execute>()->returnToHome();
    EXPECT_EQ(window->currentPage(), PageStack::homeIndex);
    // Going home from the live page reports Standby.
    EXPECT_EQ(status.last().at(0).toString(), QStringLiteral("Standby"));
}

// A start reaching the window while the host still runs a firing (here the
// window went home after an abort, before the host reported the end): the
// host refuses it, so the live page keeps showing the running firing.
TEST_F(StackWidgetTest, StartWhileAFiringRunsShowsTheRunningFiringUntilItsEnd)
{
    // Cell (0,0) of the execution table serves as a marker: if a second start rebuilt the live
    // page, the marker would be cleared or replaced.
    auto* table = window->page<execute>()->findChild<QTableWidget*>(QStringLiteral("executionStatus"));
    ASSERT_NE(table, nullptr);
    // Goes home from the live page, presses Start, and emits a start for a different schedule from
    // the selector.
    const auto startFromTheSelector = [this] {
        emit window->page<execute>()->returnToHome();
        click(PageStack::homeIndex, QStringLiteral("startPushButton"));
        ASSERT_EQ(window->currentPage(), PageStack::scheduleSelectorIndex);
        emit window->page<scheduleSelector>()->executeFiring(QStringLiteral("Glaze"), 0);
    };
    startFiring();
    // The table takes ownership of the new item.
    table->setItem(0, 0, new QTableWidgetItem(QStringLiteral("Ramp")));
    // Created after the first start, so last() below reflects only the second start.
    QSignalSpy status(window.get(), &stackWidget::controllerStatusUpdated);

    // The host has not reported the first firing's end, so this start must not replace the running
    // firing.
    startFromTheSelector();
    EXPECT_EQ(window->currentPage(), PageStack::executeIndex);
    ASSERT_NE(table->item(0, 0), nullptr);
    EXPECT_EQ(table->item(0, 0)->text(), QStringLiteral("Ramp"));
    // The status is still Execute, not Standby from the trip home.
    EXPECT_EQ(status.last().at(0).toString(), QStringLiteral("Execute"));

    // Once the host reports the end, a start is a new firing again.
    window->firingComplete();
    // After firingComplete the same steps start a new firing and reset the live page.
    startFromTheSelector();
    EXPECT_EQ(window->currentPage(), PageStack::executeIndex);
    // Passes if the cell is empty or holds other text; either way the marker is gone.
    EXPECT_TRUE(!table->item(0, 0) || table->item(0, 0)->text() != QStringLiteral("Ramp"));
}

// With the configuration from offerSimpleSetpoint, Start skips the selector and shows the splash
// with the header hidden.
TEST_F(StackWidgetTest, SimpleSetpointStartShowsTheSplashWithoutHeaderAndComesBackToTheLivePage)
{
    offerSimpleSetpoint();
    QSignalSpy status(window.get(), &stackWidget::controllerStatusUpdated);
    // Spies on the window's own executeFiring, the signal that carries the start out of the
    // window.
    QSignalSpy executeFiring(window.get(), &stackWidget::executeFiring);
    QSignalSpy returnToExecute(window.get(), &stackWidget::returnToExecute);

    click(PageStack::homeIndex, QStringLiteral("startPushButton"));
    EXPECT_EQ(window->currentPage(), PageStack::executeSplashIndex);
    EXPECT_TRUE(window->headerBar->isHidden());
    ASSERT_EQ(executeFiring.count(), 1);
    // With no schedule chosen, the start goes out with an empty title and 0.
    EXPECT_EQ(executeFiring.at(0), (QList<QVariant>{QString(), 0}));
    EXPECT_EQ(status.last().at(0).toString(), QStringLiteral("Execute"));

    // The splash's return brings the live page back with the header shown.
    emit window->page<executeSplash>()->returnToExecute();
    EXPECT_EQ(window->currentPage(), PageStack::executeIndex);
    EXPECT_FALSE(window->headerBar->isHidden());
    // The window passes the splash's return on once as its own returnToExecute signal.
    EXPECT_EQ(returnToExecute.count(), 1);
}

// The live page can open the splash during a firing; the header hides until the page returns.
TEST_F(StackWidgetTest, LivePageSplashHidesTheHeaderUntilTheReturn)
{
    startFiring();
    // Both flags false; the test relies only on the page change and the header state.
    emit window->page<execute>()->gotoExecuteSplash(false, false);
    EXPECT_EQ(window->currentPage(), PageStack::executeSplashIndex);
    EXPECT_TRUE(window->headerBar->isHidden());

    emit window->page<execute>()->returnToExecute();
    EXPECT_EQ(window->currentPage(), PageStack::executeIndex);
    EXPECT_FALSE(window->headerBar->isHidden());
}

// A remote start reaches the window from any page, here the settings menu.
TEST_F(ProcessingTest, RemoteStartWhileBrowsingSettingsShowsTheLiveFiringPage)
{
    QSignalSpy status(window.get(), &stackWidget::controllerStatusUpdated);
    // click() shows the menu first, then clicks Settings, so the settings page is current.
    click(PageStack::menuIndex, QStringLiteral("settingsPushButton"));

    emit window->host->remoteFiringStarted(QStringLiteral("Slump"), 0);
    EXPECT_EQ(window->currentPage(), PageStack::executeIndex);
    EXPECT_EQ(status.last().at(0).toString(), QStringLiteral("Execute"));
}

// After the host reports the end, the status is Standby, yet the window still treats the live page
// as the place to return to.
TEST_F(ProcessingTest, CompletedFiringReportsStandbyButKeepsTheFiringPath)
{
    QSignalSpy status(window.get(), &stackWidget::controllerStatusUpdated);
    startFiring();
    emit window->host->firingCompleted();
    EXPECT_EQ(status.last().at(0).toString(), QStringLiteral("Standby"));

    // Still on the firing path: the summary leads back to the live page.
    emit window->page<execute>()->updateScheduleSummary(QStringLiteral("Slump"));
    // Returns to the live page rather than the schedule list, because the summary was opened from
    // the firing.
    emit window->page<scheduleSummary>()->returnFromScheduleSummary();
    EXPECT_EQ(window->currentPage(), PageStack::executeIndex);
}

// Leaving the summary or the editor: back to where the user came from.
TEST_F(StackWidgetTest, SchedulePagesReturnAlongThePathTaken)
{
    // Counts restartIdleTimer; only returns to the live page are expected to emit it.
    QSignalSpy restartIdle(window.get(), &stackWidget::restartIdleTimer);

    // Opens the schedule list from the menu, which makes the list the summary's return target.
    click(PageStack::menuIndex, QStringLiteral("schedulesPushButton"));
    emit window->page<schedules>()->updateScheduleSummary(QStringLiteral("Slump"));
    emit window->page<scheduleSummary>()->returnFromScheduleSummary();
    EXPECT_EQ(window->currentPage(), PageStack::schedulesIndex);

    // Through home Start, so the selector becomes the editor's caller.
    click(PageStack::homeIndex, QStringLiteral("startPushButton"));
    emit window->page<scheduleSelector>()->scheduleEditor(QStringLiteral("Slump"));
    EXPECT_EQ(window->currentPage(), PageStack::editScheduleIndex);
    emit window->page<editSchedule>()->leaveScheduleEditor();
    EXPECT_EQ(window->currentPage(), PageStack::scheduleSelectorIndex);
    emit window->page<scheduleSelector>()->newScheduleCreator();
    emit window->page<newSchedule>()->leaveNewSchedule_clicked();
    EXPECT_EQ(window->currentPage(), PageStack::scheduleSelectorIndex);
    // None of the returns above led to the live page, so none restarted the idle timer.
    EXPECT_EQ(restartIdle.count(), 0);

    startFiring();
    // The live page opens the editor; only the return is checked here.
    emit window->page<execute>()->editFiringSchedule(QStringLiteral("Slump"), 2);
    EXPECT_EQ(window->currentPage(), PageStack::editScheduleIndex);
    emit window->page<editSchedule>()->leaveScheduleEditor();
    EXPECT_EQ(window->currentPage(), PageStack::executeIndex);
    // Exactly one restart, from the editor's return to the live page.
    EXPECT_EQ(restartIdle.count(), 1);

    // Going home ends the firing path, so the list is once again where the new-schedule page
    // returns.
    emit window->page<execute>()->returnToHome();
    click(PageStack::menuIndex, QStringLiteral("schedulesPushButton"));
    emit window->page<schedules>()->newScheduleCreator();
    emit window->page<newSchedule>()->leaveNewSchedule_clicked();
    EXPECT_EQ(window->currentPage(), PageStack::schedulesIndex);
}

// Back from a schedule's summary, the schedule list gets the focus again,
// which makes its first row current; that is no choice: Delete only reminds
// the user to select a schedule, and nothing is deleted.
TEST_F(StackWidgetTest, BackFromTheSummaryDeleteRemindsAndDeletesNothing)
{
    // Two schedules on disk, so the list has two rows and row 1 is the second schedule.
    for (const QString title : {QStringLiteral("Bisque"), QStringLiteral("Glaze")}) {
        ASSERT_TRUE(fileIO().writeSchedule({title, QStringLiteral("0"), QStringLiteral("300"), QStringLiteral("200"),
                                            QStringLiteral("2"), QStringLiteral("No"), QStringLiteral("No"),
                                            QStringLiteral("No"), QStringLiteral("No")}));
    }
    // The window must be active for the list to take keyboard focus; hasFocus below depends on it.
    QApplication::setActiveWindow(window.get());
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    click(PageStack::menuIndex, QStringLiteral("schedulesPushButton"));
    auto* list = window->page<schedules>()->findChild<QListWidget*>(QStringLiteral("scheduleListView"));
    ASSERT_NE(list, nullptr);
    // Selects the second row before the summary opens.
    PageVisit::touchRow(list, 1);
    click(PageStack::schedulesIndex, QStringLiteral("summaryPushButton"));
    ASSERT_EQ(window->currentPage(), PageStack::scheduleSummaryIndex);
    click(PageStack::scheduleSummaryIndex, QStringLiteral("scheduleSummaryGoBackPushButton"));
    ASSERT_EQ(window->currentPage(), PageStack::schedulesIndex);
    // Focus back on the list is what makes its first row current again.
    ASSERT_TRUE(list->hasFocus());

    // A deleteSchedule emission would mean a schedule was removed.
    QSignalSpy deleted(window->page<schedules>(), &schedules::deleteSchedule);
    QString shown;
    // The next box's text is recorded and answered No, so the click returns and the test goes on.
    ModalDriver::onNextBox([&shown](QMessageBox* box) {
        shown = box->text();
        box->done(QMessageBox::No);
    });
    // Without a chosen schedule, Delete shows the reminder below.
    click(PageStack::schedulesIndex, QStringLiteral("deletePushButton"));
    EXPECT_EQ(shown, QStringLiteral("<p align='center'><b>Select a Schedule</b>"
                                    "<br><br>Please select a schedule to get started!<br>"));
    EXPECT_EQ(deleted.count(), 0);
    // Both files are still there; file names carry a .txt suffix.
    EXPECT_EQ(fileIO().readScheduleTitles(), (QStringList{QStringLiteral("Bisque.txt"), QStringLiteral("Glaze.txt")}));
}

// The graph page returns to the page that opened it: the firing log, the summary, or the live
// page.
TEST_F(StackWidgetTest, GraphPageReturnsToItsSource)
{
    // As in the schedule test, only a return to the live page is expected to restart idle.
    QSignalSpy restartIdle(window.get(), &stackWidget::restartIdleTimer);

    click(PageStack::eventLogIndex, QStringLiteral("firingLogPushButton"));
    emit window->page<firingLog>()->viewGraphical();
    ASSERT_EQ(window->currentPage(), PageStack::graphDisplayIndex);
    emit window->page<graphDisplay>()->returnFromGraphicalView();
    EXPECT_EQ(window->currentPage(), PageStack::firingLogIndex);

    // Back out to the event logs: the graph now belongs to the summary.
    emit window->page<firingLog>()->returnToEventLogs();
    // Opened from the summary with no page change in between; the return still goes to the
    // summary.
    emit window->page<scheduleSummary>()->viewGraphical();
    emit window->page<graphDisplay>()->returnFromGraphicalView();
    EXPECT_EQ(window->currentPage(), PageStack::scheduleSummaryIndex);
    EXPECT_EQ(restartIdle.count(), 0);

    // After the start, the graph's return goes to the live page and restarts idle once.
    startFiring();
    emit window->page<execute>()->viewGraphical();
    emit window->page<graphDisplay>()->returnFromGraphicalView();
    EXPECT_EQ(window->currentPage(), PageStack::executeIndex);
    EXPECT_EQ(restartIdle.count(), 1);
}

// The page's way back: a stand-in's "backPushButton", a page's
// "goBackPushButton" or "...GoBackPushButton", the new-schedule editor's
// Cancel, or the date page's DONE (it sets the clock, through the
// stand-ins, and returns). The editors
// ask before they discard an edit; the answer is Yes.
void pressBack(const stackWidget& window)
{
    // Scans every push button of the current page; if more than one name matches, the last one
    // found is used.
    QWidget* page = window.stackedWidget->currentWidget();
    // Stays null if the page has none of the accepted names, which the ASSERT below reports.
    QPushButton* back = nullptr;
    for (QPushButton* button : page->findChildren<QPushButton*>()) {
        const QString name = button->objectName();
        // The plain name "pushButton" counts only on the date page, where it is the DONE button;
        // on other pages that name is ignored.
        if (name == QStringLiteral("backPushButton") || name == QStringLiteral("goBackPushButton")
            || name.endsWith(QStringLiteral("GoBackPushButton")) || name == QStringLiteral("cancelNewSchedulePushButton")
            || (page == window.page<dateTime>() && name == QStringLiteral("pushButton")))
            back = button;
    }
    // ASSERT in a void helper ends only this function; the caller's page check then reports the
    // failure.
    ASSERT_NE(back, nullptr);
    // A hidden button could not take the click, so the test fails here rather than at the page
    // check.
    ASSERT_TRUE(back->isVisible());
    // The answer is set before the click because the editors' discard question is modal and would
    // block the click until answered.
    if (page == window.page<editSchedule>() || page == window.page<newSchedule>())
        ModalDriver::answerNextBox(QStringLiteral("Yes"));
    // The page expected afterwards is checked by the caller.
    QTest::mouseClick(back, Qt::LeftButton, Qt::NoModifier, back->rect().center());
}

// For each page, opens it from its caller and presses its back button; the page must return to
// that caller.
TEST_F(StackWidgetTest, EveryPageLeadsBackToThePageItWasOpenedFrom)
{
    using W = PageStack;
    // Returns a closure that clicks the named button on whatever page is current when the row
    // runs, not when the table is built. The string literal lives for the whole program, so
    // capturing the pointer is enough.
    const auto press = [this](const char* button) {
        return [this, button] { click(window->currentPage(), QString::fromLatin1(button)); };
    };
    // One schedule title for every row that opens a schedule page.
    const QString title = QStringLiteral("Slump");
    struct Row
    {
        // Label for the failure trace.
        const char* name;
        // Page shown before opening; also the page expected after back.
        int caller;
        // Opens the page from the caller, by button, signal or showPage.
        std::function<void()> open;
        // Page expected once opened.
        int standIn;
    };
    // Advanced settings open through Settings' signal with true, and the schedule log through
    // showPage, since no button in this table leads to them.
    const Row rows[] = {
        {"settings", W::menuIndex, press("settingsPushButton"), W::settingsIndex},
        {"schedules", W::menuIndex, press("schedulesPushButton"), W::schedulesIndex},
        {"diagnostics", W::menuIndex, press("diagnosticsPushButton"), W::diagnosticsIndex},
        {"event log", W::menuIndex, press("eventLogPushButton"), W::eventLogIndex},
        {"software update", W::menuIndex, press("swUpdatePushButton"), W::swUpdateIndex},
        {"display formats", W::settingsIndex, press("dispModePushButton"), W::dispModeIndex},
        {"maintenance", W::settingsIndex, press("pmmpPushButton"), W::pmmpIndex},
        {"notifications", W::settingsIndex, press("notificationsPushButton"), W::notificationsIndex},
        {"current settings", W::settingsIndex, press("currentSettingsPushButton"), W::currentSettingsIndex},
        {"auxiliary", W::settingsIndex, press("auxOutputPushButton"), W::auxiliaryIndex},
        {"cost", W::settingsIndex, press("costPushButton"), W::costIndex},
        {"fire mode", W::settingsIndex, press("fireModePushButton"), W::fireModeIndex},
        {"date and time", W::settingsIndex, press("dateTimePushButton"), W::dateTimeIndex},
        {"thermocouple offset", W::settingsIndex, press("thermocouplePushButton"), W::thermocoupleIndex},
        {"display brightness", W::settingsIndex, press("displayPushButton"), W::displayDimmerIndex},
        {"network", W::settingsIndex, press("networkPushButton"), W::networkIndex},
        {"advanced settings", W::settingsIndex, [this] { emit window->page<Settings>()->gotoAdvancedSettings(true); },
         W::advancedSettingsIndex},
        {"thermocouple type", W::advancedSettingsIndex, press("tcTypePushButton"), W::tcTypeIndex},
        {"maximum temperature", W::advancedSettingsIndex, press("maxTempPushButton"), W::maxTempIndex},
        {"advanced fire mode", W::advancedSettingsIndex, press("advancedFiringModePushButton"),
         W::advancedFireModeIndex},
        {"PID settings", W::advancedSettingsIndex, press("PIDsettingsPushButton"), W::pidSettingsIndex},
        {"zone control", W::advancedSettingsIndex, press("zoneControlPushButton"), W::zoneControlIndex},
        {"advanced network", W::networkIndex, press("advancedNetworkPushButton"), W::advancedNetworkIndex},
        {"firing log", W::eventLogIndex, press("firingLogPushButton"), W::firingLogIndex},
        {"error log", W::eventLogIndex, press("errorLogPushButton"), W::errorLogIndex},
        {"schedule log", W::eventLogIndex, [this] { window->showPage(W::scheduleLogIndex); }, W::scheduleLogIndex},
        {"clear diagnostics", W::diagnosticsIndex, press("clearDiagnosticsPushButton"), W::clearDiagnosticsIndex},
        {"summary from the list", W::schedulesIndex,
         [&] { emit window->page<schedules>()->updateScheduleSummary(title); }, W::scheduleSummaryIndex},
        {"editor from the list", W::schedulesIndex, [&] { emit window->page<schedules>()->scheduleEditor(title); },
         W::editScheduleIndex},
        {"new from the list", W::schedulesIndex, [this] { emit window->page<schedules>()->newScheduleCreator(); },
         W::newScheduleIndex},
        {"summary from the selector", W::scheduleSelectorIndex,
         [&] { emit window->page<scheduleSelector>()->updateScheduleSummary(title); }, W::scheduleSummaryIndex},
        {"editor from the selector", W::scheduleSelectorIndex,
         [&] { emit window->page<scheduleSelector>()->scheduleEditor(title); }, W::editScheduleIndex},
        {"new from the selector", W::scheduleSelectorIndex,
         [this] { emit window->page<scheduleSelector>()->newScheduleCreator(); }, W::newScheduleIndex},
    };
    // Each row starts from home, so a path left by the row before cannot change where back leads.
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Clears the path from the previous row before the caller is shown.
        window->returnToHome();
        // The selector counts as the caller only when reached through home Start, so it is not
        // opened with showPage.
        if (row.caller == W::scheduleSelectorIndex)
            click(W::homeIndex, QStringLiteral("startPushButton"));
        else
            window->showPage(row.caller);
        row.open();
        // ASSERT: pressing back on the wrong page would only make the next failure confusing.
        ASSERT_EQ(window->currentPage(), row.standIn);
        pressBack(*window);
        EXPECT_EQ(window->currentPage(), row.caller);
    }
}

// SUMMARY and EDIT during a firing used to leave the user without ABORT.
TEST_F(StackWidgetTest, SummaryAndEditDuringAFiringLeadBackToTheLivePageAndItsAbort)
{
    // The editor and summary are opened from the live page's own buttons.
    startFiring();
    auto* abort = window->page<execute>()->findChild<QPushButton*>(QStringLiteral("abortPushButton"));
    // Each pair gives a live-page button and the page it should open.
    for (const auto& [button, standIn] : {std::pair{"viewSchedulePushButton", PageStack::scheduleSummaryIndex},
                                          std::pair{"editSchedulePushButton", PageStack::editScheduleIndex}}) {
        SCOPED_TRACE(button);
        click(PageStack::executeIndex, QString::fromLatin1(button));
        ASSERT_EQ(window->currentPage(), standIn);
        pressBack(*window);
        ASSERT_EQ(window->currentPage(), PageStack::executeIndex);
        // After coming back, ABORT must be both shown and enabled.
        EXPECT_TRUE(abort->isVisible());
        EXPECT_TRUE(abort->isEnabled());
    }
    // Answers Yes to the abort question, which is modal, before clicking.
    ModalDriver::answerNextBox(QStringLiteral("Yes"));
    QTest::mouseClick(abort, Qt::LeftButton, Qt::NoModifier, abort->rect().center());
    // A confirmed abort goes home.
    EXPECT_EQ(window->currentPage(), PageStack::homeIndex);
}

// ---------------------------------------------------------------------------
// Kiln texts and Wi-Fi images

TEST(KilnTempTexts, WholeDegreesWithUnitOrNoTc)
{
    // Degrees are truncated toward zero: 1234.9 gives 1234 and -40.7 gives -40. An exact -9999
    // reads NO TC. Unit 0 gives °F.
    EXPECT_EQ(stackWidget::kilnTempTexts({1234.9, -9999, -40.7}, 0),
              (QList<QString>{QStringLiteral("1234") + degreeF, QStringLiteral("NO TC"), QStringLiteral("-40") + degreeF}));
    // In unit 1, -9999.5 is not the exact NO TC value, so it shows as -9999°C; -0.5 truncates to
    // 0, with no minus sign.
    EXPECT_EQ(stackWidget::kilnTempTexts({70.2, -9999.5, -0.5}, 1),
              (QList<QString>{QStringLiteral("70") + degreeC, QStringLiteral("-9999") + degreeC,
                              QStringLiteral("0") + degreeC}));
    // Unit 2 also gets °C.
    EXPECT_EQ(stackWidget::kilnTempTexts({100}, 2), (QList<QString>{QStringLiteral("100") + degreeC}));
}

// The stored unit comes from the host's format signal; the home kiln label shows the first
// reading.
TEST_F(ProcessingTest, KilnReadingsReachThePagesInTheStoredUnit)
{
    emit window->host->tempDisplayFormatUpdated(1);
    // 815.6 in unit 1 gives "KILN 815°C"; the second and third readings do not reach this label.
    emit window->host->kilnTempsUpdated({815.6, -9999, -9999});
    EXPECT_EQ(window->page<home>()->findChild<QLabel*>(QStringLiteral("kilnLabel"))->text(),
              QStringLiteral("KILN 815") + degreeC);

    emit window->host->tempDisplayFormatUpdated(0);
    // A first reading of -9999 gives NO TC with no unit, even though the other readings are valid.
    emit window->host->kilnTempsUpdated({-9999, 1500, 1500});
    EXPECT_EQ(window->page<home>()->findChild<QLabel*>(QStringLiteral("kilnLabel"))->text(),
              QStringLiteral("KILN NO TC"));
}

// From the table: 0 maps to 0, 1 to 24 map to 25, 25 to 49 map to 50, 50 to 74 map to 75, and 75
// and above map to 100. A negative quality such as -1 maps to 25.
TEST(WifiImageLevel, QualityThresholds)
{
    const std::pair<int, int> rows[] = {
        {0, 0}, {1, 25}, {24, 25}, {25, 50}, {49, 50}, {50, 75}, {74, 75}, {75, 100}, {100, 100}, {-1, 25},
    };
    for (const auto& [quality, image] : rows)
        EXPECT_EQ(stackWidget::wifiImageLevel(quality), image) << "quality " << quality;
}

// ---------------------------------------------------------------------------
// Standby splash

TEST_F(StackWidgetTest, StandbyAfterThreeHundredIdleTicksUnlessAPressIntervenes)
{
    // 299 idle ticks, a press that starts the count over, 299 more: still on settings; the 300th
    // tick after the press shows standby.
    click(PageStack::menuIndex, QStringLiteral("settingsPushButton"));
    ticks(299);
    // A press near the bottom-right corner of the settings page, on no particular button, still
    // counts as activity.
    QTest::mousePress(window->page<Settings>(), Qt::LeftButton, Qt::NoModifier, QPoint(470, 262));
    ticks(299);
    EXPECT_EQ(window->currentPage(), PageStack::settingsIndex);

    // Tick 300 since the press.
    ticks(1);
    EXPECT_EQ(window->currentPage(), PageStack::standbySplashIndex);
    EXPECT_TRUE(window->headerBar->isHidden());

    // Leaving standby shows home and brings the header back.
    emit window->page<standbySplash>()->returnToHome();
    EXPECT_EQ(window->currentPage(), PageStack::homeIndex);
    EXPECT_FALSE(window->headerBar->isHidden());
}

// A page change also starts the count over: 299 ticks, menu, 299 ticks, then the 300th shows
// standby.
TEST_F(StackWidgetTest, PageChangeStartsANewStandbyCount)
{
    ticks(299);
    click(PageStack::homeIndex, QStringLiteral("menuPushButton"));
    ticks(299);
    EXPECT_EQ(window->currentPage(), PageStack::menuIndex);
    ticks(1);
    EXPECT_EQ(window->currentPage(), PageStack::standbySplashIndex);
}

// Each onePPS from the host adds one to standbyCounter once the processing connections exist; two
// emits give 2.
TEST_F(ProcessingTest, TheHostsTickCountsTowardStandby)
{
    emit window->host->onePPS();
    emit window->host->onePPS();
    EXPECT_EQ(window->standbyCounter, 2);
}

// Neither a running firing nor one the host has finished leads to standby while the live page is
// current.
TEST_F(ProcessingTest, NoStandbyWhileOnTheFiringPathEvenAfterCompletion)
{
    startFiring();
    emit window->host->firingCompleted();
    for (int tick = 1; tick <= 400; ++tick) {
        // The counter moves each tick, so the input-read check does not abort during these 400
        // ticks.
        window->readCount = tick;
        ticks(1);
    }
    EXPECT_EQ(window->currentPage(), PageStack::executeIndex);

    emit window->page<execute>()->returnToHome();
    // Once home, 300 ticks show standby as usual.
    ticks(300);
    EXPECT_EQ(window->currentPage(), PageStack::standbySplashIndex);
}

// ---------------------------------------------------------------------------
// Input-read check (its abort and outputs-off requests go to a host that
// is not wired here: it has no engine to switch off)

class InputReadCheckTest : public StackWidgetTest
{
protected:
    // The spy is made before the firing starts, so it would also catch a detection during the
    // start itself.
    void SetUp() override
    {
        StackWidgetTest::SetUp();
        detected = std::make_unique<QSignalSpy>(window.get(), &stackWidget::inputReadErrorDetected);
        // The selector start of the base fixture; these tests do not add the processing
        // connections.
        startFiring();
    }

    // Ticks a second apart, the inputs read once before each.
    void readingTicks(int count)
    {
        for (int tick = 0; tick < count; ++tick) {
            ++window->readCount;
            ticks(1);
        }
    }

    // Counts inputReadErrorDetected emissions for the firing started in SetUp.
    std::unique_ptr<QSignalSpy> detected;
};

// The firing started with the counter at 0; setting 17 means the check at tick 30 sees movement.
// The counter then stays at 17, so the check at tick 60 aborts.
TEST_F(InputReadCheckTest, ACounterThatStoppedAbortsEveryThirtiethTick)
{
    // Records the abort box and presses its OK, so the modal box does not stall the ticks.
    BoxRecorder boxes;
    window->readCount = 17;
    ticks(30);
    EXPECT_EQ(detected->count(), 0);

    ticks(29);
    EXPECT_EQ(detected->count(), 0);
    ticks(1);
    // One detection and one box, checked before the box contents.
    ASSERT_EQ(detected->count(), 1);
    ASSERT_EQ(boxes.boxes.size(), 1);
    EXPECT_EQ(boxes.boxes[0].title, QStringLiteral("Firing is ABORTED"));
    EXPECT_EQ(boxes.boxes[0].text,
              QStringLiteral("An input read error was detected, please contact Kelvra Industries"));
}

// 20 ticks of the first firing reach no check. After the end and a new start the count begins
// again, so 20 more ticks detect nothing, and tick 30 of the new firing, with the counter still 0,
// aborts.
TEST_F(InputReadCheckTest, EachFiringStartsItsOwnTickCount)
{
    BoxRecorder boxes;
    ticks(20);
    // Reports the end, then goes home, so the next start is a new firing.
    window->firingComplete();
    emit window->page<execute>()->returnToHome();
    startFiring();
    ticks(20);
    EXPECT_EQ(detected->count(), 0);
    ticks(10);
    EXPECT_EQ(detected->count(), 1);
}

// The inputs read once a tick, and each tick reaches the window in time.
TEST_F(InputReadCheckTest, CounterThatMovesEveryTickNeverAborts)
{
    // 300 ticks with a read before each: ten checks, each seeing movement.
    BoxRecorder boxes;
    readingTicks(300);
    EXPECT_EQ(detected->count(), 0);
    EXPECT_TRUE(boxes.boxes.isEmpty());
}

// The GUI thread stood still for 95 s while the inputs went on being read;
// then the 95 ticks queued meanwhile arrive back to back, the counter the
// same at each. Their checks are not a frozen counter.
TEST_F(InputReadCheckTest, TicksReplayedAfterAFrozenScreenDoNotAbort)
{
    // 40 normal ticks, then a 95 s jump in which the counter moved 95 times, then 95 ticks with no
    // time between them and no new reads. The checks among them compare against a counter that did
    // move within the real-time window, so none aborts.
    BoxRecorder boxes;
    readingTicks(40);
    window->nowMs += 95000;
    window->readCount += 95;
    // tickMs 0: the clock stays where the jump left it.
    ticks(95, 0);
    EXPECT_EQ(detected->count(), 0);

    // Normal ticks afterwards still detect nothing.
    readingTicks(90);
    EXPECT_EQ(detected->count(), 0);
    EXPECT_TRUE(boxes.boxes.isEmpty());
}

// Still for a whole window of real time: the check aborts, also when the
// window's ticks come a little early and the check at the thirtieth tick
// falls just short of the window (it is made again at the next tick), and
// also when the ticks came back to back after a freeze.
TEST_F(InputReadCheckTest, CounterStillForAWholeWindowAbortsWithItsBox)
{
    // One timing of ticks and the number of ticks to the abort.
    struct Case
    {
        const char* name;
        // Milliseconds added to the clock before each tick.
        qint64 tickMs;
        int ticksToAbort;  // after the check that last saw the counter move
    };
    // At 995 ms a tick, 30 ticks add up to 29850 ms, short of 30 s, so the check is made again at
    // tick 31 (30845 ms) and aborts there.
    for (const Case& row : {Case{"ticks a second apart", 1000, 30}, Case{"ticks a little early", 995, 31}}) {
        SCOPED_TRACE(row.name);
        BoxRecorder boxes;
        // A read just before the check round, so the check ending it records a fresh baseline.
        ++window->readCount;
        // One full check round of ticks, at the default 1000 ms, to reach that baseline.
        ticks(stackWidget::inputReadCheckTicks);
        const int before = detected->count();
        ticks(row.ticksToAbort - 1, row.tickMs);
        // No abort yet, one tick before the expected one.
        EXPECT_EQ(detected->count(), before);
        ticks(1, row.tickMs);
        ASSERT_EQ(detected->count(), before + 1);
        ASSERT_EQ(boxes.boxes.size(), 1);
        EXPECT_EQ(boxes.boxes[0].title, QStringLiteral("Firing is ABORTED"));
        EXPECT_EQ(boxes.boxes[0].text,
                  QStringLiteral("An input read error was detected, please contact Kelvra Industries"));
    }

    // A fresh recorder for the freeze case.
    BoxRecorder boxes;
    ++window->readCount;
    ticks(stackWidget::inputReadCheckTicks);
    // 45 s pass with no reads, then 45 ticks arrive back to back; the counter was still for a
    // whole window of real time, so the check aborts.
    window->nowMs += 45000;
    const int before = detected->count();
    ticks(45, 0);
    EXPECT_EQ(detected->count(), before + 1) << "the reads stopped while the screen stood still";
    // One box from this recorder; the earlier rows' recorders are gone.
    EXPECT_EQ(boxes.boxes.size(), 1);
}

TEST_F(InputReadCheckTest, GuardCoversOnlyTheReadAndItsExpiryAborts)
{
    // A move from 0 to 3 makes the tick-30 check pass, so any abort below comes from the guard
    // timer alone.
    window->readCount = 3;
    ticks(30);
    auto* guard = window->findChild<QTimer*>(QStringLiteral("readErrorCheckTimer"));
    ASSERT_NE(guard, nullptr);
    // After a check returns, the guard timer is stopped again; it runs only while a read is
    // awaited.
    EXPECT_FALSE(guard->isActive());

    BoxRecorder boxes;
    // Fires the guard's timeout by hand; its abort has its own message, distinct from the
    // frozen-counter one.
    ModalDriver::fireTimeout(window.get(), QStringLiteral("readErrorCheckTimer"));
    EXPECT_EQ(detected->count(), 1);
    ASSERT_EQ(boxes.boxes.size(), 1);
    EXPECT_EQ(boxes.boxes[0].title, QStringLiteral("Firing is ABORTED"));
    EXPECT_EQ(boxes.boxes[0].text, QStringLiteral("The input read counter didn't return within 10 seconds, please "
                                                  "contact Kelvra Industries"));
}

// ---------------------------------------------------------------------------
// Message boxes

// The panel has no window manager to draw a title bar: the title is shown
// inside the box, above the message.
TEST_F(StackWidgetTest, ErrorBoxShowsItsTitleAboveTheMessageWithOneOkThatWaitsForTheUser)
{
    // Set by the handler, so the test knows a box appeared at all.
    QMessageBox* shown = nullptr;
    // Runs when the box opens, while the emit below is still blocked in the box's modal loop.
    ModalDriver::onNextBox([&](QMessageBox* box) {
        shown = box;
        EXPECT_EQ(box->parentWidget(), window.get());
        // No icon, and no window frame, since there is no window manager to draw a title bar.
        EXPECT_EQ(box->icon(), QMessageBox::NoIcon);
        EXPECT_TRUE(box->windowFlags().testFlag(Qt::FramelessWindowHint));
        EXPECT_EQ(ModalDriver::buttonTexts(box), QStringList{QStringLiteral("OK")});
        EXPECT_EQ(ModalDriver::shownTitle(box), QStringLiteral("File Read Error"));
        EXPECT_EQ(box->informativeText(), QStringLiteral("Disk nearly full"));
        // Still up a while later: nothing closes it but the user.
        QTest::qWait(200);
        // 200 ms later the box is still up, so nothing closes it on a timer.
        EXPECT_TRUE(box->isVisible());
        // Pressing OK ends the modal loop, and the emit returns.
        ModalDriver::press(box, QStringLiteral("OK"));
    });
    // diskSpaceAlert passes title and message, which the box shows as shown title and informative
    // text.
    emit window->host->diskSpaceAlert(QStringLiteral("File Read Error"), QStringLiteral("Disk nearly full"));
    // Fails if no box opened, since then the handler's checks never ran.
    ASSERT_NE(shown, nullptr);
}

// A box of the window: opened from the window or one of its pages, inside
// the panel (below the header where it fits), in the theme's colours, with
// no icon and plain buttons.
void expectOnThePanelInTheTheme(QMessageBox* box, const stackWidget& window)
{
    // The box must have a parent whose top-level window is the test's window.
    ASSERT_NE(box->parentWidget(), nullptr);
    EXPECT_EQ(box->parentWidget()->window(), &window);
    const QRect panel = window.geometry();
    const QRect placed = box->frameGeometry();
    // The whole frame, not just the contents, lies within the window's geometry.
    EXPECT_TRUE(panel.contains(placed)) << placed.x() << "," << placed.y() << " " << placed.width() << "x"
                                        << placed.height();
    // A box that fits under a 40 px header, up to 232 px tall on the 272 px panel, must start at
    // least 40 px below the panel top; taller boxes only need to stay on the panel.
    if (placed.height() <= panel.height() - 40) {
        EXPECT_GE(placed.top(), panel.top() + 40);
    }
    // The pixel at (4,4) of the grabbed box is checked against the theme colour.
    EXPECT_EQ(box->grab().toImage().pixelColor(4, 4), QColor(0xEB, 0xEB, 0xEB)) << "the theme's box colour";
    EXPECT_EQ(box->icon(), QMessageBox::NoIcon);
    for (const QAbstractButton* button : box->buttons()) {
        // No '&' in a button text, so none shows a mnemonic underline.
        EXPECT_FALSE(button->text().contains(QLatin1Char('&'))) << button->text().toStdString();
        EXPECT_TRUE(button->icon().isNull()) << button->text().toStdString();
    }
}

// The window on a display larger than the panel, as under an X server.
TEST_F(StackWidgetTest, EveryBoxOfTheWindowSitsOnThePanelInTheTheme)
{
    // The screen must exceed the panel by 40 px on each side; otherwise the placement check proves
    // nothing.
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    ASSERT_GT(screen.width(), 480 + 2 * 40);
    ASSERT_GT(screen.height(), 272 + 2 * 40);
    // Puts the window 40 px in from the bottom-right screen edges, so a box centred on the screen
    // instead of the panel would fail the check.
    window->move(screen.right() - 480 - 40, screen.bottom() - 272 - 40);
    // A firing gives the live page's boxes something to belong to.
    startFiring();
    const QString warning = QStringLiteral("THIS CONTROLLER IS NOT A SAFETY DEVICE. NEVER LEAVE AN OPERATIONAL UNIT "
                                           "UNATTENDED. USE THIS DEVICE AT YOUR OWN RISK.");
    struct Opening
    {
        const char* name;
        std::function<void()> open;
        const char* answer;
    };
    // Each opening is paired with the button that closes its box.
    const Opening openings[] = {
        {"warning", [&] { window->displayError(QStringLiteral("WARNING"), warning); }, "OK"},
        {"life warning",
         [this] {
             window->displayMessage(
                 {{QStringLiteral("relay1Message"), QStringLiteral("Relay 1 is near the end of its life")}});
         },
         "OK"},
        {"setpoint", [this] { window->page<execute>()->setpointReached(QStringLiteral("1"), QStringLiteral("900")); },
         "OK"},
        {"hold", [this] { window->page<execute>()->holdTimeReached(QStringLiteral("1")); }, "OK"},
        {"abort confirmation", [this] { click(PageStack::executeIndex, QStringLiteral("abortPushButton")); }, "No"},
        {"probe chooser",
         [this] { window->page<execute>()->findChild<QPushButton*>(QStringLiteral("probePushButton"))->click(); },
         "Chamber"},
        {"device information", [this] { click(PageStack::menuIndex, QStringLiteral("devInfoPushButton")); },
         "Close"},
    };
    for (const Opening& opening : openings) {
        SCOPED_TRACE(opening.name);
        bool shown = false;
        // Checks and answers the next box from inside its modal loop; shown records that it
        // opened.
        ModalDriver::onNextBox([&](QMessageBox* box) {
            shown = true;
            expectOnThePanelInTheTheme(box, *window);
            ModalDriver::press(box, QString::fromLatin1(opening.answer));
        });
        // Returns after the box is answered.
        opening.open();
        EXPECT_TRUE(shown);
    }

    // The firing's error box does not block: it stays up until OK.
    window->page<execute>()->firingError(QStringLiteral("Zone 1 is not heating"), false);
    // Exactly one box must be visible; the test closes it itself.
    const QList<QMessageBox*> boxes = ModalDriver::visibleBoxes();
    ASSERT_EQ(boxes.size(), 1);
    expectOnThePanelInTheTheme(boxes.first(), *window);
    ModalDriver::press(boxes.first(), QStringLiteral("OK"));
}

TEST_F(StackWidgetTest, SoftwareUpdateNoticeUsesTheErrorBox)
{
    BoxRecorder boxes;
    // The update notice arrives as the error box: title and informative text as recorded below.
    emit window->host->softwareUpdateAvailable();
    ASSERT_EQ(boxes.boxes.size(), 1);
    EXPECT_EQ(boxes.boxes[0].title, QStringLiteral("Software Update"));
    EXPECT_EQ(boxes.boxes[0].text, QStringLiteral("A Software Update is now available for install. Navigate to "
                                                  "Menu>Software Update to complete the process"));
}

// A failed log write during a firing is told on the live firing page's
// error box; outside a firing the window's error box tells it.
TEST_F(ProcessingTest, FailedLogWritesReachTheLiveFiringPageOrTheErrorBox)
{
    // This box does not block: after the emit it is visible, with the message in bold as its main
    // text.
    emit window->host->firingLogWriteFailed(QStringLiteral("The log could not be written."));
    const QList<QMessageBox*> shown = ModalDriver::visibleBoxes();
    ASSERT_EQ(shown.size(), 1);
    EXPECT_EQ(shown.first()->text(), QStringLiteral("<b>The log could not be written.</b>"));
    // Closed by hand, since no recorder is running yet.
    ModalDriver::press(shown.first(), QStringLiteral("OK"));

    BoxRecorder boxes;
    // The error log failure uses the blocking error box, recorded and closed by BoxRecorder.
    emit window->host->errorLogWriteFailed(QStringLiteral("Log Error"), QStringLiteral("The error log could not be written."));
    ASSERT_EQ(boxes.boxes.size(), 1);
    EXPECT_EQ(boxes.boxes[0].title, QStringLiteral("Log Error"));
    EXPECT_EQ(boxes.boxes[0].text, QStringLiteral("The error log could not be written."));
}

// A change the host could not store in the configuration file is told in
// the window's error box.
TEST_F(ProcessingTest, FailedSettingsWriteIsToldInTheErrorBox)
{
    BoxRecorder boxes;
    // The title and message come straight from the host's signal.
    emit window->host->configurationWriteFailed(QStringLiteral("Settings Not Saved"),
                                                QStringLiteral("The settings file could not be written."));
    ASSERT_EQ(boxes.boxes.size(), 1);
    EXPECT_EQ(boxes.boxes[0].title, QStringLiteral("Settings Not Saved"));
    EXPECT_EQ(boxes.boxes[0].text, QStringLiteral("The settings file could not be written."));
}

// One Attention box per non-empty message, in key order. QJsonObject keeps keys sorted, so
// element1, element2, relay1, tc1; element2 is empty, which leaves three boxes.
TEST_F(ProcessingTest, OneAttentionBoxPerNonEmptyLifeWarningInKeyOrder)
{
    BoxRecorder boxes;
    emit window->host->diagnosticsMessageBufferUpdated(QJsonObject{
        {QStringLiteral("tc1Message"), QStringLiteral("Thermocouple 1 is near the end of its life")},
        {QStringLiteral("element1Message"), QStringLiteral("Element 1 is near the end of its life")},
        {QStringLiteral("element2Message"), QString()},
        {QStringLiteral("relay1Message"), QStringLiteral("Relay 1 is near the end of its life")},
    });
    ASSERT_EQ(boxes.boxes.size(), 3);
    EXPECT_EQ(boxes.boxes[0].text, QStringLiteral("Element 1 is near the end of its life"));
    EXPECT_EQ(boxes.boxes[1].text, QStringLiteral("Relay 1 is near the end of its life"));
    EXPECT_EQ(boxes.boxes[2].text, QStringLiteral("Thermocouple 1 is near the end of its life"));
    // Every box has the same title and a single OK button.
    for (const BoxRecorder::Box& box : boxes.boxes) {
        EXPECT_EQ(box.title, QStringLiteral("Attention"));
        EXPECT_EQ(box.buttons, QStringList{QStringLiteral("OK")});
    }
}

TEST_F(ProcessingTest, NoAttentionBoxWithoutWarnings)
{
    BoxRecorder boxes;
    // Keys exist, but every message is empty, so no box opens.
    emit window->host->diagnosticsMessageBufferUpdated(
        QJsonObject{{QStringLiteral("relay1Message"), QString()}, {QStringLiteral("tc1Message"), QString()}});
    EXPECT_TRUE(boxes.boxes.isEmpty());
}

} // namespace
