#include "screens/settings/pmmp.h"

#include <QLabel>

pmmp::pmmp(QWidget* parent)
    : QWidget(parent)
{
    auto* title = new QLabel(QStringLiteral("preventive maintenance"), this);
    title->setObjectName(QStringLiteral("breadcrumb"));
    title->setGeometry(10, 45, 460, 30);
}

void pmmp::initialize()
{
}

void pmmp::updateRelayLife(int)
{
}

void pmmp::updateElementLife(int)
{
}

void pmmp::updateTcLife(int)
{
}
