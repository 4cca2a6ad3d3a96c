#pragma once

#include <QWidget>

// The schedule log's page: no screen shows that log (the event-log menu's
// export carries it), so the page has only its title and the way back.
class scheduleLog : public QWidget
{
    Q_OBJECT

public:
    explicit scheduleLog(QWidget* parent = nullptr);
    void initialize();

public slots:
    void on_scheduleLogGoBackPushButton_clicked();

signals:
    void returnToEventLogs();
};
