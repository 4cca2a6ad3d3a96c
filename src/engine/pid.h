#pragma once

#include "engine/PidLaw.h"

#include <QJsonObject>
#include <QList>
#include <QObject>

#include <array>

class configMgr;
class firingData;

// Turns the gap between the interim setpoint and each zone's temperature
// into that zone's element on-time, in seconds, for the coming control
// period, by the control law (PidLaw) with the settings' gains, and
// publishes the terms. Nothing resets a zone's state during the firing.
// Used from the firing's thread only; it takes no lock.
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
    void updatePidData();

    firingData* const data;
    const PidLaw law;
    QJsonObject pidData;
    QList<double> temperatures;
    std::array<PidLaw::Terms, 3> zones{};  // zones 1 to 3
};
