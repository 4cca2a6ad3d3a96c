#include "screens/settings/dispMode.h"

#include "screens/StandInForm.h"

dispMode::dispMode(QWidget* parent)
    : QWidget(parent)
{
    StandInForm::build(this, QStringLiteral("display formats"));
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
