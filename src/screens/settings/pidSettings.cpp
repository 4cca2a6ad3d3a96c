#include "screens/settings/pidSettings.h"

#include "screens/StandInForm.h"

pidSettings::pidSettings(QWidget* parent)
    : QWidget(parent)
{
    StandInForm::build(this, QStringLiteral("PID settings"));
}

void pidSettings::initialize()
{
}

void pidSettings::updateProportionalConstant(double)
{
}

void pidSettings::updateIntegralConstant(double)
{
}

void pidSettings::updateDerivativeConstant(double)
{
}

void pidSettings::updatePeriod(double)
{
}
