#include "screens/logs/errorLog.h"

#include "screens/StandInForm.h"

errorLog::errorLog(QWidget* parent)
    : QWidget(parent)
{
    StandInForm::build(this, QStringLiteral("error log"));
}

void errorLog::initialize()
{
}

void errorLog::updateErrorLog(const QStringList&)
{
}
