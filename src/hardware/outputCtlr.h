#pragma once

#include "hardware/SwitchingMeter.h"

#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QString>
#include <QTimer>

#include <array>
#include <atomic>
#include <functional>
#include <mutex>

class configMgr;
class gpioControl;
class pwm;

// Every output of the board: three heating-element relays, two auxiliary
// outputs, the safety relay, the buzzer and the backlight dimmer. It runs
// on a thread of its own (the "Relay Thread"), where nothing waits for a
// disk, so the off-timers and the burst slots end the pulses on time. The
// firing manager calls it directly from the Execution Thread, so every
// switching call locks the mutex, and the off-timers are started and
// stopped only in the controller's thread.
//
// disableAll() may be called from any thread and waits for no stalled one
// (at most 1 s for the lock): the watchdog switches the outputs off with
// it while another thread stalls.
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

    // Closes the safety relay for the firing; from now on the elements and
    // auxiliaries may be switched on again.
    void enableSafety();

    // Counts up while the controller's thread runs its events: the
    // watchdog's sign that the off-timers can fire.
    int relayHeartbeat() const;

    // Relay positions read back from the value files at the time of the call.
    QJsonObject getData();

    static constexpr int elementRelays = 3;

    // The closings and on-time of element relays 1, 2, 3 since the last
    // call, as they were switched: a relay left closed into the next period
    // closed once. Callable from any thread.
    std::array<SwitchingMeter::Wear, elementRelays> takeElementSwitching();

    // A pulse, or the gap left after it, no longer than this is not switched.
    static constexpr double minimumSwitchSeconds = 0.3;

public slots:
    // Opens every relay; the buzzer is left as it is. Each output is
    // switched even when another one fails, and a second call is harmless.
    // Until the next enableSafety() no element or auxiliary switches on,
    // even from a call that was already under way.
    void disableAll();

    // Starts the heartbeat in the controller's thread.
    void startHeartbeat();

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
    void initializeTovikHardware();
    void initRelayStatesLocked(bool ssr);
    void inOwnThread(const std::function<void()>& call);
    void pulseElement(int element, double seconds, double period);
    void startOffTimer(int element, int pulseMs);
    void stopOffTimer(int element);
    void openElement(int element);
    void switchAuxiliary(gpioControl* relay, bool on);
    // Writes "1", unless the outputs are held off; a disableAll() that lands
    // meanwhile is honoured by writing "0" after.
    void switchOn(gpioControl* relay);
    // Takes the lock if it comes within a short wait.
    std::unique_lock<std::mutex> lockUnlessStalled();

    std::mutex mutex;  // not recursive; unlike QMutex, ThreadSanitizer sees its locking
    configMgr* const config;
    std::array<gpioControl*, 6> relays{};
    pwm* buzzer = nullptr;
    pwm* dimmer = nullptr;
    std::array<QTimer, elementRelays> offTimers;
    bool burstMachinesRunning = false;
    std::atomic<bool> heldOff{false};
    QTimer heartbeatTimer;
    std::atomic<int> heartbeat{0};
};
