// Several threads use the sections and the file rewrite at once, as the
// backend, firing, network and socket.io threads do. Run under
// ThreadSanitizer this shows the locking of the data objects is sound.

#include "SysrootFixture.h"

#include "data/configMgr.h"

#include <QFile>

#include <atomic>
#include <thread>
#include <vector>

namespace {

class SectionsConcurrencyTest : public SysrootFixture
{
protected:
    void SetUp() override
    {
        SysrootFixture::SetUp();
        writeFile(QStringLiteral("/usr/configs/tovik.tovikconfig"),
                  "{\"company\": {}, \"settings\": {}, \"configuration\": {}, \"diagnostics\": {}}");
    }
};

constexpr int rounds = 200;

}  // namespace

TEST_F(SectionsConcurrencyTest, GettersSettersCopiesAndRewritesFromManyThreads)
{
    configMgr manager(nullptr);
    std::atomic<bool> failed{false};
    std::vector<std::thread> threads;

    threads.emplace_back([&] {
        for (int i = 0; i < rounds; ++i) {
            manager.settings->setMaxTemp(1000 + i);
            manager.settings->setFireMode(ConfigConstants::fireMode(i % 7));
            manager.settings->setZones(1 + i % 3);
        }
    });
    threads.emplace_back([&] {
        for (int i = 0; i < rounds; ++i) {
            const int maxTemp = manager.settings->getMaxTemp();
            if (maxTemp != 2300 && (maxTemp < 1000 || maxTemp >= 1000 + rounds))
                failed = true;
            manager.settings->getSettings().value(QStringLiteral("zones"));
            manager.settings->getPeriod();
        }
    });
    threads.emplace_back([&] {
        for (int i = 0; i < rounds; ++i) {
            manager.configuration->setSsr(i % 2 == 0);
            manager.configuration->setTc2Type(ConfigConstants::tcType(i % 6));
            manager.configuration->getSsr();
            manager.configuration->getControllerUid();
            manager.configuration->getConfiguration();
        }
    });
    threads.emplace_back([&] {
        for (int i = 0; i < rounds; ++i) {
            manager.diagnostics->initFiringDiagnostics();
            manager.diagnostics->updateSafetyRelayActuations(1);
            manager.diagnostics->recordFiringDiagnostics();
        }
    });
    threads.emplace_back([&] {
        for (int i = 0; i < rounds; ++i) {
            manager.diagnostics->updateDiagnosticsData({0.5, 0.5, 0.5});
            manager.diagnostics->getDiagnostics();
            manager.diagnostics->getRelay1OnTime();
        }
    });
    threads.emplace_back([&] {
        for (int i = 0; i < 20; ++i)
            manager.writeConfiguration();
    });
    for (std::thread& thread : threads)
        thread.join();

    EXPECT_FALSE(failed);
    manager.writeConfiguration();
    configMgr reloaded(nullptr);
    EXPECT_EQ(reloaded.settings->getMaxTemp(), 1000 + rounds - 1);
    EXPECT_EQ(reloaded.diagnostics->getRelay6Actuations(), rounds);
}

// A page's setter on one thread and remote merges on another: neither loses
// the other's last value, as a copy, change and whole replacement would.
TEST(SettingsMergeConcurrency, PageChangesMadeMeanwhileAreKept)
{
    settingsData s(QJsonObject{{"maxTemp", 1700}, {"tc1Life", 0}});
    std::thread page([&] {
        for (int i = 1; i <= rounds; ++i)
            s.setTc1Life(i);
    });
    for (int i = 1; i <= rounds; ++i)
        s.mergeSettings({{"maxTemp", 1000 + i}});
    page.join();
    EXPECT_EQ(s.getTc1Life(), rounds);
    EXPECT_EQ(s.getMaxTemp(), 1000 + rounds);
}
