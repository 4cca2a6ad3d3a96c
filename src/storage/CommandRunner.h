#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>

class QObject;

// Runs external commands: program plus argument list, never a shell string
// unless running a script is the job. Absolute paths in the program and its
// arguments are mapped under the system root, so a scratch tree stands in
// for the board.
class CommandRunner
{
public:
    // Runs the command to its end without a time limit. Returns its exit
    // code, -1 when it crashed and -2 when it could not be started.
    static int execute(const QString& program, const QStringList& arguments = {});

    // Runs the command as execute does; true when it ended with exit code 0.
    static bool succeeds(const QString& program, const QStringList& arguments = {});

    // Runs the command but waits at most timeoutMs for it to start and end.
    // Returns as execute does, or timedOut after killing a command that
    // overran.
    static int run(const QString& program, const QStringList& arguments, int timeoutMs);

    static constexpr int timedOut = -3;

    // How a captured command ended (as run returns) and what it printed on
    // its standard output; its standard error goes where this process's goes.
    struct Output
    {
        int result = -2;
        QByteArray standardOutput;
    };

    // Output beyond this many bytes is read and dropped, so a command that
    // prints without end cannot exhaust the memory.
    static constexpr int outputLimit = 1 << 20;

    // Runs the command as run does and captures its standard output. A
    // command that overran gives what it printed before it was killed. A
    // negative timeoutMs waits without a limit.
    static Output capture(const QString& program, const QStringList& arguments, int timeoutMs);

    // Runs capture as background work (BackgroundWork) and returns at once.
    // When the command has ended, finished gets its output on the thread of
    // context, which must run an event loop; if context is gone by then,
    // nothing is called. The command is never killed for the caller's sake:
    // only its time limit ends it.
    static void start(const QString& program, const QStringList& arguments, int timeoutMs, QObject* context,
                      std::function<void(const Output&)> finished);

    static QStringList mappedArguments(const QStringList& arguments);
};
