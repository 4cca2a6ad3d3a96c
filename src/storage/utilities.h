#pragma once

#include <QDateTime>
#include <QObject>
#include <QString>

// Static helpers shared by the engine, the storage layer and the pages.
// Stored temperatures are °F; these convert to and from the display unit.
class utilities : public QObject
{
    Q_OBJECT

public:
    static double convertToC(double fahrenheit);
    static QString convertToC(const QString& fahrenheit);
    static QString convertRampToC(const QString& fahrenheitPerHour);
    static QString convertToF(const QString& celsius);
    static QString convertRampToF(const QString& celsiusPerHour);

    // What follows a shown temperature: "°F", or "°C" for the settings'
    // celsius format.
    static constexpr QChar degreeSign = QChar(0x00B0);
    static QString degreeSuffix(int tempDisplayFormat);

    // "h.mm" is hours and minutes, a text without "." is minutes.
    static int programTimeToSec(const QString& text);

    static QString formatTime(int seconds);
    static QString formatCost(double cost);

    static QString getDate();
    static QString getTime();

    // Date and time texts always use the C locale's names and digits,
    // whatever the system locale is: file contents and titles depend on it.
    static QString dateTimeText(const QDateTime& moment, const QString& format);

    // Flushes every written file to disk with sync(2), called directly so
    // that the thread that writes never forks. Off the board (under a system
    // root) the scratch tree is not flushed: the call only waits while a
    // test stalls the disk, as long as the file /tmp/disk-stalls under the
    // root exists (see SysrootFixture::stallSync), and is counted.
    static void fsSync();
    // The calls fsSync has made under a system root in this process.
    static int fsSyncCount();

    // Makes the next start rebuild the configuration from its default.
    static void reinitDefaultTovikConfig();

private:
    utilities() = delete;
};
