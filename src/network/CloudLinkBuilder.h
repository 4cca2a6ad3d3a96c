#pragma once

#include "network/networkManager.h"

#include <memory>

class configMgr;
class KilnService;
class logsManager;
class QThread;
class SocketIOClient;

// Makes the cloud link, owns it and stops it: the one place that knows which
// of its objects runs on which thread and in what order they go.
//
// build() makes, on the calling thread (the engine host's):
//   - the connectivity manager, with its REST client and the client's data
//     access as its children, for the "Network Thread";
//   - the remote command service, from the client's data access and the
//     host's configuration manager, and the command channel for it (made
//     through the manager, which hands each new token to it). Both stay on
//     the calling thread, whose event loop runs the channel's reconnection
//     timer; the channel runs the commands on its own "Command Thread".
// start() moves the manager to the "Network Thread" and starts it below the
// engine's threads, as are the threads it starts (Qt's HTTP thread, the
// channel's socket.io I/O thread), so that no network wait holds up the
// readings. The caller connects to the objects between the two.
//
// stop() takes them down so that nothing is used after it is gone: first
// the channel's commands, so that one still running ends while the data
// access, the configuration and the logs it works on are there, and its
// acknowledgement can still go out; then the manager's thread, which takes
// the manager, the REST client and the data access with it, so that nothing
// calls the channel any more; then the channel, closing the connection; and
// last the service, which nothing can reach any more.
class CloudLinkBuilder
{
public:
    CloudLinkBuilder();
    // Stops as stop() does.
    ~CloudLinkBuilder();
    CloudLinkBuilder(const CloudLinkBuilder&) = delete;
    CloudLinkBuilder& operator=(const CloudLinkBuilder&) = delete;

    // The online state and the timers of the link, for tests; before build().
    void useNetworkLink(networkManager::OnlineCheck check, networkManager::Intervals intervals);

    // The configuration and log managers are not owned and must outlive the
    // link; with the cloud link off in the installation file nothing leaves
    // the board, and the manager still publishes the address and link
    // quality.
    void build(configMgr* config, logsManager* logs);
    void start();
    // Safe before build() and more than once. Blocks until a command that
    // runs has ended.
    void stop();

    // After build(); the manager lives on the "Network Thread" once started.
    networkManager* manager() const;
    KilnService* service() const;

private:
    networkManager::OnlineCheck onlineCheck;
    networkManager::Intervals intervals;
    std::unique_ptr<QThread> thread;
    // Deleted on its own thread as that ends.
    networkManager* network = nullptr;
    std::unique_ptr<KilnService> commandService;
    std::unique_ptr<SocketIOClient> channel;
};
