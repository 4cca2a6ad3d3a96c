#include "engine/errorMgr.h"

#include "constants/ConfigConstants.h"
#include "data/configMgr.h"
#include "data/scheduleData.h"
#include "engine/errorLogManager.h"
#include "storage/LogCategories.h"
#include "storage/utilities.h"

#include <QDebug>
#include <QVector>

#include <algorithm>

namespace {

// Margins in °F degrees of difference; scaled by 5/9 in °C display.
constexpr double coolMarginF = 100;
constexpr double highDeviationMarginF = 100;
constexpr double heatMarginF = 10;
constexpr double fasterThanRampMarginF = 100;
constexpr double lowDeviationMarginF = 300;
// An absolute °F temperature; converted in °C display. A kiln resting at or
// below it may well read the same for minutes.
constexpr double noChangeFloorF = 150;
// Readings beyond ±4500 degrees in the display unit are not physical.
constexpr double tcReadingLimit = 4500;
// Control periods (per zone tested) in a row before a counted check fires:
// 484 s of failing at the default 4 s period.
constexpr int maxFailingPeriods = 120;
// Checks of zone-1 history: 300 s at the default 4 s period.
constexpr int historyLength = 75;
constexpr int maxZones = 3;

const QString occurredAt = QStringLiteral("This error occurred %1 into firing ");

const QString maxTempMessage = QStringLiteral("Kiln Maximum Temperature has been exceeded! Firing is aborted...");
const QString failureToCoolMessage = QStringLiteral("Kiln is failing to cool! Firing is aborted...");
const QString highDeviationMessage = QStringLiteral("A high temperature deviation from the hold temp has occurred! Firing is aborted...");
const QString failureToHeatMessage = QStringLiteral("Kiln is failing to heat for too long. Firing is aborted...");
const QString fasterThanRampMessage = QStringLiteral("Kiln is heating faster than ramp rate. This could be a latched relay. Firing is aborted...");
const QString fasterThanRampLog = QStringLiteral("Kiln is heating significantly faster than ramp rate. This could be a latched relay. Firing is aborted...");
const QString lowDeviationMessage = QStringLiteral("A low temperature deviation from the setpoint has occurred! Firing is aborted...");
const QString noChangeMessage = QStringLiteral("The temperature has not changed in the last 5 minutes, something is wrong. Firing is aborted...");
const QString tcMessage = QStringLiteral("Kiln Thermocouple Failure. The controller could not detect thermocouple %1. Firing is aborted...");
const QString tcLog = QStringLiteral("Kiln Thermocouple Failure. The controller could not detect thermocouple %1. Firing is aborted...This error occurred %2 into firing ");
const QString setpointAboveMaxMessage = QStringLiteral("This firing will fail. Programmed setpoint is above Max Temp setting. Adjust setpoint or max temp.");

// The highest zone first, down to zone 1; none for a count outside 1 to 3.
QList<int> zonesInTestOrder(int zoneCount)
{
    QList<int> zones;
    if (zoneCount < 1 || zoneCount > maxZones)
        return zones;
    for (int zone = zoneCount; zone >= 1; --zone)
        zones << zone;
    return zones;
}

}  // namespace

errorMgr::errorMgr(configMgr* config, QObject* parent)
    : QObject(parent)
    , config(config)
    , codeHistory(QVector<double>(historyLength, SafetySnapshot::noCode).toList())
{
}

void errorMgr::setErrorLogMgr(errorLogManager* errorLog)
{
    this->errorLog = errorLog;
}

void errorMgr::setFiringData(const SafetySnapshot& snapshot)
{
    firing = snapshot;
}

void errorMgr::setRampDirection(double rate)
{
    if (rate < 0)
        rampDirection = cooling;
    else if (rate > 0)
        rampDirection = heating;
    else
        rampDirection = hold;
}

bool errorMgr::isCooling() const
{
    return rampDirection == cooling;
}

