#pragma once

#include "constants/ConfigConstants.h"
#include "network/CloudLinkBuilder.h"

#include <QJsonObject>
#include <QList>
#include <QMetaObject>
#include <QObject>
#include <QString>
#include <QStringList>

#include <vector>

class configMgr;
class diagnosticsMonitor;
class diskMgr;
class firingMgr;
class firingWatchdog;
class inputCtlr;
class KilnService;
class logsManager;
class mct;
class outputCtlr;
class QThread;
class TovikClient;

// The engine host: creates the engine objects on their threads, relays every
// request of the pages to the data objects and every notification back,
// starts each firing on its own thread with the firing's tick standing in
// for the master clock, and watches the running firing.
//
// Lives on the backend thread, which takes the readings. Everything runs
// there except startRemoteFiring(), which may be called from any thread and
// waits until the firing is set up on the backend thread. The file writes
// (logs, configuration) run on the "Logs Thread", the relays on the "Relay
// Thread", the firing watchdog on a thread of its own and the cloud link,
// which CloudLinkBuilder makes, places on its threads and stops, on the
// "Network Thread" and the channel's threads, so that no disk or network can
// hold up the readings, the relay timing or the watchdog.
class backend : public QObject
{
    Q_OBJECT

public:
    static constexpr int defaultWatchdogMs = 45500;

    explicit backend(int watchdogMs = defaultWatchdogMs, QObject* parent = nullptr);
    ~backend() override;

    // The running firing, nullptr while idle. Read it on the backend thread,
    // or right after startRemoteFiring() returned.
    firingMgr* getFiringManager() const;
    inputCtlr* getInputController() const;
    outputCtlr* getOutputController() const;
    // The readings taken so far; from any thread, after initializeBackend().
    int inputReadCount() const;

    // Tests replace the board's online state and scale the cloud link's
    // timers with these; before initializeBackend().
    void useNetworkLink(networkManager::OnlineCheck check, networkManager::Intervals intervals);
    // The connectivity manager, on the "Network Thread"; after initializeBackend().
    networkManager* getNetworkManager() const;

    // Has the remote command service act on the firings, the settings and
    // the logs, and hands it the firing that runs now, if any. On the
    // backend thread, after initializeBackend(). The host calls the service
    // directly from its own thread, so the service must outlive the host.
    void connectRemoteCommands(KilnService* service);

public slots:
    void initializeBackend();
    void initializeGuiData();

    // A start while a firing runs is refused: false and nothing changes.
    bool executeFiring(const QString& title, int delay, bool shouldNotifyFiring = false);
    // From any thread; true when the firing runs when it returns.
    bool startRemoteFiring(const QString& title);

    void firingComplete();
    void updateKilnTemps(const QList<double>& kilnTemps);
    void disableOutputs();
    // Has the watchdog check at once, on its own thread.
    void checkInputAndTimingThreads();
    void deleteExecutionThread();
    void deleteTimingThread();
    void configDestroyed(QObject* object);
    void logsDestroyed(QObject* object);
    void outputsDestroyed(QObject* object);

signals:
    void initialized();
    void stopMasterClock();
    void restartMasterClock();
    void remoteFiringStarted(QString scheduleTitle, int delay);
    void kilnTempsUpdated(QList<double> kilnTemps);
    void firedStatusUpdated(bool fired);
    void firingError(QString text, bool aborted);
    void abortFiring();
    // Push texts of the running firing, for the cloud client.
    void pushNotification(QString text);
    // The running firing manager at each start, nullptr at its end, for the
    // remote command service (connected directly: it is set when a remote
    // start returns).
    void firingManagerChanged(firingMgr* manager);

    // Requests of the pages, forwarded to the data objects' setters; each
    // with its value signal below is a row of SettingRelays.h.
    void setAdvancedFireMode(ConfigConstants::advancedFireMode mask);
    void setDualMode(bool on);
    void setSsr(bool on);
    void setAux1RelayEnable(bool on);
    void setAux2RelayEnable(bool on);
    void saveBrightnessSetting(int value);
    void setCostKwh(double cost);
    void setCostPower(double power);
    void setTempDisplayFormat(int format);
    void setDateDisplayFormat(int format);
    void setTimeDisplayFormat(int format);
    void setFireMode(ConfigConstants::fireMode mode);
    void setMaxTemp(int temp);
    void setMaxTempManualEntry(bool on);
    void setAlertsEnable(bool on);
    void setAlarmsEnable(bool on);
    void setProportionalConstant(double value);
    void setIntegralConstant(double value);
    void setDerivativeConstant(double value);
    void setPeriod(double seconds);
    void setRelayLife(int life);
    void setElementLife(int life);
    void setTcLife(int life);
    void setTcType(ConfigConstants::tcType type);
    void setTcOffset(double offset);
    void setZones(int zones);
    void setBrightness(int value);
    // The live firing page's buzzer and loud alarm (not the stored
    // setAlertsEnable/setAlarmsEnable), for the output controller. May be
    // emitted from any thread: they go straight to the relay thread.
    void setAlertEnable(bool enable);
    void setLoudAlarmEnable(bool enable);

