#include "screens/schedules/fireMode.h"

#include "screens/common/StandInForm.h"

#include <QPushButton>

fireMode::fireMode(QWidget* parent)
    : QWidget(parent)
{
    QPushButton* back = StandInForm::build(this, QStringLiteral("fire mode"));
    connect(back, &QPushButton::clicked, this, &fireMode::returnToSettings);
}

void fireMode::updateFireMode(ConfigConstants::fireMode)
{
}

void fireMode::updateAdvancedFireMode(ConfigConstants::advancedFireMode)
{
}
