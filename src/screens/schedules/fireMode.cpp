#include "screens/schedules/fireMode.h"

#include "screens/StandInForm.h"

fireMode::fireMode(QWidget* parent)
    : QWidget(parent)
{
    StandInForm::build(this, QStringLiteral("fire mode"));
}

void fireMode::updateFireMode(ConfigConstants::fireMode)
{
}

void fireMode::updateAdvancedFireMode(ConfigConstants::advancedFireMode)
{
}
