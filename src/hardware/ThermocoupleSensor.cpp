#include "hardware/ThermocoupleSensor.h"

// Out of line, so that the vtable is emitted once, here.
ThermocoupleSensor::~ThermocoupleSensor() = default;

void ThermocoupleSensor::reportOpenFailure(const QString& path)
{
    emit error(ConfigConstants::fileReadErrorTitle,
               QStringLiteral("Cannot open ADC Raw file ") + path + ConfigConstants::fileReadErrorEnding);
}
