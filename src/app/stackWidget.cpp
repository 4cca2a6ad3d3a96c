#include "app/stackWidget.h"

#include "app/FirstStartInstaller.h"
#include "screens/home/Menu.h"
#include "screens/common/ModalBox.h"
#include "screens/common/PanelFont.h"
#include "screens/common/PanelGeometry.h"
#include "host/SettingRelays.h"
#include "host/backend.h"
#include "screens/firing/execute.h"
#include "screens/firing/executeSplash.h"
#include "screens/firing/graphDisplay.h"
#include "screens/common/header.h"
#include "screens/home/home.h"
#include "screens/home/standbySplash.h"
#include "constants/ConfigConstants.h"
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
#include "storage/CommandRunner.h"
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
constexpr int wifiImageWidth = 33;
constexpr int wifiImageHeight = 25;

constexpr int standbyMode = 0;
constexpr int adminMode = 1;
constexpr int executeMode = 2;
constexpr int graphFromFiringLog = 1;

const QString abortedTitle = QStringLiteral("Firing is ABORTED");
const QString inputReadErrorText =
    QStringLiteral("An input read error was detected, please contact Kelvra Industries");
const QString inputReadTimeoutText =
    QStringLiteral("The input read counter didn't return within 10 seconds, please contact Kelvra Industries");

} // namespace

stackWidget::stackWidget(QWidget* parent)
    : QWidget(parent)
{
    buildForm();
    QMetaObject::connectSlotsByName(this);

    headerBar = new header(this);
    headerBar->show();

    // The guard around each input-read check; a named child so that its
    // expiry can be driven without waiting.
    readErrorCheckTimer = new QTimer(this);
    readErrorCheckTimer->setObjectName(QStringLiteral("readErrorCheckTimer"));
    readErrorCheckTimer->setSingleShot(true);
    connect(readErrorCheckTimer, &QTimer::timeout, this, &stackWidget::readErrorCheckTimeoutActivated);

    applyTheme();
}

// The program has no orderly stop; this serves the tests and a plain exit,
// where a still running backend thread would end the process with an error.
stackWidget::~stackWidget()
{
    backendThread.quit();
    backendThread.wait();
    delete host;
}

// ---------------------------------------------------------------------------
// Start-up

void stackWidget::initialize()
{
    qRegisterMetaType<QList<double>>("QList<double>");

    standbyCounter = 0;
    mode = 0;
    firingActive = false;
    firingRunning = false;
    graphSource = 0;
    tempDisplayFormat = ConfigConstants::fahrenheitFormat;

    initializeUIs();

    if (FirstStartInstaller::runAll()) {
        displayError(QStringLiteral("Software Update Complete"), QStringLiteral("A system reboot is required"));
        QTimer::singleShot(1000, this, &stackWidget::reboot);
        return;
    }

    recoveryCheck(false);
    initializeThreads();
    initializePreProcessingConnections();
    backendThread.start(QThread::InheritPriority);
    displayError(QStringLiteral("WARNING"),
                 QStringLiteral("THIS CONTROLLER IS NOT A SAFETY DEVICE. NEVER LEAVE AN OPERATIONAL UNIT "
                                "UNATTENDED. USE THIS DEVICE AT YOUR OWN RISK."));
    recoveryCheck(true);
}

void stackWidget::initializeUIs()
{
    updateMode();
    advancedSettingsPage->initialize();
    auxiliarySetting->initialize();
    clearDiagnosticsPage->initialize();
    costSetting->initialize();
    currentSettingsPage->initialize();
    diagnosticsMenu->initialize();
    editSchedulePage->initialize();
    errorLogPage->initialize();
    eventLogPage->initialize();
    executePage->initialize();
    firingLogPage->initialize();
    graphicalDisplayPage->initialize();
    homeScreen->initialize();
    maxTempSetting->initialize();
    mainMenu->initialize();
    networkPage->initialize();
    newSchedulePage->initialize();
    pidSettingsPage->initialize();
    pmmpSetting->initialize();
    scheduleLogPage->initialize();
    schedulesPage->initialize();
    scheduleSelectorPage->initialize();
    scheduleSummaryPage->initialize();
    settingsMenu->initialize();
    swUpdatePage->initialize();
    thermocouplePage->initialize();
}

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
    if (files.incrementRecoveryCount() > 2) {
        qWarning() << "Third start without the safety warning acknowledged: touch calibration deleted, rebooting";
        files.deletePointerCal();
        files.resetRecoveryCount();
        reboot();
    }
}

