#pragma once

#include <QString>
#include <QStringList>
#include <QWidget>

// Stand-in for the firing log page until the page itself is built: the
// buttons, operations and signals that the top-level window wires, with
// nothing behind them yet.
class firingLog : public QWidget
{
    Q_OBJECT

public:
    explicit firingLog(QWidget* parent = nullptr);
    void initialize();

public slots:
    void updateLogTitles(const QStringList& titles);

signals:
    void returnToEventLogs();
    void viewGraphical();
    void clearFiringLog(int index);
    void viewLogGraphical(QString logTitle, bool isFiring);
};
