/*
 * Runs one firing of a schedule and keeps its state in a JSON object that is published through
 * firingDataUpdate after each change. The constructor fills in every key, takes the first reading,
 * sets up the delay start and loads step 1. Each tick() first counts down the delay, then on
 * control periods moves the interim setpoint one stair up its staircase and asks the child
 * errorMgr to run its safety checks. After that it waits until every zone in use latches on the
 * setpoint, runs that step's hold and moves on to the next step. tickMutex keeps ticks, manual
 * advances, schedule edits and the final clearing from running at the same time. dataMutex guards
 * the fields that other threads read through the getters, and it is always taken inside tickMutex,
 * never around it.
 */
#include "engine/firingData.h"

#include "constants/ConfigConstants.h"
#include "data/SettingLimits.h"
#include "data/configMgr.h"
#include "data/scheduleData.h"
#include "engine/errorMgr.h"
#include "hardware/ThermocoupleFactory.h"
#include "storage/LogCategories.h"
#include "storage/utilities.h"

#include <QDebug>
#include <QStringList>

#include <algorithm>
#include <cmath>

namespace {

// The temperature list, the previous readings and the converter codes always hold this many
// entries, whatever the number of zones in use.
constexpr int zoneCount = 3;

// ConfigConstants::unlimitedText in a ramp text is as fast as possible, in a
// hold text endless; the rate stays ConfigConstants::unlimited, never
// converted, and the hold becomes this.
constexpr int endlessHold = -1;

// A zone latches when its distance from the setpoint, cut to whole
// degrees, is within this many degrees: strictly within 3.
constexpr double latchBandDegrees = 2.0;

// For example, a 3600 s hold alerts when 720 s are left, and a 4 s hold alerts when int(0.8) = 0 s
// are left.
constexpr double holdAlertShare = 0.2;         // of the hold, left when the alert fires
constexpr int shortHoldAlertSeconds = 120;     // knife and salt bath warn two minutes ahead

constexpr double secondsPerMinute = 60.0;
constexpr double minutesPerHour = 60.0;
constexpr double secondsPerHour = 3600.0;
constexpr double wattsPerKilowatt = 1000.0;

// The longest ramp a schedule may ask for; beyond it the entry is taken for
// a typing slip (at the 1 s period the stairs would fill 20 MB as a list).
constexpr double maximumRampDays = 30.0;
// 30 × 24 × 3600 = 2,592,000 seconds.
constexpr double maximumRampSeconds = maximumRampDays * 24 * secondsPerHour;
// Stair numbers past 2^53 are no longer exact as doubles; no firing lives
// long enough to reach them.
constexpr qint64 maximumStairs = qint64(1) << 53;

// Each refusal text goes through reportRefusal to errorMgr::setError, which emits it as an
// aborting firing error, pushes it and logs it; %1 is the setting's name, %2 its value and %3 its
// permitted range.
const QString settingText = QStringLiteral(
    "This firing will fail. The %1 setting is %2, outside %3. Adjust it in the settings.");
const QString pidSumText = QStringLiteral(
    "This firing will fail. Kp + Kd (%1) is not below the control period (%2), which the PID's anti-windup "
    "limits need. Adjust the PID settings.");
const QString tcTypeText = QStringLiteral(
    "This firing will fail. The thermocouple type is not known. Set the thermocouple type.");
const QString unreadableTypeText = QStringLiteral(
    "This firing will fail. This board cannot read type %1 thermocouples: it reads types %2. Set the thermocouple "
    "type.");
const QString rampRateText = QStringLiteral(
    "This firing will fail. The ramp rate of step %1 is not valid. Edit the schedule.");
const QString setpointText = QStringLiteral(
    "This firing will fail. The setpoint of step %1 is not valid. Edit the schedule.");
const QString holdTimeText = QStringLiteral(
    "This firing will fail. The hold time of step %1 is not valid. Edit the schedule.");
const QString noStepsText = QStringLiteral(
    "This firing will fail. The schedule has no steps to run. Check the schedule.");
const QString slowRampText = QStringLiteral(
    "This firing will fail. The ramp of step %1 would take longer than 30 days. Adjust the ramp rate.");

// The keys inserted empty at construction, in the order of the firing data
// table; the schedule title follows at initialisation.
QStringList constructionKeys()
{
    using namespace ConfigConstants;
    // Each of these keys starts as an empty string, so it exists before any update writes it. The
    // schedule title key is not in this list; initFiring inserts it.
    return {firingCompleteKey, currentStepKey, totalStepsKey, delayStartKey, delayStartRemainingKey,
            isDelayStartCompleteKey, rampRateKey, setpointKey, holdTimeKey, holdTimeRemainingKey,
            isHoldActiveKey, setpointAlertKey, holdTimeAlertKey, elapsedTimeKey,
            zone1TempKey, zone2TempKey, zone3TempKey,
            previousZone1TempKey, previousZone2TempKey, previousZone3TempKey,
            boardTempKey, interimSetpointKey,
            relay1PositionKey, relay2PositionKey, relay3PositionKey,
            relay4PositionKey, relay5PositionKey, relay6PositionKey,
            relay1ActualPositionKey, relay2ActualPositionKey, relay3ActualPositionKey,
            relay4ActualPositionKey, relay5ActualPositionKey, relay6ActualPositionKey,
            relay1CumOnKey, relay2CumOnKey, relay3CumOnKey, relay4CumOnKey, relay5CumOnKey, relay6CumOnKey,
            zone1CostKey, zone2CostKey, zone3CostKey, cumCostKey,
            kpKey, kiKey, kdKey, periodKey, antiWindupHighKey, antiWindupLowKey,
            zone1DeltaTKey, zone2DeltaTKey, zone3DeltaTKey,
            zone1OutputKey, zone2OutputKey, zone3OutputKey,
            zone1IntegralKey, zone2IntegralKey, zone3IntegralKey,
            zone1DerivativeKey, zone2DerivativeKey, zone3DerivativeKey,
            currentFiringLogTitleKey};
}

// A setting the firing reads, by its key, its name in a refusal and its
// value as the firing reads it.
struct FiringSetting
{
    QString key;
    QString name;
    // Integer settings are widened to double so that one limit check covers every setting.
    double value;
};

// Every setting a firing runs with, in the order the start checks take them.
QList<FiringSetting> firingSettings(settingsData& settings)
{
    using namespace ConfigConstants;
    // settingRefusal reports only the first setting that fails, so the order here decides which
    // refusal the user sees when several settings are out of range.
    return {
        {zonesKey, QStringLiteral("number of zones"), double(settings.getZones())},
        {periodKey, QStringLiteral("control period (seconds)"), settings.getPeriod()},
        {proportionalConstantKey, QStringLiteral("PID Kp"), settings.getProportionalConstant()},
        {integralConstantKey, QStringLiteral("PID Ki"), settings.getIntegralConstant()},
        {derivativeConstantKey, QStringLiteral("PID Kd"), settings.getDerivativeConstant()},
        {maxTempKey, QStringLiteral("maximum temperature (°F)"), double(settings.getMaxTemp())},
        {tc1OffsetKey, QStringLiteral("thermocouple 1 offset"), settings.getTc1Offset()},
        {tc2OffsetKey, QStringLiteral("thermocouple 2 offset"), settings.getTc2Offset()},
        {tc3OffsetKey, QStringLiteral("thermocouple 3 offset"), settings.getTc3Offset()},
        {tempFormatKey, QStringLiteral("temperature display format"), double(settings.getTempDisplayFormat())},
        {fireModeKey, QStringLiteral("fire mode"), double(settings.getFireMode())},
        {costPerKwhKey, QStringLiteral("cost per kWh"), settings.getCostKWh()},
        {zone1PowerKey, QStringLiteral("kiln power (watts)"), settings.getZone1Power()},
    };
}

// Pads a short reading with failed readings. For example, [1200.5] becomes [1200.5, failed,
// failed], so indexes 1 and 2 can always be read. A list longer than three is kept as it is.
QList<double> withAllZones(QList<double> kilnTemps)
{
    while (kilnTemps.size() < zoneCount)
        kilnTemps.append(ConfigConstants::failedReading);
    return kilnTemps;
}

bool withinLatchBand(double temperature, double setpoint)
{
    const double wholeDegrees = std::trunc(temperature - setpoint);
    return wholeDegrees >= -latchBandDegrees && wholeDegrees <= latchBandDegrees;
}

// −0.4 truncates to −0.0, which compares equal to 0 and is printed as "0"; 1234.9 is printed as
// "1234".
QString wholeDegreesText(double temperature)
{
    const double whole = std::trunc(temperature);
    return QString::number(whole == 0 ? 0.0 : whole, 'f', 0);  // no "-0"
}

// The rate is taken as degrees per hour. For example, 1000 degrees at 100 per hour gives 10 h =
// 36000 s. A zero rate gives 0 instead of dividing by zero.
double rampSeconds(double from, double to, double rampRate)
{
    if (rampRate == 0)
        return 0;
    return std::abs(to - from) / std::abs(rampRate) * secondsPerHour;
}

}  // namespace

