#pragma once

#include "screens/settings/EnableSwitch.h"

#include <QWidget>

#include <optional>

// The notifications page: the alerts switch and the alarms switch. A click
// sends the value at once; the buttons show the stored values only when the
// host pushes them, and the clicked button until then.
class notifications : public QWidget
{
    Q_OBJECT

public:
    explicit notifications(QWidget* parent = nullptr);

public slots:
    void updateAlarmsEnable(bool on);
    void updateAlertsEnable(bool on);

signals:
    void returnToSettings();
    void setAlarmsEnable(bool on);
    void setAlertsEnable(bool on);

private slots:
    void on_alertsEnabledButton_clicked();
    void on_alertsDisabledButton_clicked();
    void on_alarmsEnabledButton_clicked();
    void on_alarmsDisabledButton_clicked();
    void on_notificationsGoBackPushButton_clicked();

private:
    void buildForm();

    std::optional<EnableSwitch> alerts;
    std::optional<EnableSwitch> alarms;
};
