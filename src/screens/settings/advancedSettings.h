#pragma once

#include <QWidget>

// Stand-in for the advanced settings page until the page itself is built: the
// buttons, operations and signals that the top-level window wires, with
// nothing behind them yet.
class advancedSettings : public QWidget
{
    Q_OBJECT

public:
    explicit advancedSettings(QWidget* parent = nullptr);
    void initialize();

public slots:
    void configureDisplay(bool fullAccess);

signals:
    void returnToSettings();
};
