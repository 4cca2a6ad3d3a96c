#pragma once

#include "app/PageStack.h"

#include <QString>

// Where the window's way back leads and what the controller status says: the
// paths the user took through the pages, kept apart from the pages so that
// they can be followed without them.
class Navigation
{
public:
    // The controller status texts.
    static const QString standbyStatus;
    static const QString adminStatus;
    static const QString executeStatus;

    // Home: standby, neither on the start path nor on a firing.
    void home();
    // The home page's start: the schedule pages now lead back to the selector.
    void startPressed();
    // A firing start, from the selector or remote: the window shows a firing
    // from here on. False when one runs already, which the window then shows
    // again rather than a new one.
    bool startFiring();
    // The host's end of the firing: standby again, but still on the firing
    // path until home.
    void firingCompleted();
    // The firing-log list opened from the event logs, and the way back there.
    void firingLogOpened();
    void eventLogsShown();

    QString status() const;
    bool isFiringActive() const { return firingActive; }

    // The page that each way back shows.
    PageStack::Page afterNewSchedule() const;
    // From the summary or the editor.
    PageStack::Page afterSchedulePage() const;
    PageStack::Page afterGraph() const;

private:
    enum class Mode { standby, admin, execute };
    enum class GraphSource { other, firingLog };

    Mode mode = Mode::standby;
    // Set by the home page's start and by a firing start, cleared by home:
    // chooses where the schedule pages lead back to.
    bool startPath = false;
    // Set when a firing page is entered from a start, cleared only by home.
    bool firingActive = false;
    // From a start until the host reports the firing's end; unlike the
    // firing path, going home does not end it.
    bool firingRunning = false;
    GraphSource graphSource = GraphSource::other;
};
