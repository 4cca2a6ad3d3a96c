/*
 * Converts temperatures and ramps between °F and °C cut to tenths, turns program times into
 * seconds, and formats durations, costs and C-locale date and time texts. fsSync calls sync(2) on
 * the board, but under a system root it waits while a gate file exists and counts the call for
 * fsSyncCount. reinitDefaultTovikConfig removes the configuration file and one run-once marker.
 */
#include "storage/utilities.h"

#include "constants/ConfigConstants.h"
#include "storage/PathUtils.h"
#include "storage/SystemRoot.h"

#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QStringList>

#include <atomic>
#include <chrono>
#include <climits>
#include <cmath>
#include <thread>
#include <unistd.h>

namespace {

// Looked up under the system root; while it exists fsSync polls every diskStallPoll.
const QString diskStallGate = QStringLiteral("/tmp/disk-stalls");
constexpr std::chrono::milliseconds diskStallPoll{50};
// Atomic, so increments and reads from different threads do not race.
std::atomic<int> rootedSyncs{0};

// One decimal, cut toward zero, in the 'g' form with six significant digits.
QString tenthsText(double value)
{
    // 98.76 gives 987.6, cut to 987, then 98.7; -1.25 gives -1.2, since the cut is toward zero;
    // 100.0 prints as "100".
    return QString::number(std::trunc(value * 10) / 10, 'g', 6);
}

}  // namespace

double utilities::convertToC(double fahrenheit)
{
    // 212 gives (212 - 32) * 5 / 9 = 100.
    return (fahrenheit - 32) * 5 / 9;
}

QString utilities::convertToC(const QString& fahrenheit)
{
    return tenthsText((fahrenheit.toDouble() - 32) * 5 / 9);
}

QString utilities::convertRampToC(const QString& fahrenheitPerHour)
{
    // A rate needs only the scale, with no 32 offset: 180 °F/h gives 100.
    return tenthsText(fahrenheitPerHour.toDouble() * 5 / 9);
}

QString utilities::degreeSuffix(int tempDisplayFormat)
{
    return degreeSign + (tempDisplayFormat == ConfigConstants::fahrenheitFormat ? QStringLiteral("F") : QStringLiteral("C"));
}

QString utilities::convertToF(const QString& celsius)
{
    return tenthsText(celsius.toDouble() * 9 / 5 + 32);
}

QString utilities::convertRampToF(const QString& celsiusPerHour)
{
    return tenthsText(celsiusPerHour.toDouble() * 9 / 5);
}

int utilities::programTimeToSec(const QString& text)
{
    qint64 seconds = 0;
    if (text.contains(QLatin1Char('.'))) {
        const QStringList parts = text.split(QLatin1Char('.'));
        // "2.30" gives 2 * 3600 + 30 * 60 = 9000, but "2.5" gives 7500, because the part after the
        // point is whole minutes; ".01" gives 60, since an empty hours part reads as 0.
        seconds = qint64(parts.at(0).toInt()) * 3600 + qint64(parts.at(1).toInt()) * 60;
    } else {
        // "90" gives 5400.
        seconds = qint64(text.toInt()) * 60;
    }
    // Saturate rather than wrap: an absurd entry must not turn negative.
    return int(qBound<qint64>(INT_MIN, seconds, INT_MAX));
}

QString utilities::formatTime(int seconds)
{
    // Seconds after the epoch in UTC, so the clock fields show the time within the current day.
    const QDateTime moment = QDateTime::fromSecsSinceEpoch(seconds, Qt::UTC);
    if (seconds < 86400)
        return dateTimeText(moment, QStringLiteral("hh:mm:ss"));
    // 172799 is the last second of day two; 90061 gives "1 day 01:01:01".
    if (seconds <= 172799)
        return dateTimeText(moment, QStringLiteral("'1 day' hh:mm:ss"));
    // "%1" passes through the date format untouched and then takes the day count: 200000 gives "2
    // days 07:33:20".
    return dateTimeText(moment, QStringLiteral("%1 'days' hh:mm:ss")).arg(seconds / 86400);
}

QString utilities::formatCost(double cost)
{
    // Cut to cents, then padded to two decimals: 12.5 gives "$12.50", 7 gives "$7.00", and 3.456
    // gives "$3.45".
    QString text = QStringLiteral("$") + QString::number(std::trunc(cost * 100) / 100, 'g', 6);
    const int dot = text.indexOf(QLatin1Char('.'));
    if (dot < 0)
        text += QStringLiteral(".00");
    else if (text.size() - dot - 1 < 2)
        text += QLatin1Char('0');
    return text;
}

QString utilities::getDate()
{
    return dateTimeText(QDateTime::currentDateTime(), QStringLiteral("yyyyMMdd"));
}

QString utilities::getTime()
{
    return dateTimeText(QDateTime::currentDateTime(), QStringLiteral("hhmmss"));
}

QString utilities::dateTimeText(const QDateTime& moment, const QString& format)
{
    return QLocale::c().toString(moment, format);
}

void utilities::fsSync()
{
    const QString root = SystemRoot::prefix();
    // An empty prefix means the program runs on the board itself.
    if (root.isEmpty()) {
        ::sync();
        return;
    }
    // A test ends the stall by removing the gate file.
    while (QFileInfo::exists(root + diskStallGate))
        std::this_thread::sleep_for(diskStallPoll);
    ++rootedSyncs;
}

int utilities::fsSyncCount()
{
    return rootedSyncs;
}

void utilities::reinitDefaultTovikConfig()
{
    QFile::remove(PathUtils::configFilePath());
    QFile::remove(PathUtils::rev70RunOncePath());
}
