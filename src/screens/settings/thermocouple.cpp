#include "screens/settings/thermocouple.h"

#include "screens/common/StandInForm.h"

#include <QPushButton>

thermocouple::thermocouple(QWidget* parent)
    : QWidget(parent)
{
    QPushButton* back = StandInForm::build(this, QStringLiteral("thermocouple offset"));
    connect(back, &QPushButton::clicked, this, &thermocouple::returnToSettings);
}

void thermocouple::initialize()
{
}

void thermocouple::updateTcOffset(double)
{
}
