#include "screens/schedules/editSchedule.h"

#include "screens/common/StandInForm.h"

#include <QPushButton>

editSchedule::editSchedule(QWidget* parent)
    : QWidget(parent)
{
    QPushButton* back = StandInForm::build(this, QStringLiteral("schedule editor"));
    connect(back, &QPushButton::clicked, this, &editSchedule::leaveScheduleEditor);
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
