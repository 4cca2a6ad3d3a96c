#pragma once

#include <QWidget>

// Stand-in for the event log page until the page itself is built: the
// buttons, operations and signals that the top-level window wires, with
// nothing behind them yet.
class eventLog : public QWidget
{
    Q_OBJECT

public:
    explicit eventLog(QWidget* parent = nullptr);
    void initialize();

signals:
    void returnToMenu();
    void clearAllLogs();
};
