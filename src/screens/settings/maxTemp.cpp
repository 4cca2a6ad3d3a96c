#include "screens/settings/maxTemp.h"

#include <QLabel>

maxTemp::maxTemp(QWidget* parent)
    : QWidget(parent)
{
    auto* title = new QLabel(QStringLiteral("maximum temperature"), this);
    title->setObjectName(QStringLiteral("breadcrumb"));
    title->setGeometry(10, 45, 460, 30);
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
