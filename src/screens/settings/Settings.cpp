#include "screens/settings/Settings.h"

#include "screens/common/StandInForm.h"

#include <QPushButton>

Settings::Settings(QWidget* parent)
    : QWidget(parent)
{
    QPushButton* back = StandInForm::build(this, QStringLiteral("settings menu"), {
                           QStringLiteral("dispModePushButton"),
                           QStringLiteral("pmmpPushButton"),
                           QStringLiteral("notificationsPushButton"),
                           QStringLiteral("currentSettingsPushButton"),
                           QStringLiteral("auxOutputPushButton"),
                           QStringLiteral("costPushButton"),
                           QStringLiteral("fireModePushButton"),
                           QStringLiteral("dateTimePushButton"),
                           QStringLiteral("thermocouplePushButton"),
                           QStringLiteral("displayPushButton"),
                           QStringLiteral("networkPushButton"),
                       });
    connect(back, &QPushButton::clicked, this, &Settings::returnToMenu);
}

void Settings::initialize()
{
}
