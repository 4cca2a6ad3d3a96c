#pragma once

#include <QObject>
#include <QString>
#include <QTimer>

#include <atomic>

class inputCtlr;
class outputCtlr;

// Watches a running firing from a thread of its own, so that it never shares
// the fate of what it watches: every period it checks that the readings,
// the clock, the firing's tick and the relay timing have moved. At a
// failure it switches every output off itself, at once, and reports the
// text; the engine host turns that into the firing error and the abort.
//
// start(), stop() and check() run on the watchdog's thread; the heartbeats
// are atomics written from the threads they stand for.
class firingWatchdog : public QObject
{
    Q_OBJECT

public:
    firingWatchdog(int periodMs, inputCtlr* inputs, outputCtlr* outputs, QObject* parent = nullptr);

    // The firing's elapsed seconds, from the firing's thread at each tick.
    void recordFiringSeconds(int elapsedSeconds);

public slots:
    // Arms the checks for a new firing.
    void start();
    void stop();
    // Each check runs whatever the others found; a value that has not moved
    // stays as it was, so it fails again a period later.
    void check();

signals:
    void failed(QString text);

private:
    void fail(const QString& text);

    inputCtlr* const inputs;
    outputCtlr* const outputs;
    QTimer timer;
    std::atomic<int> firingSeconds{0};
    int lastReadCount = 0;
    int lastTimeOfDayMs = -1;
    int lastFiringSeconds = 0;
    int lastRelayBeat = 0;
};
