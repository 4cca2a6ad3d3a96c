#include "screens/logs/firingLog.h"

#include "screens/StandInForm.h"

firingLog::firingLog(QWidget* parent)
    : QWidget(parent)
{
    StandInForm::build(this, QStringLiteral("firing log"));
}

void firingLog::initialize()
{
}

void firingLog::updateLogTitles(const QStringList&)
{
}
