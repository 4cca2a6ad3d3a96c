#include "screens/settings/cost.h"

#include <QLabel>

cost::cost(QWidget* parent)
    : QWidget(parent)
{
    auto* title = new QLabel(QStringLiteral("cost"), this);
    title->setObjectName(QStringLiteral("breadcrumb"));
    title->setGeometry(10, 45, 460, 30);
}

void cost::initialize()
{
}

void cost::updateCostKwh(double)
{
}

void cost::updateCostPower(double)
{
}
