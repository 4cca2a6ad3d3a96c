#pragma once

#include <QJsonObject>
#include <QString>
#include <QWidget>

// Stand-in for the new schedule page until the page itself is built: the
// buttons, operations and signals that the top-level window wires, with
// nothing behind them yet.
class newSchedule : public QWidget
{
    Q_OBJECT

public:
    explicit newSchedule(QWidget* parent = nullptr);
    void initialize();

public slots:
    void initializeUI();
    void updateConfig(const QJsonObject& configuration);
    void updateSettings(const QJsonObject& settings);

signals:
    void leaveNewSchedule_clicked();
    void scheduleUpdated(QString title);
};
