#include "screens/settings/currentSettings.h"

#include <QLabel>

currentSettings::currentSettings(QWidget* parent)
    : QWidget(parent)
{
    auto* title = new QLabel(QStringLiteral("current settings"), this);
    title->setObjectName(QStringLiteral("breadcrumb"));
    title->setGeometry(10, 45, 460, 30);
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
