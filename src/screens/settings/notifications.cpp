#include "screens/settings/notifications.h"

#include "screens/StandInForm.h"

notifications::notifications(QWidget* parent)
    : QWidget(parent)
{
    StandInForm::build(this, QStringLiteral("notifications"));
}

void notifications::updateAlarmsEnable(bool)
{
}

void notifications::updateAlertsEnable(bool)
{
}
