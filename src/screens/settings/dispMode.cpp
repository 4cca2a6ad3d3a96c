#include "screens/settings/dispMode.h"

#include <QLabel>

dispMode::dispMode(QWidget* parent)
    : QWidget(parent)
{
    auto* title = new QLabel(QStringLiteral("display formats"), this);
    title->setObjectName(QStringLiteral("breadcrumb"));
    title->setGeometry(10, 45, 460, 30);
}

void dispMode::updateTempDisplayFormat(int)
{
}

void dispMode::updateDateDisplayFormat(int)
{
}

void dispMode::updateTimeDisplayFormat(int)
{
}
