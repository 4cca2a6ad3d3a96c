#include "screens/settings/zoneControl.h"

#include <QLabel>

zoneControl::zoneControl(QWidget* parent)
    : QWidget(parent)
{
    auto* title = new QLabel(QStringLiteral("zone control"), this);
    title->setObjectName(QStringLiteral("breadcrumb"));
    title->setGeometry(10, 45, 460, 30);
}

void zoneControl::updateZoneControl(int)
{
}
