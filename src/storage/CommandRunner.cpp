#include "storage/CommandRunner.h"

#include "storage/SystemRoot.h"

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

QStringList CommandRunner::mappedArguments(const QStringList& arguments)
{
    QStringList mapped;
    mapped.reserve(arguments.size());
    for (const QString& argument : arguments)
        mapped << SystemRoot::map(argument);
    return mapped;
}
