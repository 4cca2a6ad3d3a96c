#include "screens/service/swUpdate.h"

#include <QLabel>

swUpdate::swUpdate(QWidget* parent)
    : QWidget(parent)
{
    auto* title = new QLabel(QStringLiteral("software update"), this);
    title->setObjectName(QStringLiteral("breadcrumb"));
    title->setGeometry(10, 45, 460, 30);
}

void swUpdate::initialize()
{
}

void swUpdate::getSoftwareList()
{
}
