/*
 * Runs the engine host against the board simulator for whole-kiln tests. startBoard maps the board
 * tree for the root and launches the simulator. startHost then starts the host thread and waits
 * for its first reading. Relays are read back from value files through that tree, so relay and
 * allRelaysOff need startBoard first. Teardown stops the host before the simulator, also from the
 * destructor.
 */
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
    QJsonObject configuration{{mbConfigKey, MainBoards::ad7799WithFeedbackText}};
    if (!uid.isEmpty())
        configuration.insert(controllerUidKey, uid);
    return ShippedConfiguration::with(settings, configuration);
}

void HostOnBoard::startBoard(const QString& root)
{
    tree = std::make_unique<BoardTree>(root, MainBoards::ad7799WithFeedback);
    simulator.start(root, QStringList{QStringLiteral("--mb-config"), QString::number(MainBoards::ad7799WithFeedback)}
                              + BoardSimulatorProcess::fastKilnOptions());
}

void HostOnBoard::startHost(const std::function<void(backend*)>& prepare, int watchdogMs)
{
    hostThread.start(watchdogMs, prepare);
    // A time-out here ends only this helper, since ASSERT_TRUE returns from the function it sits
    // in, so the caller must check HasFatalFailure to stop the test.
    ASSERT_TRUE(eventually([&] { return hostThread.initialized(); }, startMs));
    ASSERT_TRUE(eventually([&] { return hostThread.readings() > 0; }, startMs));
}

void HostOnBoard::stopHost(int limitMs)
{
    EXPECT_TRUE(hostThread.stop(limitMs));
}

void HostOnBoard::stop()
{
    stopHost();
    simulator.stop();
}

QByteArray HostOnBoard::relay(int number) const
{
    return BoardSimulatorProcess::readValueFile(tree->relayValue(number));
}

bool HostOnBoard::allRelaysOff() const
{
    for (int number = 1; number <= BoardTree::relayCount; ++number) {
        // Anything but exactly "0", an empty read included, counts as a relay that is on.
        if (relay(number) != "0")
            return false;
    }
    return true;
}
