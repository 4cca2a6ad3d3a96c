#include "screens/logs/firingLog.h"

#include "screens/common/StandInForm.h"

#include <QPushButton>

firingLog::firingLog(QWidget* parent)
    : QWidget(parent)
{
    QPushButton* back = StandInForm::build(this, QStringLiteral("firing log"));
    connect(back, &QPushButton::clicked, this, &firingLog::returnToEventLogs);
}

void firingLog::initialize()
{
}

void firingLog::updateLogTitles(const QStringList&)
{
}
