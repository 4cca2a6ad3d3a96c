/*
 * Works out each zone's element on-time from the interim setpoint and that zone's reading, by the
 * control law with gains read once from the settings. updateKilnTemps stores the latest readings;
 * each later updatePID(zone) steps that zone's terms from their previous values and refreshes the
 * snapshot that getData returns.
 */
#include "engine/pid.h"

#include "constants/ConfigConstants.h"
#include "data/configMgr.h"
#include "engine/firingData.h"
#include "storage/LogCategories.h"

#include <QDebug>

namespace {

constexpr int zoneCount = 3;
constexpr double elementsOff = 0;  // seconds

PidLaw::Gains gainsOf(settingsData& settings)
{
    PidLaw::Gains gains;
    gains.kp = settings.getProportionalConstant();
    gains.ki = settings.getIntegralConstant();
    gains.kd = settings.getDerivativeConstant();
    gains.period = settings.getPeriod();
    return gains;
}

}  // namespace

pid::pid(configMgr* config, firingData* data, QObject* parent)
    : QObject(parent)
    , data(data)
    , law(gainsOf(*config->settings))
{
}

void pid::updateKilnTemps(const QList<double>& kilnTemps)
{
    temperatures = kilnTemps;
}

double pid::updatePID(int zone)
{
    const int i = zone - 1;
    // Zone 1 maps to index 0. An unknown zone, or a reading list too short for it, leaves the
    // zone's terms untouched and keeps its elements off: with two readings, zone 3 gives i = 2,
    // which is not below size 2.
    if (i < 0 || i >= zoneCount || i >= temperatures.size()) {
        qCWarning(engineLog) << "updatePID: no reading for zone" << zone << "- its elements stay off";
        return elementsOff;
    }
    if (!data) {
        qCDebug(engineLog).noquote() << QStringLiteral("data is nullptr in updatePID");
        return elementsOff;
    }
    // The previous terms go in, so the integral carries over from one period to the next.
    zones[i] = law.next(zones.at(i), data->getInterimSetpoint(), temperatures.at(i));
    updatePidData();
    return zones.at(i).output;
}

QJsonObject pid::getData() const
{
    return pidData;
}

void pid::updatePidData()
{
    using namespace ConfigConstants;
    const PidLaw::Gains& gains = law.gains();
    // The low anti-windup bound is published as the negative of the high one.
    pidData = QJsonObject{
        {kdKey, gains.kd},
        {kpKey, gains.kp},
        {kiKey, gains.ki},
        {periodKey, gains.period},
        {antiWindupHighKey, law.integralHigh()},
        {antiWindupLowKey, -law.integralHigh()},
        {zone1DeltaTKey, zones.at(0).error},
        {zone2DeltaTKey, zones.at(1).error},
        {zone3DeltaTKey, zones.at(2).error},
        {zone1IntegralKey, zones.at(0).integral},
        {zone2IntegralKey, zones.at(1).integral},
        {zone3IntegralKey, zones.at(2).integral},
        {zone1DerivativeKey, zones.at(0).derivative},
        {zone2DerivativeKey, zones.at(1).derivative},
        {zone3DerivativeKey, zones.at(2).derivative},
        {zone1OutputKey, zones.at(0).output},
        {zone2OutputKey, zones.at(1).output},
        {zone3OutputKey, zones.at(2).output},
    };
}
