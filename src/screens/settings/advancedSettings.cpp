#include "screens/settings/advancedSettings.h"

#include "screens/StandInForm.h"

advancedSettings::advancedSettings(QWidget* parent)
    : QWidget(parent)
{
    StandInForm::build(this, QStringLiteral("advanced settings"), {
                           QStringLiteral("tcTypePushButton"),
                           QStringLiteral("maxTempPushButton"),
                           QStringLiteral("advancedFiringModePushButton"),
                           QStringLiteral("PIDsettingsPushButton"),
                           QStringLiteral("zoneControlPushButton"),
                       });
}

void advancedSettings::initialize()
{
}

void advancedSettings::configureDisplay(bool)
{
}
