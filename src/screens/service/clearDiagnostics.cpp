#include "screens/service/clearDiagnostics.h"

#include "screens/StandInForm.h"

clearDiagnostics::clearDiagnostics(QWidget* parent)
    : QWidget(parent)
{
    StandInForm::build(this, QStringLiteral("clear diagnostics"));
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
