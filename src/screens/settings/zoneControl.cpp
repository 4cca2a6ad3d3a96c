#include "screens/settings/zoneControl.h"

#include "screens/common/StandInForm.h"

#include <QPushButton>

zoneControl::zoneControl(QWidget* parent)
    : QWidget(parent)
{
    QPushButton* back = StandInForm::build(this, QStringLiteral("zone control"));
    connect(back, &QPushButton::clicked, this, &zoneControl::returnToSettings);
}

void zoneControl::updateZoneControl(int)
{
}
