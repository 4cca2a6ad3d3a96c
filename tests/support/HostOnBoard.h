#pragma once

#include "BoardSimulatorProcess.h"

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QThread>

#include <functional>
#include <memory>

class backend;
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

    // The configuration file of a three-zone kiln on that board with a 2 s
    // control period, for the controller of this UID.
    static QByteArray configuration(const QString& uid);

    // The simulator on the root; a fatal test failure if it does not start.
    void startBoard(const QString& root);

    // The host on its thread, after `prepare` has made the test's
    // connections and seams on it; returns once the host is initialised and
    // has taken a first reading, so a firing starts from real temperatures.
    void startHost(const std::function<void(backend*)>& prepare = {});

    // The host deleted on its own thread, its thread ended, the simulator
    // stopped.
    void stop();

    backend* host() const { return running; }
    // The test thread's end of the host's signals.
    QObject* receiver() { return &here; }

    QByteArray relay(int number) const;
    bool allRelaysOff() const;

private:
    std::unique_ptr<BoardTree> tree;
    BoardSimulatorProcess simulator;
    QThread backendThread;
    backend* running = nullptr;
    QObject here;
    bool initialized = false;
    int readings = 0;
};
