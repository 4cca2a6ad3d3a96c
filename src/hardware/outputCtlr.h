#pragma once

#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QString>
#include <QTimer>

#include <array>
#include <functional>
#include <mutex>

class configMgr;
class gpioControl;
class pwm;

// Every output of the board: three heating-element relays, two auxiliary
// outputs, the safety relay, the buzzer and the backlight dimmer. Built on
// the backend thread and never moved; the firing manager calls it directly
// from the Execution Thread, so every switching call locks the mutex, and
// the off-timers are started and stopped only in the controller's thread.
class outputCtlr : public QObject
{
    Q_OBJECT

public:
    outputCtlr(configMgr* config, QObject* parent = nullptr);

    // One control period: on-times in seconds, entry 0 zone 1, entry 1
    // zone 3, entry 2 zone 2. Mechanical relays get one pulse, solid-state
    // relays 200 ms bursts; the relay type is read anew at every call.
    void setOutputs(const QList<double>& outputs);

    // The current step's auxiliary flags; a disabled auxiliary is never
    // switched, not even off.
    void setAuxiliaries(bool aux1, bool aux2);

    // Closes the safety relay for the firing.
    void enableSafety();

    // Relay positions read back from the value files at the time of the call.
    QJsonObject getData();

    // A pulse, or the gap left after it, no longer than this is not switched.
    static constexpr double minimumSwitchSeconds = 0.3;

public slots:
    // Opens every relay; the buzzer is left as it is. Each output is
    // switched even when another one fails, and a second call is harmless.
    void disableAll();

    void setAlertEnable(bool enable);
    void setLoudAlarmEnable(bool enable);
    void setBrightness(int value);

    // Builds and starts (true) or stops (false) the burst machines of the
    // element relays.
    void initRelayStates(bool ssr);

    // End of the on-pulse of element relay 1, 2, 3.
    void disableRelay1();
    void disableRelay2();
    void disableRelay3();

private:
    static constexpr int elementRelays = 3;

    void initializeTovikHardware();
    void initRelayStatesLocked(bool ssr);
    void inOwnThread(const std::function<void()>& call);
    void pulseElement(int element, double seconds, double period);
    void startOffTimer(int element, int pulseMs);
    void stopOffTimer(int element);
    void openElement(int element);
    void switchAuxiliary(gpioControl* relay, bool on);

    std::mutex mutex;  // not recursive; unlike QMutex, ThreadSanitizer sees its locking
    configMgr* const config;
    std::array<gpioControl*, 6> relays{};
    pwm* buzzer = nullptr;
    pwm* dimmer = nullptr;
    std::array<QTimer, elementRelays> offTimers;
    bool burstMachinesRunning = false;
};
