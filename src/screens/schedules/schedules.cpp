#include "screens/schedules/schedules.h"

#include <QLabel>

schedules::schedules(QWidget* parent)
    : QWidget(parent)
{
    auto* title = new QLabel(QStringLiteral("schedule list"), this);
    title->setObjectName(QStringLiteral("breadcrumb"));
    title->setGeometry(10, 45, 460, 30);
}

void schedules::initialize()
{
}

void schedules::updateScheduleList()
{
}

void schedules::updateFavoriteList()
{
}