firingData::firingData(scheduleData* schedule, configMgr* config, int delayStartSeconds,
                       const QList<double>& kilnTemps, QObject* parent)
    : QObject(parent)
    , schedule(schedule)
    , config(config)
    , errorManager(new errorMgr(config, this))
{
    // Without a schedule there is nothing to follow; stepCount() then gives 0, and controlRefusal
    // refuses the firing.
    if (schedule)
        connect(schedule, &scheduleData::scheduleUpdated, this, &firingData::updateFiringSchedule);
    for (const QString& key : constructionKeys())
        firingDataObject.insert(key, QString());
    // This must come before initFiring: loadRampRate and setInterimSetpoints read the first
    // temperature, and the padding makes sure that entry exists.
    updateKilnTemps(kilnTemps);
    initDelayStart(delayStartSeconds);
    initFiring();
}

// ---------------------------------------------------------------- the run

bool firingData::update()
{
    // Returns true when the firing should end, either because the last step finished or because a
    // safety check aborted it.
    std::lock_guard<std::mutex> lock(tickMutex);
    return tick();
}

// Moves to the next step without waiting for the hold; returns true when there was no next step
// and the firing is complete.
bool firingData::advanceStep()
{
    std::lock_guard<std::mutex> lock(tickMutex);
    return advance();
}

