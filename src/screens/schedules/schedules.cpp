#include "screens/schedules/schedules.h"

#include "screens/StandInForm.h"

schedules::schedules(QWidget* parent)
    : QWidget(parent)
{
    StandInForm::build(this, QStringLiteral("schedule list"));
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
