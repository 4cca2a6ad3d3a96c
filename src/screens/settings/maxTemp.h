#pragma once

#include <QJsonObject>
#include <QWidget>

// Stand-in for the maximum temperature page until the page itself is built: the
// buttons, operations and signals that the top-level window wires, with
// nothing behind them yet.
class maxTemp : public QWidget
{
    Q_OBJECT

public:
    explicit maxTemp(QWidget* parent = nullptr);
    void initialize();

public slots:
    void updateSettings(const QJsonObject& settings);
    void updateMaxTemp(int temp);
    void updateMaxTempManualEntry(bool on);

signals:
    void returnToSettings();
    void setMaxTemp(int temp);
    void setMaxTempManualEntry(bool on);
};
