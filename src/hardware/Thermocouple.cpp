#include "hardware/Thermocouple.h"

// Out of line, so that the vtable is emitted once, here.
Thermocouple::~Thermocouple() = default;

void Thermocouple::reportOpenFailure(const QString& path)
{
    emit error(ConfigConstants::fileReadErrorTitle,
               QStringLiteral("Cannot open ADC Raw file ") + path + ConfigConstants::fileReadErrorEnding);
}
