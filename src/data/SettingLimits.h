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

    // Whether key names a field of the settings section.
    static bool isSetting(const QString& key);

    // Whether value, of the right JSON type, lies within what the pages
    // accept for the settings key: a number within its range (0 too where 0
    // switches the feature off), a whole number where the page takes whole
    // numbers, a boolean (or 0/1) for a switch, a text for a text.
    static bool acceptsSetting(const QString& key, const QJsonValue& value);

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
