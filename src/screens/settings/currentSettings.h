#pragma once

#include <QJsonObject>
#include <QWidget>

// Stand-in for the current settings page until the page itself is built: the
// buttons, operations and signals that the top-level window wires, with
// nothing behind them yet.
class currentSettings : public QWidget
{
    Q_OBJECT

public:
    explicit currentSettings(QWidget* parent = nullptr);
    void initialize();

public slots:
    void updateConfig(const QJsonObject& configuration);
    void updateSettings(const QJsonObject& settings);

signals:
    void returnToSettings();
};
