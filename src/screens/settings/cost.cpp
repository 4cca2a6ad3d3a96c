#include "screens/settings/cost.h"

#include "screens/StandInForm.h"

cost::cost(QWidget* parent)
    : QWidget(parent)
{
    StandInForm::build(this, QStringLiteral("cost"));
}

void cost::initialize()
{
}

void cost::updateCostKwh(double)
{
}

void cost::updateCostPower(double)
{
}
