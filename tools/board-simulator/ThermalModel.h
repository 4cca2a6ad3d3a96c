#pragma once

#include <array>
#include <deque>

// Heat capacities of the two masses of a zone.
constexpr double elementJoulesPerKgKelvin = 460.0;   // iron-chromium-aluminium wire
constexpr double loadJoulesPerKgKelvin = 1000.0;     // refractory brick, shelves and ware

// One heating zone of a mid-sized electric kiln. The defaults heat an empty
// kiln at about 270 °C/h at first and level off near 1700 °C.
struct ZoneParameters {
    double heaterWatts = 3000.0;
    double elementKg = 3.0;
    double loadKg = 40.0;
    double elementToLoadWattsPerKelvin = 25.0;
    double lossWattsPerKelvin = 1.8;
    // Time before a change of the relay shows at the thermocouple.
    double deadTimeSeconds = 4.0;
};

// A zone as two masses: the element, heated while its relay conducts, and
// the load (walls, shelves, ware and the air the thermocouple sits in),
// heated by the element and losing heat to the room.
class ZoneModel
{
public:
    ZoneModel(const ZoneParameters& parameters, double startCelsius);

    // Advances the zone by the given time with the relay conducting or not
    // for all of it.
    void step(double seconds, bool powered, double ambientCelsius);

    double elementCelsius() const { return element; }
    double loadCelsius() const { return load; }
    // Whether heater power arrives now, the dead time after the relay.
    bool heating() const;

private:
    struct Switch {
        double atSeconds;
        bool on;
    };

    bool inputAt(double seconds) const;
    void forgetOldSwitches();
    double elementCapacity() const;
    double loadCapacity() const;
    double largestStableStep() const;

    ZoneParameters parameters;
    double element;
    double load;
    double clock = 0.0;
    bool lastInput = false;
    std::deque<Switch> switches;
};

// The three zones of the kiln, one per thermocouple connector: element
// relay n heats the zone that thermocouple n reads, and only while the
// safety relay is closed too.
class KilnModel
{
public:
    static constexpr int zoneCount = 3;
    // Share of the kiln's rise above the room that reaches the controller
    // board mounted on its side.
    static constexpr double boardWarming = 0.02;

    KilnModel(const ZoneParameters& parameters, double ambientCelsius, double startCelsius);

    void step(double seconds, const std::array<bool, zoneCount>& elementRelays, bool safetyClosed);

    const ZoneModel& zone(int index) const { return zones[index]; }
    double ambientCelsius() const { return ambient; }
    // The board's cold-junction temperature.
    double boardCelsius() const;

private:
    double ambient;
    std::array<ZoneModel, zoneCount> zones;
};
