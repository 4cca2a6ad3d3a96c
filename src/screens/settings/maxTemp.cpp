#include "screens/settings/maxTemp.h"

#include "screens/common/StandInForm.h"

#include <QPushButton>

maxTemp::maxTemp(QWidget* parent)
    : QWidget(parent)
{
    QPushButton* back = StandInForm::build(this, QStringLiteral("maximum temperature"));
    connect(back, &QPushButton::clicked, this, &maxTemp::returnToSettings);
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
