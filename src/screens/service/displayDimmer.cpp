#include "screens/service/displayDimmer.h"

#include "screens/StandInForm.h"

displayDimmer::displayDimmer(QWidget* parent)
    : QWidget(parent)
{
    StandInForm::build(this, QStringLiteral("display brightness"));
}

void displayDimmer::updateConfig(const QJsonObject&)
{
}

void displayDimmer::updateBrightness(int)
{
}
