#pragma once

#include <QJsonObject>
#include <QString>
#include <QWidget>

// Stand-in for the schedule selector page until the page itself is built: the
// buttons, operations and signals that the top-level window wires, with
// nothing behind them yet.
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

signals:
    void returnToHome();
    void updateScheduleSummary(QString title);
    void newScheduleCreator();
    void scheduleEditor(QString title);
    void executeFiring(QString title, int delaySeconds);
};
