#include "screens/settings/dateTime.h"

#include "screens/common/StandInForm.h"

#include <QPushButton>

dateTime::dateTime(QWidget* parent)
    : QWidget(parent)
{
    QPushButton* back = StandInForm::build(this, QStringLiteral("date and time"));
    connect(back, &QPushButton::clicked, this, &dateTime::returnToSettings);
}

void dateTime::setCallFromSettings()
{
}

void dateTime::initDateTime()
{
}
