#pragma once

#include <QWidget>

// Stand-in for the display formats page until the page itself is built: the
// buttons, operations and signals that the top-level window wires, with
// nothing behind them yet.
class dispMode : public QWidget
{
    Q_OBJECT

public:
    explicit dispMode(QWidget* parent = nullptr);

public slots:
    void updateTempDisplayFormat(int format);
    void updateDateDisplayFormat(int format);
    void updateTimeDisplayFormat(int format);

signals:
    void returnToSettings();
    void setTempDisplayFormat(int format);
    void setDateDisplayFormat(int format);
    void setTimeDisplayFormat(int format);
};
