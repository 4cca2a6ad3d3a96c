/*
 * Integrates each zone's two-mass heat balance with explicit Euler steps, cutting every requested
 * step into substeps no longer than largestStableStep. Relay changes are queued with their
 * zone-clock time, so the heater follows the input one dead time later. forgetOldSwitches trims
 * that queue after each step. KilnModel gives each zone its element relay ANDed with the safety
 * relay, and derives the board temperature from the zones' mean load temperature.
 */
#include "ThermalModel.h"

#include <algorithm>
#include <numeric>

namespace {

// Euler steps stay accurate below a tenth of the fastest time constant;
// half a second keeps the default kiln's steps cheap and smooth.
constexpr double stepShareOfTimeConstant = 0.1;
constexpr double longestStepSeconds = 0.5;

}  // namespace

ZoneModel::ZoneModel(const ZoneParameters& parameters, double startCelsius)
    : parameters(parameters), element(startCelsius), load(startCelsius)
{
}

void ZoneModel::step(double seconds, bool powered, double ambientCelsius)
{
    // Only changes are queued, stamped with the clock at the start of this step, so the new input
    // holds for the whole step. A zero or negative step queues the change but integrates nothing.
    if (powered != lastInput) {
        switches.push_back({clock, powered});
        lastInput = powered;
    }
    const double longest = largestStableStep();
    for (double left = seconds; left > 0.0;) {
        const double h = std::min(left, longest);
        // Power follows the input in force deadTimeSeconds before the substep starts. During the
        // first dead time the input counts as off.
        const double heater = inputAt(clock - parameters.deadTimeSeconds) ? parameters.heaterWatts : 0.0;
        const double toLoad = parameters.elementToLoadWattsPerKelvin * (element - load);
        const double toRoom = parameters.lossWattsPerKelvin * (load - ambientCelsius);
        element += h * (heater - toLoad) / elementCapacity();
        load += h * (toLoad - toRoom) / loadCapacity();
        clock += h;
        left -= h;
    }
    forgetOldSwitches();
}

bool ZoneModel::heating() const
{
    return inputAt(clock - parameters.deadTimeSeconds);
}

bool ZoneModel::inputAt(double seconds) const
{
    // Searches newest first for the last switch at or before the time. A time before every queued
    // switch reads as off, matching lastInput's initial false.
    for (auto it = switches.rbegin(); it != switches.rend(); ++it) {
        if (it->atSeconds <= seconds)
            return it->on;
    }
    return false;
}

// Keeps the newest switch that is already past the dead time: it is the
// input in force until the next one arrives.
void ZoneModel::forgetOldSwitches()
{
    const double delayed = clock - parameters.deadTimeSeconds;
    while (switches.size() > 1 && switches[1].atSeconds <= delayed)
        switches.pop_front();
}

double ZoneModel::elementCapacity() const
{
    return parameters.elementKg * elementJoulesPerKgKelvin;
}

double ZoneModel::loadCapacity() const
{
    return parameters.loadKg * loadJoulesPerKgKelvin;
}

double ZoneModel::largestStableStep() const
{
    // Example with the defaults: element 3 × 460 / 25 = 55.2 s, load 40 × 1000 / 26.8 ≈ 1493 s. A
    // tenth of the smaller is 5.52 s, so the 0.5 s cap applies.
    const double elementTau = elementCapacity() / parameters.elementToLoadWattsPerKelvin;
    const double loadTau = loadCapacity()
        / (parameters.elementToLoadWattsPerKelvin + parameters.lossWattsPerKelvin);
    return std::min(longestStepSeconds, stepShareOfTimeConstant * std::min(elementTau, loadTau));
}

KilnModel::KilnModel(const ZoneParameters& parameters, double ambientCelsius, double startCelsius)
    : ambient(ambientCelsius),
      zones{ZoneModel(parameters, startCelsius), ZoneModel(parameters, startCelsius),
            ZoneModel(parameters, startCelsius)}
{
}

void KilnModel::step(double seconds, const std::array<bool, zoneCount>& elementRelays,
                     bool safetyClosed)
{
    for (int z = 0; z < zoneCount; ++z)
        zones[z].step(seconds, elementRelays[z] && safetyClosed, ambient);
}

double KilnModel::boardCelsius() const
{
    const double sum = std::accumulate(zones.begin(), zones.end(), 0.0,
        [](double total, const ZoneModel& zone) { return total + zone.loadCelsius(); });
    // Example: ambient 22 °C and a mean load of 1022 °C give 22 + 0.02 × 1000 = 42 °C.
    return ambient + boardWarming * (sum / zoneCount - ambient);
}
