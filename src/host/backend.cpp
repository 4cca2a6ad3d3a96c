#include "host/backend.h"

#include "host/SettingRelays.h"
#include "data/SettingLimits.h"
#include "data/configMgr.h"
#include "engine/diagnosticsMonitor.h"
#include "engine/errorLogManager.h"
#include "engine/errorMgr.h"
#include "engine/firingData.h"
#include "engine/firingMgr.h"
#include "engine/firingWatchdog.h"
#include "engine/logsManager.h"
#include "engine/mct.h"
#include "hardware/ThermocoupleFactory.h"
#include "hardware/inputCtlr.h"
#include "hardware/outputCtlr.h"
#include "network/KilnService.h"
#include "network/TovikClient.h"
#include "storage/FileWriter.h"
#include "storage/LogCategories.h"
#include "storage/ThreadPriority.h"
#include "storage/diskMgr.h"
#include "storage/fileIO.h"

#include <QDebug>
#include <QThread>

namespace {

// The readings list is registered here too: the firing's queued connections
// need it whether or not a window registered it first.
void registerMetaTypes()
{
    qRegisterMetaType<QJsonObject>("QJsonObject");
    qRegisterMetaType<QList<double>>("QList<double>");
    qRegisterMetaType<ConfigConstants::tcType>("ConfigConstants::tcType");
    qRegisterMetaType<ConfigConstants::fireMode>("ConfigConstants::fireMode");
    qRegisterMetaType<ConfigConstants::advancedFireMode>("ConfigConstants::advancedFireMode");
}

// The box and the error-log line of a configuration file mended at load.
// The backup holds the file as it was before its last rewrite.
const QString restoredTitle = QStringLiteral("Settings Restored");
const QString restoredText = QStringLiteral(
    "The settings file was damaged and has been restored from its backup copy. The last change saved before this "
    "start (a setting, or the usage counts of the last firing) may be lost: please check your settings.");
// Until the next start builds the file again, the controller runs on the
// built-in values, and a change made now would be overwritten then.
const QString readByFiringTitle = QStringLiteral("Firing in Progress");
const QString readByFiringText = QStringLiteral(
    "The zones, the thermocouple type and the control period cannot change while a firing runs. "
    "Change them once the firing has ended.");

const QString rebuiltTitle = QStringLiteral("Settings Reset");
const QString rebuiltText = QStringLiteral(
    "The settings file and its backup copy were damaged. The settings and usage counts are back to their factory "
    "values: restart the controller, then check every setting before the next firing.");
// The box and the error-log line of a rewrite of the configuration file that
// failed: the pages show the stored values again.
const QString notSavedTitle = QStringLiteral("Settings Not Saved");
const QString notSavedText = QStringLiteral(
    "The settings file could not be written. The disk may be full: the last change was not saved, and the "
    "settings keep their previous values. Delete old firing logs, then make the change again.");

}  // namespace

// The temporary files that rewrites cut short by a crash or power cut left
// behind go here, on the thread that builds the host and before any of its
// writer threads exists, so that none of them can be a rewrite under way.
backend::backend(int watchdogMs, QObject* parent) : QObject(parent), watchdogMs(watchdogMs)
{
    registerMetaTypes();
    fileIO().removeUnfinishedWrites();
}

// There is no orderly stop on the board; this serves the tests, which build
// and drop hosts: the threads are stopped before their objects go.
backend::~backend()
{
    cloudLink.stop();
    FileWriter::stopServing(logsThread);
    if (outputs)
        outputs->disableAll();
    if (executionThread) {
        executionThread->quit();
        executionThread->wait();
        delete firingManager;
        delete executionThread;
    }
    if (timingThread) {
        timingThread->quit();
        timingThread->wait();
    }
    for (QThread* thread : {watchdogThread, relayThread, logsThread}) {
        if (thread) {
            thread->quit();
            thread->wait();
        }
    }
}

void backend::useNetworkLink(networkManager::OnlineCheck check, networkManager::Intervals intervals)
{
    cloudLink.useNetworkLink(std::move(check), intervals);
}

networkManager* backend::getNetworkManager() const
{
    return cloudLink.manager();
}

firingMgr* backend::getFiringManager() const
{
    return firingManager;
}

inputCtlr* backend::getInputController() const
{
    return inputs;
}

outputCtlr* backend::getOutputController() const
{
    return outputs;
}

