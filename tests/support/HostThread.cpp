#include "HostThread.h"

#include "Eventually.h"

#include "host/backend.h"

HostThread::HostThread() = default;

HostThread::~HostThread()
{
    stop(leftRunningStopMs);
}

void HostThread::start(int watchdogMs, const std::function<void(backend*)>& prepare)
{
    running = new backend(watchdogMs);
    if (prepare)
        prepare(running);
    running->moveToThread(&backendThread);
    QObject::connect(&backendThread, &QThread::started, running, &backend::initializeBackend);
    QObject::connect(running, &backend::initialized, &here, [this] { isInitialized = true; });
    QObject::connect(running, &backend::kilnTempsUpdated, &here, [this] { ++readingCount; });
    backendThread.start();
}

bool HostThread::stop(int limitMs)
{
    if (!running)
        return true;
    // The thread is asked to stop only once the host is gone, so its loop
    // wakes once more and takes in what the host's own threads posted to
    // it while they ended (ThreadSanitizer sees that).
    hostGone = false;
    QObject::connect(running, &QObject::destroyed, &here, [this] { hostGone = true; });
    running->deleteLater();
    const bool gone = eventually([this] { return hostGone; }, limitMs);
    running = nullptr;
    backendThread.quit();
    backendThread.wait();
    return gone;
}
