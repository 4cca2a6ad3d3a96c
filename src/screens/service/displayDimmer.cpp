#include "screens/service/displayDimmer.h"

#include "screens/common/StandInForm.h"

#include <QPushButton>

displayDimmer::displayDimmer(QWidget* parent)
    : QWidget(parent)
{
    QPushButton* back = StandInForm::build(this, QStringLiteral("display brightness"));
    connect(back, &QPushButton::clicked, this, &displayDimmer::returnToSettings);
}

void displayDimmer::updateConfig(const QJsonObject&)
{
}

void displayDimmer::updateBrightness(int)
{
}
