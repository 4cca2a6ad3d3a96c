#include "screens/settings/advancedSettings.h"

#include <QLabel>
#include <QPushButton>

advancedSettings::advancedSettings(QWidget* parent)
    : QWidget(parent)
{
    auto* title = new QLabel(QStringLiteral("advanced settings"), this);
    title->setObjectName(QStringLiteral("breadcrumb"));
    title->setGeometry(10, 45, 460, 30);
    const QStringList buttonNames = {
        QStringLiteral("tcTypePushButton"),
        QStringLiteral("maxTempPushButton"),
        QStringLiteral("advancedFiringModePushButton"),
        QStringLiteral("PIDsettingsPushButton"),
        QStringLiteral("zoneControlPushButton"),
    };
    int row = 0;
    for (const QString& name : buttonNames) {
        auto* button = new QPushButton(QString(name).remove(QStringLiteral("PushButton")), this);
        button->setObjectName(name);
        button->setGeometry(10 + (row / 6) * 235, 80 + (row % 6) * 31, 225, 28);
        ++row;
    }
}

void advancedSettings::initialize()
{
}

void advancedSettings::configureDisplay(bool)
{
}
