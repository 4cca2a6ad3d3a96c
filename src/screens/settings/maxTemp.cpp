#include "screens/settings/maxTemp.h"

#include "screens/StandInForm.h"

maxTemp::maxTemp(QWidget* parent)
    : QWidget(parent)
{
    StandInForm::build(this, QStringLiteral("maximum temperature"));
}

void maxTemp::initialize()
{
}

void maxTemp::updateSettings(const QJsonObject&)
{
}

void maxTemp::updateMaxTemp(int)
{
}

void maxTemp::updateMaxTempManualEntry(bool)
{
}
