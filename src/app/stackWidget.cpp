/*
 * The main window holds the page stack and a header bar, and moves the user between pages. It also
 * relays values between the pages and the engine host (backend), which lives on its own thread.
 * Construction builds the form; initialize must follow it. initialize resets state, initializes
 * the pages, runs the first-start installers, wires signals, starts the backend thread and shows
 * the safety warning. A Navigation object holds the back paths and the controller status that
 * updateMode pushes out. The host's onePPS ticks drive two things: the standby splash while no
 * firing is shown, and a check during a firing that the input-read counter still moves.
 */
#include "app/stackWidget.h"

#include "app/FirstStartInstaller.h"
#include "screens/common/ModalBox.h"
#include "screens/common/PanelFont.h"
#include "screens/common/PanelGeometry.h"
#include "host/SettingRelays.h"
#include "host/backend.h"
#include "screens/common/header.h"
#include "constants/ConfigConstants.h"
#include "storage/CommandRunner.h"
#include "storage/LogCategories.h"
#include "storage/fileIO.h"
#include "storage/utilities.h"

#include <QDebug>
#include <QMessageBox>
#include <QMouseEvent>
#include <QStackedWidget>
#include <QTimer>

#include <chrono>
#include <memory>

namespace {

constexpr int formWidth = PanelGeometry::width;
constexpr int formHeight = PanelGeometry::height;
// The box the wifi image is scaled into by updateWifiQuality, which keeps the image's aspect
// ratio.
constexpr int wifiImageWidth = 33;
constexpr int wifiImageHeight = 25;

const QString abortedTitle = QStringLiteral("Firing is ABORTED");
const QString inputReadErrorText =
    QStringLiteral("An input read error was detected, please contact Kelvra Industries");
const QString inputReadTimeoutText =
    QStringLiteral("The input read counter didn't return within 10 seconds, please contact Kelvra Industries");

} // namespace

stackWidget::stackWidget(QWidget* parent)
    : QWidget(parent)
{
    // The form must exist first, because the page stack it makes is where every page<> lookup and
    // named slot connection looks.
    buildForm();
    // Binds each on_<name>_clicked slot below to the child widget of that object name, searching
    // the pages inside the stack too. Widgets made after this call, such as the header, are not
    // searched.
    QMetaObject::connectSlotsByName(this);

    // Made after the stack, so as the later sibling it is drawn above the page area.
    headerBar = new header(this);
    headerBar->show();

    // The guard around each input-read check; a named child so that its
    // expiry can be driven without waiting.
    readErrorCheckTimer = new QTimer(this);
    readErrorCheckTimer->setObjectName(QStringLiteral("readErrorCheckTimer"));
    readErrorCheckTimer->setSingleShot(true);
    // An expiry while the guard runs aborts the firing with the time-out text rather than the
    // read-error text.
    connect(readErrorCheckTimer, &QTimer::timeout, this, &stackWidget::readErrorCheckTimeoutActivated);

    // Must come after the header exists: applyTheme ends in updateWifiQuality, which writes to
    // headerBar.
    applyTheme();
}

// The program has no orderly stop; this serves the tests and a plain exit,
// where a still running backend thread would end the process with an error.
stackWidget::~stackWidget()
{
    // The host lives in backendThread, so the thread is stopped and joined before the host is
    // deleted from here.
    backendThread.quit();
    backendThread.wait();
    delete host;
}

// ---------------------------------------------------------------------------
// Start-up

void stackWidget::initialize()
{
    // kilnTempsUpdated carries a QList<double> from the backend thread. The queued connection can
    // only copy it across threads once the type is registered.
    qRegisterMetaType<QList<double>>("QList<double>");

    standbyCounter = 0;
    navigation = Navigation();
    // Readings are shown in Fahrenheit until the host sends another format through
    // updateTempDisplayFormat.
    tempDisplayFormat = ConfigConstants::fahrenheitFormat;

    // Runs before the host exists, so the status emitted here reaches only the header. The host's
    // status connection is made later, in initializeProcessingConnections.
    initializeUIs();

    // When any installer ran, the box waits for the user and a reboot follows a second later. The
    // early return means the backend thread is never started on this start.
    if (FirstStartInstaller::runAll()) {
        displayError(QStringLiteral("Software Update Complete"), QStringLiteral("A system reboot is required"));
        QTimer::singleShot(1000, this, &stackWidget::reboot);
        return;
    }

    // This start is counted before the warning and forgiven only after the warning's box is
    // dismissed at the end. Starts that never get that far keep adding up.
    recoveryCheck(false);
    // The order matters. The host must exist before the pre-processing connections can name it,
    // and those connections must be in place before the thread's start runs initializeBackend. The
    // remaining connections wait for the host's initialized signal.
    initializeThreads();
    initializePreProcessingConnections();
    backendThread.start(QThread::InheritPriority);
    // The box blocks this method until the user dismisses it, while the backend already runs on
    // its thread.
    displayError(QStringLiteral("WARNING"),
                 QStringLiteral("THIS CONTROLLER IS NOT A SAFETY DEVICE. NEVER LEAVE AN OPERATIONAL UNIT "
                                "UNATTENDED. USE THIS DEVICE AT YOUR OWN RISK."));
    recoveryCheck(true);
}

void stackWidget::initializeUIs()
{
    updateMode();
    stackedWidget->initializePages();
}

// Each of these eight methods forwards to the FirstStartInstaller step of the same name and
// returns its result.
bool stackWidget::runOnceControllerSh()
{
    return FirstStartInstaller::runOnceControllerSh();
}

bool stackWidget::sysFileUpdateRunOnce()
{
    return FirstStartInstaller::sysFileUpdateRunOnce();
}