bool errorMgr::validateSetpoints(scheduleData* schedule)
{
    // Without the schedule its setpoints cannot be shown to be safe.
    if (!schedule) {
        qCDebug(engineLog).noquote() << QStringLiteral("schedule is nullptr in validateSetpoints");
        return false;
    }
    const int maxTemp = config->settings->getMaxTemp();
    for (int step = 1; step <= schedule->getStepCount(); ++step) {
        if (schedule->getSetpoint(step).toDouble() > maxTemp) {
            emit firingError(setpointAboveMaxMessage, true);
            return false;
        }
    }
    return true;
}

bool errorMgr::validateKilnTemps(const QList<double>& kilnTemps)
{
    for (int zone : zonesInTestOrder(config->settings->getZones())) {
        // A reading missing from the list counts as a failed thermocouple.
        if (kilnTemps.value(zone - 1, ConfigConstants::failedReading) == ConfigConstants::failedReading) {
            tcFailure(zone);
            return false;
        }
    }
    return true;
}

bool errorMgr::validateFiring(const SafetySnapshot& snapshot)
{
    firing = snapshot;
    codeHistory.prepend(firing.converterCodes.at(0));
    codeHistory.removeLast();

    bool fired = false;
    toldThisPeriod.emplace();
    for (int zone : zonesInTestOrder(config->settings->getZones()))
        fired |= testZone(zone);
    toldThisPeriod.reset();
    checkedCodes = firing.converterCodes;
    return !fired;
}

void errorMgr::setError(const QString& text)
{
    abortFiring(text, text, "setError");
}

bool errorMgr::testZone(int zone)
{
    const double temp = firing.temps.at(zone - 1);
    // Every check runs whatever the others gave, so that one period reports
    // each fault it sees.
    bool fired = checkMaxTempExceeded(temp);
    fired |= checkFailureToCool(temp);
    fired |= checkHighTempDeviation(temp);
    fired |= checkFailureToHeat(temp, firing.previousTemps.at(zone - 1), isCodeUnchanged(zone));
    fired |= checkDeviationFromSetpoint(temp);
    fired |= checkLowDeviationFromSetpoint(temp);
    if (zone == 1)
        fired |= checkPreviousCurrentTemps();
    fired |= checkTcReading(zone, temp);
    return fired;
}

bool errorMgr::checkMaxTempExceeded(double temp)
{
    const bool fired = temp > threshold(config->settings->getMaxTemp());
    if (fired)
        maxTempExceeded();
    return fired;
}

bool errorMgr::checkFailureToCool(double temp)
{
    if (rampDirection != cooling)
        return false;
    // Every zone is compared with zone 1's previous reading.
    const bool failing = temp > firing.previousTemps.at(0) && temp > firing.interimSetpoint + margin(coolMarginF);
    coolCounter = failing ? coolCounter + 1 : 0;
    const bool fired = coolCounter > maxFailingPeriods;
    if (fired)
        failureToCool();
    return fired;
}

bool errorMgr::checkHighTempDeviation(double temp)
{
    if (!isHeatingOrHold())
        return false;
    const bool fired = temp > firing.setpoint + margin(highDeviationMarginF);
    if (fired)
        highTempDeviation();
    return fired;
}

// A converter that gives the same code is not seeing the kiln heat, even
// when the cold-junction term has moved the temperature up a little.
bool errorMgr::checkFailureToHeat(double temp, double previousTemp, bool codeUnchanged)
{
    if (!isHeatingOrHold())
        return false;
    const bool failing = temp < firing.interimSetpoint - margin(heatMarginF) && (temp <= previousTemp || codeUnchanged);
    heatCounter = failing ? heatCounter + 1 : 0;
    const bool fired = heatCounter > maxFailingPeriods;
    if (fired)
        failureToHeat();
    return fired;
}

bool errorMgr::checkDeviationFromSetpoint(double temp)
{
    if (!isHeatingOrHold())
        return false;
    const bool fired = temp > firing.interimSetpoint + margin(fasterThanRampMarginF);
    if (fired)
        deviationFromMovingSetpoint();
    return fired;
}

bool errorMgr::checkLowDeviationFromSetpoint(double temp)
{
    // An as-fast-as-possible ramp may lag its setpoint by any amount.
    if (!isHeatingOrHold() || firing.rampRate == ConfigConstants::unlimited)
        return false;
    const bool fired = temp < firing.interimSetpoint - margin(lowDeviationMarginF);
    if (fired)
        lowDeviationFromMovingSetpoint();
    return fired;
}

