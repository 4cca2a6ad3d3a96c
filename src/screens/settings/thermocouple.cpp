#include "screens/settings/thermocouple.h"

#include "screens/StandInForm.h"

thermocouple::thermocouple(QWidget* parent)
    : QWidget(parent)
{
    StandInForm::build(this, QStringLiteral("thermocouple offset"));
}

void thermocouple::initialize()
{
}

void thermocouple::updateTcOffset(double)
{
}
