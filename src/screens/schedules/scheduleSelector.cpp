#include "screens/schedules/scheduleSelector.h"

#include "screens/StandInForm.h"

scheduleSelector::scheduleSelector(QWidget* parent)
    : QWidget(parent)
{
    StandInForm::build(this, QStringLiteral("schedule selector"));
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
