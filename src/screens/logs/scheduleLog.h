#pragma once

#include <QWidget>

// Stand-in for the schedule log page until the page itself is built: the
// buttons, operations and signals that the top-level window wires, with
// nothing behind them yet.
class scheduleLog : public QWidget
{
    Q_OBJECT

public:
    explicit scheduleLog(QWidget* parent = nullptr);
    void initialize();

signals:
    void returnToEventLogs();
};