void stackWidget::initializeThreads()
{
    host = new backend();
    connect(host, &backend::initialized, this, &stackWidget::initializeProcessingConnections);
    connect(&backendThread, &QThread::started, host, &backend::initializeBackend);
    host->moveToThread(&backendThread);
}

void stackWidget::reboot()
{
    CommandRunner::execute(QStringLiteral("sync"));
    const int code = CommandRunner::execute(QStringLiteral("reboot"));
    if (code != 0)
        qWarning() << "reboot failed:" << code;
}

// ---------------------------------------------------------------------------
// Form and theme

void stackWidget::buildForm()
{
    if (objectName().isEmpty())
        setObjectName(QStringLiteral("stackWidget"));
    resize(formWidth, formHeight);
    setWindowTitle(QStringLiteral("Form"));

    stackedWidget = new QStackedWidget(this);
    stackedWidget->setObjectName(QStringLiteral("stackedWidget"));
    stackedWidget->setGeometry(0, 0, formWidth, formHeight);

    addPage(homeScreen = new home, QStringLiteral("homeScreen"));
    addPage(mainMenu = new Menu, QStringLiteral("mainMenu"));
    addPage(settingsMenu = new Settings, QStringLiteral("settingsMenu"));
    addPage(tcTypeSetting = new tcType, QStringLiteral("tcTypeSetting"));
    addPage(maxTempSetting = new maxTemp, QStringLiteral("maxTempSetting"));
    addPage(dispModeSetting = new dispMode, QStringLiteral("dispModeSetting"));
    addPage(costSetting = new cost, QStringLiteral("costSetting"));
    addPage(pmmpSetting = new pmmp, QStringLiteral("pmmpSetting"));
    addPage(auxiliarySetting = new auxiliary, QStringLiteral("auxiliarySetting"));
    addPage(notificationsSetting = new notifications, QStringLiteral("notificationsSetting"));
    addPage(diagnosticsMenu = new diagnostics, QStringLiteral("diagnosticsMenu"));
    addPage(currentSettingsPage = new currentSettings, QStringLiteral("currentSettingsPage"));
    addPage(schedulesPage = new schedules, QStringLiteral("schedulesPage"));
    addPage(scheduleSummaryPage = new scheduleSummary, QStringLiteral("scheduleSummaryPage"));
    addPage(newSchedulePage = new newSchedule, QStringLiteral("newSchedulePage"));
    addPage(graphicalDisplayPage = new graphDisplay, QStringLiteral("graphicalDisplayPage"));
    addPage(editSchedulePage = new editSchedule, QStringLiteral("editSchedulePage"));
    addPage(firingLogPage = new firingLog, QStringLiteral("firingLogPage"));
    addPage(scheduleLogPage = new scheduleLog, QStringLiteral("scheduleLogPage"));
    addPage(errorLogPage = new errorLog, QStringLiteral("errorLogPage"));
    addPage(swUpdatePage = new swUpdate, QStringLiteral("swUpdatePage"));
    addPage(executePage = new execute, QStringLiteral("executePage"));
    addPage(scheduleSelectorPage = new scheduleSelector, QStringLiteral("scheduleSelectorPage"));
    addPage(eventLogPage = new eventLog, QStringLiteral("eventLogPage"));
    addPage(networkPage = new network, QStringLiteral("networkPage"));
    addPage(clearDiagnosticsPage = new clearDiagnostics, QStringLiteral("clearDiagnosticsPage"));
    addPage(dateTimePage = new dateTime, QStringLiteral("dateTimePage"));
    addPage(advancedSettingsPage = new advancedSettings, QStringLiteral("advancedSettingsPage"));
    addPage(fireModePage = new fireMode, QStringLiteral("fireModePage"));
    addPage(advancedFireModePage = new advancedFireMode, QStringLiteral("advancedFireModePage"));
    addPage(executeSplashPage = new executeSplash, QStringLiteral("executeSplashPage"));
    addPage(standbySplashPage = new standbySplash, QStringLiteral("standbySplashPage"));
    addPage(thermocouplePage = new thermocouple, QStringLiteral("thermocouplePage"));
    addPage(pidSettingsPage = new pidSettings, QStringLiteral("pidSettingsPage"));
    addPage(zoneControlPage = new zoneControl, QStringLiteral("zoneControlPage"));
    addPage(advancedNetworkPage = new advancedNetwork, QStringLiteral("advancedNetworkPage"));
    addPage(displayBrightnessPage = new displayDimmer, QStringLiteral("displayBrightnessPage"));

    stackedWidget->setCurrentIndex(homeIndex);
}

