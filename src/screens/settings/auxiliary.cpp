#include "screens/settings/auxiliary.h"

#include "screens/common/StandInForm.h"

#include <QPushButton>

auxiliary::auxiliary(QWidget* parent)
    : QWidget(parent)
{
    QPushButton* back = StandInForm::build(this, QStringLiteral("auxiliary outputs"));
    connect(back, &QPushButton::clicked, this, &auxiliary::returnToSettings);
}

void auxiliary::initialize()
{
}

void auxiliary::updateAux1RelayEnable(bool)
{
}

void auxiliary::updateAux2RelayEnable(bool)
{
}
