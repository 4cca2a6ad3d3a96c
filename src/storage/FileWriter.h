#pragma once

#include <functional>

class QObject;
class QThread;

// Hands a file write from any thread (a page's, on the GUI thread) to the
// writer thread, where the program's file writes and "sync" runs wait their
// turn in the order they were queued, and brings the write's result back to
// the caller's thread. A page thus never waits on the disk: it queues the
// write and acts on the result when it comes.
//
// The engine host's writer thread serves the queue while the host lives, so
// a page's write keeps its order with the log rows and configuration
// rewrites queued there. Without a host (a page run on its own), a thread of
// the writer's own serves it, started at the first write and stopped when
// the application ends.
class FileWriter
{
public:
    using Write = std::function<bool()>;
    using Done = std::function<void(bool written)>;

    // Queues write behind everything queued on the writer thread before it
    // and returns at once. When the write has run, done (if any) gets its
    // result on the thread of context, which must run an event loop; if
    // context is gone by then, nothing is called.
    static void queue(QObject* context, Write write, Done done = {});

    // From now on thread runs the writes queued; it must run an event loop.
    // Writes queued before stay on the thread they went to.
    static void serveOn(QThread* thread);

    // thread runs no further writes (its owner is about to stop it); later
    // ones go to the writer's own thread. Does nothing if thread does not
    // serve the queue.
    static void stopServing(QThread* thread);
};