void firingData::skipDelay()
{
    std::lock_guard<std::mutex> lock(tickMutex);
    // A delay that has already ended is left alone, so the ramp and the elapsed time are not reset
    // a second time.
    if (isDelayComplete())
        return;
    {
        std::lock_guard<std::mutex> data(dataMutex);
        delaySecondsLeft = 0;
    }
    // With no seconds left, updateDelayStart calls endDelay at once instead of waiting for the
    // next tick.
    updateDelayStart();
}

bool firingData::validateSettings()
{
    // The thermocouple types are checked only once every setting is in range.
    QString refusal = settingRefusal();
    if (refusal.isEmpty())
        refusal = tcTypeRefusal();
    if (refusal.isEmpty())
        return true;
    reportRefusal(refusal);
    return false;
}

bool firingData::validateControl()
{
    // Takes tickMutex because the step checks read the schedule, which updateFiringSchedule can
    // change from another thread.
    std::lock_guard<std::mutex> lock(tickMutex);
    const QString refusal = controlRefusal();
    if (refusal.isEmpty())
        return true;
    reportRefusal(refusal);
    return false;
}

// The first setting outside the limits the settings pages keep to; empty
// when there is none. A value that is not a number is outside any limits.
QString firingData::settingRefusal()
{
    for (const FiringSetting& setting : firingSettings(*settings())) {
        if (!SettingLimits::acceptsSetting(setting.key, setting.value))
            return settingText.arg(setting.name, QString::number(setting.value), SettingLimits::rangeText(setting.key));
    }
    const double kp = settings()->getProportionalConstant();
    const double kd = settings()->getDerivativeConstant();
    const double period = settings()->getPeriod();
    // Kp and Kd reach this check only after each has passed its own limits above.
    if (!SettingLimits::acceptsPidSum(kp, kd, period))
        return pidSumText.arg(QString::number(kp + kd), QString::number(period));
    return QString();
}

// The first thermocouple type of a zone in use that this board cannot read
// as the type it is; empty when there is none. It comes before the readings
// are checked: a type without a table or curve on this board reads as a
// failed thermocouple, in every zone at once.
QString firingData::tcTypeRefusal()
{
    // The thermocouple type page sets all three types at once.
    for (int thermocouple = 1; thermocouple <= zoneCount; ++thermocouple) {
        // All three thermocouples are checked, whatever the zone count.
        if (!config->configuration->isTcTypeKnown(thermocouple))
            return tcTypeText;
    }
    // The board's readable types come from the motherboard configuration.
    const ThermocoupleFactory board(config->configuration->getMbConfig());
    for (int thermocouple = 1; thermocouple <= zoneCount; ++thermocouple) {
        const int type = tcTypeOf(thermocouple);
        if (!board.readsType(type))
            return unreadableTypeText.arg(ThermocoupleFactory::typeLetter(type), board.readableTypesText());
    }
    return QString();
}

// The first reason this firing cannot be controlled; empty when there is none.
QString firingData::controlRefusal()
{
    // An unreadable schedule would run at a setpoint of 0 until aborted.
    if (stepCount() < 1)
        return noStepsText;
    return stepRefusal();
}

// Any number other than 1 or 2 gives thermocouple 3's type.
int firingData::tcTypeOf(int thermocouple) const
{
    switch (thermocouple) {
    case 1:
        return config->configuration->getTc1Type();
    case 2:
        return config->configuration->getTc2Type();
    default:
        return config->configuration->getTc3Type();
    }
}

// A value that is not a number would run the zones at full power without a
// ramp, or never heat and never end.
QString firingData::stepRefusal()
{
    // Every field of every step is checked before any ramp length is worked out, so the parsing
    // below only ever sees text that passed these checks.
    for (int n = 1; n <= stepCount(); ++n) {
        if (!schedule->isRampRateValid(n))
            return rampRateText.arg(n);
        if (!schedule->isSetpointValid(n))
            return setpointText.arg(n);
        if (!schedule->isHoldTimeValid(n))
            return holdTimeText.arg(n);
    }
    // Each later ramp starts where the step before it ended.
    double from = zone1Temp();
    for (int n = 1; n <= stepCount(); ++n) {
        const double target = displaySetpoint(n);
        // Without a reading the thermocouple check refuses the firing.
        if (from != ConfigConstants::failedReading && rampSeconds(from, target, displayRampRate(n)) > maximumRampSeconds)
            return slowRampText.arg(n);
        from = target;
    }
    return QString();
}

bool firingData::tick()
{
    // While the delay runs, nothing is controlled and no safety check runs; only the countdown is
    // published.
    if (!isDelayComplete()) {
        updateDelayStart();
        postFiringData();
        return false;
    }
    // The interim setpoint moves one stair per control period, and the safety checks run on that
    // new value in the same period.
    if (isControlPeriod()) {
        updateInterimSetpoint();
        // validateFiring has already emitted the abort; the data is published once more so that
        // readers see the last state before the run ends.
        if (!safetyChecksPass()) {
            postFiringData();
            return true;
        }
    }
    // Latching is sticky: a zone that once came within the band stays latched until advance resets
    // the latches for the next step.
    testZoneLatches();
    if (!allZonesLatched()) {
        calcAccumulatedCost();
        postFiringData();
        return false;
    }
    // The setpoint alert fires once, on the first tick that finds every zone latched.
    if (setpointAlertPending)
        raiseSetpointAlert();
    processHold();
    // advance runs only once the hold is done, and it returns true only when no step is left.
    const bool finished = holdDone && advance();
    calcAccumulatedCost();
    postFiringData();
    return finished;
}

