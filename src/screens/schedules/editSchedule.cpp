#include "screens/schedules/editSchedule.h"

#include <QLabel>

editSchedule::editSchedule(QWidget* parent)
    : QWidget(parent)
{
    auto* title = new QLabel(QStringLiteral("schedule editor"), this);
    title->setObjectName(QStringLiteral("breadcrumb"));
    title->setGeometry(10, 45, 460, 30);
}

void editSchedule::initialize()
{
}

void editSchedule::initializeGUI()
{
}

void editSchedule::updateFiringSchedule(const QString&)
{
}

void editSchedule::populateSchedule()
{
}

void editSchedule::setEditable(int, bool)
{
}

void editSchedule::updateConfig(const QJsonObject&)
{
}

void editSchedule::updateSettings(const QJsonObject&)
{
}
