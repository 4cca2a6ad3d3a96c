#pragma once

#include "constants/ConfigConstants.h"

#include <QString>

#include <array>
#include <limits>

// What the safety checks read of a firing at one moment, handed over by the
// firing data at each publication and each control period. Typed fields
// rather than the published JSON object, so that a check cannot read a key
// that is not there as 0. Temperatures, setpoints and ramp rates are in the
// display unit; index 0 is zone 1.
struct SafetySnapshot {
    // Marks a zone without a converter code. It equals nothing, itself
    // included, so a zone without codes never looks frozen.
    static constexpr double noCode = std::numeric_limits<double>::quiet_NaN();

    std::array<double, 3> temps{ConfigConstants::failedReading, ConfigConstants::failedReading,
                                ConfigConstants::failedReading};
    // The reading before the latest one.
    std::array<double, 3> previousTemps{ConfigConstants::failedReading, ConfigConstants::failedReading,
                                        ConfigConstants::failedReading};
    // The converter codes behind the latest reading, before any compensation.
    std::array<double, 3> converterCodes{noCode, noCode, noCode};
    double interimSetpoint = 0;
    double setpoint = 0;
    // Degrees per hour without sign; ConfigConstants::unlimited is as fast
    // as possible, never converted.
    double rampRate = 0;
    int elapsedSeconds = 0;
    QString scheduleTitle;
};
