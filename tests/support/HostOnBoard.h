#pragma once

#include "BoardSimulatorProcess.h"
#include "HostThread.h"

#include "host/backend.h"

#include <QByteArray>
#include <QObject>
#include <QString>

#include <functional>
#include <memory>

class BoardTree;

// The engine host on a backend thread of its own, as the window runs it,
// over the board simulator program: the AD7799 main board with relay
// feedback and a small kiln that heats by about 10 °F a second. The owner
// stops it before the system root goes away.
class HostOnBoard
{
public:
    static constexpr int safetyRelay = 6;

    HostOnBoard();
    ~HostOnBoard();

    // How long a start is waited for. It is not timed: the host's first
    // start in a test program takes about 0.7 s under ThreadSanitizer on a
    // quiet core (most of it the first build of the cloud link), and went past
    // 5 s on a loaded machine.
    static constexpr int startMs = 15000;
    // The host's stop limit unless the test sets its own.
    static constexpr int stopMs = 15000;

    // The configuration file of a three-zone kiln on that board with a 2 s
    // control period, for the controller of this UID if one is given.
    static QByteArray configuration(const QString& uid = QString());

    // The simulator on the root; a fatal test failure if it does not start.
    void startBoard(const QString& root);

    // The host on its thread, after `prepare` has made the test's
    // connections and seams on it; returns once the host is initialised and
    // has taken a first reading, so a firing starts from real temperatures.
    void startHost(const std::function<void(backend*)>& prepare = {},
                   int watchdogMs = backend::defaultWatchdogMs);

    // The host deleted on its own thread within the limit, its thread ended.
    void stopHost(int limitMs = stopMs);
    // The host stopped, then the simulator.
    void stop();

    backend* host() const { return hostThread.host(); }
    QThread* thread() { return hostThread.thread(); }
    // The test thread's end of the host's signals.
    QObject* receiver() { return hostThread.receiver(); }
    int readings() const { return hostThread.readings(); }
    // The simulator's command line, e.g. for its faults.
    QByteArray send(const QByteArray& command) { return simulator.send(command); }

    QByteArray relay(int number) const;
    bool allRelaysOff() const;

private:
    std::unique_ptr<BoardTree> tree;
    BoardSimulatorProcess simulator;
    HostThread hostThread;
};
