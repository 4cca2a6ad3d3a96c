#pragma once

#include <QJsonObject>
#include <QString>
#include <QWidget>

// Stand-in for the schedule selector page until the page itself is built: the
// operations and signals that the top-level window wires, a button per stored
// schedule that starts it at once (no delay), and a back button.
class scheduleSelector : public QWidget
{
    Q_OBJECT

public:
    explicit scheduleSelector(QWidget* parent = nullptr);
    void initialize();

public slots:
    void updateScheduleList();
    void updateFavoriteList();
    void updateConfig(const QJsonObject& configuration);

private:
    void startSchedule(const QString& title);

    QWidget* scheduleButtons = nullptr;

signals:
    void returnToHome();
    void updateScheduleSummary(QString title);
    void newScheduleCreator();
    void scheduleEditor(QString title);
    void executeFiring(QString title, int delaySeconds);
};
