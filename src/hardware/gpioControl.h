#pragma once

#include "hardware/SwitchingMeter.h"

#include <QObject>
#include <QState>
#include <QStateMachine>
#include <QString>
#include <QTimer>

#include <functional>

// One GPIO pin through sysfs (export, direction, value), and the burst
// machine that switches a solid-state relay in 200 ms slots. A failed file
// access is reported by error() and otherwise ignored.
class gpioControl : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString value READ getValue WRITE setValue)

public:
    gpioControl(const QString& pin, QObject* parent = nullptr);

    void gpioExport();
    void setDirection(const QString& direction);
    void setValue(const QString& value);
    QString getValue();
    void enableOutput(bool on);
    bool getEnable();

    // Ends a running burst and switches the pin off. Callable from any
    // thread: the value file is written at once, the burst ends in the
    // pin's thread.
    void disable();

    // The burst machine: built and started once, stopped by clearStates,
    // started again by a later initStates. Callable from any thread.
    void initStates();
    void clearStates();

    // Plans the bursts of one control period of periodSeconds whole seconds.
    // Callable from any thread; the burst timer runs in the pin's thread.
    void setDuty(double duty, int periodSeconds);

    // The closings and on-time of the value written to the pin since the
    // last call: every write goes through setValue, the burst machine's too.
    SwitchingMeter::Wear takeSwitching();

    // The sysfs port name of a pin number: 51 -> "B19", 87 -> "C23".
    static QString portName(int pin);

    // Length of one burst slot.
    static constexpr int slotMs = 200;

signals:
    void turnOn();
    void turnOff();
    void error(QString title, QString text);

private slots:
    void cycleTimeout();

private:
    // Runs the call at once in the pin's own thread, else queued into it:
    // the burst timer and the machine may only be touched there.
    void runInOwnThread(const std::function<void()>& call);
    void buildStates();
    void planDuty(double duty, int periodSeconds);
    void endBurst();
    void report(const QString& leadIn, const QString& path);

    QString pin;
    QString exportPath;
    QString directionPath;
    QString valuePath;
    QStateMachine stateMachine;
    bool statesBuilt = false;
    int slotCount = 0;
    int onSlots = 0;
    int offSlots = 0;
    int count = 0;
    int interval = 0;
    bool mostlyOn = false;
    QTimer burstTimer;
    SwitchingMeter switching;
};
