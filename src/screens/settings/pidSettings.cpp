#include "screens/settings/pidSettings.h"

#include <QLabel>

pidSettings::pidSettings(QWidget* parent)
    : QWidget(parent)
{
    auto* title = new QLabel(QStringLiteral("PID settings"), this);
    title->setObjectName(QStringLiteral("breadcrumb"));
    title->setGeometry(10, 45, 460, 30);
}

void pidSettings::initialize()
{
}

void pidSettings::updateProportionalConstant(double)
{
}

void pidSettings::updateIntegralConstant(double)
{
}

void pidSettings::updateDerivativeConstant(double)
{
}

void pidSettings::updatePeriod(double)
{
}
