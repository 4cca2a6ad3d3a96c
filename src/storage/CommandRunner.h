#pragma once

#include <QString>
#include <QStringList>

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

    static QStringList mappedArguments(const QStringList& arguments);
};
