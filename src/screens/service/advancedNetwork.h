#pragma once

#include <QWidget>

// Stand-in for the advanced network page until the page itself is built: the
// buttons, operations and signals that the top-level window wires, with
// nothing behind them yet.
class advancedNetwork : public QWidget
{
    Q_OBJECT

public:
    explicit advancedNetwork(QWidget* parent = nullptr);

signals:
    void returnToNetworkSettings();
};
