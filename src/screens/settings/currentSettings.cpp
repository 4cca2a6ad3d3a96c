#include "screens/settings/currentSettings.h"

#include "screens/common/StandInForm.h"

#include <QPushButton>

currentSettings::currentSettings(QWidget* parent)
    : QWidget(parent)
{
    QPushButton* back = StandInForm::build(this, QStringLiteral("current settings"));
    connect(back, &QPushButton::clicked, this, &currentSettings::returnToSettings);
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
