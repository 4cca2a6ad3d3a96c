// The window's ways back and its status, followed without pages: each row
// walks a path through the pages and names where each way back leads then.

#include "app/Navigation.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

using P = PageStack::Page;

// One path: walk applies calls to a fresh Navigation, and the remaining fields are what that
// Navigation must then report.
struct PathCase
{
    const char* name;
    std::function<void(Navigation&)> walk;
    QString status;
    // Separate from status: after firingCompleted the status is standby again, yet this stays
    // true.
    bool firingActive;
    // The page each way back leads to after the path, one field for each of Navigation's after*
    // queries.
    P afterNewSchedule;
    P afterSchedulePage;
    P afterGraph;
};

TEST(Navigation, EachWayBackFollowsThePathTaken)
{
    // The rows show that a started firing sends the schedule page back to execute until home, and
    // that only home resets every way back to the menu's.
    const PathCase cases[] = {
        {"from the menu", [](Navigation&) {}, Navigation::standbyStatus, false, PageStack::schedulesIndex,
         PageStack::schedulesIndex, PageStack::scheduleSummaryIndex},
        {"through start", [](Navigation& n) { n.startPressed(); }, Navigation::standbyStatus, false,
         PageStack::scheduleSelectorIndex, PageStack::scheduleSelectorIndex, PageStack::scheduleSummaryIndex},
        {"firing log opened from the event logs", [](Navigation& n) { n.firingLogOpened(); },
         Navigation::standbyStatus, false, PageStack::schedulesIndex, PageStack::schedulesIndex,
         PageStack::firingLogIndex},
        {"back to the event logs",
         [](Navigation& n) {
             n.firingLogOpened();
             // Returning to the event logs undoes firingLogOpened's effect on the graph's way
             // back.
             n.eventLogsShown();
         },
         Navigation::standbyStatus, false, PageStack::schedulesIndex, PageStack::schedulesIndex,
         PageStack::scheduleSummaryIndex},
        {"during a firing", [](Navigation& n) { n.startFiring(); }, Navigation::executeStatus, true,
         PageStack::scheduleSelectorIndex, PageStack::executeIndex, PageStack::executeIndex},
        {"firing log during a firing",
         [](Navigation& n) {
             n.startFiring();
             // During a firing the graph's way back stays on execute, even with the firing log
             // open.
             n.firingLogOpened();
         },
         Navigation::executeStatus, true, PageStack::scheduleSelectorIndex, PageStack::executeIndex,
         PageStack::executeIndex},
        {"after the firing's end",
         [](Navigation& n) {
             n.startFiring();
             n.firingCompleted();
         },
         Navigation::standbyStatus, true, PageStack::scheduleSelectorIndex, PageStack::executeIndex,
         PageStack::scheduleSummaryIndex},
        {"firing log after the firing's end",
         [](Navigation& n) {
             n.startFiring();
             n.firingCompleted();
             n.firingLogOpened();
         },
         Navigation::standbyStatus, true, PageStack::scheduleSelectorIndex, PageStack::executeIndex,
         PageStack::firingLogIndex},
        {"home during a firing",
         [](Navigation& n) {
             n.startFiring();
             // Home clears isFiringActive and the status, though the second test shows that a new
             // start is still refused.
             n.home();
         },
         Navigation::standbyStatus, false, PageStack::schedulesIndex, PageStack::schedulesIndex,
         PageStack::scheduleSummaryIndex},
    };
    for (const PathCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh object per row, so no row's path affects the next.
        Navigation navigation;
        c.walk(navigation);
        EXPECT_EQ(navigation.status(), c.status);
        EXPECT_EQ(navigation.isFiringActive(), c.firingActive);
        EXPECT_EQ(navigation.afterNewSchedule(), c.afterNewSchedule);
        EXPECT_EQ(navigation.afterSchedulePage(), c.afterSchedulePage);
        EXPECT_EQ(navigation.afterGraph(), c.afterGraph);
    }
}

// Going home does not end a firing: a second start until the host reports
// the end shows the running one again.
TEST(Navigation, OnlyTheFiringsEndLetsANewFiringStart)
{
    Navigation navigation;
    EXPECT_TRUE(navigation.startFiring());
    navigation.home();
    // Refused, and the running firing's status and way back stay as they were.
    EXPECT_FALSE(navigation.startFiring());
    EXPECT_EQ(navigation.status(), Navigation::executeStatus);
    EXPECT_EQ(navigation.afterSchedulePage(), PageStack::executeIndex);
    // Only this call lets a new start succeed.
    navigation.firingCompleted();
    EXPECT_TRUE(navigation.startFiring());
}

}  // namespace
