#include "screens/settings/dateTime.h"

#include <QLabel>

dateTime::dateTime(QWidget* parent)
    : QWidget(parent)
{
    auto* title = new QLabel(QStringLiteral("date and time"), this);
    title->setObjectName(QStringLiteral("breadcrumb"));
    title->setGeometry(10, 45, 460, 30);
}

void dateTime::setCallFromSettings()
{
}

void dateTime::initDateTime()
{
}
