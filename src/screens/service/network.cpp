#include "screens/service/network.h"

#include "screens/common/StandInForm.h"

#include <QPushButton>

network::network(QWidget* parent)
    : QWidget(parent)
{
    QPushButton* back = StandInForm::build(this, QStringLiteral("network"), {
                           QStringLiteral("advancedNetworkPushButton"),
                       });
    connect(back, &QPushButton::clicked, this, &network::returnToSettings);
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