// A live converter's noise changes its code from one reading to the next,
// so zone 1's code standing still through the whole history means the
// converter no longer follows the kiln, however the cold-junction term moves
// the temperature. Codes are compared, not temperatures, for that reason.
// The history starts without codes, so this cannot fire before the 75th
// check of the run.
bool errorMgr::checkPreviousCurrentTemps()
{
    const double newest = codeHistory.first();
    const bool frozen = std::all_of(codeHistory.cbegin(), codeHistory.cend(),
                                    [newest](double code) { return code == newest; });
    const bool fired = frozen && firing.temps.at(0) > threshold(noChangeFloorF);
    if (fired)
        previousCurrentTempsFailure();
    return fired;
}

bool errorMgr::checkTcReading(int zone, double temp)
{
    const bool fired = temp > tcReadingLimit || temp < -tcReadingLimit;
    if (fired)
        tcFailure(zone);
    return fired;
}

void errorMgr::maxTempExceeded()
{
    abortFiring(maxTempMessage, logLine(maxTempMessage + occurredAt), "maxTempExceeded");
}

void errorMgr::failureToCool()
{
    abortFiring(failureToCoolMessage, logLine(failureToCoolMessage + occurredAt), "failureToCool");
}

void errorMgr::highTempDeviation()
{
    abortFiring(highDeviationMessage, logLine(highDeviationMessage + occurredAt), "highTempDeviation");
}

void errorMgr::failureToHeat()
{
    abortFiring(failureToHeatMessage, logLine(failureToHeatMessage + occurredAt), "failureToHeat");
}

void errorMgr::deviationFromMovingSetpoint()
{
    abortFiring(fasterThanRampMessage, logLine(fasterThanRampLog + occurredAt), "deviationFromMovingSetpoint");
}

void errorMgr::lowDeviationFromMovingSetpoint()
{
    abortFiring(lowDeviationMessage, logLine(lowDeviationMessage + occurredAt), "lowDeviationFromMovingSetpoint");
}

void errorMgr::previousCurrentTempsFailure()
{
    abortFiring(noChangeMessage, logLine(noChangeMessage + occurredAt), "previousCurrentTempsFailure");
}

void errorMgr::tcFailure(int zone)
{
    const QString number = QString::number(zone);
    const QString line = tcLog.arg(number, elapsedTimeText()) + firing.scheduleTitle;
    abortFiring(tcMessage.arg(number), line, "tcFailure");
}

void errorMgr::abortFiring(const QString& message, const QString& logLine, const char* function)
{
    // A fault that several zones show in one period is told once.
    if (toldThisPeriod) {
        if (toldThisPeriod->contains(message))
            return;
        toldThisPeriod->insert(message);
    }
    emit firingError(message, true);
    emit pushNotification(message);
    if (!errorLog) {
        qCDebug(engineLog).noquote() << QStringLiteral("errorLogManager is nullptr in ") + QLatin1String(function);
        return;
    }
    errorLog->updateErrorLog(logLine);
}

QString errorMgr::logLine(const QString& logTemplate) const
{
    // The title is appended after the substitution: a "%1" in it stays text.
    return logTemplate.arg(elapsedTimeText()) + firing.scheduleTitle;
}

QString errorMgr::elapsedTimeText() const
{
    return utilities::formatTime(firing.elapsedSeconds);
}

bool errorMgr::isCodeUnchanged(int zone) const
{
    return firing.converterCodes.at(zone - 1) == checkedCodes.at(zone - 1);
}

bool errorMgr::isHeatingOrHold() const
{
    return rampDirection == heating || rampDirection == hold;
}

double errorMgr::margin(double fahrenheitDifference) const
{
    return celsiusDisplay() ? fahrenheitDifference * 5 / 9 : fahrenheitDifference;
}

double errorMgr::threshold(double fahrenheit) const
{
    return celsiusDisplay() ? utilities::convertToC(fahrenheit) : fahrenheit;
}

bool errorMgr::celsiusDisplay() const
{
    return config->settings->getTempDisplayFormat() == ConfigConstants::celsiusFormat;
}