bool firingData::advance()
{
    // The latches are reset first, so the next step waits for every zone to reach its own
    // setpoint.
    initializeZoneLatches();
    const int steps = stepCount();
    bool hasNextStep = false;
    {
        std::lock_guard<std::mutex> data(dataMutex);
        holdDone = false;
        // On the last step the step number stays as it is, and the firing is marked complete.
        hasNextStep = step < steps;
        if (hasNextStep) {
            ++step;
            firingDataObject.insert(ConfigConstants::currentStepKey, step);
        }
    }
    if (!hasNextStep) {
        emit pushNotification(scheduleTitle() + QStringLiteral(" firing has completed"));
        updateFiringDataObject(ConfigConstants::firingCompleteKey, true);
        return true;
    }
    // The new step's ramp starts from the current zone-1 temperature, not from the old setpoint.
    loadStep();
    setInterimSetpoints();
    postFiringData();
    emit pushNotification(QStringLiteral("Schedule ") + scheduleTitle() + QStringLiteral(" has moved to step ")
                          + QString::number(step) + QStringLiteral(" at ") + wholeDegreesText(zone1Temp())
                          + QStringLiteral(" degrees"));
    updateFiringDataObject(ConfigConstants::firingCompleteKey, false);
    emit updateFiringLog(getFiringData());
    return false;
}

// The elapsed seconds are only incremented through incrementTotalElapsedSeconds, never here. With
// a 4 s period, elapsed times 0, 4 and 8 are control periods. Elapsed time 0 also counts, so the
// first tick after the delay is a control period.
bool firingData::isControlPeriod()
{
    const double period = settings()->getPeriod();
    return std::fmod(double(getTotalElapsedSeconds()), period) == 0;
}

bool firingData::safetyChecksPass()
{
    // validateFiring returns false when any check fired, so tick then returns true and the run
    // ends.
    return errorManager->validateFiring(safetySnapshot());
}

// ---------------------------------------------------------------- set-up

void firingData::initDelayStart(int delayStartSeconds)
{
    std::lock_guard<std::mutex> data(dataMutex);
    // Even a zero delay goes through endDelay on the first tick, which reloads the ramp from the
    // temperature at that moment.
    delaySecondsLeft = delayStartSeconds;
    delayComplete = false;
    firingDataObject.insert(ConfigConstants::delayStartKey, delayStartSeconds);
    firingDataObject.insert(ConfigConstants::delayStartRemainingKey, delayStartSeconds);
    firingDataObject.insert(ConfigConstants::isDelayStartCompleteKey, false);
}

void firingData::initFiring()
{
    // This runs during construction, before any other thread can tick, so the step is written
    // without dataMutex.
    step = 1;
    {
        std::lock_guard<std::mutex> data(dataMutex);
        elapsedSeconds = 0;
    }
    // Order matters. The setpoint must be loaded before the ramp rate, whose sign compares zone 1
    // with the setpoint. The rate must be known before the staircase is built from it.
    loadSetpoint();
    loadRampRate();
    loadHoldTime();
    holdDone = false;
    loadAuxFlags();
    loadAlerts();
    setInterimSetpoints();

    // An endless first hold is published as −1, the same value that loadHoldTime uses.
    const QString firstHold = holdText(step);
    const int firstHoldSeconds =
        firstHold == ConfigConstants::unlimitedText ? endlessHold : utilities::programTimeToSec(firstHold);
    const QString title = scheduleTitle();
    const int steps = stepCount();
    {
        std::lock_guard<std::mutex> data(dataMutex);
        elementOnTime.fill(0);
        firingDataObject.insert(ConfigConstants::firingCompleteKey, false);
        firingDataObject.insert(ConfigConstants::currentStepKey, step);
        publishedTitle = title;
        firingDataObject.insert(ConfigConstants::scheduleTitleKey, title);
        firingDataObject.insert(ConfigConstants::totalStepsKey, steps);
        firingDataObject.insert(ConfigConstants::holdTimeKey, firstHoldSeconds);
        firingDataObject.insert(ConfigConstants::elapsedTimeKey, 0);
        firingDataObject.insert(ConfigConstants::zone1CostKey, 0.0);
    }
    initializeZoneLatches();
    postFiringData();
}

// ---------------------------------------------------------------- step loading

void firingData::loadStep()
{
    // Same order as in initFiring, for the same reason; advance has already cleared holdDone.
    loadSetpoint();
    loadRampRate();
    loadHoldTime();
    loadAuxFlags();
    loadAlerts();
}

// A step beyond the record (a record without steps) keeps the values in
// force; the loaders then only republish them.
void firingData::loadSetpoint()
{
    if (step <= stepCount())
        setpoint = displaySetpoint(step);
    updateFiringDataObject(ConfigConstants::setpointKey, setpoint);
}

