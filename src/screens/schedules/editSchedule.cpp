#include "screens/schedules/editSchedule.h"

#include "screens/StandInForm.h"

editSchedule::editSchedule(QWidget* parent)
    : QWidget(parent)
{
    StandInForm::build(this, QStringLiteral("schedule editor"));
}

void editSchedule::initialize()
{
}

void editSchedule::initializeGUI()
{
}

void editSchedule::updateFiringSchedule(const QString&)
{
}

void editSchedule::populateSchedule()
{
}

void editSchedule::setEditable(int, bool)
{
}

void editSchedule::updateConfig(const QJsonObject&)
{
}

void editSchedule::updateSettings(const QJsonObject&)
{
}
