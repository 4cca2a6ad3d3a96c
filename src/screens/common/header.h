#pragma once

#include <QPixmap>
#include <QString>
#include <QWidget>

class QLabel;

// The strip over the top 40 pixels of the window: logo, Wi-Fi quality,
// date, time of day and controller status. A passive view: the window
// calls the updates and hides the strip on the splash pages.
class header : public QWidget
{
    Q_OBJECT

public:
    explicit header(QWidget* parent = nullptr);

    void updateDate(const QString& date);
    void updateTime(const QString& time);
    void updateMode(const QString& status);
    // The image comes already scaled to 33 x 25.
    void updateWifiQuality(const QPixmap& image);

private:
    void buildForm();

    QLabel* dateField = nullptr;
    QLabel* timeField = nullptr;
    QLabel* statusField = nullptr;
    QLabel* wifiField = nullptr;

    QString lastTime;
    QString lastDate;
    QString lastStatus;
    QPixmap lastWifi;
};
