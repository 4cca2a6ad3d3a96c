#pragma once

#include "storage/Handover.h"

#include <functional>
#include <memory>
#include <utility>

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

    // As queue, for a write whose outcome is more than success or failure
    // (a copy's failure text, say).
    template <typename Result>
    static void queueFor(QObject* context, std::function<Result()> write, std::function<void(const Result&)> done);

    // From now on thread runs the writes queued; it must run an event loop.
    // Writes queued before stay on the thread they went to.
    static void serveOn(QThread* thread);

    // thread runs no further writes (its owner is about to stop it); later
    // ones go to the writer's own thread. Does nothing if thread does not
    // serve the queue.
    static void stopServing(QThread* thread);

private:
    // Runs work on the writer thread, then delivered (if any) on the thread
    // of context unless context is gone.
    static void post(QObject* context, std::function<void()> work, std::function<void()> delivered);
};

template <typename Result>
void FileWriter::queueFor(QObject* context, std::function<Result()> write, std::function<void(const Result&)> done)
{
    auto handover = std::make_shared<Handover<Result>>();
    std::function<void()> delivered;
    if (done)
        delivered = [handover, done = std::move(done)] { done(handover->take()); };
    post(
        context, [handover, write = std::move(write)] { handover->put(write()); }, std::move(delivered));
}
