#pragma once

#include <QWidget>

// Stand-in for the date and time page until the page itself is built: the
// buttons, operations and signals that the top-level window wires, with
// nothing behind them yet.
class dateTime : public QWidget
{
    Q_OBJECT

public:
    explicit dateTime(QWidget* parent = nullptr);

public slots:
    void setCallFromSettings();
    void initDateTime();

signals:
    void returnToSettings();
};
