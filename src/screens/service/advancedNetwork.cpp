#include "screens/service/advancedNetwork.h"

#include "screens/common/StandInForm.h"

#include <QPushButton>

advancedNetwork::advancedNetwork(QWidget* parent)
    : QWidget(parent)
{
    QPushButton* back = StandInForm::build(this, QStringLiteral("advanced network"));
    connect(back, &QPushButton::clicked, this, &advancedNetwork::returnToNetworkSettings);
}