bool stackWidget::r55UpdateRunOnce()
{
    return FirstStartInstaller::r55UpdateRunOnce();
}

bool stackWidget::r61UpdateRunOnce()
{
    return FirstStartInstaller::r61UpdateRunOnce();
}

bool stackWidget::r63UpdateRunOnce()
{
    return FirstStartInstaller::r63UpdateRunOnce();
}

bool stackWidget::r65UpdateRunOnce()
{
    return FirstStartInstaller::r65UpdateRunOnce();
}

bool stackWidget::r70UpdateRunOnce()
{
    return FirstStartInstaller::r70UpdateRunOnce();
}

bool stackWidget::r71UpdateRunOnce()
{
    return FirstStartInstaller::r71UpdateRunOnce();
}

void stackWidget::recoveryCheck(bool acknowledged)
{
    const fileIO files;
    if (acknowledged) {
        files.resetRecoveryCount();
        return;
    }
    // When the returned count exceeds 2, the touch calibration file is deleted, the count is
    // cleared and the board reboots. Starts whose count stays at 2 or less go on normally.
    if (files.incrementRecoveryCount() > 2) {
        qCWarning(windowLog) << "Third start without the safety warning acknowledged: touch calibration deleted, rebooting";
        files.deletePointerCal();
        files.resetRecoveryCount();
        reboot();
    }
}

void stackWidget::initializeThreads()
{
    // Created without a parent so it can be moved to another thread; the destructor deletes it by
    // hand.
    host = new backend();
    connect(host, &backend::initialized, this, &stackWidget::initializeProcessingConnections);
    // Made before the move, but the connection is resolved when the signal fires. By then the host
    // lives in backendThread, so initializeBackend runs on that thread.
    connect(&backendThread, &QThread::started, host, &backend::initializeBackend);
    host->moveToThread(&backendThread);
}

void stackWidget::reboot()
{
    // Flushes pending file writes before the reboot. A failed reboot is only logged and the
    // program keeps running.
    CommandRunner::execute(QStringLiteral("sync"));
    const int code = CommandRunner::execute(QStringLiteral("reboot"));
    if (code != 0)
        qCWarning(windowLog) << "reboot failed:" << code;
}

// ---------------------------------------------------------------------------
// Form and theme

void stackWidget::buildForm()
{
    if (objectName().isEmpty())
        setObjectName(QStringLiteral("stackWidget"));
    resize(formWidth, formHeight);
    setWindowTitle(QStringLiteral("Form"));

    // The stack covers the whole form; pages are switched only through showPage.
    stackedWidget = new PageStack(this);
    stackedWidget->setGeometry(0, 0, formWidth, formHeight);
}

void stackWidget::applyTheme()
{
    PanelFont::applyToApplication();
    setStyleSheet(fileIO().readStylesheet(QStringLiteral("varnel")));
    loadWifiImages();
    // Shows the empty-signal image until the host first reports a link quality.
    updateWifiQuality(0);
}

void stackWidget::loadWifiImages()
{
    wifiQuality100.load(QStringLiteral(":/resources/wifiQuality100.png"));
    wifiQuality75.load(QStringLiteral(":/resources/wifiQuality75.png"));
    wifiQuality50.load(QStringLiteral(":/resources/wifiQuality50.png"));
    wifiQuality25.load(QStringLiteral(":/resources/wifiQuality25.png"));
    wifiQuality0.load(QStringLiteral(":/resources/wifiQuality0.png"));
}

// ---------------------------------------------------------------------------
// Pages

void stackWidget::showPage(int index)
{
    // A real change of page emits currentChanged, which once wired resets the standby counter
    // through resetStandbyCounter.
    stackedWidget->setCurrentIndex(index);
}

int stackWidget::currentPage() const
{
    return stackedWidget->currentIndex();
}

bool stackWidget::simpleSetpointOffered() const
{
    // The bit is tested on the advanced fire mode value. Before the first configUpdated, the
    // configuration is empty and the missing key reads as 0, so the answer is false.
    return configuration.value(ConfigConstants::advancedFireModeKey).toInt() & ConfigConstants::simpleSetpointBit;
}

void stackWidget::refreshScheduleLists()
{
    // The selector's favourites are refreshed too, since a saved or edited schedule may be one of
    // them.
    page<schedules>()->updateScheduleList();
    page<scheduleSelector>()->updateScheduleList();
    page<scheduleSelector>()->updateFavoriteList();
}

// Back from the summary or the editor: to the running firing when the user
// came from it, else to the list the user came through.
void stackWidget::returnFromSchedulePage()
{
    const PageStack::Page back = navigation.afterSchedulePage();
    // Going back to a firing needs no list refresh; the firing page's idle timer is restarted
    // instead.
    if (back == PageStack::executeIndex) {
        showPage(back);
        emit restartIdleTimer();
        return;
    }
    refreshScheduleLists();
    showPage(back);
}

// ---------------------------------------------------------------------------
// Buttons of the pages

void stackWidget::on_menuPushButton_clicked()
{
    showPage(PageStack::menuIndex);
}

void stackWidget::on_startPushButton_clicked()
{
    // Marks the start path first, so later schedule pages lead back to the selector.
    navigation.startPressed();
    // In simple setpoint mode the selector is skipped. The firing page is shown locally, then
    // executeFiring is emitted with an empty title and no delay.
    if (simpleSetpointOffered()) {
        executePushButton_clicked(QString(), 0);
        emit executeFiring(QString(), 0);
        return;
    }
    // Both of the selector's lists are refreshed before it is shown, so schedules saved since the
    // last visit appear.
    page<scheduleSelector>()->updateScheduleList();
    page<scheduleSelector>()->updateFavoriteList();
    showPage(PageStack::scheduleSelectorIndex);
}

