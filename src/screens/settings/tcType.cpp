#include "screens/settings/tcType.h"

#include "screens/common/StandInForm.h"

#include <QPushButton>

tcType::tcType(QWidget* parent)
    : QWidget(parent)
{
    QPushButton* back = StandInForm::build(this, QStringLiteral("thermocouple type"));
    connect(back, &QPushButton::clicked, this, &tcType::returnToSettings);
}

void tcType::updateTcType(ConfigConstants::tcType)
{
}
