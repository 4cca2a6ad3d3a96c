#include "screens/schedules/scheduleSelector.h"

#include <QLabel>

scheduleSelector::scheduleSelector(QWidget* parent)
    : QWidget(parent)
{
    auto* title = new QLabel(QStringLiteral("schedule selector"), this);
    title->setObjectName(QStringLiteral("breadcrumb"));
    title->setGeometry(10, 45, 460, 30);
}

void scheduleSelector::initialize()
{
}

void scheduleSelector::updateScheduleList()
{
}

void scheduleSelector::updateFavoriteList()
{
}

void scheduleSelector::updateConfig(const QJsonObject&)
{
}
