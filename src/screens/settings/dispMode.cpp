#include "screens/settings/dispMode.h"

#include "screens/common/StandInForm.h"

#include <QPushButton>

dispMode::dispMode(QWidget* parent)
    : QWidget(parent)
{
    QPushButton* back = StandInForm::build(this, QStringLiteral("display formats"));
    connect(back, &QPushButton::clicked, this, &dispMode::returnToSettings);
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
