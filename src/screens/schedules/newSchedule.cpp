#include "screens/schedules/newSchedule.h"

#include "screens/StandInForm.h"

newSchedule::newSchedule(QWidget* parent)
    : QWidget(parent)
{
    StandInForm::build(this, QStringLiteral("new schedule"));
}

void newSchedule::initialize()
{
}

void newSchedule::initializeUI()
{
}

void newSchedule::updateConfig(const QJsonObject&)
{
}

void newSchedule::updateSettings(const QJsonObject&)
{
}
