#include "screens/schedules/scheduleSummary.h"

#include "screens/common/StandInForm.h"

#include <QPushButton>

scheduleSummary::scheduleSummary(QWidget* parent)
    : QWidget(parent)
{
    QPushButton* back = StandInForm::build(this, QStringLiteral("schedule summary"));
    connect(back, &QPushButton::clicked, this, &scheduleSummary::returnFromScheduleSummary);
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
