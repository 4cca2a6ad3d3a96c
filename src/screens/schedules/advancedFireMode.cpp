#include "screens/schedules/advancedFireMode.h"

#include "screens/common/StandInForm.h"

#include <QPushButton>

advancedFireMode::advancedFireMode(QWidget* parent)
    : QWidget(parent)
{
    QPushButton* back = StandInForm::build(this, QStringLiteral("advanced fire mode"));
    connect(back, &QPushButton::clicked, this, &advancedFireMode::returnToSettings);
}

void advancedFireMode::updateAdvancedFireMode(ConfigConstants::advancedFireMode)
{
}

void advancedFireMode::updateDualMode(bool)
{
}

void advancedFireMode::updateSsr(bool)
{
}
