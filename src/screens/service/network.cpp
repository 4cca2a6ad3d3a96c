#include "screens/service/network.h"

#include "screens/StandInForm.h"

network::network(QWidget* parent)
    : QWidget(parent)
{
    StandInForm::build(this, QStringLiteral("network"), {
                           QStringLiteral("advancedNetworkPushButton"),
                       });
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
