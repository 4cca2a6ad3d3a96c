/*
 * Tracks each relay's on-time from reported states: observe acts only on changes, opening an
 * interval on a switch-on and closing it into the finished total on a switch-off. onSeconds adds
 * any interval still open at the query time. Relays are numbered 1 to 6 through at().
 */
#include "RelayMeter.h"

namespace {

constexpr double millisecondsPerSecond = 1000.0;

}  // namespace

RelayMeter::RelayMeter(qint64 nowMs) : startMs(nowMs)
{
}

void RelayMeter::observe(int relay, bool on, qint64 nowMs)
{
    Relay& r = at(relay);
    // Repeated reports of the same state are ignored, so polling every cycle adds no extra
    // switch-ons.
    if (on == r.on)
        return;
    r.on = on;
    if (on) {
        r.onSinceMs = nowMs;
        ++r.switchOns;
        return;
    }
    // Example: on at 1000 ms and off at 3500 ms gives lastOnMs 2500, which is added to the
    // finished total.
    r.lastOnMs = nowMs - r.onSinceMs;
    r.finishedOnMs += r.lastOnMs;
}

void RelayMeter::restart(qint64 nowMs)
{
    startMs = nowMs;
    // Each relay keeps its on state, but its interval now starts at nowMs and all counts are
    // zeroed.
    for (Relay& r : relays)
        r = Relay{r.on, nowMs, 0, 0, 0};
}

bool RelayMeter::isOn(int relay) const
{
    return at(relay).on;
}

double RelayMeter::onSeconds(int relay, qint64 nowMs) const
{
    const Relay& r = at(relay);
    const qint64 running = r.on ? nowMs - r.onSinceMs : 0;
    return double(r.finishedOnMs + running) / millisecondsPerSecond;
}

double RelayMeter::lastOnSeconds(int relay) const
{
    return double(at(relay).lastOnMs) / millisecondsPerSecond;
}

int RelayMeter::switchOns(int relay) const
{
    return at(relay).switchOns;
}

double RelayMeter::measuredSeconds(qint64 nowMs) const
{
    return double(nowMs - startMs) / millisecondsPerSecond;
}
