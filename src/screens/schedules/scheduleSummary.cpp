#include "screens/schedules/scheduleSummary.h"

#include <QLabel>

scheduleSummary::scheduleSummary(QWidget* parent)
    : QWidget(parent)
{
    auto* title = new QLabel(QStringLiteral("schedule summary"), this);
    title->setObjectName(QStringLiteral("breadcrumb"));
    title->setGeometry(10, 45, 460, 30);
}

void scheduleSummary::initialize()
{
}

void scheduleSummary::updateSummary(const QString&)
{
}

void scheduleSummary::updateSettings(const QJsonObject&)
{
}
