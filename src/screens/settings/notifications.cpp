#include "screens/settings/notifications.h"

#include <QLabel>

notifications::notifications(QWidget* parent)
    : QWidget(parent)
{
    auto* title = new QLabel(QStringLiteral("notifications"), this);
    title->setObjectName(QStringLiteral("breadcrumb"));
    title->setGeometry(10, 45, 460, 30);
}

void notifications::updateAlarmsEnable(bool)
{
}

void notifications::updateAlertsEnable(bool)
{
}
