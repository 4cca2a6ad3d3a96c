#include "screens/schedules/fireMode.h"

#include <QLabel>

fireMode::fireMode(QWidget* parent)
    : QWidget(parent)
{
    auto* title = new QLabel(QStringLiteral("fire mode"), this);
    title->setObjectName(QStringLiteral("breadcrumb"));
    title->setGeometry(10, 45, 460, 30);
}

void fireMode::updateFireMode(ConfigConstants::fireMode)
{
}

void fireMode::updateAdvancedFireMode(ConfigConstants::advancedFireMode)
{
}
