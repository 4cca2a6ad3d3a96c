#pragma once

#include <QWidget>

// Stand-in for the thermocouple offset page until the page itself is built: the
// buttons, operations and signals that the top-level window wires, with
// nothing behind them yet.
class thermocouple : public QWidget
{
    Q_OBJECT

public:
    explicit thermocouple(QWidget* parent = nullptr);
    void initialize();

public slots:
    void updateTcOffset(double offset);

signals:
    void returnToSettings();
    void setTcOffset(double offset);
};
