#include "screens/settings/tcType.h"

#include "screens/StandInForm.h"

tcType::tcType(QWidget* parent)
    : QWidget(parent)
{
    StandInForm::build(this, QStringLiteral("thermocouple type"));
}

void tcType::updateTcType(ConfigConstants::tcType)
{
}
