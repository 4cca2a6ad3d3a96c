#pragma once

class QString;
class QThread;

// Thread priorities as Linux has them. A normal thread's priority is its
// nice value, its own and passed on to every thread it starts; QThread's
// priorities leave it as it is (Qt maps them onto SCHED_OTHER, which has
// a single static priority). The engine's threads (readings, firing,
// relays, watchdog, clock) keep the program's. The threads whose work can
// wait, for a disk or the network (the file writes, the cloud link and the
// threads it starts: Qt's HTTP thread, the socket.io I/O thread), run below
// them, so that with every core busy their work cannot delay a tick or a
// reading.
namespace ThreadPriority {

// Nice steps between the engine's threads and a background thread: about
// a tenth of the CPU share when they compete.
constexpr int backgroundSteps = 10;
// The lowest priority there is.
constexpr int lowestNice = 19;

// The calling thread's nice value.
int currentNice();

// The nice value of a background thread of the calling thread.
int backgroundNice();

// Sets the calling thread's nice value; a warning names the thread when the
// system refuses.
void setCurrentNice(int nice, const QString& threadName);

// Once started, the thread runs backgroundSteps below the thread that calls
// this (at the lowest priority at most). Call it before the thread starts.
void startInBackground(QThread* thread);

}  // namespace ThreadPriority
