#include "screens/logs/errorLog.h"

#include "screens/common/StandInForm.h"

#include <QPushButton>

errorLog::errorLog(QWidget* parent)
    : QWidget(parent)
{
    QPushButton* back = StandInForm::build(this, QStringLiteral("error log"));
    connect(back, &QPushButton::clicked, this, &errorLog::returnToEventLogs);
}

void errorLog::initialize()
{
}

void errorLog::updateErrorLog(const QStringList&)
{
}
