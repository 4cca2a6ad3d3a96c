#pragma once

#include <QWidget>

// Stand-in for the cost page until the page itself is built: the
// buttons, operations and signals that the top-level window wires, with
// nothing behind them yet.
class cost : public QWidget
{
    Q_OBJECT

public:
    explicit cost(QWidget* parent = nullptr);
    void initialize();

public slots:
    void updateCostKwh(double cost);
    void updateCostPower(double power);

signals:
    void returnToSettings();
    void setCostKwh(double cost);
    void setCostPower(double power);
};
