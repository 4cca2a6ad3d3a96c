#include "HostOnBoard.h"

#include "Eventually.h"
#include "MainBoards.h"
#include "ShippedConfiguration.h"

#include "BoardTree.h"
#include "constants/ConfigConstants.h"
#include "host/backend.h"

#include <QFile>
#include <QJsonObject>

#include <gtest/gtest.h>

namespace {

using namespace ConfigConstants;

constexpr int stopMs = 15000;

}  // namespace

HostOnBoard::HostOnBoard() = default;

HostOnBoard::~HostOnBoard()
{
    stop();
}

QByteArray HostOnBoard::configuration(const QString& uid)
{
    const QJsonObject settings{{zonesKey, 3}, {periodKey, 2.0}, {maxTempKey, 2300}, {tempFormatKey, 0},
                               {fireModeKey, int(ceramicMode)}};
    return ShippedConfiguration::with(settings, {{mbConfigKey, MainBoards::ad7799WithFeedbackText}, {controllerUidKey, uid}});
}

void HostOnBoard::startBoard(const QString& root)
{
    tree = std::make_unique<BoardTree>(root, MainBoards::ad7799WithFeedback);
    simulator.start(root, QStringList{QStringLiteral("--mb-config"), QString::number(MainBoards::ad7799WithFeedback)}
                              + BoardSimulatorProcess::fastKilnOptions());
}

void HostOnBoard::startHost(const std::function<void(backend*)>& prepare)
{
    running = new backend();
    if (prepare)
        prepare(running);
    running->moveToThread(&backendThread);
    QObject::connect(&backendThread, &QThread::started, running, &backend::initializeBackend);
    QObject::connect(running, &backend::initialized, &here, [this] { initialized = true; });
    QObject::connect(running, &backend::kilnTempsUpdated, &here, [this] { ++readings; });
    backendThread.start();
    ASSERT_TRUE(eventually([&] { return initialized; }, BoardSimulatorProcess::startMs));
    ASSERT_TRUE(eventually([&] { return readings > 0; }, BoardSimulatorProcess::startMs));
}

void HostOnBoard::stop()
{
    if (running) {
        bool hostGone = false;
        QObject::connect(running, &QObject::destroyed, &here, [&hostGone] { hostGone = true; });
        running->deleteLater();
        EXPECT_TRUE(eventually([&] { return hostGone; }, stopMs));
        running = nullptr;
        backendThread.quit();
        backendThread.wait();
    }
    simulator.stop();
}

QByteArray HostOnBoard::relay(int number) const
{
    return BoardSimulatorProcess::readValueFile(tree->relayValue(number));
}

bool HostOnBoard::allRelaysOff() const
{
    for (int number = 1; number <= BoardTree::relayCount; ++number) {
        if (relay(number) != "0")
            return false;
    }
    return true;
}
