#include "storage/CommandRunner.h"

#include "storage/SystemRoot.h"

#include <QDeadlineTimer>
#include <QProcess>

int CommandRunner::execute(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::ForwardedChannels);
    process.start(SystemRoot::map(program), mappedArguments(arguments));
    if (!process.waitForStarted(-1))
        return -2;
    process.waitForFinished(-1);
    if (process.exitStatus() == QProcess::CrashExit)
        return -1;
    return process.exitCode();
}

int CommandRunner::run(const QString& program, const QStringList& arguments, int timeoutMs)
{
    const QDeadlineTimer deadline(timeoutMs);
    QProcess process;
    process.setProcessChannelMode(QProcess::ForwardedChannels);
    process.start(SystemRoot::map(program), mappedArguments(arguments));
    if (!process.waitForStarted(static_cast<int>(deadline.remainingTime())))
        return process.error() == QProcess::Timedout ? timedOut : -2;
    if (!process.waitForFinished(static_cast<int>(deadline.remainingTime()))) {
        process.kill();
        process.waitForFinished(-1);
        return timedOut;
    }
    if (process.exitStatus() == QProcess::CrashExit)
        return -1;
    return process.exitCode();
}

QStringList CommandRunner::mappedArguments(const QStringList& arguments)
{
    QStringList mapped;
    mapped.reserve(arguments.size());
    for (const QString& argument : arguments)
        mapped << SystemRoot::map(argument);
    return mapped;
}
