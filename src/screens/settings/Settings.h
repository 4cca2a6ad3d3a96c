#pragma once

#include <QWidget>

// Stand-in for the settings menu page until the page itself is built: the
// buttons, operations and signals that the top-level window wires, with
// nothing behind them yet.
class Settings : public QWidget
{
    Q_OBJECT

public:
    explicit Settings(QWidget* parent = nullptr);
    void initialize();

signals:
    void returnToMenu();
    void gotoAdvancedSettings(bool fullAccess);
};
