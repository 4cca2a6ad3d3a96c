#include "screens/settings/Settings.h"

#include <QLabel>
#include <QPushButton>

Settings::Settings(QWidget* parent)
    : QWidget(parent)
{
    auto* title = new QLabel(QStringLiteral("settings menu"), this);
    title->setObjectName(QStringLiteral("breadcrumb"));
    title->setGeometry(10, 45, 460, 30);
    const QStringList buttonNames = {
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
    };
    int row = 0;
    for (const QString& name : buttonNames) {
        auto* button = new QPushButton(QString(name).remove(QStringLiteral("PushButton")), this);
        button->setObjectName(name);
        button->setGeometry(10 + (row / 6) * 235, 80 + (row % 6) * 31, 225, 28);
        ++row;
    }
}

void Settings::initialize()
{
}