void stackWidget::on_settingsPushButton_clicked()
{
    // Starts a network scan on the way into settings, so the network page already has results when
    // the user opens it.
    page<network>()->scanNetworks();
    showPage(PageStack::settingsIndex);
}

void stackWidget::on_schedulesPushButton_clicked()
{
    page<schedules>()->updateScheduleList();
    page<schedules>()->updateFavoriteList();
    showPage(PageStack::schedulesIndex);
}

void stackWidget::on_diagnosticsPushButton_clicked()
{
    showPage(PageStack::diagnosticsIndex);
}

void stackWidget::on_eventLogPushButton_clicked()
{
    showPage(PageStack::eventLogIndex);
}

void stackWidget::on_swUpdatePushButton_clicked()
{
    // The list of available software is fetched before the page is shown.
    page<swUpdate>()->getSoftwareList();
    showPage(PageStack::swUpdateIndex);
}

void stackWidget::on_dispModePushButton_clicked()
{
    showPage(PageStack::dispModeIndex);
}

void stackWidget::on_pmmpPushButton_clicked()
{
    showPage(PageStack::pmmpIndex);
}

void stackWidget::on_notificationsPushButton_clicked()
{
    showPage(PageStack::notificationsIndex);
}

void stackWidget::on_currentSettingsPushButton_clicked()
{
    showPage(PageStack::currentSettingsIndex);
}

void stackWidget::on_auxOutputPushButton_clicked()
{
    showPage(PageStack::auxiliaryIndex);
}

void stackWidget::on_costPushButton_clicked()
{
    showPage(PageStack::costIndex);
}

void stackWidget::on_fireModePushButton_clicked()
{
    showPage(PageStack::fireModeIndex);
}

void stackWidget::on_dateTimePushButton_clicked()
{
    // The page is told where it was opened from before its fields are filled in.
    page<dateTime>()->setCallFromSettings();
    page<dateTime>()->initDateTime();
    showPage(PageStack::dateTimeIndex);
}

void stackWidget::on_thermocouplePushButton_clicked()
{
    showPage(PageStack::thermocoupleIndex);
}

void stackWidget::on_displayPushButton_clicked()
{
    showPage(PageStack::displayDimmerIndex);
}

void stackWidget::on_networkPushButton_clicked()
{
    showPage(PageStack::networkIndex);
}

void stackWidget::on_tcTypePushButton_clicked()
{
    showPage(PageStack::tcTypeIndex);
}

void stackWidget::on_maxTempPushButton_clicked()
{
    showPage(PageStack::maxTempIndex);
}

void stackWidget::on_advancedFiringModePushButton_clicked()
{
    showPage(PageStack::advancedFireModeIndex);
}

void stackWidget::on_PIDsettingsPushButton_clicked()
{
    showPage(PageStack::pidSettingsIndex);
}

void stackWidget::on_zoneControlPushButton_clicked()
{
    showPage(PageStack::zoneControlIndex);
}

void stackWidget::on_advancedNetworkPushButton_clicked()
{
    showPage(PageStack::advancedNetworkIndex);
}

void stackWidget::on_firingLogPushButton_clicked()
{
    // Tells navigation the firing log was opened, so a graph opened from it leads back there.
    navigation.firingLogOpened();
    showPage(PageStack::firingLogIndex);
}

void stackWidget::on_errorLogPushButton_clicked()
{
    showPage(PageStack::errorLogIndex);
}

void stackWidget::on_clearDiagnosticsPushButton_clicked()
{
    showPage(PageStack::clearDiagnosticsIndex);
    // Resets the page after it becomes current, on every visit.
    page<clearDiagnostics>()->reinitialize();
}

// ---------------------------------------------------------------------------
// Navigation by page signals

void stackWidget::returnToHome()
{
    // The splash pages hide the header, so it is shown again here.
    if (headerBar->isHidden())
        headerBar->show();
    showPage(PageStack::homeIndex);
    // Clears the start path and the firing path. The host's own run of a firing is not affected.
    navigation.home();
    standbyCounter = 0;
    // The status is re-read after navigation.home, so header and host see the standby status.
    updateMode();
}

void stackWidget::returnToMenu()
{
    showPage(PageStack::menuIndex);
}

void stackWidget::returnToDiagnostics()
{
    showPage(PageStack::diagnosticsIndex);
}

void stackWidget::returnToSettings()
{
    showPage(PageStack::settingsIndex);
}

void stackWidget::returnToAdvancedSettings()
{
    showPage(PageStack::advancedSettingsIndex);
}

void stackWidget::returnToNetworkSettings()
{
    showPage(PageStack::networkIndex);
}

void stackWidget::returnToEventLogs()
{
    // Navigation is updated before the list is shown, so a graph's way back leads to the firing
    // log only while that log is open.
    navigation.eventLogsShown();
    showPage(PageStack::eventLogIndex);
}

void stackWidget::returnFromNewSchedule()
{
    const PageStack::Page back = navigation.afterNewSchedule();
    // Only the list being returned to is refreshed.
    if (back == PageStack::scheduleSelectorIndex)
        page<scheduleSelector>()->updateScheduleList();
    else
        page<schedules>()->updateScheduleList();
    showPage(back);
}

void stackWidget::returnFromScheduleEditor()
{
    returnFromSchedulePage();
}

void stackWidget::returnFromScheduleSummary()
{
    returnFromSchedulePage();
}

