#pragma once

#include <QObject>
#include <QThread>

#include <functional>

class backend;

// The engine host on a backend thread of its own, as the window runs it:
// made on the calling thread, moved to its thread and initialised by the
// thread's start. Its signals reach the calling thread by queued
// connections, as they reach the pages.
class HostThread
{
public:
    HostThread();
    ~HostThread();

    // `prepare` makes the caller's connections and sets its seams before
    // the host moves to its thread.
    void start(int watchdogMs, const std::function<void(backend*)>& prepare = {});

    bool initialized() const { return isInitialized; }
    // Readings the host has published since it started.
    int readings() const { return readingCount; }

    // The host deleted on its own thread, then its thread ended; false if
    // the host was not gone within the limit.
    bool stop(int limitMs);

    backend* host() const { return running; }
    QThread* thread() { return &backendThread; }
    // The calling thread's end of the host's signals.
    QObject* receiver() { return &here; }

private:
    static constexpr int leftRunningStopMs = 15000;

    QThread backendThread;
    backend* running = nullptr;
    QObject here;
    bool isInitialized = false;
    int readingCount = 0;
    bool hostGone = false;
};
