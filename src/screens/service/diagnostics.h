#pragma once

#include <QJsonObject>
#include <QWidget>

// Stand-in for the diagnostics page until the page itself is built: the
// buttons, operations and signals that the top-level window wires, with
// nothing behind them yet.
class diagnostics : public QWidget
{
    Q_OBJECT

public:
    explicit diagnostics(QWidget* parent = nullptr);
    void initialize();

public slots:
    void updateConfig(const QJsonObject& configuration);
    void updateSettings(const QJsonObject& settings);
    void updateDiagnostics(const QJsonObject& diagnostics);

signals:
    void returnToMenu();
};
