/*
 * Runs a node server script as a child process for the tests, learns its port from the first line
 * it prints, and ends, freezes or thaws it with signals. start must succeed before port() means
 * anything. kill and stop both reap the child and reset the pid, so later calls do nothing.
 */
#include "SioPeer.h"

#include <csignal>
#include <cstdio>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

bool SioPeer::start(const Options& options)
{
    int pipeFds[2];
    if (pipe(pipeFds) != 0)
        return false;
    const std::vector<std::string> args = {"node", SIO_PEER_SCRIPT, "--cert", options.cert, "--key", options.key,
        "--port", std::to_string(options.port), "--ping-interval", std::to_string(options.pingIntervalMs),
        "--ping-timeout", std::to_string(options.pingTimeoutMs)};
    m_pid = fork();
    if (m_pid == 0) {
        dup2(pipeFds[1], STDOUT_FILENO);
        close(pipeFds[0]);
        close(pipeFds[1]);
        std::vector<char*> argv;
        for (const auto& a : args)
            argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        execvp("node", argv.data());
        _exit(127);
    }
    close(pipeFds[1]);
    FILE* out = fdopen(pipeFds[0], "r");
    char line[128] = {};
    // Expects one line such as "LISTENING 40123". If exec failed, the child's _exit closes the
    // pipe, fgets sees end of file, and start fails.
    const bool listening = out && fgets(line, sizeof line, out) && std::sscanf(line, "LISTENING %d", &m_port) == 1;
    if (out)
        fclose(out); // the server writes nothing more
    if (!listening)
        kill();
    return listening;
}

void SioPeer::signal(int sig) const
{
    if (m_pid > 0)
        ::kill(m_pid, sig);
}

void SioPeer::kill()
{
    if (m_pid <= 0)
        return;
    signal(SIGKILL);
    waitpid(m_pid, nullptr, 0);
    m_pid = -1;
}

void SioPeer::stop()
{
    if (m_pid <= 0)
        return;
    // SIGCONT comes first because a paused child would not act on SIGTERM until it is continued.
    signal(SIGCONT);
    signal(SIGTERM);
    waitpid(m_pid, nullptr, 0);
    m_pid = -1;
}

void SioPeer::pause() { signal(SIGSTOP); }
void SioPeer::resume() { signal(SIGCONT); }
