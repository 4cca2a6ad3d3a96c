#include "screens/settings/currentSettings.h"

#include "screens/StandInForm.h"

currentSettings::currentSettings(QWidget* parent)
    : QWidget(parent)
{
    StandInForm::build(this, QStringLiteral("current settings"));
}

void currentSettings::initialize()
{
}

void currentSettings::updateConfig(const QJsonObject&)
{
}

void currentSettings::updateSettings(const QJsonObject&)
{
}
