#include "screens/settings/auxiliary.h"

#include <QLabel>

auxiliary::auxiliary(QWidget* parent)
    : QWidget(parent)
{
    auto* title = new QLabel(QStringLiteral("auxiliary outputs"), this);
    title->setObjectName(QStringLiteral("breadcrumb"));
    title->setGeometry(10, 45, 460, 30);
}

void auxiliary::initialize()
{
}

void auxiliary::updateAux1RelayEnable(bool)
{
}

void auxiliary::updateAux2RelayEnable(bool)
{
}
