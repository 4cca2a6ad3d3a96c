#include "screens/settings/Settings.h"

#include "screens/StandInForm.h"

Settings::Settings(QWidget* parent)
    : QWidget(parent)
{
    StandInForm::build(this, QStringLiteral("settings menu"), {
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
}

void Settings::initialize()
{
}
