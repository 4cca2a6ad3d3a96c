#include "screens/settings/pmmp.h"

#include "screens/common/StandInForm.h"

#include <QPushButton>

pmmp::pmmp(QWidget* parent)
    : QWidget(parent)
{
    QPushButton* back = StandInForm::build(this, QStringLiteral("preventive maintenance"));
    connect(back, &QPushButton::clicked, this, &pmmp::returnToSettings);
}

void pmmp::initialize()
{
}

void pmmp::updateRelayLife(int)
{
}

void pmmp::updateElementLife(int)
{
}

void pmmp::updateTcLife(int)
{
}
