#pragma once

#include <QWidget>

// Stand-in for the notifications page until the page itself is built: the
// buttons, operations and signals that the top-level window wires, with
// nothing behind them yet.
class notifications : public QWidget
{
    Q_OBJECT

public:
    explicit notifications(QWidget* parent = nullptr);

public slots:
    void updateAlarmsEnable(bool on);
    void updateAlertsEnable(bool on);

signals:
    void returnToSettings();
    void setAlarmsEnable(bool on);
    void setAlertsEnable(bool on);
};
