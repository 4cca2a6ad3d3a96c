#include "screens/settings/cost.h"

#include "screens/common/StandInForm.h"

#include <QPushButton>

cost::cost(QWidget* parent)
    : QWidget(parent)
{
    QPushButton* back = StandInForm::build(this, QStringLiteral("cost"));
    connect(back, &QPushButton::clicked, this, &cost::returnToSettings);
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
