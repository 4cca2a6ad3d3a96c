#include "screens/logs/errorLog.h"

#include <QLabel>

errorLog::errorLog(QWidget* parent)
    : QWidget(parent)
{
    auto* title = new QLabel(QStringLiteral("error log"), this);
    title->setObjectName(QStringLiteral("breadcrumb"));
    title->setGeometry(10, 45, 460, 30);
}

void errorLog::initialize()
{
}

void errorLog::updateErrorLog(const QStringList&)
{
}
