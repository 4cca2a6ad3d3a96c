#include "screens/settings/zoneControl.h"

#include "screens/StandInForm.h"

zoneControl::zoneControl(QWidget* parent)
    : QWidget(parent)
{
    StandInForm::build(this, QStringLiteral("zone control"));
}

void zoneControl::updateZoneControl(int)
{
}
