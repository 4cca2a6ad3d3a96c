#include "screens/service/diagnostics.h"

#include "screens/StandInForm.h"

diagnostics::diagnostics(QWidget* parent)
    : QWidget(parent)
{
    StandInForm::build(this, QStringLiteral("diagnostics"), {
                           QStringLiteral("clearDiagnosticsPushButton"),
                       });
}

void diagnostics::initialize()
{
}

void diagnostics::updateConfig(const QJsonObject&)
{
}

void diagnostics::updateSettings(const QJsonObject&)
{
}

void diagnostics::updateDiagnostics(const QJsonObject&)
{
}
