/*
 * Checks on every timer period that four counters have moved since the last check: the input read
 * count, the local time of day, the firing seconds passed in through recordFiringSeconds, and the
 * relay heartbeat. Each one that stands still calls fail on its own, so one check may report up to
 * four failures. start must come before the timer runs, since it sets the baselines the first
 * check compares against.
 */
#include "engine/firingWatchdog.h"

#include "hardware/inputCtlr.h"
#include "hardware/outputCtlr.h"

#include <QTime>

namespace {

const QString readCountStalled = QStringLiteral(
    "Read Count Has not been updated, validated from backend. Contact Kelvra Industries");
const QString clockStalled = QStringLiteral(
    "Seconds Count has not been updated, validated from backend. Contact Kelvra Industries");
const QString firingStalled = QStringLiteral(
    "Execution is no longer alive, validated from backend. Contact Kelvra Industries");
const QString relayTimingStalled = QStringLiteral(
    "Relay timing is no longer alive, validated from backend. Contact Kelvra Industries");

}  // namespace

firingWatchdog::firingWatchdog(int periodMs, inputCtlr* inputs, outputCtlr* outputs, QObject* parent)
    : QObject(parent)
    , inputs(inputs)
    , outputs(outputs)
    , timer(this)
{
    timer.setInterval(periodMs);
    connect(&timer, &QTimer::timeout, this, &firingWatchdog::check);
}

void firingWatchdog::recordFiringSeconds(int elapsedSeconds)
{
    firingSeconds = elapsedSeconds;
}

void firingWatchdog::start()
{
    // Both are zero, so unless recordFiringSeconds reports a new value within the first period,
    // the first check fails as stalled.
    firingSeconds = 0;
    lastFiringSeconds = 0;
    lastReadCount = inputs->readCount;
    lastRelayBeat = outputs->relayHeartbeat();
    timer.start();
}

void firingWatchdog::stop()
{
    timer.stop();
}

void firingWatchdog::check()
{
    const int readCount = inputs->readCount;
    // A stalled count keeps its old baseline, so every later check fails again until it moves.
    if (readCount == lastReadCount)
        fail(readCountStalled);
    else
        lastReadCount = readCount;

    const int timeOfDayMs = QTime::currentTime().msecsSinceStartOfDay();
    if (timeOfDayMs == lastTimeOfDayMs)
        fail(clockStalled);
    else
        lastTimeOfDayMs = timeOfDayMs;

    // Read once, so the comparison and the stored baseline use the same value.
    const int elapsed = firingSeconds;
    if (elapsed == lastFiringSeconds)
        fail(firingStalled);
    else
        lastFiringSeconds = elapsed;

    const int relayBeat = outputs->relayHeartbeat();
    if (relayBeat == lastRelayBeat)
        fail(relayTimingStalled);
    else
        lastRelayBeat = relayBeat;
}

// Outputs off here first: whatever thread stalled, this one switches them.
void firingWatchdog::fail(const QString& text)
{
    outputs->disableAll();
    emit failed(text);
}
