#include "screens/logs/scheduleLog.h"

#include "screens/common/StandInForm.h"

#include <QPushButton>

scheduleLog::scheduleLog(QWidget* parent)
    : QWidget(parent)
{
    QPushButton* back = StandInForm::build(this, QStringLiteral("schedule log"));
    connect(back, &QPushButton::clicked, this, &scheduleLog::returnToEventLogs);
}

void scheduleLog::initialize()
{
}
