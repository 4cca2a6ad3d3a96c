#include "screens/service/swUpdate.h"

#include "screens/StandInForm.h"

swUpdate::swUpdate(QWidget* parent)
    : QWidget(parent)
{
    StandInForm::build(this, QStringLiteral("software update"));
}

void swUpdate::initialize()
{
}

void swUpdate::getSoftwareList()
{
}
