#pragma once

#include <QtGlobal>

#include <array>

// Measures how long each relay's value file held "1", in wall time, from
// the changes the simulator sees. Relays count from 1; times are
// milliseconds of a monotonic clock.
class RelayMeter
{
public:
    static constexpr int relayCount = 6;

    explicit RelayMeter(qint64 nowMs = 0);

    void observe(int relay, bool on, qint64 nowMs);
    // Starts a new measurement; relays that are on count from now.
    void restart(qint64 nowMs);

    bool isOn(int relay) const;
    // Total on-time since the measurement began, including a running one.
    double onSeconds(int relay, qint64 nowMs) const;
    // The last finished on-time.
    double lastOnSeconds(int relay) const;
    int switchOns(int relay) const;
    double measuredSeconds(qint64 nowMs) const;

private:
    struct Relay {
        bool on = false;
        qint64 onSinceMs = 0;
        qint64 finishedOnMs = 0;
        qint64 lastOnMs = 0;
        int switchOns = 0;
    };

    const Relay& at(int relay) const { return relays[std::size_t(relay - 1)]; }
    Relay& at(int relay) { return relays[std::size_t(relay - 1)]; }

    std::array<Relay, relayCount> relays;
    qint64 startMs;
};
