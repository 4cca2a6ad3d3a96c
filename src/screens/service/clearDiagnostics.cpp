#include "screens/service/clearDiagnostics.h"

#include <QLabel>

clearDiagnostics::clearDiagnostics(QWidget* parent)
    : QWidget(parent)
{
    auto* title = new QLabel(QStringLiteral("clear diagnostics"), this);
    title->setObjectName(QStringLiteral("breadcrumb"));
    title->setGeometry(10, 45, 460, 30);
}

void clearDiagnostics::initialize()
{
}

void clearDiagnostics::reinitialize()
{
}

void clearDiagnostics::updateConfig(const QJsonObject&)
{
}

void clearDiagnostics::updateSettings(const QJsonObject&)
{
}
