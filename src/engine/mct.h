#pragma once

#include <QDate>
#include <QDateTime>
#include <QElapsedTimer>
#include <QObject>
#include <QString>
#include <QTime>

#include <functional>

class configMgr;
class QTimer;

// The master clock: the 1 Hz tick while no firing runs, the time and date
// texts of the header, and the floor that keeps the board's clock from going
// back before the last day it has seen. During a firing the firing manager's
// tick drives updateTime() instead of the own timer.
class mct : public QObject
{
    Q_OBJECT

public:
    // The wall clock, the one seam for "now"; tests pass chosen times.
    using WallClock = std::function<QDateTime()>;

    static constexpr int tickMs = 1000;
    static constexpr int commandTimeoutMs = 30000;
    // Day 0 of the last-date file, 2015-01-01, as a Julian day number.
    static constexpr qint64 lastDateEpochDay = 2457024;
    // The last day a last-date file may hold, 2038-01-19; a later one counts
    // as none.
    static constexpr qint64 lastPlausibleDays = 2465443 - lastDateEpochDay;

    explicit mct(configMgr* config, QObject* parent = nullptr,
                 WallClock now = &QDateTime::currentDateTime);

public slots:
    void startTimer();
    void stopTimer();

    // Public so that the engine host can connect the firing tick and the
    // format changes with checked connections.
    void updateTime();
    void updateTimeDisplayFormat(int format);
    void updateDateDisplayFormat(int format);

signals:
    void timeUpdated(QString time);
    void dateUpdated(QString date);
    void onePPS();

private:
    void initClock();
    qint64 checkAgainstLastGoodDay(qint64 day) const;
    static qint64 lastDateDays();
    void writeRTC(const QDate& date, const QTime& time) const;
    void updateDate();
    void advanceSeconds();
    void restartTimerIfLate();
    QString formatTime(const QTime& time) const;
    QString formatDate(const QDate& date) const;

    configMgr* const config;
    const WallClock now;
    QTimer* timer = nullptr;
    int seconds = 0;          // ticks since the last minute text
    qint64 currentDay = 0;    // Julian day number the clock last saw
    QElapsedTimer handlerStopwatch;
};
