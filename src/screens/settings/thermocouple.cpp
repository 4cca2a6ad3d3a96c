#include "screens/settings/thermocouple.h"

#include <QLabel>

thermocouple::thermocouple(QWidget* parent)
    : QWidget(parent)
{
    auto* title = new QLabel(QStringLiteral("thermocouple offset"), this);
    title->setObjectName(QStringLiteral("breadcrumb"));
    title->setGeometry(10, 45, 460, 30);
}

void thermocouple::initialize()
{
}

void thermocouple::updateTcOffset(double)
{
}
