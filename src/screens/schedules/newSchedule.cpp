#include "screens/schedules/newSchedule.h"

#include <QLabel>

newSchedule::newSchedule(QWidget* parent)
    : QWidget(parent)
{
    auto* title = new QLabel(QStringLiteral("new schedule"), this);
    title->setObjectName(QStringLiteral("breadcrumb"));
    title->setGeometry(10, 45, 460, 30);
}

void newSchedule::initialize()
{
}

void newSchedule::initializeUI()
{
}

void newSchedule::updateConfig(const QJsonObject&)
{
}

void newSchedule::updateSettings(const QJsonObject&)
{
}
