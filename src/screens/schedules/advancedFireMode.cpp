#include "screens/schedules/advancedFireMode.h"

#include "screens/StandInForm.h"

advancedFireMode::advancedFireMode(QWidget* parent)
    : QWidget(parent)
{
    StandInForm::build(this, QStringLiteral("advanced fire mode"));
}

void advancedFireMode::updateAdvancedFireMode(ConfigConstants::advancedFireMode)
{
}

void advancedFireMode::updateDualMode(bool)
{
}

void advancedFireMode::updateSsr(bool)
{
}
