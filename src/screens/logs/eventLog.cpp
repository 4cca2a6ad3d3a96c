#include "screens/logs/eventLog.h"

#include "screens/common/StandInForm.h"

#include <QPushButton>

eventLog::eventLog(QWidget* parent)
    : QWidget(parent)
{
    QPushButton* back = StandInForm::build(this, QStringLiteral("event log"), {
                           QStringLiteral("firingLogPushButton"),
                           QStringLiteral("errorLogPushButton"),
                       });
    connect(back, &QPushButton::clicked, this, &eventLog::returnToMenu);
}

void eventLog::initialize()
{
}
