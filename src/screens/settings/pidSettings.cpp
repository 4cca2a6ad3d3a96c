#include "screens/settings/pidSettings.h"

#include "screens/common/StandInForm.h"

#include <QPushButton>

pidSettings::pidSettings(QWidget* parent)
    : QWidget(parent)
{
    QPushButton* back = StandInForm::build(this, QStringLiteral("PID settings"));
    connect(back, &QPushButton::clicked, this, &pidSettings::returnToSettings);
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
