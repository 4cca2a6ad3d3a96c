#include "screens/service/network.h"

#include <QLabel>
#include <QPushButton>

network::network(QWidget* parent)
    : QWidget(parent)
{
    auto* title = new QLabel(QStringLiteral("network"), this);
    title->setObjectName(QStringLiteral("breadcrumb"));
    title->setGeometry(10, 45, 460, 30);
    const QStringList buttonNames = {
        QStringLiteral("advancedNetworkPushButton"),
    };
    int row = 0;
    for (const QString& name : buttonNames) {
        auto* button = new QPushButton(QString(name).remove(QStringLiteral("PushButton")), this);
        button->setObjectName(name);
        button->setGeometry(10 + (row / 6) * 235, 80 + (row % 6) * 31, 225, 28);
        ++row;
    }
}

void network::initialize()
{
}

void network::scanNetworks()
{
}

void network::updateUID(const QJsonObject&)
{
}

void network::updateIP(const QString&)
{
}
