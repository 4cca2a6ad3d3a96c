#include "storage/CommandRunner.h"

#include "storage/SystemRoot.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QThread>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <spawn.h>
#include <sys/wait.h>
#include <optional>
#include <vector>

extern char** environ;

namespace {

constexpr int cannotStart = -2;
constexpr int crashed = -1;

// Starts the command with posix_spawn rather than QProcess. QProcess starts
// children with a raw clone() that the C library's and the sanitizers' fork
// handling never see, so a child started from a worker thread could hang
// before its exec on a lock another thread held at that instant. The
// posix_spawn child runs nothing but the exec. Returns the child's pid, or
// -1 when it could not be started.
pid_t spawn(const QString& program, const QStringList& arguments)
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

    pid_t pid = -1;
    const int error = posix_spawnp(&pid, argv.front(), nullptr, &attributes, argv.data(), environ);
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

QStringList CommandRunner::mappedArguments(const QStringList& arguments)
{
    QStringList mapped;
    mapped.reserve(arguments.size());
    for (const QString& argument : arguments)
        mapped << SystemRoot::map(argument);
    return mapped;
}
