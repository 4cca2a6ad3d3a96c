#pragma once

#include <QString>
#include <QWidget>

// Stand-in for the schedule list page until the page itself is built: the
// buttons, operations and signals that the top-level window wires, with
// nothing behind them yet.
class schedules : public QWidget
{
    Q_OBJECT

public:
    explicit schedules(QWidget* parent = nullptr);
    void initialize();

public slots:
    void updateScheduleList();
    void updateFavoriteList();

signals:
    void returnToMenu();
    void updateScheduleSummary(QString title);
    void newScheduleCreator();
    void scheduleEditor(QString title);
    void deleteSchedule(QString title);
};
