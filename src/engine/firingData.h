#pragma once

#include "engine/SafetySnapshot.h"

#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QObject>
#include <QString>

#include <array>
#include <mutex>

class configMgr;
class errorMgr;
class scheduleData;
class settingsData;

// The state of one firing: walks the schedule step by step through delay
// start, ramp, hold and advance, keeps the interim setpoint the PID follows,
// latches the zones at the setpoint, raises the alerts, accumulates on-time
// and cost, and keeps the firing data object that describes the run: the
// form it is published and logged in. Its safety checks get the same state
// as a typed snapshot.
// Temperatures, setpoints and ramp rates are in the display unit; the
// schedule record's °F texts are converted when a step is loaded.
//
// Threads: update(), advanceStep(), skipDelay() and the other update calls
// run on the firing's thread; updateFiringSchedule() comes from the engine
// host's thread and is serialised with them, so it acts between two ticks.
// The getters may be called from any thread. Receivers connected directly
// to the signals must not call back into update(), advanceStep(),
// skipDelay() or updateFiringSchedule().
class firingData : public QObject
{
    Q_OBJECT

public:
    // An empty or short kiln temperature list (no reading yet) counts the
    // missing zones as failed thermocouples.
    firingData(scheduleData* schedule, configMgr* config, int delayStartSeconds,
               const QList<double>& kilnTemps, QObject* parent = nullptr);

    // One tick; true when the run must end (a safety check failed or the
    // last step is done).
    bool update();

    // Goes to the next step now; true when there was no next step.
    bool advanceStep();

    // Ends the delay start now; nothing once it has ended.
    void skipDelay();

    // Start check, the first: refuses any setting the firing runs with
    // (zones, control period, PID constants, maximum temperature,
    // thermocouple offsets, display format, fire mode, cost) outside the
    // limits the settings pages keep to (SettingLimits), and Kp + Kd not
    // below the period, naming the setting; then a thermocouple type that
    // is not known or that this board cannot read, naming the type. Reports
    // through the error manager's setError (firing error, push text and
    // error log line).
    bool validateSettings();

    // Start check: refuses a schedule without steps, a step value the schedule editors cannot give and a
    // ramp that would run longer than 30 days, reporting as above. Run it
    // after the thermocouple start check.
    bool validateControl();

    void incrementTotalElapsedSeconds();
    int getTotalElapsedSeconds();

    QJsonObject getFiringData();
    QList<double> getKilnTemps();
    double getInterimSetpoint();
    bool isDelayComplete();

    // Zone 2 reads output-list index 1, zone 3 index 2, anything else index 0.
    double getElementOnTime(int zone);

    bool getAux1Position();
    bool getAux2Position();

    errorMgr* getErrorMgr() const;

    // Adds outputs[0..2] to the three on-time accumulators.
    void updateElementOnTime(const QList<double>& outputs);
    void updateKilnTemps(const QList<double>& kilnTemps);
    void updateInputData(const QJsonObject& inputData);
    void updateFiringDataObject(const QString& key, const QJsonValue& value);
    void updateFiringDataObject(const QJsonObject& values);

    // End of the run: strings become empty, numbers 0, booleans stay.
    void finalizeFiringData();

public slots:
    // The running schedule was edited: re-read it and take over what changed
    // in the current step.
    void updateFiringSchedule(const QString& title);
    void updateFiringLogTitle(const QString& title);

signals:
    void firingDataUpdate(QJsonObject firingData);
    void pushNotification(QString text);
    void updateFiringLog(QJsonObject firingData);
    void setpointReached(QString step, QString setpoint);
    void holdTimeReached(QString step);
    void renameFiringLogRequested(QString title);

private:
    // The interim setpoints of one step, one per control period, worked out
    // when asked for: a slow ramp would otherwise need millions of entries.
    struct Staircase {
        double origin = 0;       // zone 1 when the step's ramp began
        double stairHeight = 0;  // degrees per control period, signed
        qint64 stairs = 0;       // entries before the setpoint
    };

    static Staircase buildStaircase(double origin, double setpoint, double rampRate, double period);

    settingsData* settings() const;
    bool celsius() const;
    int stepCount() const;
    QString scheduleTitle() const;
    QString holdText(int stepNumber) const;
    double displaySetpoint(int stepNumber) const;
    double displayRampRate(int stepNumber) const;
    double zone1Temp();

    void initDelayStart(int delayStartSeconds);
    void initFiring();
    bool tick();
    bool advance();
    bool isControlPeriod();
    bool safetyChecksPass();
    // What the safety checks read, as the firing data object holds it.
    SafetySnapshot safetySnapshot();

    void loadStep();
    void loadSetpoint();
    void loadRampRate();
    void loadHoldTime();
    void loadAuxFlags();
    void loadAlerts();

    void setInterimSetpoints();
    void updateInterimSetpoint();
    void updateDelayStart();
    void endDelay();

    void initializeZoneLatches();
    void testZoneLatches();
    bool allZonesLatched();

    void processHold();
    void startHold();
    void stopHold();
    void raiseSetpointAlert();
    void raiseHoldAlert();

    bool applyScheduleChange(const QString& title);
    void calcAccumulatedCost();
    void postFiringData();
    QString settingRefusal();
    QString tcTypeRefusal();
    QString controlRefusal();
    QString stepRefusal();
    int tcTypeOf(int thermocouple) const;
    void reportRefusal(const QString& text);

    // Held through each tick, step advance, delay skip and schedule edit.
    std::mutex tickMutex;
    // Guards the object and every field the getters read; taken after
    // tickMutex, never held while signalling or calling other objects.
    std::mutex dataMutex;

    scheduleData* const schedule;
    configMgr* const config;
    errorMgr* const errorManager;  // a child, made by the constructor
    QJsonObject firingDataObject;

    int elapsedSeconds = 0;
    int delaySecondsLeft = 0;
    bool delayComplete = false;

    int step = 1;
    double rampRate = 0;  // degrees per hour, negative while cooling
    double setpoint = 0;
    double interimSetpoint = 0;
    Staircase staircase;
    qint64 staircaseIndex = 0;

    int holdSecondsLeft = 0;  // below 0: endless hold
    int holdAlertPoint = 0;
    bool holdDone = false;

    bool aux1 = false;
    bool aux2 = false;
    bool setpointAlertPending = false;
    bool holdAlertPending = false;

    bool zone1Latched = false;
    bool zone2Latched = false;
    bool zone3Latched = false;

    QString publishedTitle;  // the schedule's, as the firing data object holds it
    QList<double> previousTemps;
    QList<double> temps;
    // Of the latest input data, zones 1 to 3; noCode where a zone has none.
    std::array<double, 3> converterCodes{SafetySnapshot::noCode, SafetySnapshot::noCode, SafetySnapshot::noCode};
    std::array<double, 3> elementOnTime{};  // seconds, by output-list index
};