    // Current values, pushed to the pages by initializeGuiData in the order
    // of SettingRelays.h.
    void advancedFireModeUpdated(ConfigConstants::advancedFireMode mask);
    void dualModeUpdated(bool on);
    void ssrUpdated(bool on);
    void aux1RelayEnableUpdated(bool on);
    void aux2RelayEnableUpdated(bool on);
    void brightnessUpdated(int value);
    void costKwhUpdated(double cost);
    void costPowerUpdated(double power);
    void tempDisplayFormatUpdated(int format);
    void dateDisplayFormatUpdated(int format);
    void timeDisplayFormatUpdated(int format);
    void fireModeUpdated(ConfigConstants::fireMode mode);
    void maxTempUpdated(int temp);
    void maxTempManualEntryUpdated(bool on);
    void alertsEnableUpdated(bool on);
    void alarmsEnableUpdated(bool on);
    void proportionalConstantUpdated(double value);
    void integralConstantUpdated(double value);
    void derivativeConstantUpdated(double value);
    void periodUpdated(double seconds);
    void relayLifeUpdated(int life);
    void elementLifeUpdated(int life);
    void tcLifeUpdated(int life);
    void tcTypeUpdated(ConfigConstants::tcType type);
    // The types the board's converters read, as "K, N, R and S".
    void readableTcTypesUpdated(const QString& types);
    void tcOffsetUpdated(double offset);
    void zonesUpdated(int zones);

    // Relays between the engine, the pages and the cloud link.
    void diskSpaceAlert(QString title, QString text);
    // A page's change refused, for the window's box: one the running firing
    // reads every control period.
    void settingRefused(QString title, QString text);
    // Once, at the start whose load mended a damaged configuration file.
    void configurationRepaired(QString title, QString text);
    // A change that could not be stored in the configuration file: once
    // until a rewrite succeeds again.
    void configurationWriteFailed(QString title, QString text);
    void configUpdated(QJsonObject configuration);
    void settingsUpdated(QJsonObject settings);
    void diagnosticsUpdated(QJsonObject diagnostics);
    void clearDiags(QStringList names);
    void diagnosticsMessageBufferUpdated(QJsonObject messages);
    void onePPS();
    void timeUpdated(QString time);
    void dateUpdated(QString date);
    void firingDataUpdate(QJsonObject firingData);
    void firingScheduleUpdated(QString title);
    void skipStep();
    void firingCompleted();
    void setpointReached(QString step, QString setpoint);
    void holdTimeReached(QString step);
    void activeProbeChanged(int probe);
    void errorLogUpdated(QStringList lines);
    void errorLogUpdated();
    // A failed log write: during a firing for the live firing page, once per
    // firing; outside one for the window, once until a write succeeds.
    void firingLogWriteFailed(QString text);
    void errorLogWriteFailed(QString title, QString text);
    void clearErrorLog();
    void firingLogTitlesUpdated(QStringList titles);
    void clearFiringLog(int index);
    // Erases the stored firing log of that title (file name without extension).
    void deleteFiringLog(QString title);
    void clearAllLogs();
    void scheduleUpdated(QString title);
    void deleteSchedule(QString title);
    void controllerStatusUpdated(QString status);
    void updateIP(QString address);
    void qualityLinkUpdated(int quality);
    void softwareUpdateAvailable();
    void inputDataUpdated(QJsonObject inputData);

private:
    void initializeFileWriting();
    void initializeDiskMgr();
    void initializeConfiguration();
    void connectSettingRequests();
    // True, telling the pages, when the change of key is one a running
    // firing must not see.
    bool refusedWhileFiring(const QString& key, bool changes);
    void initializeLogs();
    void reportConfigurationRepair();
    void configurationWritten(bool written);
    void initializeDiagnosticsMonitor();
    void initializeInputCtlr();
    void initializeOutputCtlr();
    void initializeNetworkLink();
    void connectCloudPosts(TovikClient* cloud);
    void initializeTiming();
    void initializeWatchdog();
    void pushSettingValues();

    bool startFiring(const QString& title, int delay, bool shouldNotifyFiring);
    void connectFiring();
    void handTickToFiring();
    void handTickToClock();
    void countElementSwitching();
    void connectClockTick();
    void stopWatchdog();
    void watchdogFailure(const QString& text);

    outputCtlr* outputs = nullptr;
    QThread* relayThread = nullptr;
    const int watchdogMs;
    firingWatchdog* watchdog = nullptr;
    QThread* watchdogThread = nullptr;
    QList<double> lastKilnTemps;
    diskMgr* disk = nullptr;
    configMgr* config = nullptr;
    bool configurationWriteReported = false;
    mct* clock = nullptr;
    QThread* timingThread = nullptr;
    // Runs the file writes: the log manager and the configuration rewrites.
    QThread* logsThread = nullptr;
    logsManager* logs = nullptr;
    diagnosticsMonitor* monitor = nullptr;
    inputCtlr* inputs = nullptr;
    // Built on this thread, whose event loop runs the channel's reconnection
    // timer.
    CloudLinkBuilder cloudLink;
    firingMgr* firingManager = nullptr;
    QThread* executionThread = nullptr;

    // Made for one firing and cut at its end, so two firings in a row never
    // double a connection.
    std::vector<QMetaObject::Connection> firingConnections;
    // The master clock's tick while idle; cut while a firing ticks instead.
    std::vector<QMetaObject::Connection> clockTickConnections;
};