void stackWidget::addPage(QWidget* page, const QString& objectName)
{
    page->setObjectName(objectName);
    stackedWidget->addWidget(page);
}

void stackWidget::applyTheme()
{
    PanelFont::applyToApplication();
    setStyleSheet(fileIO().readStylesheet(QStringLiteral("varnel")));
    loadWifiImages();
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
    stackedWidget->setCurrentIndex(index);
}

int stackWidget::currentPage() const
{
    return stackedWidget->currentIndex();
}

bool stackWidget::simpleSetpointOffered() const
{
    return configuration.value(ConfigConstants::advancedFireModeKey).toInt() & ConfigConstants::simpleSetpointBit;
}

void stackWidget::refreshScheduleLists()
{
    schedulesPage->updateScheduleList();
    scheduleSelectorPage->updateScheduleList();
    scheduleSelectorPage->updateFavoriteList();
}

// Back from the summary or the editor: to the running firing when the user
// came from it, else to the list the user came through.
void stackWidget::returnFromSchedulePage()
{
    if (startPath && firingActive) {
        showPage(executeIndex);
        emit restartIdleTimer();
        return;
    }
    refreshScheduleLists();
    showPage(startPath ? scheduleSelectorIndex : schedulesIndex);
}

// ---------------------------------------------------------------------------
// Buttons of the pages

void stackWidget::on_menuPushButton_clicked()
{
    showPage(menuIndex);
}

void stackWidget::on_startPushButton_clicked()
{
    startPath = true;
    if (simpleSetpointOffered()) {
        executePushButton_clicked(QString(), 0);
        emit executeFiring(QString(), 0);
        return;
    }
    scheduleSelectorPage->updateScheduleList();
    scheduleSelectorPage->updateFavoriteList();
    showPage(scheduleSelectorIndex);
}

void stackWidget::on_settingsPushButton_clicked()
{
    networkPage->scanNetworks();
    showPage(settingsIndex);
}

void stackWidget::on_schedulesPushButton_clicked()
{
    schedulesPage->updateScheduleList();
    schedulesPage->updateFavoriteList();
    showPage(schedulesIndex);
}

void stackWidget::on_diagnosticsPushButton_clicked()
{
    showPage(diagnosticsIndex);
}

void stackWidget::on_eventLogPushButton_clicked()
{
    showPage(eventLogIndex);
}

void stackWidget::on_swUpdatePushButton_clicked()
{
    swUpdatePage->getSoftwareList();
    showPage(swUpdateIndex);
}

void stackWidget::on_dispModePushButton_clicked()
{
    showPage(dispModeIndex);
}

void stackWidget::on_pmmpPushButton_clicked()
{
    showPage(pmmpIndex);
}

void stackWidget::on_notificationsPushButton_clicked()
{
    showPage(notificationsIndex);
}

void stackWidget::on_currentSettingsPushButton_clicked()
{
    showPage(currentSettingsIndex);
}

void stackWidget::on_auxOutputPushButton_clicked()
{
    showPage(auxiliaryIndex);
}

void stackWidget::on_costPushButton_clicked()
{
    showPage(costIndex);
}

void stackWidget::on_fireModePushButton_clicked()
{
    showPage(fireModeIndex);
}

void stackWidget::on_dateTimePushButton_clicked()
{
    dateTimePage->setCallFromSettings();
    dateTimePage->initDateTime();
    showPage(dateTimeIndex);
}

void stackWidget::on_thermocouplePushButton_clicked()
{
    showPage(thermocoupleIndex);
}

void stackWidget::on_displayPushButton_clicked()
{
    showPage(displayDimmerIndex);
}

void stackWidget::on_networkPushButton_clicked()
{
    showPage(networkIndex);
}

void stackWidget::on_tcTypePushButton_clicked()
{
    showPage(tcTypeIndex);
}

void stackWidget::on_maxTempPushButton_clicked()
{
    showPage(maxTempIndex);
}

void stackWidget::on_advancedFiringModePushButton_clicked()
{
    showPage(advancedFireModeIndex);
}

void stackWidget::on_PIDsettingsPushButton_clicked()
{
    showPage(pidSettingsIndex);
}