int backend::inputReadCount() const
{
    return inputs->readCount;
}

// ---------------------------------------------------------------------------
// Start-up

void backend::initializeBackend()
{
    initializeFileWriting();
    initializeDiskMgr();
    initializeConfiguration();
    initializeLogs();
    reportConfigurationRepair();
    initializeDiagnosticsMonitor();
    initializeInputCtlr();
    initializeOutputCtlr();
    initializeNetworkLink();
    initializeTiming();
    initializeWatchdog();
    initializeGuiData();
    emit initialized();
    disk->checkAvailableSpace();
}

// Every file write and "sync" runs on this thread, never on one that reads
// the inputs, switches the relays or watches the firing, nor on the GUI
// thread: an SD card that stalls then holds up only the writes, which wait
// in order in its queue. The pages' writes reach it through FileWriter. It
// runs below the engine's threads, which its work must not delay.
void backend::initializeFileWriting()
{
    logsThread = new QThread(this);
    logsThread->setObjectName(QStringLiteral("Logs Thread"));
    ThreadPriority::startInBackground(logsThread);
    logsThread->start(QThread::InheritPriority);
    FileWriter::serveOn(logsThread);
}

void backend::initializeDiskMgr()
{
    disk = new diskMgr(this);
    connect(disk, &diskMgr::diskSpaceAlert, this, &backend::diskSpaceAlert);
}

void backend::initializeConfiguration()
{
    config = new configMgr(this);
    config->writeOnThread(logsThread);
    connect(config, &QObject::destroyed, this, &backend::configDestroyed);
    connect(config, &configMgr::configurationUpdated, this, &backend::configUpdated);
    connect(config, qOverload<QJsonObject>(&configMgr::settingsUpdated), this,
            qOverload<QJsonObject>(&backend::settingsUpdated));
    connect(config, &configMgr::diagnosticsUpdated, this, &backend::diagnosticsUpdated);
    connect(config, qOverload<>(&configMgr::settingsUpdated), this, &backend::initializeGuiData);
    connect(config, &configMgr::fileWritten, this, &backend::configurationWritten);
    connectSettingRequests();
    config->requestConfig();
    config->requestSettings();
    qCDebug(hostLog) << "Config Thread: " << config->thread();
}