void stackWidget::returnFromGraphicalView()
{
    const PageStack::Page back = navigation.afterGraph();
    showPage(back);
    // Only a return to the firing page restarts its idle timer.
    if (back == PageStack::executeIndex)
        emit restartIdleTimer();
}

void stackWidget::returnFromExecuteSplash()
{
    // The splash hid the header. returnToExecute lets the firing page restore itself.
    headerBar->show();
    showPage(PageStack::executeIndex);
    emit returnToExecute();
}

void stackWidget::summaryPushButton_clicked(const QString& title)
{
    page<scheduleSummary>()->updateSummary(title);
    showPage(PageStack::scheduleSummaryIndex);
}

void stackWidget::newSchedulePushButton_clicked()
{
    // The creator is reset on every opening, so no entries are left over from the last visit.
    page<newSchedule>()->initializeUI();
    showPage(PageStack::newScheduleIndex);
}

void stackWidget::editSchedulePushButton_clicked(const QString& title)
{
    openScheduleEditor(title, 0, false);
}

// Editing during a firing keeps the steps already run locked.
void stackWidget::editSchedulePushButton_clicked(const QString& title, int step)
{
    // Opened from the firing page with the current step, so the steps before it can be locked.
    openScheduleEditor(title, step, true);
}

// The order matters: the GUI is reset, the schedule is named and loaded, and only then is the
// editing limit applied. From a list, step 0 and false leave every step editable.
void stackWidget::openScheduleEditor(const QString& title, int step, bool firing)
{
    editSchedule* editor = page<editSchedule>();
    editor->initializeGUI();
    editor->updateFiringSchedule(title);
    editor->populateSchedule();
    editor->setEditable(step, firing);
    showPage(PageStack::editScheduleIndex);
}

void stackWidget::viewGraphical()
{
    showPage(PageStack::graphDisplayIndex);
}

// The engine host starts the firing itself, from the same selector signal
// or from the remote start; the window only shows it.
void stackWidget::executePushButton_clicked(const QString&, int)
{
    // The host refuses a second firing: keep the running one on show rather
    // than a live page cleared for a firing that never comes.
    if (!navigation.startFiring()) {
        showRunningFiring();
        return;
    }
    // The input-read check starts fresh at each firing. A stalled counter must stay unchanged for
    // a whole window of time after the start before the firing aborts.
    tickCounter = 0;
    lastReadMoveMs = monotonicMs();
    // navigation.startFiring has just changed the mode, so the header and host get the new status.
    updateMode();
    // In simple setpoint mode the firing is shown on the splash without the header, not on the
    // firing page.
    if (simpleSetpointOffered()) {
        page<executeSplash>()->initializeGUI();
        headerBar->hide();
        showPage(PageStack::executeSplashIndex);
        return;
    }
    page<execute>()->initializeGUI();
    showPage(PageStack::executeIndex);
}

void stackWidget::showRunningFiring()
{
    // Refreshes the status and restores the header, which a splash may have hidden, before showing
    // the running firing.
    updateMode();
    if (headerBar->isHidden())
        headerBar->show();
    showPage(PageStack::executeIndex);
}

void stackWidget::viewExecuteSplash(bool withSetpoint, bool setpointEntry)
{
    headerBar->hide();
    // withSetpoint picks the updateGUI overload that takes setpointEntry; otherwise the plain one
    // is used.
    if (withSetpoint)
        page<executeSplash>()->updateGUI(setpointEntry);
    else
        page<executeSplash>()->updateGUI();
    showPage(PageStack::executeSplashIndex);
}

void stackWidget::advancedSettings_clicked(bool fullAccess)
{
    page<advancedSettings>()->configureDisplay(fullAccess);
    showPage(PageStack::advancedSettingsIndex);
}

// Connected to currentChanged; the page index is ignored, any change of page counts as activity.
void stackWidget::resetStandbyCounter(int)
{
    standbyCounter = 0;
}

void stackWidget::viewStandbySplash()
{
    headerBar->hide();
    showPage(PageStack::standbySplashIndex);
}

void stackWidget::mousePressEvent(QMouseEvent* event)
{
    // Only presses that reach this window count. Presses taken by a child widget, such as a
    // button, do not get here; the page changes they cause reset the counter through
    // currentChanged.
    standbyCounter = 0;
    QWidget::mousePressEvent(event);
}

// ---------------------------------------------------------------------------
// Values from the engine host

void stackWidget::updateMode()
{
    const QString status = navigation.status();
    // The same text goes to the header and, once connected, to the host.
    headerBar->updateMode(status);
    emit controllerStatusUpdated(status);
}

void stackWidget::firingComplete()
{
    // Navigation stays on the firing path until home, so the firing page keeps showing while the
    // status returns to standby.
    navigation.firingCompleted();
    updateMode();
}

void stackWidget::updateTime(const QString& time)
{
    headerBar->updateTime(time);
}

void stackWidget::updateDate(const QString& date)
{
    headerBar->updateDate(date);
}

void stackWidget::updateConfig(const QJsonObject& newConfiguration)
{
    // The configuration is stored before the pages get it; simpleSetpointOffered reads this copy.
    configuration = newConfiguration;
    page<execute>()->updateConfig(configuration);
    page<scheduleSelector>()->updateConfig(configuration);
    page<editSchedule>()->updateConfig(configuration);
    page<newSchedule>()->updateConfig(configuration);
    page<currentSettings>()->updateConfig(configuration);
    page<diagnostics>()->updateConfig(configuration);
    page<clearDiagnostics>()->updateConfig(configuration);
    page<displayDimmer>()->updateConfig(configuration);
}

