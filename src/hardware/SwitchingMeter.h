#pragma once

#include <chrono>
#include <mutex>

// The closings and the on-time of one relay, counted from the values really
// written to it: "1" where it was open is a closing, and it is on until the
// next "0". Writing the value it already has counts nothing, as the contacts
// do not move. Times are on the monotonic clock. Safe to use from any
// thread: the firing's, the relay thread and the watchdog all switch relays.
class SwitchingMeter
{
public:
    using Clock = std::chrono::steady_clock;

    struct Wear
    {
        int closings = 0;
        double onSeconds = 0.0;
    };

    void recordWrite(bool on, Clock::time_point now = Clock::now());

    // What was counted since the last take (or since the start). A relay
    // that is on counts up to now and goes on counting from there.
    Wear take(Clock::time_point now = Clock::now());

private:
    std::mutex mutex;
    bool on = false;
    Clock::time_point onSince;
    Wear counted;
};
