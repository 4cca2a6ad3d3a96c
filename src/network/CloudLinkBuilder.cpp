/*
 * Carries out the build, start and stop order the header sets out. build() makes an unstarted
 * thread, the connectivity manager with no thread parent, and, from the manager's REST client, the
 * command service and its channel. start() wires the thread to the manager and moves the manager
 * onto it. stop() unwinds everything in dependence order.
 */
#include "network/CloudLinkBuilder.h"

#include "network/KilnService.h"
#include "network/SocketIOClient.h"
#include "network/TovikClient.h"
#include "storage/LogCategories.h"
#include "storage/ThreadPriority.h"

#include <QThread>

#include <utility>

CloudLinkBuilder::CloudLinkBuilder() = default;

CloudLinkBuilder::~CloudLinkBuilder()
{
    stop();
}

void CloudLinkBuilder::useNetworkLink(networkManager::OnlineCheck check, networkManager::Intervals linkIntervals)
{
    onlineCheck = std::move(check);
    intervals = linkIntervals;
}

void CloudLinkBuilder::build(configMgr* config, logsManager* logs)
{
    // The thread is only created here; until start() runs it, the manager stays on the calling
    // thread and stop() must delete it itself.
    thread = std::make_unique<QThread>();
    thread->setObjectName(QStringLiteral("Network Thread"));
    network = new networkManager(onlineCheck, intervals);
    network->setConfig(config);
    network->setLogs(logs);
    const TovikClient* cloud = network->client();
    commandService = std::make_unique<KilnService>(cloud->getDataManager(), cloud->getConfigManager());
    channel.reset(network->initializeConnectionStatusClient(commandService.get()));
}

void CloudLinkBuilder::start()
{
    // Connected before the move and the start, so startClient runs on the Network Thread once its
    // loop begins, and the manager is deleted there as the loop ends.
    QObject::connect(thread.get(), &QThread::started, network, &networkManager::startClient);
    QObject::connect(thread.get(), &QThread::finished, network, &QObject::deleteLater);
    network->moveToThread(thread.get());
    ThreadPriority::startInBackground(thread.get());
    thread->start(QThread::NormalPriority);
    qCDebug(networkLog) << "Network Thread: " << thread.get();
}

void CloudLinkBuilder::stop()
{
    if (!thread)
        return;
    channel->stopCommands();
    // Built but never started, the manager is still the caller's.
    if (!thread->isRunning() && !thread->isFinished())
        delete network;
    // quit() ends the loop, the finished connection disposes of the manager on its own thread, and
    // wait() blocks until that thread is done; on a thread never started both return at once.
    thread->quit();
    thread->wait();
    // The thread has already taken the manager with it; clearing the pointer keeps manager() from
    // handing out a deleted object.
    network = nullptr;
    channel.reset();
    commandService.reset();
    thread.reset();
}

networkManager* CloudLinkBuilder::manager() const
{
    return network;
}

KilnService* CloudLinkBuilder::service() const
{
    return commandService.get();
}
