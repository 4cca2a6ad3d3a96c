#include "engine/mct.h"

#include "data/configMgr.h"
#include "storage/CommandRunner.h"
#include "storage/LogCategories.h"
#include "storage/fileIO.h"
#include "storage/utilities.h"

#include <QDebug>
#include <QTimer>

#include <algorithm>
#include <utility>

namespace {

constexpr int secondsPerMinute = 60;
constexpr int twentyFourHourFormat = 1;

const QString twelveHourText = QStringLiteral("h:mm AP");
const QString twentyFourHourText = QStringLiteral("hh:mm");
const QStringList dateTexts = {QStringLiteral("MM/dd/yy"), QStringLiteral("dd-MMM-yy"),
                               QStringLiteral("dd/MM/yy")};
// Two blanks between date and time, as the board's date command takes it.
const QString clockSettingText = QStringLiteral("yyyy-MM-dd  HH:mm:ss");

// The texts print the fields as given; a UTC moment has no daylight-saving
// gap that could shift them.
QString fieldsText(const QDate& date, const QTime& time, const QString& format)
{
    return utilities::dateTimeText(QDateTime(date, time, Qt::UTC), format);
}

}  // namespace

mct::mct(configMgr* config, QObject* parent, WallClock now)
    : QObject(parent)
    , config(config)
    , now(std::move(now))
{
    initClock();
}

void mct::startTimer()
{
    stopTimer();  // a second start must not leave two timers ticking
    updateDate();
    emit timeUpdated(formatTime(now().time()));
    timer = new QTimer(this);
    connect(timer, &QTimer::timeout, this, &mct::updateTime);
    timer->start(tickMs);
    qCDebug(engineLog) << "Master clock timer started, id" << timer->timerId();
}

void mct::stopTimer()
{
    if (!timer)
        return;
    disconnect(timer, nullptr, this, nullptr);
    timer->stop();
    timer->deleteLater();
    timer = nullptr;
}

void mct::updateTime()
{
    handlerStopwatch.start();
    advanceSeconds();
    if (now().date().toJulianDay() != currentDay)
        updateDate();
    emit onePPS();
    restartTimerIfLate();
}

void mct::updateTimeDisplayFormat(int)
{
    emit timeUpdated(formatTime(now().time()));
}

void mct::updateDateDisplayFormat(int)
{
    emit dateUpdated(formatDate(now().date()));
}

void mct::initClock()
{
    const QDateTime start = now();
    seconds = start.time().second();
    const qint64 today = start.date().toJulianDay();
    currentDay = checkAgainstLastGoodDay(today);
    if (currentDay != today)
        writeRTC(QDate::fromJulianDay(currentDay), start.time());
}

qint64 mct::checkAgainstLastGoodDay(qint64 day) const
{
    return std::max(day, lastDateEpochDay + lastDateDays());
}

// Days since day 0 in the last-date file; 0 when there is none. A number
// outside the window cannot be a day this clock has seen: before day 0, or
// after the last day the board's 32-bit clock can count (2038-01-19), which
// also keeps the sum with the epoch day far from overflowing.
qint64 mct::lastDateDays()
{
    const QStringList lines = fileIO().readLastDate();
    if (lines.isEmpty() || lines.first() == fileIO::readError)
        return 0;
    bool isNumber = false;
    const qint64 days = lines.first().toLongLong(&isNumber);
    return isNumber && days >= 0 && days <= lastPlausibleDays ? days : 0;
}

void mct::writeRTC(const QDate& date, const QTime& time) const
{
    const QString text = fieldsText(date, time, clockSettingText);
    qCDebug(engineLog) << "Master clock sets the system clock to" << text;
    // The program goes on whatever the commands return.
    CommandRunner::run(QStringLiteral("date"), {QStringLiteral("-s"), text}, commandTimeoutMs);
    CommandRunner::run(QStringLiteral("hwclock"), {QStringLiteral("-w")}, commandTimeoutMs);
}

void mct::updateDate()
{
    const QDate today = now().date();
    if (currentDay < today.toJulianDay()) {
        currentDay = today.toJulianDay();
        fileIO().writeLastDate(QString::number(currentDay - lastDateEpochDay));
    }
    emit dateUpdated(formatDate(today));
}

void mct::advanceSeconds()
{
    if (++seconds < secondsPerMinute)
        return;
    seconds = 0;
    emit timeUpdated(formatTime(now().time()));
}

// A slow tick (a day change writes a file) starts a fresh period instead of
// letting the overdue timer fire at once.
void mct::restartTimerIfLate()
{
    if (timer && timer->isActive() && handlerStopwatch.elapsed() >= tickMs)
        timer->start(tickMs);
}

QString mct::formatTime(const QTime& time) const
{
    const bool twentyFourHours = config->settings->getTimeDisplayFormat() == twentyFourHourFormat;
    // Only the time fields are printed; the date is any valid one.
    return fieldsText(QDate::fromJulianDay(lastDateEpochDay), time,
                      twentyFourHours ? twentyFourHourText : twelveHourText);
}

QString mct::formatDate(const QDate& date) const
{
    const QString format = dateTexts.value(config->settings->getDateDisplayFormat());
    if (format.isEmpty())
        return QString();
    return fieldsText(date, QTime(0, 0), format);
}
