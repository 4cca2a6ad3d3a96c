#include "screens/service/clearDiagnostics.h"

#include "screens/common/StandInForm.h"

#include <QPushButton>

clearDiagnostics::clearDiagnostics(QWidget* parent)
    : QWidget(parent)
{
    QPushButton* back = StandInForm::build(this, QStringLiteral("clear diagnostics"));
    connect(back, &QPushButton::clicked, this, &clearDiagnostics::returnToDiagnostics);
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
