#include "screens/schedules/newSchedule.h"

#include "screens/common/StandInForm.h"

#include <QPushButton>

newSchedule::newSchedule(QWidget* parent)
    : QWidget(parent)
{
    QPushButton* back = StandInForm::build(this, QStringLiteral("new schedule"));
    connect(back, &QPushButton::clicked, this, &newSchedule::leaveNewSchedule_clicked);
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
