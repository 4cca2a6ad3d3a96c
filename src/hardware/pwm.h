#pragma once

#include <QObject>
#include <QString>

// One channel of the board's PWM controller through sysfs (export, period,
// duty cycle, enable); period and duty are nanoseconds as decimal text. A
// failed file access is reported by error() and otherwise ignored.
class pwm : public QObject
{
    Q_OBJECT

public:
    pwm(const QString& channel, QObject* parent = nullptr);

    void pwmExport();
    void setPeriod(const QString& nanoseconds);
    void setDuty(const QString& nanoseconds);
    void setEnable(const QString& enable);
    void enableOutput(bool on);
    QString getEnable();

signals:
    void error(QString title, QString text);

private:
    void writeChannelFile(const QString& pathPattern, const QString& text, const QString& leadIn);
    void report(const QString& leadIn, const QString& path);

    QString channel;
    QString exportPath;
    QString periodPath;
    QString dutyPath;
    QString enablePath;
};
