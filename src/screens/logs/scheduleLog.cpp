#include "screens/logs/scheduleLog.h"

#include <QLabel>

scheduleLog::scheduleLog(QWidget* parent)
    : QWidget(parent)
{
    auto* title = new QLabel(QStringLiteral("schedule log"), this);
    title->setObjectName(QStringLiteral("breadcrumb"));
    title->setGeometry(10, 45, 460, 30);
}

void scheduleLog::initialize()
{
}