void firingData::loadRampRate()
{
    // For example, with zone 1 at 1200, a setpoint of 1000 and a rate of 150, the rate becomes
    // −150 and errorMgr is switched to its cooling checks.
    if (step <= stepCount())
        rampRate = displayRampRate(step);
    // The sign follows the direction alone, so a step that must cool never
    // gets a staircase that climbs away from its setpoint.
    rampRate = zone1Temp() > setpoint ? -std::abs(rampRate) : std::abs(rampRate);
    errorManager->setRampDirection(rampRate);
    // Readers see only the magnitude; the sign stays internal.
    updateFiringDataObject(ConfigConstants::rampRateKey, std::abs(rampRate));
}

void firingData::loadHoldTime()
{
    if (step > stepCount())
        return;
    const QString text = holdText(step);
    // An endless hold sets holdSecondsLeft to −1. processHold then counts it further below zero
    // and never reaches 0, so the step never ends on its own.
    if (text == ConfigConstants::unlimitedText) {
        holdSecondsLeft = endlessHold;
        holdAlertPoint = 0;
        updateFiringDataObject(ConfigConstants::holdTimeKey, endlessHold);
        updateFiringDataObject(ConfigConstants::holdTimeRemainingKey, 0);
        return;
    }
    const int seconds = utilities::programTimeToSec(text);
    const ConfigConstants::fireMode mode = settings()->getFireMode();
    const bool warnTwoMinutesAhead = mode == ConfigConstants::knifeMode || mode == ConfigConstants::saltBathMode;
    holdSecondsLeft = seconds;
    // For example, an 1800 s hold alerts at 360 s left, or at 120 s left in knife or salt bath
    // mode.
    holdAlertPoint = warnTwoMinutesAhead ? shortHoldAlertSeconds : int(seconds * holdAlertShare);
    updateFiringDataObject(ConfigConstants::holdTimeKey, seconds);
    updateFiringDataObject(ConfigConstants::holdTimeRemainingKey, seconds);
}

void firingData::loadAuxFlags()
{
    const bool loaded = step <= stepCount();
    const bool stepAux1 = loaded && schedule->getAux1Output(step);
    const bool stepAux2 = loaded && schedule->getAux2Output(step);
    std::lock_guard<std::mutex> data(dataMutex);
    // Beyond the record, the aux outputs keep their last state and are only republished.
    if (loaded) {
        aux1 = stepAux1;
        aux2 = stepAux2;
    }
    // Relays 4 and 5 carry the two aux outputs.
    firingDataObject.insert(ConfigConstants::relay4PositionKey, aux1);
    firingDataObject.insert(ConfigConstants::relay5PositionKey, aux2);
}

void firingData::loadAlerts()
{
    if (step <= stepCount()) {
        // A step's alert is raised only when alerts are enabled in the settings and the step asks
        // for it.
        const bool alertsEnabled = settings()->getAlertsEnable();
        setpointAlertPending = alertsEnabled && schedule->getSetpointAlert(step);
        holdAlertPending = alertsEnabled && schedule->getHoldTimeAlert(step);
    }
    updateFiringDataObject(ConfigConstants::setpointAlertKey, setpointAlertPending);
    updateFiringDataObject(ConfigConstants::holdTimeAlertKey, holdAlertPending);
}

// ---------------------------------------------------------------- staircase

firingData::Staircase firingData::buildStaircase(double origin, double setpoint, double rampRate, double period)
{
    Staircase built;
    built.origin = origin;
    // This equals rate × period / 3600. For example, 100 degrees per hour with a 4 s period gives
    // stairs of 0.111 degrees each.
    built.stairHeight = (rampRate / secondsPerMinute) / (minutesPerHour / period);
    // An as-fast-as-possible or zero rate returns with only the origin and the stair height set,
    // and sets no stair count.
    if (rampRate == ConfigConstants::unlimited || rampRate == 0)
        return built;
    // One stair for each whole i with i <= bound; a bound that is not a
    // number gives none, an endless one the most that can be counted.
    const double bound = std::abs(setpoint - origin) / std::abs(rampRate) * secondsPerMinute * minutesPerHour / period;
    if (bound >= 0)
        built.stairs = bound < double(maximumStairs) ? qint64(std::floor(bound)) + 1 : maximumStairs;
    return built;
}

void firingData::setInterimSetpoints()
{
    const double period = settings()->getPeriod();
    {
        std::lock_guard<std::mutex> data(dataMutex);
        // The staircase starts from the zone-1 temperature at this moment, and its index starts
        // again at the first stair.
        staircase = buildStaircase(temps.first(), setpoint, rampRate, period);
        staircaseIndex = 0;
    }
    // The first stair is taken at once, so the interim setpoint starts at the current temperature.
    updateInterimSetpoint();
}

void firingData::updateInterimSetpoint()
{
    std::lock_guard<std::mutex> data(dataMutex);
    // Each call takes the next stair. Once the stairs are used up, the interim setpoint holds at
    // the setpoint.
    if (staircaseIndex < staircase.stairs) {
        interimSetpoint = staircase.origin + double(staircaseIndex) * staircase.stairHeight;
        ++staircaseIndex;
    } else {
        interimSetpoint = setpoint;
    }
    firingDataObject.insert(ConfigConstants::interimSetpointKey, interimSetpoint);
}

// ---------------------------------------------------------------- delay start

