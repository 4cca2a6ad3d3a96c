#pragma once

#include "app/Navigation.h"
#include "app/PageStack.h"

#include <QJsonObject>
#include <QList>
#include <QPixmap>
#include <QString>
#include <QThread>
#include <QWidget>

#include <type_traits>

class QMouseEvent;
class QTimer;

class backend;
class header;

// The program's only top-level window: the page stack under the header bar.
// It performs every page change, turns the engine host's values into the
// pages' texts, shows the standby splash after 300 idle ticks, checks during
// a firing that the inputs are still read, and shows the system's boxes.
class stackWidget : public QWidget
{
    Q_OBJECT

public:
    static constexpr int standbyTicks = 300;
    static constexpr int inputReadCheckTicks = 30;
    // The real time over which the input-read check asks the counter to
    // move: the span of its 30 ticks.
    static constexpr qint64 inputReadWindowMs = 30000;
    static constexpr int inputReadGuardMs = 10000;

    explicit stackWidget(QWidget* parent = nullptr);
    ~stackWidget() override;

    // Start-up.
    void initialize();
    void initializeUIs();
    // The run-once steps of FirstStartInstaller, which initialize() runs.
    bool runOnceControllerSh();
    bool sysFileUpdateRunOnce();
    bool r55UpdateRunOnce();
    bool r61UpdateRunOnce();
    bool r63UpdateRunOnce();
    bool r65UpdateRunOnce();
    bool r70UpdateRunOnce();
    bool r71UpdateRunOnce();
    void recoveryCheck(bool acknowledged);
    void initializeThreads();

    // Makes the page at this stack index the current page.
    void showPage(int index);
    int currentPage() const;

    // The wiring to the engine host: the first before its thread starts,
    // the second once it reports itself initialised.
    void initializePreProcessingConnections();

    // The kiln temperature list as the pages' texts.
    static QList<QString> kilnTempTexts(const QList<double>& kilnTemps, int tempDisplayFormat);
    // The Wi-Fi image (0, 25, 50, 75 or 100) for a link quality.
    static int wifiImageLevel(int quality);

public slots:
    void reboot();

    void initializeProcessingConnections();
    void updateMode();
    void firingComplete();
    void updateTime(const QString& time);
    void updateDate(const QString& date);
    void updateConfig(const QJsonObject& configuration);
    void updateSettings(const QJsonObject& settings);
    void updateDiagnostics(const QJsonObject& diagnostics);
    void updateTempDisplayFormat(int format);
    void updateKiln(const QList<double>& kilnTemps);
    void updateWifiQuality(int quality);
    void pulseReceived();
    void readErrorCheckTimeoutActivated();
    void displayError(const QString& title, const QString& text);
    void displayMessage(const QJsonObject& messages);
    void softwareUpdateAvailable();

    // Navigation by page signals.
    void returnToHome();
    void returnToMenu();
    void returnToDiagnostics();
    void returnToSettings();
    void returnToAdvancedSettings();
    void returnToNetworkSettings();
    void returnToEventLogs();
    void returnFromNewSchedule();
    void returnFromScheduleEditor();
    void returnFromScheduleSummary();
    void returnFromGraphicalView();
    void returnFromExecuteSplash();
    void summaryPushButton_clicked(const QString& title);
    void newSchedulePushButton_clicked();
    void editSchedulePushButton_clicked(const QString& title);
    void editSchedulePushButton_clicked(const QString& title, int step);
    void viewGraphical();
    void executePushButton_clicked(const QString& title, int delay);
    void viewExecuteSplash(bool withSetpoint, bool setpointEntry);
    void advancedSettings_clicked(bool fullAccess);
    void resetStandbyCounter(int index);

signals:
    void controllerStatusUpdated(QString status);
    void inputReadErrorDetected();
    void returnToExecute();
    void restartIdleTimer();
    // Emitted by the home page's start when the simple setpoint mode is
    // offered; nothing starts a firing from it yet.
    void executeFiring(QString title, int delay);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    // The input controller's read counter, sampled by the input-read check.
    virtual int inputReadCount() const;
    // Milliseconds on a monotonic clock, by which the check judges the reads.
    virtual qint64 monotonicMs() const;

private slots:
    // Buttons of the pages, connected by name.
    void on_menuPushButton_clicked();
    void on_startPushButton_clicked();
    void on_settingsPushButton_clicked();
    void on_schedulesPushButton_clicked();
    void on_diagnosticsPushButton_clicked();
    void on_eventLogPushButton_clicked();
    void on_swUpdatePushButton_clicked();
    void on_dispModePushButton_clicked();
    void on_pmmpPushButton_clicked();
    void on_notificationsPushButton_clicked();
    void on_currentSettingsPushButton_clicked();
    void on_auxOutputPushButton_clicked();
    void on_costPushButton_clicked();
    void on_fireModePushButton_clicked();
    void on_dateTimePushButton_clicked();
    void on_thermocouplePushButton_clicked();
    void on_displayPushButton_clicked();
    void on_networkPushButton_clicked();
    void on_tcTypePushButton_clicked();
    void on_maxTempPushButton_clicked();
    void on_advancedFiringModePushButton_clicked();
    void on_PIDsettingsPushButton_clicked();
    void on_zoneControlPushButton_clicked();
    void on_advancedNetworkPushButton_clicked();
    void on_firingLogPushButton_clicked();
    void on_errorLogPushButton_clicked();
    void on_clearDiagnosticsPushButton_clicked();

private:
    void buildForm();
    void applyTheme();
    void loadWifiImages();
    void viewStandbySplash();
    void checkInputReads();
    void abortForInputReadError(const QString& text);
    bool simpleSetpointOffered() const;
    void refreshScheduleLists();
    void returnFromSchedulePage();
    void showRunningFiring();
    void openScheduleEditor(const QString& title, int step, bool firing);

    void connectPageNavigation();
    void connectScheduleNavigation();
    void connectHostRelays();
    void connectSettingRelays();
    // The host's value signal to each slot, of a page or of the window.
    template <typename Signal, typename... Slots>
    void connectSettingValue(Signal valueSignal, Slots... valueSlots)
    {
        (connect(host, valueSignal, receiverOf(valueSlots), valueSlots), ...);
    }
    template <typename Receiver, typename Slot>
    Receiver* receiverOf(Slot Receiver::*)
    {
        if constexpr (std::is_same_v<Receiver, stackWidget>)
            return this;
        else
            return page<Receiver>();
    }
    void connectLogRelays();

public:
    // The page of that class in the stack.
    template <typename Class>
    Class* page() const
    {
        return stackedWidget->page<Class>();
    }

    PageStack* stackedWidget = nullptr;
    header* headerBar = nullptr;

    // The engine host, made by initializeThreads() and run on backendThread.
    backend* host = nullptr;
    QThread backendThread;

    // Window state; initialize() clears it again before the engine starts.
    int standbyCounter = 0;
    int tempDisplayFormat = 0;

private:
    QJsonObject configuration;
    QJsonObject settings;
    Navigation navigation;
    int tickCounter = 0;
    int lastReadCount = 0;
    // When the check last saw the counter move, or the firing started.
    qint64 lastReadMoveMs = 0;

    QPixmap wifiQuality100;
    QPixmap wifiQuality75;
    QPixmap wifiQuality50;
    QPixmap wifiQuality25;
    QPixmap wifiQuality0;
    QPixmap currentWifiImage;

    QTimer* readErrorCheckTimer = nullptr;
};
