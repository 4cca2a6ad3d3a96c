#include "screens/settings/dateTime.h"

#include "screens/StandInForm.h"

dateTime::dateTime(QWidget* parent)
    : QWidget(parent)
{
    StandInForm::build(this, QStringLiteral("date and time"));
}

void dateTime::setCallFromSettings()
{
}

void dateTime::initDateTime()
{
}