void firingData::updateDelayStart()
{
    bool ends = false;
    {
        std::lock_guard<std::mutex> data(dataMutex);
        // For example, a delay of 3 publishes 2, 1 and 0 on the first three ticks, and the fourth
        // tick ends the delay.
        ends = delaySecondsLeft < 1;
        if (!ends) {
            --delaySecondsLeft;
            firingDataObject.insert(ConfigConstants::delayStartRemainingKey, delaySecondsLeft);
        }
    }
    if (ends)
        endDelay();
}

// The kiln may have changed during the delay: the ramp starts from now.
void firingData::endDelay()
{
    // The sign of the rate is taken again from the current temperature, and the staircase is
    // rebuilt before the delay is marked complete.
    loadRampRate();
    setInterimSetpoints();
    {
        std::lock_guard<std::mutex> data(dataMutex);
        delayComplete = true;
        // Elapsed time restarts, so the firing time counts from the end of the delay.
        elapsedSeconds = 0;
        firingDataObject.insert(ConfigConstants::isDelayStartCompleteKey, true);
        firingDataObject.insert(ConfigConstants::elapsedTimeKey, 0);
    }
    postFiringData();
}

// ---------------------------------------------------------------- zone latches

// Zones not in use count as latched.
void firingData::initializeZoneLatches()
{
    const int zones = settings()->getZones();
    std::lock_guard<std::mutex> data(dataMutex);
    zone1Latched = false;
    // One zone leaves zones 2 and 3 latched, two zones leave only zone 3 latched, and three zones
    // leave none latched.
    zone2Latched = zones != 2 && zones != 3;
    zone3Latched = zones != 3;
}

void firingData::testZoneLatches()
{
    const int zones = settings()->getZones();
    if (zones < 1 || zones > zoneCount)
        return;
    // Zones are compared with the step's setpoint, not with the interim setpoint, so a zone
    // latches only near the end of the ramp.
    const QList<double> reading = getKilnTemps();
    if (zones >= 3)
        zone3Latched = zone3Latched || withinLatchBand(reading.at(2), setpoint);
    if (zones >= 2)
        zone2Latched = zone2Latched || withinLatchBand(reading.at(1), setpoint);
    zone1Latched = zone1Latched || withinLatchBand(reading.at(0), setpoint);
}

bool firingData::allZonesLatched()
{
    return zone1Latched && zone2Latched && zone3Latched;
}

// ---------------------------------------------------------------- hold and alerts

void firingData::processHold()
{
    // The three branches are a counting hold, a finished hold, and an endless hold below zero. For
    // example, a 2 s hold goes 2→1, then 1→0, and the third tick sets holdDone, so the step
    // advances in that same tick. A 0 s hold is done on the first latched tick without ever
    // starting.
    if (holdSecondsLeft > 0) {
        --holdSecondsLeft;
        updateFiringDataObject(ConfigConstants::holdTimeRemainingKey, holdSecondsLeft);
        // holdDone stays false during the countdown, so startHold runs on every tick of it. This
        // keeps the interim setpoint at the setpoint even after a control period has moved it.
        if (!holdDone)
            startHold();
        if (holdAlertPending && holdSecondsLeft == holdAlertPoint)
            raiseHoldAlert();
    } else if (holdSecondsLeft == 0) {
        updateFiringDataObject(ConfigConstants::isHoldActiveKey, false);
        holdDone = true;
    } else {
        if (!holdDone)
            startHold();
        --holdSecondsLeft;
        // The count goes below zero, and its magnitude is published as the seconds held so far: −1
        // becomes −2, and 2 is published.
        updateFiringDataObject(ConfigConstants::holdTimeRemainingKey, -holdSecondsLeft);
    }
}

void firingData::startHold()
{
    // A rate of 0 puts errorMgr in hold: its heating and hold checks apply, and the
    // failing-to-cool check stops.
    errorManager->setRampDirection(0);
    std::lock_guard<std::mutex> data(dataMutex);
    interimSetpoint = setpoint;
    firingDataObject.insert(ConfigConstants::isHoldActiveKey, true);
    firingDataObject.insert(ConfigConstants::interimSetpointKey, interimSetpoint);
}

void firingData::stopHold()
{
    // Only the published flag is cleared; the hold countdown itself keeps its value.
    updateFiringDataObject(ConfigConstants::isHoldActiveKey, false);
}

void firingData::raiseSetpointAlert()
{
    const QString stepText = QString::number(step);
    // Six significant digits: 1000 prints as "1000" and 1234.5678 as "1234.57".
    const QString setpointText = QString::number(setpoint, 'g', 6);
    emit setpointReached(stepText, setpointText);
    emit pushNotification(QStringLiteral("Schedule ") + scheduleTitle() + QStringLiteral(", Step ") + stepText
                          + QStringLiteral(" setpoint has been reached at ") + setpointText
                          + QStringLiteral(" degrees"));
    setpointAlertPending = false;
}

void firingData::raiseHoldAlert()
{
    // The flag is cleared before anything is emitted, so the alert fires once per step.
    holdAlertPending = false;
    const QString stepText = QString::number(step);
    emit holdTimeReached(stepText);
    emit pushNotification(QStringLiteral("Schedule ") + scheduleTitle() + QStringLiteral(", Step ") + stepText
                          + QStringLiteral(" hold time has nearly passed"));
}

