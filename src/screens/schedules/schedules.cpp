#include "screens/schedules/schedules.h"

#include "screens/common/StandInForm.h"

#include <QPushButton>

schedules::schedules(QWidget* parent)
    : QWidget(parent)
{
    QPushButton* back = StandInForm::build(this, QStringLiteral("schedule list"));
    connect(back, &QPushButton::clicked, this, &schedules::returnToMenu);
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
