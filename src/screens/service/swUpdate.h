#pragma once

#include <QWidget>

// Stand-in for the software update page until the page itself is built: the
// buttons, operations and signals that the top-level window wires, with
// nothing behind them yet.
class swUpdate : public QWidget
{
    Q_OBJECT

public:
    explicit swUpdate(QWidget* parent = nullptr);
    void initialize();

public slots:
    void getSoftwareList();

signals:
    void returnToMenu();
};
