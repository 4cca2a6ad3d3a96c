#include "screens/schedules/advancedFireMode.h"

#include <QLabel>

advancedFireMode::advancedFireMode(QWidget* parent)
    : QWidget(parent)
{
    auto* title = new QLabel(QStringLiteral("advanced fire mode"), this);
    title->setObjectName(QStringLiteral("breadcrumb"));
    title->setGeometry(10, 45, 460, 30);
}

void advancedFireMode::updateAdvancedFireMode(ConfigConstants::advancedFireMode)
{
}

void advancedFireMode::updateDualMode(bool)
{
}

void advancedFireMode::updateSsr(bool)
{
}
