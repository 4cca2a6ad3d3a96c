#include "screens/schedules/scheduleSummary.h"

#include "screens/StandInForm.h"

scheduleSummary::scheduleSummary(QWidget* parent)
    : QWidget(parent)
{
    StandInForm::build(this, QStringLiteral("schedule summary"));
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
