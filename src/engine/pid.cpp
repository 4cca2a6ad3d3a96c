#include "engine/pid.h"

#include "constants/ConfigConstants.h"
#include "data/configMgr.h"
#include "engine/firingData.h"

#include <QDebug>

#include <cmath>

namespace {

constexpr int zoneCount = 3;

}  // namespace

pid::pid(configMgr* config, firingData* data, QObject* parent)
    : QObject(parent)
    , config(config)
    , data(data)
{
    initializePIDParams();
}

void pid::initializePIDParams()
{
    settingsData* const settings = config->settings;
    period = settings->getPeriod();
    kp = settings->getProportionalConstant();
    ki = settings->getIntegralConstant();
    kd = settings->getDerivativeConstant();

    const QList<double> zeros{0.0, 0.0, 0.0};
    zoneOutputs = errors = previousErrors = integrals = derivatives = zeros;

    outputMaximum = period;
    outputMinimum = 0;
    // The integral is held where its term, added to the proportional and
    // derivative terms of a one-degree error, just fills the period. With
    // ki 0 the bounds are infinite and the integral is not held.
    integralHigh = std::abs((period - kp - kd) / ki);
    integralLow = -integralHigh;
}

void pid::updateKilnTemps(const QList<double>& kilnTemps)
{
    temperatures = kilnTemps;
}

double pid::updatePID(int zone)
{
    const int i = zone - 1;
    if (i < 0 || i >= zoneCount || i >= temperatures.size()) {
        qWarning() << "updatePID: no reading for zone" << zone << "- its elements stay off";
        return outputMinimum;
    }
    if (!data) {
        qDebug().noquote() << QStringLiteral("data is nullptr in updatePID");
        return outputMinimum;
    }
    const double error = data->getInterimSetpoint() - temperatures.at(i);
    errors[i] = error;
    integrals[i] = boundedIntegral(integrals.at(i) + error);
    derivatives[i] = error - previousErrors.at(i);
    previousErrors[i] = error;
    zoneOutputs[i] = boundedOutput(kp * error + ki * integrals.at(i) + kd * derivatives.at(i));
    updatePidData();
    return zoneOutputs.at(i);
}

double pid::boundedIntegral(double integral) const
{
    if (integral > integralHigh)
        integral = integralHigh;
    if (integral < integralLow)
        integral = integralLow;
    return integral;
}

// Written as "not at least the minimum" so that a result that is not a
// number also leaves the elements off.
double pid::boundedOutput(double output) const
{
    if (output > outputMaximum)
        output = outputMaximum;
    if (!(output >= outputMinimum))
        output = outputMinimum;
    return output;
}

QJsonObject pid::getData() const
{
    return pidData;
}

void pid::updatePidData()
{
    using namespace ConfigConstants;
    pidData = QJsonObject{
        {kdKey, kd},
        {kpKey, kp},
        {kiKey, ki},
        {periodKey, period},
        {antiWindupHighKey, integralHigh},
        {antiWindupLowKey, integralLow},
        {zone1DeltaTKey, errors.at(0)},
        {zone2DeltaTKey, errors.at(1)},
        {zone3DeltaTKey, errors.at(2)},
        {zone1IntegralKey, integrals.at(0)},
        {zone2IntegralKey, integrals.at(1)},
        {zone3IntegralKey, integrals.at(2)},
        {zone1DerivativeKey, derivatives.at(0)},
        {zone2DerivativeKey, derivatives.at(1)},
        {zone3DerivativeKey, derivatives.at(2)},
        {zone1OutputKey, zoneOutputs.at(0)},
        {zone2OutputKey, zoneOutputs.at(1)},
        {zone3OutputKey, zoneOutputs.at(2)},
    };
}
