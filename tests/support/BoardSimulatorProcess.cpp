/*
 * Drives the board simulator program as a child process for tests. start launches it with "--root"
 * and waits for its greeting on standard output. send writes one command line and reads one answer
 * line, with readLine polling until a whole line or a deadline. stop kills the child, and the
 * destructor calls it. The static helpers build simulator option lists and read GPIO value files
 * that may be caught mid-rewrite.
 */
#include "BoardSimulatorProcess.h"

#include <gtest/gtest.h>

#include <QDeadlineTimer>
#include <QFile>
#include <QThread>

BoardSimulatorProcess::~BoardSimulatorProcess()
{
    stop();
}

void BoardSimulatorProcess::start(const QString& root, const QStringList& options)
{
    // Only start sets this mode, so the child's error output goes straight to the test's, while
    // standard output stays readable through readLine.
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    launch(root, options);
    // ASSERT_TRUE returns from start on failure, so the greeting is not read from a program that
    // never ran.
    ASSERT_TRUE(process.waitForStarted(startMs));
    ASSERT_TRUE(readLine(startMs).startsWith("board-simulator: playing the board under"));
}

void BoardSimulatorProcess::launch(const QString& root, const QStringList& options)
{
    process.start(QStringLiteral(BOARD_SIMULATOR_PROGRAM), QStringList{QStringLiteral("--root"), root} + options);
}

QByteArray BoardSimulatorProcess::readLine(int timeoutMs)
{
    const QDeadlineTimer deadline(timeoutMs);
    // Waits in slices until a whole line is buffered or time runs out. After a timeout, readLine
    // returns whatever partial or empty text is there.
    while (!process.canReadLine() && !deadline.hasExpired())
        process.waitForReadyRead(int(deadline.remainingTime()));
    return process.readLine().trimmed();
}

QByteArray BoardSimulatorProcess::send(const QByteArray& command)
{
    process.write(command + '\n');
    return readLine(replyMs);
}

void BoardSimulatorProcess::stop()
{
    if (process.state() == QProcess::NotRunning)
        return;
    // The simulator is killed, not asked to quit; an already stopped process is left alone.
    process.kill();
    process.waitForFinished(replyMs);
}

QStringList BoardSimulatorProcess::smallKilnOptions(double startFahrenheit, int seed)
{
    // The simulator takes Celsius: for example, 70 °F gives (70 - 32) * 5 / 9 ≈ 21.1.
    const double startCelsius = (startFahrenheit - 32.0) * 5.0 / 9.0;
    return {QStringLiteral("--start-temp"), QString::number(startCelsius),
            QStringLiteral("--power"), QStringLiteral("300"),
            QStringLiteral("--element-mass"), QStringLiteral("0.01"),
            QStringLiteral("--load-mass"), QStringLiteral("0.1"),
            QStringLiteral("--dead-time"), QStringLiteral("0"),
            QStringLiteral("--seed"), QString::number(seed)};
}

QStringList BoardSimulatorProcess::fastKilnOptions()
{
    return {QStringLiteral("--power"), QStringLiteral("600"),
            QStringLiteral("--element-mass"), QStringLiteral("0.01"),
            QStringLiteral("--load-mass"), QStringLiteral("0.1"),
            QStringLiteral("--dead-time"), QStringLiteral("0"),
            QStringLiteral("--noise"), QStringLiteral("0"),
            QStringLiteral("--seed"), QStringLiteral("1")};
}

QByteArray BoardSimulatorProcess::readValueFile(const QString& path)
{
    // Generous: on a loaded machine the writer may be put off for a while
    // between emptying the file and writing it.
    constexpr int rewriteLimitMs = 5000;
    // A file that cannot be opened returns empty at once. An empty read is retried every
    // millisecond, and after the deadline the empty value is returned.
    const QDeadlineTimer deadline(rewriteLimitMs);
    for (;;) {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            return {};
        const QByteArray value = file.readAll().trimmed();
        if (!value.isEmpty() || deadline.hasExpired())
            return value;
        QThread::msleep(1);
    }
}
