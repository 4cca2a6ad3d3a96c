#include "screens/service/displayDimmer.h"

#include <QLabel>

displayDimmer::displayDimmer(QWidget* parent)
    : QWidget(parent)
{
    auto* title = new QLabel(QStringLiteral("display brightness"), this);
    title->setObjectName(QStringLiteral("breadcrumb"));
    title->setGeometry(10, 45, 460, 30);
}

void displayDimmer::updateConfig(const QJsonObject&)
{
}

void displayDimmer::updateBrightness(int)
{
}