void stackWidget::on_zoneControlPushButton_clicked()
{
    showPage(zoneControlIndex);
}

void stackWidget::on_advancedNetworkPushButton_clicked()
{
    showPage(advancedNetworkIndex);
}

void stackWidget::on_firingLogPushButton_clicked()
{
    graphSource = graphFromFiringLog;
    showPage(firingLogIndex);
}

void stackWidget::on_errorLogPushButton_clicked()
{
    showPage(errorLogIndex);
}

void stackWidget::on_clearDiagnosticsPushButton_clicked()
{
    showPage(clearDiagnosticsIndex);
    clearDiagnosticsPage->reinitialize();
}

// ---------------------------------------------------------------------------
// Navigation by page signals

void stackWidget::returnToHome()
{
    if (headerBar->isHidden())
        headerBar->show();
    showPage(homeIndex);
    mode = standbyMode;
    startPath = false;
    firingActive = false;
    standbyCounter = 0;
    updateMode();
}

void stackWidget::returnToMenu()
{
    showPage(menuIndex);
}

void stackWidget::returnToDiagnostics()
{
    showPage(diagnosticsIndex);
}

void stackWidget::returnToSettings()
{
    showPage(settingsIndex);
}

void stackWidget::returnToAdvancedSettings()
{
    showPage(advancedSettingsIndex);
}

void stackWidget::returnToNetworkSettings()
{
    showPage(networkIndex);
}

void stackWidget::returnToEventLogs()
{
    graphSource = 0;
    showPage(eventLogIndex);
}

void stackWidget::returnFromNewSchedule()
{
    if (startPath) {
        scheduleSelectorPage->updateScheduleList();
        showPage(scheduleSelectorIndex);
        return;
    }
    schedulesPage->updateScheduleList();
    showPage(schedulesIndex);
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
    if (mode != standbyMode && firingActive) {
        showPage(executeIndex);
        emit restartIdleTimer();
        return;
    }
    const bool fromFiringLog = mode == standbyMode && graphSource == graphFromFiringLog;
    showPage(fromFiringLog ? firingLogIndex : scheduleSummaryIndex);
}

void stackWidget::returnFromExecuteSplash()
{
    headerBar->show();
    showPage(executeIndex);
    emit returnToExecute();
}

void stackWidget::summaryPushButton_clicked(const QString& title)
{
    scheduleSummaryPage->updateSummary(title);
    showPage(scheduleSummaryIndex);
}

void stackWidget::newSchedulePushButton_clicked()
{
    newSchedulePage->initializeUI();
    showPage(newScheduleIndex);
}

void stackWidget::editSchedulePushButton_clicked(const QString& title)
{
    openScheduleEditor(title, 0, false);
}

// Editing during a firing keeps the steps already run locked.
void stackWidget::editSchedulePushButton_clicked(const QString& title, int step)
{
    openScheduleEditor(title, step, true);
}

void stackWidget::openScheduleEditor(const QString& title, int step, bool firing)
{
    editSchedulePage->initializeGUI();
    editSchedulePage->updateFiringSchedule(title);
    editSchedulePage->populateSchedule();
    editSchedulePage->setEditable(step, firing);
    showPage(editScheduleIndex);
}

void stackWidget::viewGraphical()
{
    showPage(graphDisplayIndex);
}

// The engine host starts the firing itself, from the same selector signal
// or from the remote start; the window only shows it.
void stackWidget::executePushButton_clicked(const QString&, int)
{
    // The host refuses a second firing: keep the running one on show rather
    // than a live page cleared for a firing that never comes.
    if (firingRunning) {
        showRunningFiring();
        return;
    }
    firingRunning = true;
    mode = executeMode;
    tickCounter = 0;
    lastReadMoveMs = monotonicMs();
    startPath = true;
    updateMode();
    firingActive = true;
    if (simpleSetpointOffered()) {
        executeSplashPage->initializeGUI();
        headerBar->hide();
        showPage(executeSplashIndex);
        return;
    }
    executePage->initializeGUI();
    showPage(executeIndex);
}

void stackWidget::showRunningFiring()
{
    mode = executeMode;
    startPath = true;
    firingActive = true;
    updateMode();
    if (headerBar->isHidden())
        headerBar->show();
    showPage(executeIndex);
}

void stackWidget::viewExecuteSplash(bool withSetpoint, bool setpointEntry)
{
    headerBar->hide();
    if (withSetpoint)
        executeSplashPage->updateGUI(setpointEntry);
    else
        executeSplashPage->updateGUI();
    showPage(executeSplashIndex);
}

