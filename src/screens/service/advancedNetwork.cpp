#include "screens/service/advancedNetwork.h"

#include "screens/StandInForm.h"

advancedNetwork::advancedNetwork(QWidget* parent)
    : QWidget(parent)
{
    StandInForm::build(this, QStringLiteral("advanced network"));
}
