#include "screens/settings/auxiliary.h"

#include "screens/StandInForm.h"

auxiliary::auxiliary(QWidget* parent)
    : QWidget(parent)
{
    StandInForm::build(this, QStringLiteral("auxiliary outputs"));
}

void auxiliary::initialize()
{
}

void auxiliary::updateAux1RelayEnable(bool)
{
}

void auxiliary::updateAux2RelayEnable(bool)
{
}
