#pragma once

#include <QJsonObject>
#include <QStringList>
#include <QWidget>

// Stand-in for the clear diagnostics page until the page itself is built: the
// buttons, operations and signals that the top-level window wires, with
// nothing behind them yet.
class clearDiagnostics : public QWidget
{
    Q_OBJECT

public:
    explicit clearDiagnostics(QWidget* parent = nullptr);
    void initialize();

public slots:
    void reinitialize();
    void updateConfig(const QJsonObject& configuration);
    void updateSettings(const QJsonObject& settings);

signals:
    void returnToDiagnostics();
    void clearDiags(QStringList names);
};
