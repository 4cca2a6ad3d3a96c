#include "screens/settings/advancedSettings.h"

#include "screens/common/StandInForm.h"

#include <QPushButton>

advancedSettings::advancedSettings(QWidget* parent)
    : QWidget(parent)
{
    QPushButton* back = StandInForm::build(this, QStringLiteral("advanced settings"), {
                           QStringLiteral("tcTypePushButton"),
                           QStringLiteral("maxTempPushButton"),
                           QStringLiteral("advancedFiringModePushButton"),
                           QStringLiteral("PIDsettingsPushButton"),
                           QStringLiteral("zoneControlPushButton"),
                       });
    connect(back, &QPushButton::clicked, this, &advancedSettings::returnToSettings);
}

void advancedSettings::initialize()
{
}

void advancedSettings::configureDisplay(bool)
{
}
