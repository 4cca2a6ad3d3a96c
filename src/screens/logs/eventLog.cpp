#include "screens/logs/eventLog.h"

#include "screens/StandInForm.h"

eventLog::eventLog(QWidget* parent)
    : QWidget(parent)
{
    StandInForm::build(this, QStringLiteral("event log"), {
                           QStringLiteral("firingLogPushButton"),
                           QStringLiteral("errorLogPushButton"),
                       });
}

void eventLog::initialize()
{
}
