/*
 * Holds the window's navigation state: the mode, whether the user came along the start path,
 * whether a firing is active or running, and where a graph was opened from. The event methods
 * change this state, and the after... methods pick the next page from it.
 */
#include "app/Navigation.h"

const QString Navigation::standbyStatus = QStringLiteral("Standby");
const QString Navigation::adminStatus = QStringLiteral("Admin");
const QString Navigation::executeStatus = QStringLiteral("Execute");

void Navigation::home()
{
    mode = Mode::standby;
    startPath = false;
    firingActive = false;
}

void Navigation::startPressed()
{
    startPath = true;
}

bool Navigation::startFiring()
{
    // starts is true only when no firing was running, so a second call during the same firing
    // returns false.
    const bool starts = !firingRunning;
    firingRunning = true;
    mode = Mode::execute;
    startPath = true;
    firingActive = true;
    return starts;
}

void Navigation::firingCompleted()
{
    // firingActive stays set here; only home() clears it.
    firingRunning = false;
    mode = Mode::standby;
}

void Navigation::firingLogOpened()
{
    graphSource = GraphSource::firingLog;
}

void Navigation::eventLogsShown()
{
    graphSource = GraphSource::other;
}

QString Navigation::status() const
{
    switch (mode) {
    case Mode::standby: return standbyStatus;
    case Mode::admin: return adminStatus;
    // Execute leaves the switch and reaches the final return, as any unlisted mode value would.
    case Mode::execute: break;
    }
    return executeStatus;
}

PageStack::Page Navigation::afterNewSchedule() const
{
    return startPath ? PageStack::scheduleSelectorIndex : PageStack::schedulesIndex;
}

PageStack::Page Navigation::afterSchedulePage() const
{
    // For example, after a firing has started (startPath and firingActive both set), the schedule
    // page returns to the execute page.
    if (startPath && firingActive)
        return PageStack::executeIndex;
    return afterNewSchedule();
}

PageStack::Page Navigation::afterGraph() const
{
    // After completion the mode is standby, so the graph returns to the firing log or the schedule
    // summary instead.
    if (mode != Mode::standby && firingActive)
        return PageStack::executeIndex;
    const bool fromFiringLog = mode == Mode::standby && graphSource == GraphSource::firingLog;
    return fromFiringLog ? PageStack::firingLogIndex : PageStack::scheduleSummaryIndex;
}
