#pragma once

#include <QJsonValue>
#include <QString>

// The values the settings pages let a user store, in one place: the pages
// enter them, and a remote change is held to the same limits, so that no
// command from the cloud can store what the screen would refuse (a maximum
// temperature that disables the over-temperature abort, a control period
// of 0). Temperatures in °F, as stored.
class SettingLimits
{
public:
    static constexpr int lowestMaxTemp = 200;
    static constexpr int highestMaxTemp = 3200;
    // Cost per kWh in dollars; 0 switches the cost off.
    static constexpr double highestCostPerKwh = 9.99;
    // Kiln power in watts; 0 switches the cost off.
    static constexpr int lowestPower = 100;
    static constexpr int highestPower = 100000;
    static constexpr int highestTcOffset = 50;
    // Usable lives; 0 switches the warning off.
    static constexpr int lowestRelayLife = 50000;
    static constexpr int highestRelayLife = 10000000;
    static constexpr int lowestElementLife = 40;
    static constexpr int lowestTcLife = 10;
    static constexpr int highestLife = 7500;
    // The backlight dimmer's scale, widest over the display modules.
    static constexpr int lowestBrightness = 5000;
    static constexpr int highestBrightness = 6850000;
    static constexpr int highestZones = 3;
    // The PID constants. A Kp of 0 or below never heats; the law divides by
    // Ki for its anti-windup limits, so Ki is above 0 too; Kd may be 0. None
    // goes above the longest control period: a one-degree error would
    // already fill it.
    static constexpr double lowestKp = 0.001;
    static constexpr double lowestKi = 0.001;
    static constexpr double lowestKd = 0;
    static constexpr double highestPidConstant = 60;
    // Texts, in characters. A time zone is the longest text setting: an
    // IANA name runs to about 30 characters, a POSIX rule with its
    // daylight-saving dates to about 45. The limit keeps a text from growing
    // the configuration file, which every change rewrites whole.
    static constexpr int longestTimezone = 64;
    // Any other text setting (a name, a model, a date).
    static constexpr int longestText = 64;
    // An e-mail address as mail servers bound it (RFC 5321).
    static constexpr int longestEmailAddress = 254;

    // Whether key names a field of the settings section.
    static bool isSetting(const QString& key);

    // Whether value, of the right JSON type, lies within what the pages
    // accept for the settings key: a number within its range (0 too where 0
    // switches the feature off), a whole number where the page takes whole
    // numbers, a boolean (or 0/1) for a switch, a text no longer than its
    // limit for a text.
    static bool acceptsSetting(const QString& key, const QJsonValue& value);

    // The range of a numeric settings key as the pages state it, e.g.
    // "-50 to 50", or "0, or 100 to 100000" where 0 switches the feature off.
    static QString rangeText(const QString& key);

    // Whether Kp + Kd stays below the control period. The law holds its
    // integral within ±(period − Kp − Kd) / Ki, the part of the period that
    // the P and D terms of a one-degree error leave; without such a part
    // these anti-windup limits lose their meaning (0 or the wrong sign).
    static bool acceptsPidSum(double kp, double kd, double period);

    // Whether value is a thermocouple type the type page offers: a whole
    // number of ConfigConstants::tcType.
    static bool acceptsTcType(const QJsonValue& value);

    // Whether a running firing reads the setting or thermocouple-type key
    // every control period: the zones, the control period and the three
    // thermocouple types. A change of one of these in mid-firing would
    // change its readings or its control at once, so the pages and the
    // cloud refuse it while a firing runs; it can be made for the next one.
    static bool isReadByFiring(const QString& key);
};
