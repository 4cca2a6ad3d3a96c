#pragma once

#include "engine/SafetySnapshot.h"

#include <QList>
#include <QObject>
#include <QSet>
#include <QString>

#include <array>
#include <optional>

class configMgr;
class errorLogManager;
class scheduleData;

// Decides when a firing must stop for safety: checks the schedule and the
// thermocouples before the run, every kiln temperature reading, and the
// firing's snapshot at every control period. Each failed check is an abort:
// the firing error, a push text and an error log line, and a false result
// that makes the caller end the run. One per firing, a child of the firing
// data.
class errorMgr : public QObject
{
    Q_OBJECT

public:
    errorMgr(configMgr* config, QObject* parent = nullptr);

    void setErrorLogMgr(errorLogManager* errorLog);
    // The latest state of the firing; its elapsed time and schedule title
    // go into the log lines of the aborts.
    void setFiringData(const SafetySnapshot& snapshot);

    // rate < 0 cooling, rate > 0 heating, 0 hold.
    void setRampDirection(double rate);
    bool isCooling() const;

    bool validateSetpoints(scheduleData* schedule);
    bool validateKilnTemps(const QList<double>& kilnTemps);
    // Also keeps the snapshot as setFiringData does.
    bool validateFiring(const SafetySnapshot& snapshot);

    // An abort report with a given text.
    void setError(const QString& text);

signals:
    void firingError(QString errorMsg, bool aborted);
    void pushNotification(QString text);

private:
    enum RampDirection { heating = 0, cooling = 1, hold = 2 };

    // One zone's periodic checks; true when any of them fired.
    bool testZone(int zone);

    // Each check returns true when it fired, after running its abort.
    bool checkMaxTempExceeded(double temp);
    bool checkFailureToCool(double temp);
    bool checkHighTempDeviation(double temp);
    bool checkFailureToHeat(double temp, double previousTemp, bool codeUnchanged);
    bool checkDeviationFromSetpoint(double temp);
    bool checkLowDeviationFromSetpoint(double temp);
    bool checkPreviousCurrentTemps();
    bool checkTcReading(int zone, double temp);

    void maxTempExceeded();
    void failureToCool();
    void highTempDeviation();
    void failureToHeat();
    void deviationFromMovingSetpoint();
    void lowDeviationFromMovingSetpoint();
    void previousCurrentTempsFailure();
    void tcFailure(int zone);

    // The three actions of every abort, in order.
    void abortFiring(const QString& message, const QString& logLine, const char* function);
    // A periodic abort's log line: its template with the elapsed time,
    // followed by the schedule title.
    QString logLine(const QString& logTemplate) const;
    QString elapsedTimeText() const;

    // The zone's converter gave the same code as at the previous check.
    bool isCodeUnchanged(int zone) const;
    bool isHeatingOrHold() const;
    // A °F difference, or an absolute °F value, in the display unit.
    double margin(double fahrenheitDifference) const;
    double threshold(double fahrenheit) const;
    bool celsiusDisplay() const;

    configMgr* const config;
    errorLogManager* errorLog = nullptr;
    int coolCounter = 0;
    int heatCounter = 0;
    // Zone 1's converter code at each check, newest first.
    QList<double> codeHistory;
    // The codes of the check before this one.
    std::array<double, 3> checkedCodes{SafetySnapshot::noCode, SafetySnapshot::noCode, SafetySnapshot::noCode};
    RampDirection rampDirection = heating;
    SafetySnapshot firing;
    // The messages told so far in the running periodic validation; none
    // outside it.
    std::optional<QSet<QString>> toldThisPeriod;
};
