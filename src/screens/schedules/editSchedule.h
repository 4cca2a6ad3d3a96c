#pragma once

#include <QJsonObject>
#include <QString>
#include <QWidget>

// Stand-in for the schedule editor page until the page itself is built: the
// buttons, operations and signals that the top-level window wires, with
// nothing behind them yet.
class editSchedule : public QWidget
{
    Q_OBJECT

public:
    explicit editSchedule(QWidget* parent = nullptr);
    void initialize();

public slots:
    void initializeGUI();
    void updateFiringSchedule(const QString& title);
    void populateSchedule();
    void setEditable(int step, bool firing);
    void updateConfig(const QJsonObject& configuration);
    void updateSettings(const QJsonObject& settings);

signals:
    void leaveScheduleEditor();
    void firingScheduleUpdated(QString title);
};
