#include "screens/logs/firingLog.h"

#include <QLabel>

firingLog::firingLog(QWidget* parent)
    : QWidget(parent)
{
    auto* title = new QLabel(QStringLiteral("firing log"), this);
    title->setObjectName(QStringLiteral("breadcrumb"));
    title->setGeometry(10, 45, 460, 30);
}

void firingLog::initialize()
{
}

void firingLog::updateLogTitles(const QStringList&)
{
}
