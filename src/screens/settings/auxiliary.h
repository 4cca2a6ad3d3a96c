#pragma once

#include <QWidget>

// Stand-in for the auxiliary outputs page until the page itself is built: the
// buttons, operations and signals that the top-level window wires, with
// nothing behind them yet.
class auxiliary : public QWidget
{
    Q_OBJECT

public:
    explicit auxiliary(QWidget* parent = nullptr);
    void initialize();

public slots:
    void updateAux1RelayEnable(bool on);
    void updateAux2RelayEnable(bool on);

signals:
    void returnToSettings();
    void setAux1RelayEnable(bool on);
    void setAux2RelayEnable(bool on);
};
