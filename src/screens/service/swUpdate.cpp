#include "screens/service/swUpdate.h"

#include "screens/common/StandInForm.h"

#include <QPushButton>

swUpdate::swUpdate(QWidget* parent)
    : QWidget(parent)
{
    QPushButton* back = StandInForm::build(this, QStringLiteral("software update"));
    connect(back, &QPushButton::clicked, this, &swUpdate::returnToMenu);
}

void swUpdate::initialize()
{
}

void swUpdate::getSoftwareList()
{
}
