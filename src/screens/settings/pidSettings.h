#pragma once

#include <QWidget>

// Stand-in for the PID settings page until the page itself is built: the
// buttons, operations and signals that the top-level window wires, with
// nothing behind them yet.
class pidSettings : public QWidget
{
    Q_OBJECT

public:
    explicit pidSettings(QWidget* parent = nullptr);
    void initialize();

public slots:
    void updateProportionalConstant(double value);
    void updateIntegralConstant(double value);
    void updateDerivativeConstant(double value);
    void updatePeriod(double seconds);

signals:
    void returnToSettings();
    void setProportionalConstant(double value);
    void setIntegralConstant(double value);
    void setDerivativeConstant(double value);
    void setPeriod(double seconds);
};
