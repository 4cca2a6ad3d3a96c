#include "screens/settings/notifications.h"

#include "screens/common/StandInForm.h"

#include <QPushButton>

notifications::notifications(QWidget* parent)
    : QWidget(parent)
{
    QPushButton* back = StandInForm::build(this, QStringLiteral("notifications"));
    connect(back, &QPushButton::clicked, this, &notifications::returnToSettings);
}

void notifications::updateAlarmsEnable(bool)
{
}

void notifications::updateAlertsEnable(bool)
{
}