void stackWidget::advancedSettings_clicked(bool fullAccess)
{
    advancedSettingsPage->configureDisplay(fullAccess);
    showPage(advancedSettingsIndex);
}

void stackWidget::resetStandbyCounter(int)
{
    standbyCounter = 0;
}

void stackWidget::viewStandbySplash()
{
    headerBar->hide();
    showPage(standbySplashIndex);
}

void stackWidget::mousePressEvent(QMouseEvent* event)
{
    standbyCounter = 0;
    QWidget::mousePressEvent(event);
}

// ---------------------------------------------------------------------------
// Values from the engine host

void stackWidget::updateMode()
{
    QString status = QStringLiteral("Execute");
    if (mode == standbyMode)
        status = QStringLiteral("Standby");
    else if (mode == adminMode)
        status = QStringLiteral("Admin");
    headerBar->updateMode(status);
    emit controllerStatusUpdated(status);
}

void stackWidget::firingComplete()
{
    firingRunning = false;
    mode = standbyMode;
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
    configuration = newConfiguration;
    executePage->updateConfig(configuration);
    scheduleSelectorPage->updateConfig(configuration);
    editSchedulePage->updateConfig(configuration);
    newSchedulePage->updateConfig(configuration);
    currentSettingsPage->updateConfig(configuration);
    diagnosticsMenu->updateConfig(configuration);
    clearDiagnosticsPage->updateConfig(configuration);
    displayBrightnessPage->updateConfig(configuration);
}

void stackWidget::updateSettings(const QJsonObject& newSettings)
{
    settings = newSettings;
}

void stackWidget::updateDiagnostics(const QJsonObject& diagnosticsObject)
{
    diagnosticsMenu->updateDiagnostics(diagnosticsObject);
}

void stackWidget::updateTempDisplayFormat(int format)
{
    tempDisplayFormat = format;
}

QList<QString> stackWidget::kilnTempTexts(const QList<double>& kilnTemps, int tempDisplayFormat)
{
    const QString unit = utilities::degreeSuffix(tempDisplayFormat);
    QList<QString> texts;
    for (double temp : kilnTemps) {
        if (temp == ConfigConstants::failedReading)
            texts.append(QStringLiteral("NO TC"));
        else
            texts.append(QString::number(static_cast<int>(temp)) + unit);
    }
    return texts;
}

void stackWidget::updateKiln(const QList<double>& kilnTemps)
{
    const QList<QString> texts = kilnTempTexts(kilnTemps, tempDisplayFormat);
    homeScreen->updateKilnTemp(texts);
    executePage->updateKilnTemp(texts);
    standbySplashPage->updateKilnTemp(texts);
    executeSplashPage->updateKilnTemp(texts);
}

int stackWidget::wifiImageLevel(int quality)
{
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
    const QPixmap* image = &wifiQuality25;
    switch (wifiImageLevel(quality)) {
    case 0: image = &wifiQuality0; break;
    case 50: image = &wifiQuality50; break;
    case 75: image = &wifiQuality75; break;
    case 100: image = &wifiQuality100; break;
    default: break;
    }
    currentWifiImage = image->scaled(wifiImageWidth, wifiImageHeight, Qt::KeepAspectRatio, Qt::FastTransformation);
    headerBar->updateWifiQuality(currentWifiImage);
}

// ---------------------------------------------------------------------------
// Ticks: standby splash while idle, input-read check during a firing

