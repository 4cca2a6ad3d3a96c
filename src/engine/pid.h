#pragma once

#include <QJsonObject>
#include <QList>
#include <QObject>

class configMgr;
class firingData;

// Turns the gap between the interim setpoint and each zone's temperature
// into that zone's element on-time, in seconds, for the coming control
// period. There is no time scaling: the integral sums the errors of the
// control periods and the derivative is the change between two of them.
// Nothing resets a zone's state during the firing. Used from the firing's
// thread only; it takes no lock.
class pid : public QObject
{
    Q_OBJECT

public:
    // Reads the constants once; a settings change acts at the next firing.
    pid(configMgr* config, firingData* data, QObject* parent = nullptr);

    void updateKilnTemps(const QList<double>& kilnTemps);

    // Zone 1, 2 or 3: the on-time within 0 … period seconds.
    double updatePID(int zone);

    // Empty until the first output has been computed.
    QJsonObject getData() const;

private:
    void initializePIDParams();
    double boundedIntegral(double integral) const;
    double boundedOutput(double output) const;
    void updatePidData();

    configMgr* const config;
    firingData* const data;
    QJsonObject pidData;
    QList<double> temperatures;

    double kp = 0;
    double ki = 0;
    double kd = 0;
    double period = 0;  // seconds

    QList<double> zoneOutputs;  // seconds
    QList<double> errors;
    QList<double> previousErrors;
    QList<double> integrals;
    QList<double> derivatives;

    double outputMaximum = 0;  // seconds
    double outputMinimum = 0;  // seconds
    double integralHigh = 0;
    double integralLow = 0;
};
