#pragma once

#include <QStringList>
#include <QWidget>

// Stand-in for the error log page until the page itself is built: the
// buttons, operations and signals that the top-level window wires, with
// nothing behind them yet.
class errorLog : public QWidget
{
    Q_OBJECT

public:
    explicit errorLog(QWidget* parent = nullptr);
    void initialize();

public slots:
    void updateErrorLog(const QStringList& lines);

signals:
    void returnToEventLogs();
    void clearErrorLog();
};