void stackWidget::updateSettings(const QJsonObject& newSettings)
{
    // Stored only; the pages receive settings through their own connections to settingsUpdated.
    settings = newSettings;
}

void stackWidget::updateDiagnostics(const QJsonObject& diagnosticsObject)
{
    page<diagnostics>()->updateDiagnostics(diagnosticsObject);
}

void stackWidget::updateTempDisplayFormat(int format)
{
    // Takes effect with the next updateKiln; texts already shown keep their old unit.
    tempDisplayFormat = format;
}

QList<QString> stackWidget::kilnTempTexts(const QList<double>& kilnTemps, int tempDisplayFormat)
{
    const QString unit = utilities::degreeSuffix(tempDisplayFormat);
    QList<QString> texts;
    for (double temp : kilnTemps) {
        // An exact match with failedReading shows NO TC. Any other reading is cut toward zero:
        // 1832.7 gives 1832 and -3.7 gives -3, each followed by the format's degree suffix.
        if (temp == ConfigConstants::failedReading)
            texts.append(QStringLiteral("NO TC"));
        else
            texts.append(QString::number(static_cast<int>(temp)) + unit);
    }
    return texts;
}

void stackWidget::updateKiln(const QList<double>& kilnTemps)
{
    // The texts are built once and the same list goes to all four pages that show kiln
    // temperatures.
    const QList<QString> texts = kilnTempTexts(kilnTemps, tempDisplayFormat);
    page<home>()->updateKilnTemp(texts);
    page<execute>()->updateKilnTemp(texts);
    page<standbySplash>()->updateKilnTemp(texts);
    page<executeSplash>()->updateKilnTemp(texts);
}

int stackWidget::wifiImageLevel(int quality)
{
    // Maps quality to an image level. 0 gives 0, 1 to 24 give 25, 25 to 49 give 50, 50 to 74 give
    // 75, and 75 or more give 100. A negative quality falls through to 25.
    if (quality == 0)
        return 0;
    if (quality > 74)
        return 100;
    if (quality > 49)
        return 75;
    if (quality > 24)
        return 50;
    return 25;
}

void stackWidget::updateWifiQuality(int quality)
{
    // The default covers level 25, which the switch does not list.
    const QPixmap* image = &wifiQuality25;
    switch (wifiImageLevel(quality)) {
    case 0: image = &wifiQuality0; break;
    case 50: image = &wifiQuality50; break;
    case 75: image = &wifiQuality75; break;
    case 100: image = &wifiQuality100; break;
    default: break;
    }
    // Scaled into the 33 by 25 box, keeping the aspect ratio. The copy is kept in currentWifiImage
    // and handed to the header.
    currentWifiImage = image->scaled(wifiImageWidth, wifiImageHeight, Qt::KeepAspectRatio, Qt::FastTransformation);
    headerBar->updateWifiQuality(currentWifiImage);
}

// ---------------------------------------------------------------------------
// Ticks: standby splash while idle, input-read check during a firing

void stackWidget::pulseReceived()
{
    // While no firing page is active, each tick counts toward the standby splash.
    if (!navigation.isFiringActive()) {
        // Equality, not >=, so the splash is shown when the count reaches standbyTicks, not on
        // every later tick.
        if (++standbyCounter == standbyTicks)
            viewStandbySplash();
        return;
    }
    // A check that cannot judge yet stays due, and is made at each tick.
    if (++tickCounter >= inputReadCheckTicks)
        checkInputReads();
}

int stackWidget::inputReadCount() const
{
    // A direct call on the host from this thread, not a queued signal.
    return host->inputReadCount();
}

