#include "screens/settings/pmmp.h"

#include "screens/StandInForm.h"

pmmp::pmmp(QWidget* parent)
    : QWidget(parent)
{
    StandInForm::build(this, QStringLiteral("preventive maintenance"));
}

void pmmp::initialize()
{
}

void pmmp::updateRelayLife(int)
{
}

void pmmp::updateElementLife(int)
{
}

void pmmp::updateTcLife(int)
{
}