void stackWidget::pulseReceived()
{
    if (!firingActive) {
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
    return host->inputReadCount();
}

qint64 stackWidget::monotonicMs() const
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

void stackWidget::checkInputReads()
{
    readErrorCheckTimer->start(inputReadGuardMs);
    const int readCount = inputReadCount();
    readErrorCheckTimer->stop();
    const qint64 nowMs = monotonicMs();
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
    tickCounter = 0;
    abortForInputReadError(inputReadErrorText);
}

void stackWidget::readErrorCheckTimeoutActivated()
{
    abortForInputReadError(inputReadTimeoutText);
}

void stackWidget::abortForInputReadError(const QString& text)
{
    emit inputReadErrorDetected();
    displayError(abortedTitle, text);
}

// ---------------------------------------------------------------------------
// Message boxes: they wait for the user, without a time-out

namespace {

// A box with its title shown inside, which takes no focus.
std::unique_ptr<QMessageBox> windowBox(QWidget* parent, const QString& title)
{
    std::unique_ptr<QMessageBox> box(ModalBox::titled(parent, title));
    box->setFocusPolicy(Qt::NoFocus);
    box->clearFocus();
    return box;
}

} // namespace

void stackWidget::displayError(const QString& title, const QString& text)
{
    const std::unique_ptr<QMessageBox> box = windowBox(this, title);
    box->setInformativeText(text);
    ModalBox::run(box.get());
}

// One Ok per usable-life warning, in key order.
void stackWidget::displayMessage(const QJsonObject& messages)
{
    const std::unique_ptr<QMessageBox> box = windowBox(this, QStringLiteral("Attention"));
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
    connectPageNavigation();
    connectScheduleNavigation();
    connect(executePage, &execute::gotoExecuteSplash, this, &stackWidget::viewExecuteSplash);
    connect(settingsMenu, &Settings::gotoAdvancedSettings, this, &stackWidget::advancedSettings_clicked);
    connectHostRelays();
    connectLogRelays();
    connectSettingRelays();
    connect(stackedWidget, &QStackedWidget::currentChanged, this, &stackWidget::resetStandbyCounter);
}

void stackWidget::connectPageNavigation()
{
    connect(mainMenu, &Menu::returnToHome, this, &stackWidget::returnToHome);
    connect(executePage, &execute::returnToHome, this, &stackWidget::returnToHome);
    connect(standbySplashPage, &standbySplash::returnToHome, this, &stackWidget::returnToHome);

    connect(settingsMenu, &Settings::returnToMenu, this, &stackWidget::returnToMenu);
    connect(diagnosticsMenu, &diagnostics::returnToMenu, this, &stackWidget::returnToMenu);
    connect(eventLogPage, &eventLog::returnToMenu, this, &stackWidget::returnToMenu);
    connect(swUpdatePage, &swUpdate::returnToMenu, this, &stackWidget::returnToMenu);

    connect(clearDiagnosticsPage, &clearDiagnostics::returnToDiagnostics, this, &stackWidget::returnToDiagnostics);

    connect(advancedSettingsPage, &advancedSettings::returnToSettings, this, &stackWidget::returnToSettings);
    connect(auxiliarySetting, &auxiliary::returnToSettings, this, &stackWidget::returnToSettings);
    connect(costSetting, &cost::returnToSettings, this, &stackWidget::returnToSettings);
    connect(currentSettingsPage, &currentSettings::returnToSettings, this, &stackWidget::returnToSettings);
    connect(dateTimePage, &dateTime::returnToSettings, this, &stackWidget::returnToSettings);
    connect(dispModeSetting, &dispMode::returnToSettings, this, &stackWidget::returnToSettings);
    connect(fireModePage, &fireMode::returnToSettings, this, &stackWidget::returnToSettings);
    connect(networkPage, &network::returnToSettings, this, &stackWidget::returnToSettings);
    connect(notificationsSetting, &notifications::returnToSettings, this, &stackWidget::returnToSettings);
    connect(pmmpSetting, &pmmp::returnToSettings, this, &stackWidget::returnToSettings);
    connect(thermocouplePage, &thermocouple::returnToSettings, this, &stackWidget::returnToSettings);
    connect(displayBrightnessPage, &displayDimmer::returnToSettings, this, &stackWidget::returnToSettings);

    connect(maxTempSetting, &maxTemp::returnToSettings, this, &stackWidget::returnToAdvancedSettings);
    connect(tcTypeSetting, &tcType::returnToSettings, this, &stackWidget::returnToAdvancedSettings);
    connect(advancedFireModePage, &advancedFireMode::returnToSettings, this, &stackWidget::returnToAdvancedSettings);
    connect(pidSettingsPage, &pidSettings::returnToSettings, this, &stackWidget::returnToAdvancedSettings);
    connect(zoneControlPage, &zoneControl::returnToSettings, this, &stackWidget::returnToAdvancedSettings);

    connect(advancedNetworkPage, &advancedNetwork::returnToNetworkSettings, this, &stackWidget::returnToNetworkSettings);

    connect(firingLogPage, &firingLog::returnToEventLogs, this, &stackWidget::returnToEventLogs);
    connect(errorLogPage, &errorLog::returnToEventLogs, this, &stackWidget::returnToEventLogs);
    connect(scheduleLogPage, &scheduleLog::returnToEventLogs, this, &stackWidget::returnToEventLogs);

    connect(graphicalDisplayPage, &graphDisplay::returnFromGraphicalView, this, &stackWidget::returnFromGraphicalView);
    connect(executeSplashPage, &executeSplash::returnToExecute, this, &stackWidget::returnFromExecuteSplash);
    connect(executePage, &execute::returnToExecute, this, &stackWidget::returnFromExecuteSplash);
    connect(this, &stackWidget::returnToExecute, executePage, &execute::returnFromExecuteSplash);
    connect(executePage, &execute::updateScheduleSummary, this, &stackWidget::summaryPushButton_clicked);
    connect(executePage, &execute::editFiringSchedule, this,
            qOverload<const QString&, int>(&stackWidget::editSchedulePushButton_clicked));
    connect(executePage, &execute::viewGraphical, this, &stackWidget::viewGraphical);
    connect(firingLogPage, &firingLog::viewGraphical, this, &stackWidget::viewGraphical);
}

void stackWidget::connectScheduleNavigation()
{
    const auto editFromList = qOverload<const QString&>(&stackWidget::editSchedulePushButton_clicked);

    connect(scheduleSelectorPage, &scheduleSelector::returnToHome, this, &stackWidget::returnToHome);
    connect(schedulesPage, &schedules::returnToMenu, this, &stackWidget::returnToMenu);
    connect(newSchedulePage, &newSchedule::leaveNewSchedule_clicked, this, &stackWidget::returnFromNewSchedule);
    connect(editSchedulePage, &editSchedule::leaveScheduleEditor, this, &stackWidget::returnFromScheduleEditor);
    connect(scheduleSummaryPage, &scheduleSummary::returnFromScheduleSummary, this,
            &stackWidget::returnFromScheduleSummary);
    connect(schedulesPage, &schedules::updateScheduleSummary, this, &stackWidget::summaryPushButton_clicked);
    connect(scheduleSelectorPage, &scheduleSelector::updateScheduleSummary, this,
            &stackWidget::summaryPushButton_clicked);
    connect(schedulesPage, &schedules::newScheduleCreator, this, &stackWidget::newSchedulePushButton_clicked);
    connect(scheduleSelectorPage, &scheduleSelector::newScheduleCreator, this,
            &stackWidget::newSchedulePushButton_clicked);
    connect(schedulesPage, &schedules::scheduleEditor, this, editFromList);
    connect(scheduleSelectorPage, &scheduleSelector::scheduleEditor, this, editFromList);
    connect(scheduleSummaryPage, &scheduleSummary::viewGraphical, this, &stackWidget::viewGraphical);
    connect(scheduleSelectorPage, &scheduleSelector::executeFiring, this, &stackWidget::executePushButton_clicked);
}

void stackWidget::connectHostRelays()
{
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

    connect(host, &backend::settingsUpdated, executePage, &execute::updateSettings);
    connect(host, &backend::settingsUpdated, editSchedulePage, &editSchedule::updateSettings);
    connect(host, &backend::settingsUpdated, newSchedulePage, &newSchedule::updateSettings);
    connect(host, &backend::settingsUpdated, scheduleSummaryPage, &scheduleSummary::updateSettings);
    connect(host, &backend::settingsUpdated, currentSettingsPage, &currentSettings::updateSettings);
    connect(host, &backend::settingsUpdated, diagnosticsMenu, &diagnostics::updateSettings);
    connect(host, &backend::settingsUpdated, clearDiagnosticsPage, &clearDiagnostics::updateSettings);
    connect(host, &backend::settingsUpdated, maxTempSetting, &maxTemp::updateSettings);
    connect(host, &backend::settingsUpdated, graphicalDisplayPage, &graphDisplay::updateSettings);

    connect(host, &backend::configUpdated, networkPage, &network::updateUID);
    connect(host, &backend::updateIP, networkPage, &network::updateIP);
    connect(host, &backend::qualityLinkUpdated, this, &stackWidget::updateWifiQuality);
    connect(schedulesPage, &schedules::deleteSchedule, host, &backend::deleteSchedule);
    connect(displayBrightnessPage, &displayDimmer::setBrightness, host, &backend::setBrightness);
}

void stackWidget::connectLogRelays()
{
    connect(host, qOverload<QStringList>(&backend::errorLogUpdated), errorLogPage, &errorLog::updateErrorLog);
    connect(errorLogPage, &errorLog::clearErrorLog, host, &backend::clearErrorLog);
    connect(host, &backend::firingLogTitlesUpdated, firingLogPage, &firingLog::updateLogTitles);
    connect(firingLogPage, &firingLog::clearFiringLog, host, &backend::clearFiringLog);
    connect(firingLogPage, &firingLog::deleteFiringLog, host, &backend::deleteFiringLog);
    connect(eventLogPage, &eventLog::clearAllLogs, host, &backend::clearAllLogs);
    connect(clearDiagnosticsPage, &clearDiagnostics::clearDiags, host, &backend::clearDiags);
}

// Page request → host request of the same name; host value → page slots.
#define CONNECT_SETTING_RELAY(Type, request, valueSignal, key, section, members, Page, pageSlots) \
    connect(page<Page>(), &Page::request, host, &backend::request); \
    connectSettingValue(&backend::valueSignal, SETTING_UNWRAP pageSlots);

void stackWidget::connectSettingRelays()
{
    SETTING_RELAYS(CONNECT_SETTING_RELAY)
    connect(host, &backend::readableTcTypesUpdated, page<tcType>(), &tcType::updateReadableTypes);
}

#undef CONNECT_SETTING_RELAY

void stackWidget::initializeProcessingConnections()
{
    connect(host, &backend::onePPS, executePage, &execute::pulseReceived);
    connect(host, &backend::onePPS, graphicalDisplayPage, &graphDisplay::pulseReceived);
    connect(host, &backend::onePPS, this, &stackWidget::pulseReceived);
    connect(this, &stackWidget::inputReadErrorDetected, host, &backend::abortFiring);
    connect(this, &stackWidget::inputReadErrorDetected, host, &backend::disableOutputs);
    connect(host, &backend::kilnTempsUpdated, this, &stackWidget::updateKiln);
    // Direct: the host's signal is emitted here and goes on to the relay
    // thread at once, not behind the readings on the backend thread.
    connect(executePage, &execute::setAlertEnable, host, &backend::setAlertEnable, Qt::DirectConnection);
    connect(executePage, &execute::setLoudAlarmEnable, host, &backend::setLoudAlarmEnable, Qt::DirectConnection);
    connect(firingLogPage, &firingLog::viewLogGraphical, graphicalDisplayPage, &graphDisplay::viewGraph);
    connect(executePage, &execute::viewLogGraphical, graphicalDisplayPage, &graphDisplay::viewGraph);
    // In the host's thread: the lambda's context is the host.
    connect(scheduleSelectorPage, &scheduleSelector::executeFiring, host,
            [engineHost = host](const QString& title, int delay) { engineHost->executeFiring(title, delay); });
    connect(executePage, &execute::firingAborted, host, &backend::abortFiring);
    connect(executeSplashPage, &executeSplash::firingComplete, host, &backend::abortFiring);
    connect(host, &backend::firingCompleted, this, &stackWidget::firingComplete);
    connect(host, &backend::firingDataUpdate, executePage, &execute::updateFiringData);
    connect(host, &backend::firingDataUpdate, executeSplashPage, &executeSplash::updateFiringData);
    connect(host, &backend::remoteFiringStarted, this, &stackWidget::executePushButton_clicked);
    connect(host, &backend::firingError, executePage, &execute::firingError);
    connect(host, &backend::firingLogWriteFailed, executePage, &execute::logWriteFailed);
    connect(host, &backend::setpointReached, executePage, &execute::setpointReached);
    connect(host, &backend::holdTimeReached, executePage, &execute::holdTimeReached);
    connect(executePage, &execute::skipStep, host, &backend::skipStep);
    connect(editSchedulePage, &editSchedule::firingScheduleUpdated, host, &backend::firingScheduleUpdated);
    connect(this, &stackWidget::restartIdleTimer, executePage, &execute::restartIdleTimer);
    connect(executePage, &execute::activeProbeChanged, host, &backend::activeProbeChanged);
    connect(this, &stackWidget::controllerStatusUpdated, host, &backend::controllerStatusUpdated);
    connect(newSchedulePage, &newSchedule::scheduleUpdated, host, &backend::scheduleUpdated);
    // Every save is uploaded; only a save for the running firing reaches it.
    connect(editSchedulePage, &editSchedule::scheduleUpdated, host, &backend::scheduleUpdated);
    connect(host, &backend::abortFiring, executePage, &execute::abortFiring);
    connect(host, &backend::diagnosticsMessageBufferUpdated, this, &stackWidget::displayMessage);
}
