#pragma once

#include "TestCertificates.h"

#include <sys/types.h>

#include <string>

// The node socket.io server script, run as a child process.
class SioPeer
{
public:
    struct Options
    {
        std::string cert;
        std::string key;
        int port = 0; // 0: any free port
        int pingIntervalMs = 25000;
        int pingTimeoutMs = 20000;
    };

    ~SioPeer() { stop(); }

    // Starts the server and waits for it to listen; false on failure.
    bool start(const Options& options);
    void kill();      // abrupt loss: no close frames
    void stop();      // orderly end
    void pause();     // stops answering, connections stay
    void resume();
    int port() const { return m_port; }

private:
    void signal(int sig) const;

    pid_t m_pid = -1;
    int m_port = 0;
};
