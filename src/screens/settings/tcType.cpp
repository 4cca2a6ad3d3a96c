#include "screens/settings/tcType.h"

#include <QLabel>

tcType::tcType(QWidget* parent)
    : QWidget(parent)
{
    auto* title = new QLabel(QStringLiteral("thermocouple type"), this);
    title->setObjectName(QStringLiteral("breadcrumb"));
    title->setGeometry(10, 45, 460, 30);
}

void tcType::updateTcType(ConfigConstants::tcType)
{
}
