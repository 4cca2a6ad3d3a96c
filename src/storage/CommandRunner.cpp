#include "storage/CommandRunner.h"

#include "storage/BackgroundWork.h"
#include "storage/SystemRoot.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QThread>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <optional>
#include <utility>
#include <vector>

extern char** environ;

namespace {

constexpr int cannotStart = -2;
constexpr int crashed = -1;

// Starts the command with posix_spawn rather than QProcess. QProcess starts
// children with a raw clone() that the C library's and the sanitizers' fork
// handling never see, so a child started from a worker thread could hang
// before its exec on a lock another thread held at that instant. The
// posix_spawn child runs nothing but the exec. A standard output given as
// a file descriptor replaces the inherited one. Returns the child's pid, or
// -1 when it could not be started.
pid_t spawn(const QString& program, const QStringList& arguments, int standardOutput = -1)
{
    std::vector<QByteArray> words;
    words.push_back(QFile::encodeName(SystemRoot::map(program)));
    for (const QString& argument : CommandRunner::mappedArguments(arguments))
        words.push_back(argument.toLocal8Bit());
    std::vector<char*> argv;
    for (QByteArray& word : words)
        argv.push_back(word.data());
    argv.push_back(nullptr);

    // The child starts with no signal blocked and SIGPIPE at its default,
    // whatever the calling thread had set.
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t none;
    sigemptyset(&none);
    posix_spawnattr_setsigmask(&attributes, &none);
    sigset_t defaults;
    sigemptyset(&defaults);
    sigaddset(&defaults, SIGPIPE);
    posix_spawnattr_setsigdefault(&attributes, &defaults);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (standardOutput >= 0)
        posix_spawn_file_actions_adddup2(&actions, standardOutput, STDOUT_FILENO);

    pid_t pid = -1;
    const int error = posix_spawnp(&pid, argv.front(), &actions, &attributes, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    return error == 0 ? pid : -1;
}

int resultOf(int status)
{
    return WIFEXITED(status) ? WEXITSTATUS(status) : crashed;
}

int waitForEnd(pid_t pid)
{
    int status = 0;
    while (waitpid(pid, &status, 0) < 0) {
        if (errno != EINTR)
            return crashed;
    }
    return resultOf(status);
}

// Polls with a growing pause, so short commands return at once and a long
// one costs few wake-ups. Returns the command's result, or nothing when the
// deadline passed first.
std::optional<int> resultBefore(pid_t pid, const QDeadlineTimer& deadline)
{
    unsigned long pauseMs = 1;
    for (;;) {
        int status = 0;
        const pid_t ended = waitpid(pid, &status, WNOHANG);
        if (ended == pid)
            return resultOf(status);
        if (ended < 0 && errno != EINTR)
            return crashed;
        if (deadline.hasExpired())
            return std::nullopt;
        const auto leftMs = static_cast<unsigned long>(deadline.remainingTime()) + 1;
        QThread::msleep(std::min(pauseMs, leftMs));
        pauseMs = std::min(pauseMs * 2, 50UL);
    }
}

// Reads what the pipe holds without waiting. False at its end, or when it
// cannot be read any more.
bool readAvailable(int fd, QByteArray& output)
{
    char buffer[4096];
    for (;;) {
        const ssize_t count = read(fd, buffer, sizeof buffer);
        if (count > 0) {
            const qsizetype room = CommandRunner::outputLimit - output.size();
            output.append(buffer, int(std::min<qsizetype>(count, std::max<qsizetype>(room, 0))));
            continue;
        }
        if (count < 0 && errno == EINTR)
            continue;
        return count < 0 && (errno == EAGAIN || errno == EWOULDBLOCK);
    }
}

// The pause between looks at a command that keeps its output open: short,
// since data or the pipe's end wake the wait at once anyway.
int pollWaitMs(const QDeadlineTimer& deadline)
{
    constexpr qint64 longestMs = 50;
    if (deadline.isForever())
        return int(longestMs);
    return int(std::clamp<qint64>(deadline.remainingTime(), 0, longestMs));
}

// Collects the output until the command has ended. A command may end while
// something it started keeps the pipe open (a daemon that inherited it), so
// its end is watched as well as the pipe's. Returns the command's result,
// or nothing when the deadline passed first.
std::optional<int> outputUntilEnd(pid_t pid, int fd, const QDeadlineTimer& deadline, QByteArray& output)
{
    for (;;) {
        if (!readAvailable(fd, output))
            return resultBefore(pid, deadline);
        int status = 0;
        const pid_t ended = waitpid(pid, &status, WNOHANG);
        if (ended == pid) {
            readAvailable(fd, output);
            return resultOf(status);
        }
        if (ended < 0 && errno != EINTR)
            return crashed;
        if (deadline.hasExpired())
            return std::nullopt;
        pollfd pipeEnd{fd, POLLIN, 0};
        poll(&pipeEnd, 1, pollWaitMs(deadline));
    }
}

}  // namespace

int CommandRunner::execute(const QString& program, const QStringList& arguments)
{
    const pid_t pid = spawn(program, arguments);
    if (pid < 0)
        return cannotStart;
    return waitForEnd(pid);
}

bool CommandRunner::succeeds(const QString& program, const QStringList& arguments)
{
    return execute(program, arguments) == 0;
}

int CommandRunner::run(const QString& program, const QStringList& arguments, int timeoutMs)
{
    const QDeadlineTimer deadline(timeoutMs);
    const pid_t pid = spawn(program, arguments);
    if (pid < 0)
        return cannotStart;
    const std::optional<int> result = resultBefore(pid, deadline);
    if (result)
        return *result;
    kill(pid, SIGKILL);
    waitForEnd(pid);
    return timedOut;
}

CommandRunner::Output CommandRunner::capture(const QString& program, const QStringList& arguments, int timeoutMs)
{
    const QDeadlineTimer deadline = timeoutMs < 0 ? QDeadlineTimer(QDeadlineTimer::Forever) : QDeadlineTimer(timeoutMs);
    Output output;
    // Close-on-exec, so that no command another thread starts meanwhile
    // holds the pipe open.
    int pipeEnds[2];
    if (pipe2(pipeEnds, O_CLOEXEC) != 0)
        return output;
    const pid_t pid = spawn(program, arguments, pipeEnds[1]);
    close(pipeEnds[1]);
    if (pid < 0) {
        close(pipeEnds[0]);
        return output;
    }
    fcntl(pipeEnds[0], F_SETFL, O_NONBLOCK);
    const std::optional<int> result = outputUntilEnd(pid, pipeEnds[0], deadline, output.standardOutput);
    close(pipeEnds[0]);
    if (result) {
        output.result = *result;
        return output;
    }
    kill(pid, SIGKILL);
    waitForEnd(pid);
    output.result = timedOut;
    return output;
}

void CommandRunner::start(const QString& program, const QStringList& arguments, int timeoutMs, QObject* context,
                          std::function<void(const Output&)> finished)
{
    BackgroundWork::start<Output>(
        context, [program, arguments, timeoutMs] { return capture(program, arguments, timeoutMs); },
        std::move(finished));
}

QStringList CommandRunner::mappedArguments(const QStringList& arguments)
{
    QStringList mapped;
    mapped.reserve(arguments.size());
    for (const QString& argument : arguments)
        mapped << SystemRoot::map(argument);
    return mapped;
}
