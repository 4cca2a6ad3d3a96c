#pragma once

#include <QDate>
#include <QTime>

// The board's battery-backed real-time clock, as its sysfs files give it
// ("2016-01-07" and "09:05:00", the seconds perhaps with a suffix after a
// "/"). A platform seam beside SystemRoot: the paths are the board's, moved
// under the system root, and the pages read the clock through it without
// reaching into the hardware library.
class RealTimeClock
{
public:
    // Invalid when the file cannot be read or holds no date.
    static QDate date();
    // Invalid when the file cannot be read or holds no time of day.
    static QTime time();
};
