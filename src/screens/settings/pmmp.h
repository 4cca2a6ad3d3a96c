#pragma once

#include <QWidget>

// Stand-in for the preventive maintenance page until the page itself is built: the
// buttons, operations and signals that the top-level window wires, with
// nothing behind them yet.
class pmmp : public QWidget
{
    Q_OBJECT

public:
    explicit pmmp(QWidget* parent = nullptr);
    void initialize();

public slots:
    void updateRelayLife(int life);
    void updateElementLife(int life);
    void updateTcLife(int life);

signals:
    void returnToSettings();
    void setRelayLife(int life);
    void setElementLife(int life);
    void setTcLife(int life);
};
