#include "screens/service/advancedNetwork.h"

#include <QLabel>

advancedNetwork::advancedNetwork(QWidget* parent)
    : QWidget(parent)
{
    auto* title = new QLabel(QStringLiteral("advanced network"), this);
    title->setObjectName(QStringLiteral("breadcrumb"));
    title->setGeometry(10, 45, 460, 30);
}