// A request that a running firing must not see is refused while one runs
// (a box tells why, and the page gets the value in force back); any other
// request sets its members in order.
#define SETTING_DIFFERS(section, Member) || value != section->get##Member()
#define SETTING_STORE(section, Member) section->set##Member(value);
#define CONNECT_SETTING_REQUEST(Type, request, valueSignal, key, section, members, ...) \
    connect(this, &backend::request, this, [this, section = config->section](Type value) { \
        if (refusedWhileFiring(ConfigConstants::key##Key, false SETTING_EACH(SETTING_DIFFERS, section, members))) { \
            emit valueSignal(section->SETTING_GETTER(members)()); \
            return; \
        } \
        SETTING_EACH(SETTING_STORE, section, members) \
    });

void backend::connectSettingRequests()
{
    SETTING_RELAYS(CONNECT_SETTING_REQUEST)
}

#undef CONNECT_SETTING_REQUEST
#undef SETTING_STORE
#undef SETTING_DIFFERS

bool backend::refusedWhileFiring(const QString& key, bool changes)
{
    if (!changes || !firingManager || !SettingLimits::isReadByFiring(key))
        return false;
    emit settingRefused(readByFiringTitle, readByFiringText);
    return true;
}

void backend::initializeLogs()
{
    logs = new logsManager();
    connect(logs, &QObject::destroyed, this, &backend::logsDestroyed);
    connect(logsThread, &QThread::finished, logs, &QObject::deleteLater);
    logs->moveToThread(logsThread);
    connect(logs, qOverload<QStringList>(&logsManager::errorLogUpdated), this,
            qOverload<QStringList>(&backend::errorLogUpdated));
    connect(logs, qOverload<>(&logsManager::errorLogUpdated), this, qOverload<>(&backend::errorLogUpdated));
    connect(logs, &logsManager::firingLogWriteFailed, this, &backend::firingLogWriteFailed);
    connect(logs, &logsManager::errorLogWriteFailed, this, &backend::errorLogWriteFailed);
    connect(this, &backend::clearErrorLog, logs, &logsManager::clearErrorLog);
    connect(logs, &logsManager::firingLogTitlesUpdated, this, &backend::firingLogTitlesUpdated);
    connect(this, &backend::clearFiringLog, logs, &logsManager::clearFiringLog);
    connect(this, &backend::deleteFiringLog, logs, &logsManager::deleteFiringLog);
    connect(this, &backend::clearAllLogs, logs, &logsManager::deleteAllLogs);
    qCDebug(hostLog) << "Logs Thread: " << logs->thread();
}

// Only the load of this start knows of the repair: the file is sound again
// afterwards, or built again by the next start's installation step.
void backend::reportConfigurationRepair()
{
    const configMgr::Repair repair = config->repairAtLoad();
    if (repair == configMgr::Repair::none)
        return;
    const bool restored = repair == configMgr::Repair::restoredFromBackup;
    const QString& text = restored ? restoredText : rebuiltText;
    logs->getErrorLogManager()->updateErrorLog(text);
    emit configurationRepaired(restored ? restoredTitle : rebuiltTitle, text);
}

// A failed rewrite has put the stored values back in the sections, which
// the pages are sent again. The user is told once until a rewrite succeeds,
// as a failed error-log write is.
void backend::configurationWritten(bool written)
{
    if (written) {
        configurationWriteReported = false;
        return;
    }
    if (!configurationWriteReported) {
        configurationWriteReported = true;
        emit configurationWriteFailed(notSavedTitle, notSavedText);
        logs->updateErrorLogOfReport(notSavedText);
    }
    initializeGuiData();
}

void backend::initializeDiagnosticsMonitor()
{
    monitor = new diagnosticsMonitor(config, this);
    connect(monitor, &diagnosticsMonitor::diagnosticsMessageBufferUpdated, this,
            &backend::diagnosticsMessageBufferUpdated);
    connect(this, &backend::clearDiags, config, &configMgr::clearDiagnostics);
    qCDebug(hostLog) << "Diags Thread: " << monitor->thread();
}

void backend::initializeInputCtlr()
{
    inputs = new inputCtlr(config, this);
    connect(inputs, &inputCtlr::kilnTempsUpdated, this, &backend::updateKilnTemps);
    connect(inputs, &inputCtlr::inputDataUpdated, this, &backend::inputDataUpdated);
    connect(this, &backend::firedStatusUpdated, inputs, &inputCtlr::setFiredStatus);
}

// The relays get a thread where nothing waits for a disk, so each pulse
// ends on time.
void backend::initializeOutputCtlr()
{
    relayThread = new QThread(this);
    relayThread->setObjectName(QStringLiteral("Relay Thread"));
    outputs = new outputCtlr(config);
    connect(outputs, &QObject::destroyed, this, &backend::outputsDestroyed);
    connect(this, &backend::setBrightness, outputs, &outputCtlr::setBrightness);
    connect(this, &backend::setAlertEnable, outputs, &outputCtlr::setAlertEnable);
    connect(this, &backend::setLoudAlarmEnable, outputs, &outputCtlr::setLoudAlarmEnable);
    connect(relayThread, &QThread::started, outputs, &outputCtlr::startHeartbeat);
    connect(relayThread, &QThread::finished, outputs, &QObject::deleteLater);
    outputs->moveToThread(relayThread);
    relayThread->start(QThread::InheritPriority);
    qCDebug(hostLog) << "Outputs Thread: " << relayThread;
}

// The cloud link works from the host's own configuration and log managers;
// the host relays its values to the pages and connects the service and the
// REST client to the engine before the link starts.
void backend::initializeNetworkLink()
{
    cloudLink.build(config, logs);
    networkManager* network = cloudLink.manager();
    connect(network, &networkManager::qualityLinkUpdated, this, &backend::qualityLinkUpdated);
    connect(network, &networkManager::ipUpdated, this, &backend::updateIP);
    connect(network, &networkManager::softwareUpdateAvailable, this, &backend::softwareUpdateAvailable);
    connectRemoteCommands(cloudLink.service());
    connectCloudPosts(network->client());
    cloudLink.start();
}

// The firing's data and push texts reach the host's relays only while a
// firing runs, so they follow each firing without connections of their own.
void backend::connectCloudPosts(TovikClient* cloud)
{
    connect(this, &backend::kilnTempsUpdated, cloud, &TovikClient::postUpdatedKilnTemp);
    connect(this, &backend::controllerStatusUpdated, cloud, &TovikClient::updateControllerStatus);
    connect(this, &backend::deleteSchedule, cloud, &TovikClient::deleteSchedule);
    connect(this, &backend::scheduleUpdated, cloud, &TovikClient::postSchedule);
    connect(this, qOverload<>(&backend::errorLogUpdated), cloud, &TovikClient::postErrorLogs);
    connect(logs, &logsManager::firingLogListUpdated, cloud, &TovikClient::postFiringLogs);
    connect(this, &backend::firingDataUpdate, cloud, &TovikClient::postFiringData);
    connect(this, &backend::pushNotification, cloud, &TovikClient::pushNotification);
}

// The service's commands arrive on the channel's command thread. The firing manager
// and the remote start are direct, so the service knows the firing the
// moment a start returns and before a manager is released; everything else
// is queued to the thread that owns its receiver.
void backend::connectRemoteCommands(KilnService* service)
{
    connect(this, &backend::firingManagerChanged, service, &KilnService::setFiringManager, Qt::DirectConnection);
    connect(service, &KilnService::skipStep, this, &backend::skipStep);
    connect(service, &KilnService::abortFiring, this, &backend::abortFiring);
    connect(service, &KilnService::firingScheduleUpdated, this, &backend::firingScheduleUpdated);
    connect(service, &KilnService::startFiring, this, &backend::startRemoteFiring, Qt::DirectConnection);
    connect(service, &KilnService::settingsUpdated, this, &backend::initializeGuiData);
    connect(service, &KilnService::configurationUpdated, this, &backend::initializeGuiData);
    connect(service, &KilnService::errorLogUpdated, logs, &logsManager::errorLogUpdatedFromNetwork);
    connect(service, &KilnService::firingLogsUpdated, logs, &logsManager::firingLogsUpdatedFromNetwork);
    service->setFiringManager(firingManager);
}

void backend::initializeTiming()
{
    timingThread = new QThread(this);
    timingThread->setObjectName(QStringLiteral("Timing Thread"));
    connect(timingThread, &QThread::finished, this, &backend::deleteTimingThread);
    clock = new mct(config);
    connect(this, &backend::timeDisplayFormatUpdated, clock, &mct::updateTimeDisplayFormat);
    connect(this, &backend::dateDisplayFormatUpdated, clock, &mct::updateDateDisplayFormat);
    connect(clock, &mct::timeUpdated, this, &backend::timeUpdated);
    connect(clock, &mct::dateUpdated, this, &backend::dateUpdated);
    connectClockTick();
    connect(timingThread, &QThread::started, clock, &mct::startTimer);
    // Deleted on its own thread as that ends, where its timer can be stopped.
    connect(timingThread, &QThread::finished, clock, &QObject::deleteLater);
    clock->moveToThread(timingThread);
    timingThread->start(QThread::InheritPriority);
    qCDebug(hostLog) << "MCT Thread: " << timingThread;
}

// While idle the master clock's own timer drives the pages and the reads.
void backend::connectClockTick()
{
    clockTickConnections = {
        connect(clock, &mct::onePPS, this, &backend::onePPS),
        connect(clock, &mct::onePPS, inputs, &inputCtlr::readInputs),
        connect(this, &backend::restartMasterClock, clock, &mct::startTimer),
    };
}

// The watchdog has a thread of its own, so a stall of the thread it watches
// cannot stop it. A failure switches the outputs off there and is reported
// from there as well: the error and the abort go out even while this thread
// stalls.
void backend::initializeWatchdog()
{
    watchdogThread = new QThread(this);
    watchdogThread->setObjectName(QStringLiteral("Watchdog Thread"));
    watchdog = new firingWatchdog(watchdogMs, inputs, outputs);
    connect(watchdog, &firingWatchdog::failed, this, &backend::watchdogFailure, Qt::DirectConnection);
    connect(watchdogThread, &QThread::finished, watchdog, &QObject::deleteLater);
    watchdog->moveToThread(watchdogThread);
    watchdogThread->start(QThread::InheritPriority);
}

// ---------------------------------------------------------------------------
// Values to the pages

void backend::initializeGuiData()
{
    config->requestConfig();
    config->requestSettings();
    emit errorLogUpdated(logs->getErrorLogManager()->getLines());
    logs->getFiringLogTitles();
    emit diagnosticsUpdated(config->diagnostics->getDiagnostics());
    pushSettingValues();
}

#define PUSH_SETTING_VALUE(Type, request, valueSignal, key, section, members, ...) \
    emit valueSignal(config->section->SETTING_GETTER(members)());

void backend::pushSettingValues()
{
    SETTING_RELAYS(PUSH_SETTING_VALUE)
    emit readableTcTypesUpdated(ThermocoupleFactory(config->configuration->getMbConfig()).readableTypesText());
}

#undef PUSH_SETTING_VALUE

// ---------------------------------------------------------------------------
// Firing start

bool backend::executeFiring(const QString& title, int delay, bool shouldNotifyFiring)
{
    if (firingManager) {
        qCDebug(hostLog).noquote() << QStringLiteral("A firing is running: the start of ") + title + QStringLiteral(" is ignored");
        return false;
    }
    return startFiring(title, delay, shouldNotifyFiring);
}

// The set-up runs on the backend thread, where the watchdog and the last
// readings live, while a remote caller waits for it; the caller reads the
// firing manager right after the return.
bool backend::startRemoteFiring(const QString& title)
{
    const auto start = [this, title] {
        if (firingManager) {
            qCDebug(hostLog).noquote() << QStringLiteral("A firing is running: the remote start of ") + title
                    + QStringLiteral(" is refused");
            return false;
        }
        emit remoteFiringStarted(title, 0);
        return startFiring(title, 0, true);
    };
    if (QThread::currentThread() == thread())
        return start();
    bool started = false;
    QMetaObject::invokeMethod(this, start, Qt::BlockingQueuedConnection, &started);
    return started;
}

bool backend::startFiring(const QString& title, int delay, bool shouldNotifyFiring)
{
    disk->checkAvailableSpace();
    executionThread = new QThread();
    executionThread->setObjectName(QStringLiteral("Execution Thread"));
    connect(executionThread, &QThread::finished, this, &backend::deleteExecutionThread);

    firingManager = new firingMgr(config, logs, outputs, shouldNotifyFiring);
    firingManager->initFiring(title, delay, lastKilnTemps);
    emit firingManagerChanged(firingManager);
    connectFiring();
    handTickToFiring();

    config->diagnostics->initFiringDiagnostics();
    outputs->takeElementSwitching();  // this firing's switching counts from here
    logs->getFiringLogTitles();
    emit firedStatusUpdated(true);
    firingConnections.push_back(connect(firingManager->getFiringData(), &firingData::renameFiringLogRequested,
                                        logs, &logsManager::renameFiringLog));

    firingConnections.push_back(connect(firingManager, &firingMgr::firingComplete, watchdog, &firingWatchdog::stop));
    connect(executionThread, &QThread::started, firingManager, &firingMgr::runFiring);
    firingManager->moveToThread(executionThread);
    executionThread->start(QThread::InheritPriority);
    qCDebug(hostLog) << "Execution Thread: " << executionThread;

    QMetaObject::invokeMethod(watchdog, &firingWatchdog::start);
    return true;
}

void backend::connectFiring()
{
    firingData* data = firingManager->getFiringData();
    errorMgr* errors = data->getErrorMgr();
    firingConnections = {
        connect(this, &backend::kilnTempsUpdated, firingManager, &firingMgr::updateKilnTemps),
        connect(this, &backend::inputDataUpdated, firingManager, &firingMgr::updateInputData),
        connect(data, &firingData::firingDataUpdate, this, &backend::firingDataUpdate),
        connect(errors, &errorMgr::pushNotification, this, &backend::pushNotification),
        connect(firingManager, &firingMgr::pushNotification, this, &backend::pushNotification),
        // One connection: firingComplete() relays the end itself, since it
        // cuts these connections and, called directly (an end reached on
        // this thread), a second slot of the same emission would be skipped.
        connect(firingManager, &firingMgr::firingComplete, this, &backend::firingComplete),
        connect(errors, &errorMgr::firingError, this, &backend::firingError),
        connect(data, &firingData::setpointReached, this, &backend::setpointReached),
        connect(data, &firingData::holdTimeReached, this, &backend::holdTimeReached),
        // Direct: the edit is taken in under the firing data's own lock.
        connect(this, &backend::firingScheduleUpdated, data, &firingData::updateFiringSchedule,
                Qt::DirectConnection),
        connect(this, &backend::skipStep, firingManager, &firingMgr::skipStep),
        connect(this, &backend::abortFiring, firingManager, &firingMgr::completeFiring),
    };
    if (config->settings->getFireMode() == ConfigConstants::saltBathMode)
        firingConnections.push_back(
            connect(this, &backend::activeProbeChanged, firingManager, &firingMgr::updateActiveProbe));
}

// From here the firing's tick drives the clock display, the reads and the
// pages.
void backend::handTickToFiring()
{
    for (const QMetaObject::Connection& connection : clockTickConnections)
        disconnect(connection);
    clockTickConnections.clear();
    firingConnections.push_back(connect(this, &backend::stopMasterClock, clock, &mct::stopTimer));
    emit stopMasterClock();
    firingConnections.push_back(connect(firingManager, &firingMgr::firingOnePPSGenerated, clock, &mct::updateTime));
    firingConnections.push_back(connect(firingManager, &firingMgr::firingOnePPSGenerated, this, &backend::onePPS));
    firingConnections.push_back(
        connect(firingManager, &firingMgr::firingOnePPSGenerated, inputs, &inputCtlr::readInputs));
    // The tick's heartbeat, written on the firing's thread as it ticks.
    firingWatchdog* const beat = watchdog;
    firingData* const data = firingManager->getFiringData();
    firingConnections.push_back(connect(
        firingManager, &firingMgr::firingOnePPSGenerated, watchdog,
        [beat, data] { beat->recordFiringSeconds(data->getTotalElapsedSeconds()); }, Qt::DirectConnection));
}

// ---------------------------------------------------------------------------
// Firing end

void backend::firingComplete()
{
    stopWatchdog();
    emit firingManagerChanged(nullptr);
    for (const QMetaObject::Connection& connection : firingConnections)
        disconnect(connection);
    firingConnections.clear();
    handTickToClock();

    firingManager->deleteLater();
    firingManager = nullptr;
    executionThread->quit();

    outputs->disableAll();
    countElementSwitching();
    config->diagnostics->recordFiringDiagnostics();
    monitor->checkDiagnosticsThreshold();
    emit firingCompleted();
}

// The element relays' wear is what they really did, as the output controller
// switched them, with every relay open again.
void backend::countElementSwitching()
{
    const auto switching = outputs->takeElementSwitching();
    for (int element = 1; element <= outputCtlr::elementRelays; ++element) {
        const SwitchingMeter::Wear& wear = switching[std::size_t(element - 1)];
        config->diagnostics->countElementSwitching(element, wear.closings, wear.onSeconds);
    }
}

void backend::handTickToClock()
{
    connectClockTick();
    emit restartMasterClock();
}

void backend::stopWatchdog()
{
    QMetaObject::invokeMethod(watchdog, &firingWatchdog::stop);
}

void backend::deleteExecutionThread()
{
    QThread* finished = qobject_cast<QThread*>(sender());
    if (finished == executionThread)
        executionThread = nullptr;
    if (finished)
        finished->deleteLater();
    outputs->disableAll();
}

// ---------------------------------------------------------------------------
// Watchdog

void backend::checkInputAndTimingThreads()
{
    QMetaObject::invokeMethod(watchdog, &firingWatchdog::check);
}

// Runs on the watchdog's thread, which has switched the outputs off already.
// The error-log line is queued to the logs thread, which writes the file.
void backend::watchdogFailure(const QString& text)
{
    logs->getErrorLogManager()->updateErrorLog(text);
    emit firingError(text, true);
    emit abortFiring();
}

// ---------------------------------------------------------------------------
// Readings and the rest

void backend::updateKilnTemps(const QList<double>& kilnTemps)
{
    lastKilnTemps = kilnTemps;
    emit kilnTempsUpdated(kilnTemps);
}

void backend::disableOutputs()
{
    outputs->disableAll();
}

void backend::deleteTimingThread()
{
    qCDebug(hostLog) << "Timing Thread Deleted";
}

void backend::configDestroyed(QObject*)
{
    qCDebug(hostLog) << "Config Destroyed";
}

void backend::logsDestroyed(QObject*)
{
    qCDebug(hostLog) << "Logs Destroyed";
}

void backend::outputsDestroyed(QObject*)
{
    qCDebug(hostLog) << "Outputs Destroyed";
}