qint64 stackWidget::monotonicMs() const
{
    // steady_clock is monotonic, so a change of the wall clock, for example from the date and time
    // page, cannot shorten or stretch the read window.
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

void stackWidget::checkInputReads()
{
    // The guard runs only for the time of the host call. If it expires,
    // readErrorCheckTimeoutActivated aborts the firing with the time-out text.
    readErrorCheckTimer->start(inputReadGuardMs);
    const int readCount = inputReadCount();
    readErrorCheckTimer->stop();
    const qint64 nowMs = monotonicMs();
    // A moved counter is remembered, and both the time window and the tick count start over.
    if (readCount != lastReadCount) {
        lastReadCount = readCount;
        lastReadMoveMs = nowMs;
        tickCounter = 0;
        return;
    }
    // Ticks queued while this thread was busy arrive back to back, a check
    // milliseconds after the last one: an unchanged counter then says
    // nothing about the reads. Only a whole window of real time does.
    if (nowMs - lastReadMoveMs < inputReadWindowMs)
        return;
    // Only the tick count restarts. lastReadMoveMs stays as it was, so if the counter is still
    // unchanged after another inputReadCheckTicks ticks, the abort happens again.
    tickCounter = 0;
    abortForInputReadError(inputReadErrorText);
}

void stackWidget::readErrorCheckTimeoutActivated()
{
    abortForInputReadError(inputReadTimeoutText);
}

void stackWidget::abortForInputReadError(const QString& text)
{
    // The signal goes first, through queued connections to the host's abortFiring and
    // disableOutputs. The firing therefore stops without waiting for the user to dismiss the
    // blocking box.
    emit inputReadErrorDetected();
    displayError(abortedTitle, text);
}

// ---------------------------------------------------------------------------
// Message boxes: they wait for the user, without a time-out

namespace {

// A box with its title shown inside, which takes no focus.
std::unique_ptr<QMessageBox> windowBox(QWidget* parent, const QString& title)
{
    // The unique_ptr owns the box, so it is deleted when the caller returns.
    std::unique_ptr<QMessageBox> box(ModalBox::titled(parent, title));
    box->setFocusPolicy(Qt::NoFocus);
    box->clearFocus();
    return box;
}

} // namespace

void stackWidget::displayError(const QString& title, const QString& text)
{
    // Blocks until the user dismisses the box, then the box is deleted.
    const std::unique_ptr<QMessageBox> box = windowBox(this, title);
    box->setInformativeText(text);
    ModalBox::run(box.get());
}

// One Ok per usable-life warning, in key order.
void stackWidget::displayMessage(const QJsonObject& messages)
{
    const std::unique_ptr<QMessageBox> box = windowBox(this, QStringLiteral("Attention"));
    // One box is reused for every message. Empty texts are skipped, and an empty object shows
    // nothing.
    for (auto it = messages.constBegin(); it != messages.constEnd(); ++it) {
        const QString text = it.value().toString();
        if (text.isEmpty())
            continue;
        box->setInformativeText(text);
        ModalBox::run(box.get());
    }
}

void stackWidget::softwareUpdateAvailable()
{
    displayError(QStringLiteral("Software Update"),
                 QStringLiteral("A Software Update is now available for install. "
                                "Navigate to Menu>Software Update to complete the process"));
}

// ---------------------------------------------------------------------------
// Wiring

void stackWidget::initializePreProcessingConnections()
{
    // All of these name the host or pages, so they need initializeThreads to have run; they are
    // made before the backend thread starts.
    connectPageNavigation();
    connectScheduleNavigation();
    connect(page<execute>(), &execute::gotoExecuteSplash, this, &stackWidget::viewExecuteSplash);
    connect(page<Settings>(), &Settings::gotoAdvancedSettings, this, &stackWidget::advancedSettings_clicked);
    connectHostRelays();
    connectLogRelays();
    connectSettingRelays();
    // Any change of page restarts the idle count toward the standby splash.
    connect(stackedWidget, &QStackedWidget::currentChanged, this, &stackWidget::resetStandbyCounter);
}

void stackWidget::connectPageNavigation()
{
    connect(page<Menu>(), &Menu::returnToHome, this, &stackWidget::returnToHome);
    connect(page<execute>(), &execute::returnToHome, this, &stackWidget::returnToHome);
    connect(page<standbySplash>(), &standbySplash::returnToHome, this, &stackWidget::returnToHome);

    connect(page<Settings>(), &Settings::returnToMenu, this, &stackWidget::returnToMenu);
    connect(page<diagnostics>(), &diagnostics::returnToMenu, this, &stackWidget::returnToMenu);
    connect(page<eventLog>(), &eventLog::returnToMenu, this, &stackWidget::returnToMenu);
    connect(page<swUpdate>(), &swUpdate::returnToMenu, this, &stackWidget::returnToMenu);

    connect(page<clearDiagnostics>(), &clearDiagnostics::returnToDiagnostics, this, &stackWidget::returnToDiagnostics);

    connect(page<advancedSettings>(), &advancedSettings::returnToSettings, this, &stackWidget::returnToSettings);
    connect(page<auxiliary>(), &auxiliary::returnToSettings, this, &stackWidget::returnToSettings);
    connect(page<cost>(), &cost::returnToSettings, this, &stackWidget::returnToSettings);
    connect(page<currentSettings>(), &currentSettings::returnToSettings, this, &stackWidget::returnToSettings);
    connect(page<dateTime>(), &dateTime::returnToSettings, this, &stackWidget::returnToSettings);
    connect(page<dispMode>(), &dispMode::returnToSettings, this, &stackWidget::returnToSettings);
    connect(page<fireMode>(), &fireMode::returnToSettings, this, &stackWidget::returnToSettings);
    connect(page<network>(), &network::returnToSettings, this, &stackWidget::returnToSettings);
    connect(page<notifications>(), &notifications::returnToSettings, this, &stackWidget::returnToSettings);
    connect(page<pmmp>(), &pmmp::returnToSettings, this, &stackWidget::returnToSettings);
    connect(page<thermocouple>(), &thermocouple::returnToSettings, this, &stackWidget::returnToSettings);
    connect(page<displayDimmer>(), &displayDimmer::returnToSettings, this, &stackWidget::returnToSettings);

    // These pages' returnToSettings signals lead to the advanced settings page, not the settings
    // menu.
    connect(page<maxTemp>(), &maxTemp::returnToSettings, this, &stackWidget::returnToAdvancedSettings);
    connect(page<tcType>(), &tcType::returnToSettings, this, &stackWidget::returnToAdvancedSettings);
    connect(page<advancedFireMode>(), &advancedFireMode::returnToSettings, this, &stackWidget::returnToAdvancedSettings);
    connect(page<pidSettings>(), &pidSettings::returnToSettings, this, &stackWidget::returnToAdvancedSettings);
    connect(page<zoneControl>(), &zoneControl::returnToSettings, this, &stackWidget::returnToAdvancedSettings);

    connect(page<advancedNetwork>(), &advancedNetwork::returnToNetworkSettings, this, &stackWidget::returnToNetworkSettings);

    connect(page<firingLog>(), &firingLog::returnToEventLogs, this, &stackWidget::returnToEventLogs);
    connect(page<errorLog>(), &errorLog::returnToEventLogs, this, &stackWidget::returnToEventLogs);
    connect(page<scheduleLog>(), &scheduleLog::returnToEventLogs, this, &stackWidget::returnToEventLogs);

    connect(page<graphDisplay>(), &graphDisplay::returnFromGraphicalView, this, &stackWidget::returnFromGraphicalView);
    connect(page<executeSplash>(), &executeSplash::returnToExecute, this, &stackWidget::returnFromExecuteSplash);
    // Both ways back to the firing go through returnFromExecuteSplash, which restores the header
    // and then signals the firing page.
    connect(page<execute>(), &execute::returnToExecute, this, &stackWidget::returnFromExecuteSplash);
    connect(this, &stackWidget::returnToExecute, page<execute>(), &execute::returnFromExecuteSplash);
    connect(page<execute>(), &execute::updateScheduleSummary, this, &stackWidget::summaryPushButton_clicked);
    // qOverload picks the title-and-step overload, which opens the editor for the running firing
    // with the steps already run locked.
    connect(page<execute>(), &execute::editFiringSchedule, this,
            qOverload<const QString&, int>(&stackWidget::editSchedulePushButton_clicked));
    connect(page<execute>(), &execute::viewGraphical, this, &stackWidget::viewGraphical);
    connect(page<firingLog>(), &firingLog::viewGraphical, this, &stackWidget::viewGraphical);
}

void stackWidget::connectScheduleNavigation()
{
    // The title-only overload, used by both lists: it opens the editor at step 0 with every step
    // editable.
    const auto editFromList = qOverload<const QString&>(&stackWidget::editSchedulePushButton_clicked);

    connect(page<scheduleSelector>(), &scheduleSelector::returnToHome, this, &stackWidget::returnToHome);
    connect(page<schedules>(), &schedules::returnToMenu, this, &stackWidget::returnToMenu);
    connect(page<newSchedule>(), &newSchedule::leaveNewSchedule_clicked, this, &stackWidget::returnFromNewSchedule);
    connect(page<editSchedule>(), &editSchedule::leaveScheduleEditor, this, &stackWidget::returnFromScheduleEditor);
    connect(page<scheduleSummary>(), &scheduleSummary::returnFromScheduleSummary, this,
            &stackWidget::returnFromScheduleSummary);
    connect(page<schedules>(), &schedules::updateScheduleSummary, this, &stackWidget::summaryPushButton_clicked);
    connect(page<scheduleSelector>(), &scheduleSelector::updateScheduleSummary, this,
            &stackWidget::summaryPushButton_clicked);
    connect(page<schedules>(), &schedules::newScheduleCreator, this, &stackWidget::newSchedulePushButton_clicked);
    connect(page<scheduleSelector>(), &scheduleSelector::newScheduleCreator, this,
            &stackWidget::newSchedulePushButton_clicked);
    connect(page<schedules>(), &schedules::scheduleEditor, this, editFromList);
    connect(page<scheduleSelector>(), &scheduleSelector::scheduleEditor, this, editFromList);
    connect(page<scheduleSummary>(), &scheduleSummary::viewGraphical, this, &stackWidget::viewGraphical);
    // Only the window's handling is connected here. The host gets the same selector signal through
    // its own connection in initializeProcessingConnections.
    connect(page<scheduleSelector>(), &scheduleSelector::executeFiring, this, &stackWidget::executePushButton_clicked);
}

void stackWidget::connectHostRelays()
{
    // Each of these host reports is shown in a blocking box through displayError.
    connect(host, &backend::diskSpaceAlert, this, &stackWidget::displayError);
    connect(host, &backend::errorLogWriteFailed, this, &stackWidget::displayError);
    connect(host, &backend::configurationRepaired, this, &stackWidget::displayError);
    connect(host, &backend::configurationWriteFailed, this, &stackWidget::displayError);
    connect(host, &backend::settingRefused, this, &stackWidget::displayError);
    connect(host, &backend::configUpdated, this, &stackWidget::updateConfig);
    connect(host, &backend::settingsUpdated, this, &stackWidget::updateSettings);
    connect(host, &backend::diagnosticsUpdated, this, &stackWidget::updateDiagnostics);
    connect(host, &backend::softwareUpdateAvailable, this, &stackWidget::softwareUpdateAvailable);
    connect(host, &backend::timeUpdated, this, &stackWidget::updateTime);
    connect(host, &backend::dateUpdated, this, &stackWidget::updateDate);

    // The settings go straight to every page that shows them; this window keeps its own copy
    // through updateSettings.
    connect(host, &backend::settingsUpdated, page<execute>(), &execute::updateSettings);
    connect(host, &backend::settingsUpdated, page<editSchedule>(), &editSchedule::updateSettings);
    connect(host, &backend::settingsUpdated, page<newSchedule>(), &newSchedule::updateSettings);
    connect(host, &backend::settingsUpdated, page<scheduleSummary>(), &scheduleSummary::updateSettings);
    connect(host, &backend::settingsUpdated, page<currentSettings>(), &currentSettings::updateSettings);
    connect(host, &backend::settingsUpdated, page<diagnostics>(), &diagnostics::updateSettings);
    connect(host, &backend::settingsUpdated, page<clearDiagnostics>(), &clearDiagnostics::updateSettings);
    connect(host, &backend::settingsUpdated, page<maxTemp>(), &maxTemp::updateSettings);
    connect(host, &backend::settingsUpdated, page<graphDisplay>(), &graphDisplay::updateSettings);

    connect(host, &backend::configUpdated, page<network>(), &network::updateUID);
    connect(host, &backend::updateIP, page<network>(), &network::updateIP);
    connect(host, &backend::qualityLinkUpdated, this, &stackWidget::updateWifiQuality);
    connect(page<schedules>(), &schedules::deleteSchedule, host, &backend::deleteSchedule);
    connect(page<displayDimmer>(), &displayDimmer::setBrightness, host, &backend::setBrightness);
}

void stackWidget::connectLogRelays()
{
    // qOverload selects the QStringList overload of errorLogUpdated.
    connect(host, qOverload<QStringList>(&backend::errorLogUpdated), page<errorLog>(), &errorLog::updateErrorLog);
    connect(page<errorLog>(), &errorLog::clearErrorLog, host, &backend::clearErrorLog);
    connect(host, &backend::firingLogTitlesUpdated, page<firingLog>(), &firingLog::updateLogTitles);
    connect(page<firingLog>(), &firingLog::clearFiringLog, host, &backend::clearFiringLog);
    connect(page<firingLog>(), &firingLog::deleteFiringLog, host, &backend::deleteFiringLog);
    connect(page<eventLog>(), &eventLog::clearAllLogs, host, &backend::clearAllLogs);
    connect(page<clearDiagnostics>(), &clearDiagnostics::clearDiags, host, &backend::clearDiags);
}

// Page request → host request of the same name; host value → page slots.
#define CONNECT_SETTING_RELAY(Type, request, valueSignal, key, section, members, Page, pageSlots) \
    connect(page<Page>(), &Page::request, host, &backend::request); \
    connectSettingValue(&backend::valueSignal, SETTING_UNWRAP pageSlots);

void stackWidget::connectSettingRelays()
{
    // Each SETTING_RELAYS row gives one page request to the host and one relay of the host's value
    // back to the page's slots. The readable thermocouple types are not a row, so they are
    // connected by hand.
    SETTING_RELAYS(CONNECT_SETTING_RELAY)
    connect(host, &backend::readableTcTypesUpdated, page<tcType>(), &tcType::updateReadableTypes);
}

#undef CONNECT_SETTING_RELAY

// Runs when the host emits initialized. That signal comes from the backend thread, so this slot
// runs queued on the window's thread.
void stackWidget::initializeProcessingConnections()
{
    // Each onePPS tick reaches the firing page, the graph page and this window's pulseReceived.
    connect(host, &backend::onePPS, page<execute>(), &execute::pulseReceived);
    connect(host, &backend::onePPS, page<graphDisplay>(), &graphDisplay::pulseReceived);
    connect(host, &backend::onePPS, this, &stackWidget::pulseReceived);
    // One detected stall both aborts the firing and disables the outputs on the host.
    connect(this, &stackWidget::inputReadErrorDetected, host, &backend::abortFiring);
    connect(this, &stackWidget::inputReadErrorDetected, host, &backend::disableOutputs);
    // Carries QList<double>, which is why initialize registers that type.
    connect(host, &backend::kilnTempsUpdated, this, &stackWidget::updateKiln);
    // Direct: the host's signal is emitted here and goes on to the relay
    // thread at once, not behind the readings on the backend thread.
    connect(page<execute>(), &execute::setAlertEnable, host, &backend::setAlertEnable, Qt::DirectConnection);
    connect(page<execute>(), &execute::setLoudAlarmEnable, host, &backend::setLoudAlarmEnable, Qt::DirectConnection);
    connect(page<firingLog>(), &firingLog::viewLogGraphical, page<graphDisplay>(), &graphDisplay::viewGraph);
    connect(page<execute>(), &execute::viewLogGraphical, page<graphDisplay>(), &graphDisplay::viewGraph);
    // In the host's thread: the lambda's context is the host.
    connect(page<scheduleSelector>(), &scheduleSelector::executeFiring, host,
            [engineHost = host](const QString& title, int delay) { engineHost->executeFiring(title, delay); });
    connect(page<execute>(), &execute::firingAborted, host, &backend::abortFiring);
    // Ending the firing from the splash stops it through the host's abortFiring.
    connect(page<executeSplash>(), &executeSplash::firingComplete, host, &backend::abortFiring);
    connect(host, &backend::firingCompleted, this, &stackWidget::firingComplete);
    connect(host, &backend::firingDataUpdate, page<execute>(), &execute::updateFiringData);
    connect(host, &backend::firingDataUpdate, page<executeSplash>(), &executeSplash::updateFiringData);
    // A remote start shows the firing through the same slot as a local start. If a firing is
    // already running, startFiring refuses and the running one is shown.
    connect(host, &backend::remoteFiringStarted, this, &stackWidget::executePushButton_clicked);
    connect(host, &backend::firingError, page<execute>(), &execute::firingError);
    connect(host, &backend::firingLogWriteFailed, page<execute>(), &execute::logWriteFailed);
    connect(host, &backend::setpointReached, page<execute>(), &execute::setpointReached);
    connect(host, &backend::holdTimeReached, page<execute>(), &execute::holdTimeReached);
    connect(page<execute>(), &execute::skipStep, host, &backend::skipStep);
    connect(page<editSchedule>(), &editSchedule::firingScheduleUpdated, host, &backend::firingScheduleUpdated);
    connect(this, &stackWidget::restartIdleTimer, page<execute>(), &execute::restartIdleTimer);
    connect(page<execute>(), &execute::activeProbeChanged, host, &backend::activeProbeChanged);
    // Before this connection exists, statuses from updateMode reach only the header.
    connect(this, &stackWidget::controllerStatusUpdated, host, &backend::controllerStatusUpdated);
    connect(page<newSchedule>(), &newSchedule::scheduleUpdated, host, &backend::scheduleUpdated);
    // Every save is uploaded; only a save for the running firing reaches it.
    connect(page<editSchedule>(), &editSchedule::scheduleUpdated, host, &backend::scheduleUpdated);
    connect(host, &backend::abortFiring, page<execute>(), &execute::abortFiring);
    // Each non-empty message from the host's diagnostics buffer is shown in its own blocking box.
    connect(host, &backend::diagnosticsMessageBufferUpdated, this, &stackWidget::displayMessage);
}
