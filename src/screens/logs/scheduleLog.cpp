#include "screens/logs/scheduleLog.h"

#include "screens/StandInForm.h"

scheduleLog::scheduleLog(QWidget* parent)
    : QWidget(parent)
{
    StandInForm::build(this, QStringLiteral("schedule log"));
}

void scheduleLog::initialize()
{
}
