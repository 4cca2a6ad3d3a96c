#pragma once

#include <QByteArray>
#include <QProcess>
#include <QString>
#include <QStringList>

// The board simulator program run as a child process on a scratch system
// root, driven through its command line as a person at its terminal would.
// The owner stops it before the root goes away.
class BoardSimulatorProcess
{
public:
    // How long a start is waited for; it is not timed. Under
    // ThreadSanitizer the program greets after 0.8-1.2 s on one core of a
    // loaded machine, and took more than 5 s in a loaded test run.
    static constexpr int startMs = 15000;
    static constexpr int replyMs = 3000;

    ~BoardSimulatorProcess();

    // Starts the program on the root and waits for its greeting, so the
    // board's files exist when this returns; a fatal test failure if not.
    // What the program writes to its error output shows in the test's.
    void start(const QString& root, const QStringList& options);

    // Starts it and returns at once, its error output kept for the test, as
    // for options the program refuses.
    void launch(const QString& root, const QStringList& options);

    // The next line the program writes, trimmed; empty if none comes in time.
    QByteArray readLine(int timeoutMs = replyMs);

    // One command and the program's one-line answer.
    QByteArray send(const QByteArray& command);

    void stop();

    // A GPIO value file of the board, e.g. a relay's; empty when it cannot
    // be opened. The controller rewrites it in place (emptied, then
    // written), as it would a sysfs file, so a read in between finds it
    // empty: such a read is made again until the value is there.
    static QByteArray readValueFile(const QString& path);

    // Options for a small kiln that heats by a few °F a second with no dead
    // time, starting at the given temperature: a firing to a setpoint a few
    // tens of degrees above it takes seconds.
    static QStringList smallKilnOptions(double startFahrenheit, int seed);
    // A small kiln at room temperature that heats by about 10 °F a second
    // at full power, with no dead time and no noise.
    static QStringList fastKilnOptions();

    QProcess process;
};
