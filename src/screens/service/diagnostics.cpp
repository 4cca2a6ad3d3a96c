#include "screens/service/diagnostics.h"

#include "screens/common/StandInForm.h"

#include <QPushButton>

diagnostics::diagnostics(QWidget* parent)
    : QWidget(parent)
{
    QPushButton* back = StandInForm::build(this, QStringLiteral("diagnostics"), {
                           QStringLiteral("clearDiagnosticsPushButton"),
                       });
    connect(back, &QPushButton::clicked, this, &diagnostics::returnToMenu);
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