// ---------------------------------------------------------------- schedule edit

void firingData::updateFiringSchedule(const QString& title)
{
    qCDebug(engineLog) << "updateFiringSchedule";
    if (!schedule) {
        qCDebug(engineLog).noquote() << QStringLiteral("schedule is nullptr in updateFiringSchedule");
        return;
    }
    bool renamed = false;
    {
        // The schedule changes under tickMutex so that no tick sees half of an edit. The rename
        // signal is emitted after the lock is released.
        std::lock_guard<std::mutex> lock(tickMutex);
        renamed = applyScheduleChange(title);
    }
    if (renamed)
        emit renameFiringLogRequested(title);
}

// True when the title changed. Only what differs from the values in force is
// taken over; the step number, the latches and the hold's end stay.
bool firingData::applyScheduleChange(const QString& title)
{
    // Read before the schedule reloads, so it gives the old record's hold time.
    const int oldHoldSeconds = utilities::programTimeToSec(holdText(step));
    schedule->updateSchedule(title);
    // Compares the published title with the new one before that title is written over it.
    const bool renamed = getFiringData().value(ConfigConstants::scheduleTitleKey).toString() != title;
    {
        std::lock_guard<std::mutex> data(dataMutex);
        publishedTitle = title;
        firingDataObject.insert(ConfigConstants::scheduleTitleKey, title);
    }
    updateFiringDataObject(ConfigConstants::totalStepsKey, stepCount());
    // The edit removed the running step: it runs on as it was, and the
    // firing ends when it is done.
    if (step > stepCount())
        return renamed;

    bool changed = false;
    if (displaySetpoint(step) != setpoint) {
        loadSetpoint();
        // A new setpoint clears the hold flag; the latches and the hold count stay as they were.
        stopHold();
        changed = true;
    }
    // Magnitudes are compared because the rate in force carries its sign.
    if (std::abs(displayRampRate(step)) != std::abs(rampRate)) {
        loadRampRate();
        changed = true;
    }
    if (utilities::programTimeToSec(holdText(step)) != oldHoldSeconds) {
        loadHoldTime();
        changed = true;
    }
    // Any change rebuilds the staircase from the current zone-1 temperature.
    if (changed)
        setInterimSetpoints();
    return renamed;
}

// ---------------------------------------------------------------- cost and publishing

// Only zone 1 is costed: watts times seconds, as kilowatt-hours.
void firingData::calcAccumulatedCost()
{
    // For example, 10000 W at 0.15 per kWh with 3600 s of on-time gives 10000 × 0.15 × 3600 / 3600
    // / 1000 = 1.5.
    const double cost = settings()->getZone1Power() * settings()->getCostKWh() * getElementOnTime(1)
        / secondsPerHour / wattsPerKilowatt;
    std::lock_guard<std::mutex> data(dataMutex);
    firingDataObject.insert(ConfigConstants::zone1CostKey, cost);
    // The total cost is the same as zone 1's cost, since only zone 1 is costed.
    firingDataObject.insert(ConfigConstants::cumCostKey, cost);
}

void firingData::postFiringData()
{
    // errorMgr gets the snapshot first, so an abort's log line carries the current elapsed time
    // and title.
    errorManager->setFiringData(safetySnapshot());
    emit firingDataUpdate(getFiringData());
}

void firingData::reportRefusal(const QString& text)
{
    errorManager->setError(text);
}

void firingData::finalizeFiringData()
{
    std::lock_guard<std::mutex> lock(tickMutex);
    {
        std::lock_guard<std::mutex> data(dataMutex);
        // String values become empty and numbers become 0. Booleans, such as the completion flag,
        // keep their values.
        for (auto it = firingDataObject.begin(); it != firingDataObject.end(); ++it) {
            if (it.value().isString())
                it.value() = QString();
            else if (it.value().isDouble())
                it.value() = 0;
        }
    }
    postFiringData();
}

// ---------------------------------------------------------------- accessors

void firingData::incrementTotalElapsedSeconds()
{
    std::lock_guard<std::mutex> data(dataMutex);
    ++elapsedSeconds;
    firingDataObject.insert(ConfigConstants::elapsedTimeKey, elapsedSeconds);
}

int firingData::getTotalElapsedSeconds()
{
    std::lock_guard<std::mutex> data(dataMutex);
    return elapsedSeconds;
}

QJsonObject firingData::getFiringData()
{
    std::lock_guard<std::mutex> data(dataMutex);
    return firingDataObject;
}

QList<double> firingData::getKilnTemps()
{
    std::lock_guard<std::mutex> data(dataMutex);
    return temps;
}

// The callers hold tickMutex (or construct), under which alone setpoint and
// rampRate change.
SafetySnapshot firingData::safetySnapshot()
{
    SafetySnapshot snapshot;
    snapshot.setpoint = setpoint;
    snapshot.rampRate = std::abs(rampRate);
    std::lock_guard<std::mutex> data(dataMutex);
    // updateKilnTemps always leaves three entries in each list, so copying three is within bounds.
    std::copy_n(temps.cbegin(), zoneCount, snapshot.temps.begin());
    std::copy_n(previousTemps.cbegin(), zoneCount, snapshot.previousTemps.begin());
    snapshot.converterCodes = converterCodes;
    snapshot.interimSetpoint = interimSetpoint;
    snapshot.elapsedSeconds = elapsedSeconds;
    snapshot.scheduleTitle = publishedTitle;
    return snapshot;
}

