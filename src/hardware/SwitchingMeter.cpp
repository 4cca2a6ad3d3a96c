/*
 * Counts one relay's closings and on-time under a mutex, so any thread may record writes; take
 * returns the counts and zeroes them, carrying a running on-period forward.
 */
#include "hardware/SwitchingMeter.h"

namespace {

double secondsBetween(SwitchingMeter::Clock::time_point from, SwitchingMeter::Clock::time_point to)
{
    return std::chrono::duration<double>(to - from).count();
}

}  // namespace

void SwitchingMeter::recordWrite(bool nowOn, Clock::time_point now)
{
    std::lock_guard<std::mutex> lock(mutex);
    if (nowOn == on)
        return;
    on = nowOn;
    if (on) {
        ++counted.closings;
        onSince = now;
    } else {
        counted.onSeconds += secondsBetween(onSince, now);
    }
}

SwitchingMeter::Wear SwitchingMeter::take(Clock::time_point now)
{
    std::lock_guard<std::mutex> lock(mutex);
    Wear taken = counted;
    if (on) {
        taken.onSeconds += secondsBetween(onSince, now);
        // Restarting onSince here keeps the next take from counting this stretch a second time.
        onSince = now;
    }
    counted = Wear();
    return taken;
}