double firingData::getInterimSetpoint()
{
    std::lock_guard<std::mutex> data(dataMutex);
    return interimSetpoint;
}

bool firingData::isDelayComplete()
{
    std::lock_guard<std::mutex> data(dataMutex);
    return delayComplete;
}

double firingData::getElementOnTime(int zone)
{
    // Any zone other than 2 or 3 reads zone 1's on-time.
    const int index = zone == 2 ? 1 : zone == 3 ? 2 : 0;
    std::lock_guard<std::mutex> data(dataMutex);
    return elementOnTime.at(index);
}

bool firingData::getAux1Position()
{
    std::lock_guard<std::mutex> data(dataMutex);
    return aux1;
}

bool firingData::getAux2Position()
{
    std::lock_guard<std::mutex> data(dataMutex);
    return aux2;
}

errorMgr* firingData::getErrorMgr() const
{
    return errorManager;
}

void firingData::updateElementOnTime(const QList<double>& outputs)
{
    std::lock_guard<std::mutex> data(dataMutex);
    // Outputs beyond the third are ignored. A shorter list leaves the remaining zones unchanged.
    for (int i = 0; i < zoneCount && i < outputs.size(); ++i)
        elementOnTime[i] += outputs.at(i);
}

void firingData::updateKilnTemps(const QList<double>& kilnTemps)
{
    const QList<double> reading = withAllZones(kilnTemps);
    std::lock_guard<std::mutex> data(dataMutex);
    // The first reading, taken during construction, becomes its own previous reading. After that,
    // the previous reading is the one before.
    previousTemps = temps.isEmpty() ? reading : temps;
    temps = reading;
    firingDataObject.insert(ConfigConstants::zone1TempKey, temps.at(0));
    firingDataObject.insert(ConfigConstants::zone2TempKey, temps.at(1));
    firingDataObject.insert(ConfigConstants::zone3TempKey, temps.at(2));
    firingDataObject.insert(ConfigConstants::previousZone1TempKey, previousTemps.at(0));
    firingDataObject.insert(ConfigConstants::previousZone2TempKey, previousTemps.at(1));
    firingDataObject.insert(ConfigConstants::previousZone3TempKey, previousTemps.at(2));
}

// The converter codes go to the safety checks only: the firing data object
// keeps the keys that its readers and the firing logs know.
void firingData::updateInputData(const QJsonObject& inputData)
{
    QJsonObject values = inputData;
    std::array<double, zoneCount> codes{};
    const QString keys[] = {ConfigConstants::zone1CodeKey, ConfigConstants::zone2CodeKey, ConfigConstants::zone3CodeKey};
    for (int i = 0; i < zoneCount; ++i)
        codes[i] = values.take(keys[i]).toDouble(SafetySnapshot::noCode);
    {
        std::lock_guard<std::mutex> data(dataMutex);
        converterCodes = codes;
    }
    updateFiringDataObject(values);
}

void firingData::updateFiringDataObject(const QString& key, const QJsonValue& value)
{
    std::lock_guard<std::mutex> data(dataMutex);
    firingDataObject.insert(key, value);
}

void firingData::updateFiringDataObject(const QJsonObject& values)
{
    // Each key is inserted under its own lock, one at a time.
    for (auto it = values.begin(); it != values.end(); ++it)
        updateFiringDataObject(it.key(), it.value());
}

void firingData::updateFiringLogTitle(const QString& title)
{
    updateFiringDataObject(ConfigConstants::currentFiringLogTitleKey, title);
}

// ---------------------------------------------------------------- helpers

settingsData* firingData::settings() const
{
    return config->settings;
}

bool firingData::celsius() const
{
    return settings()->getTempDisplayFormat() == ConfigConstants::celsiusFormat;
}

int firingData::stepCount() const
{
    // Without a schedule there are no steps, so every loader keeps the values already in force.
    return schedule ? schedule->getStepCount() : 0;
}

QString firingData::scheduleTitle() const
{
    return schedule ? schedule->getScheduleTitle() : QString();
}

QString firingData::holdText(int stepNumber) const
{
    return schedule ? schedule->getHoldTime(stepNumber) : QString();
}

double firingData::displaySetpoint(int stepNumber) const
{
    // No null check here: the callers reach it only for steps up to stepCount(), which is 0
    // without a schedule.
    const QString text = schedule->getSetpoint(stepNumber);
    // The text is converted to Celsius before it is parsed.
    return (celsius() ? utilities::convertToC(text) : text).toDouble();
}

// The record's rate in the display unit, before the loader gives it its
// sign; as fast as possible is never converted.
double firingData::displayRampRate(int stepNumber) const
{
    const QString text = schedule->getRampRate(stepNumber);
    if (text == ConfigConstants::unlimitedText)
        return ConfigConstants::unlimited;
    return (celsius() ? utilities::convertRampToC(text) : text).toDouble();
}

double firingData::zone1Temp()
{
    std::lock_guard<std::mutex> data(dataMutex);
    // Never empty: the constructor fills the temperatures with three entries before anything reads
    // them.
    return temps.first();
}
