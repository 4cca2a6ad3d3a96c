/*
 * Tests configMgr, which loads, repairs and rewrites the configuration file. A setter on any of
 * the settings, configuration or diagnostics sections rewrites the file: the old text becomes the
 * .temp backup, then the new text is written and synced. At load, a damaged file is replaced from
 * its backup; if both files are unusable, the file and the install marker are deleted and built-in
 * defaults are used. Further tests cover failed rewrites and rollback, rewrites queued on a writer
 * thread via writeOnThread and merged into fewer writes, and a child process killed mid-rewrite.
 * MessageCapture collects Qt warnings for warned().
 */
#include "Eventually.h"
#include "MessageCapture.h"
#include "ShippedConfiguration.h"
#include "SysrootFixture.h"

#include "data/configMgr.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <QRandomGenerator>
#include <QSemaphore>
#include <QSignalSpy>
#include <QThread>

#include <csignal>
#include <memory>

namespace {

const QString configPath = ShippedConfiguration::boardPath();
const QString backupPath = QStringLiteral("/usr/configs/tovik.tovikconfig.temp");
// Deleted when the file is rebuilt from defaults, so the next start installs the default
// configuration again.
const QString markerPath = QStringLiteral("/usr/rev70RunOnce.txt");

QByteArray goldenText(const QString& name)
{
    QFile file(QStringLiteral(GOLDEN_DIR "/") + name);
    // An unreadable golden file gives an empty array, so the comparison fails with a visible
    // difference rather than crashing.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A sound file whose sections say which file they came from.
QByteArray markedConfig(int maxTemp)
{
    // The maxTemp value tells which file was loaded, for example 1234 for the backup in the repair
    // tests.
    QJsonObject settings{{QStringLiteral("maxTemp"), maxTemp}};
    QJsonObject file{{QStringLiteral("company"), QJsonObject{{QStringLiteral("controllerMfg"), QStringLiteral("Kelvra Industries")}}},
                     {QStringLiteral("settings"), settings},
                     {QStringLiteral("configuration"), QJsonObject{}},
                     {QStringLiteral("diagnostics"), QJsonObject{}}};
    return QJsonDocument(file).toJson();
}

class ConfigMgrTest : public SysrootFixture
{
protected:
    void SetUp() override
    {
        SysrootFixture::SetUp();
        // Capture starts after the fixture is set up and ends before it is torn down, so setup and
        // teardown messages are not counted.
        messages = std::make_unique<MessageCapture>();
    }

    void TearDown() override
    {
        messages.reset();
        SysrootFixture::TearDown();
    }

    void installDefault() { writeFile(configPath, ShippedConfiguration::text()); }

    bool warned(const QString& text) const
    {
        for (const QString& warning : messages->lines(QtWarningMsg)) {
            if (warning.contains(text))
                return true;
        }
        return false;
    }

    int storedMaxTemp() const
    {
        return QJsonDocument::fromJson(readFile(configPath)).object().value(QStringLiteral("settings")).toObject().value(QStringLiteral("maxTemp")).toInt();
    }

    // True once what the writer thread had queued before this call is done.
    static bool writerDone(QObject& writerSide)
    {
        QSemaphore done;
        // A functor queued to an object living on the writer thread runs after every call queued
        // before it. tryAcquire waits up to 10 s and returns false if the thread never gets there.
        QMetaObject::invokeMethod(&writerSide, [&done] { done.release(); });
        return done.tryAcquire(1, 10000);
    }

    std::unique_ptr<MessageCapture> messages;
};

}  // namespace

TEST_F(ConfigMgrTest, OneSetterRewritesTheDefaultFileInTheSystemTextForm)
{
    installDefault();
    configMgr manager(nullptr);
    manager.settings->setMaxTemp(1800);

    const QByteArray text = readFile(configPath);
    EXPECT_EQ(text, goldenText(QStringLiteral("tovik.tovikconfig.afterSetMaxTemp")));
    // A double prints with 17 significant digits, so 0.05 appears in this form in the system text
    // format.
    EXPECT_TRUE(text.contains("\"integralConstant\": 0.050000000000000003,\n"));
    EXPECT_TRUE(text.contains("\"brightness\": 4400000,\n"));
    EXPECT_FALSE(text.endsWith('\n'));
    // The backup holds the text exactly as it was on disk before this rewrite.
    EXPECT_EQ(readFile(backupPath), ShippedConfiguration::text()) << "the backup is the text before the rewrite";
    EXPECT_EQ(countSyncs(), 1);
}

TEST_F(ConfigMgrTest, LoadingWritesNothing)
{
    installDefault();
    configMgr manager(nullptr);
    // The constructor only reads: no backup and no sync are produced.
    EXPECT_EQ(manager.repairAtLoad(), configMgr::Repair::none);
    EXPECT_EQ(manager.settings->getMaxTemp(), 1700);
    EXPECT_EQ(readFile(configPath), ShippedConfiguration::text());
    EXPECT_FALSE(QFile::exists(rooted(backupPath)));
    EXPECT_EQ(countSyncs(), 0);
}

TEST_F(ConfigMgrTest, EmptySectionIsWrittenAsBraceTwoNewlinesIndentBrace)
{
    writeFile(configPath, markedConfig(1500));
    configMgr manager(nullptr);
    manager.settings->setZones(2);
    // An empty section is written as a brace, two line feeds, a four-space indent and a closing
    // brace.
    EXPECT_TRUE(readFile(configPath).contains("\"diagnostics\": {\n\n    },\n"));
}

struct DamagedFile {
    const char* name;
    QByteArray text;  // empty name: no file at all
    bool exists;
};

class ConfigRepairTest : public ConfigMgrTest, public ::testing::WithParamInterface<DamagedFile>
{
};

TEST_P(ConfigRepairTest, DamagedFileIsReplacedByTheBackupBeforeUse)
{
    if (GetParam().exists)
        writeFile(configPath, GetParam().text);
    writeFile(backupPath, markedConfig(1234));

    configMgr manager(nullptr);
    // The backup is sound, so it replaces the damaged file, and both files end up identical.
    EXPECT_EQ(manager.repairAtLoad(), configMgr::Repair::restoredFromBackup);
    EXPECT_EQ(manager.settings->getMaxTemp(), 1234);
    EXPECT_EQ(readFile(configPath), markedConfig(1234));
    EXPECT_EQ(readFile(backupPath), markedConfig(1234));

    manager.settings->setZones(2);
    // After a later rewrite, a new manager loads a sound file and reports none. Only the manager
    // that did the repair reports it.
    EXPECT_EQ(configMgr(nullptr).repairAtLoad(), configMgr::Repair::none) << "told at the start that mended it only";
}

INSTANTIATE_TEST_SUITE_P(
    Damage, ConfigRepairTest,
    ::testing::Values(DamagedFile{"missing", {}, false},
                      DamagedFile{"unparsable", "{\"company\": {", true},
                      DamagedFile{"empty", "", true},
                      DamagedFile{"noCompany", "{\"settings\": {\"maxTemp\": 1}}", true},
                      DamagedFile{"companyArray", "{\"company\": [], \"settings\": {\"maxTemp\": 1}}", true}),
    [](const ::testing::TestParamInfo<DamagedFile>& info) { return std::string(info.param.name); });

TEST_F(ConfigMgrTest, BothFilesUnusableDeletesTheFileAndTheInstallMarker)
{
    // No backup exists, so both sources are unusable.
    writeFile(configPath, "not json");
    writeFile(markerPath, "DONE");

    configMgr manager(nullptr);
    EXPECT_EQ(manager.repairAtLoad(), configMgr::Repair::rebuiltFromDefaults);
    EXPECT_FALSE(QFile::exists(rooted(configPath)));
    EXPECT_FALSE(QFile::exists(rooted(markerPath)));
    EXPECT_TRUE(warned(QStringLiteral("Couldn't open config file.")));
    // 2300 is the built-in default, not the shipped file's 1700.
    EXPECT_EQ(manager.settings->getMaxTemp(), 2300);
    EXPECT_EQ(manager.configuration->getControllerModel(), QStringLiteral("Tovik"));
    EXPECT_EQ(manager.diagnostics->getRelay1Actuations(), 0);
}

TEST_F(ConfigMgrTest, BackupWithoutCompanyStillGivesItsSections)
{
    writeFile(configPath, "{}");
    // A parsable backup without a company section still yields its sections, but the outcome
    // counts as a rebuild from defaults.
    writeFile(backupPath, "{\"settings\": {\"maxTemp\": 999}}");
    writeFile(markerPath, "DONE");

    configMgr manager(nullptr);
    EXPECT_EQ(manager.repairAtLoad(), configMgr::Repair::rebuiltFromDefaults);
    EXPECT_EQ(manager.settings->getMaxTemp(), 999);
    EXPECT_FALSE(QFile::exists(rooted(markerPath))) << "the next start installs the default again";
}

TEST_F(ConfigMgrTest, RewriteKeepsCompanyAndUnknownMembersFromDiskAndSectionsFromMemory)
{
    writeFile(configPath, markedConfig(1500));
    configMgr manager(nullptr);

    // Changes the file behind the manager's back, to show which parts the rewrite takes from disk
    // and which from memory.
    QJsonObject onDisk = QJsonDocument::fromJson(readFile(configPath)).object();
    onDisk.insert(QStringLiteral("extra"), QJsonArray{1, QStringLiteral("two")});
    onDisk.insert(QStringLiteral("company"), QJsonObject{{QStringLiteral("controllerMfg"), QStringLiteral("Changed")}});
    onDisk.insert(QStringLiteral("settings"), QJsonObject{{QStringLiteral("maxTemp"), 1}});
    writeFile(configPath, QJsonDocument(onDisk).toJson());

    manager.settings->setZones(3);
    const QJsonObject written = QJsonDocument::fromJson(readFile(configPath)).object();
    EXPECT_EQ(written.value(QStringLiteral("extra")).toArray(), (QJsonArray{1, QStringLiteral("two")}));
    EXPECT_EQ(written.value(QStringLiteral("company")).toObject().value(QStringLiteral("controllerMfg")).toString(),
              QStringLiteral("Changed"));
    const QJsonObject settings = written.value(QStringLiteral("settings")).toObject();
    // The settings section comes from memory (1500), not from the 1 written to disk. The extra
    // member and the company section come from disk.
    EXPECT_EQ(settings.value(QStringLiteral("maxTemp")).toInt(), 1500);
    EXPECT_EQ(settings.value(QStringLiteral("zones")).toInt(), 3);
}

TEST_F(ConfigMgrTest, BackupHoldsExactlyTheTextBeforeEachRewrite)
{
    installDefault();
    configMgr manager(nullptr);
    manager.settings->setMaxTemp(1801);
    const QByteArray afterFirst = readFile(configPath);
    manager.configuration->setSsr(true);
    // After the second rewrite the backup equals the first rewrite's output, not the shipped text.
    EXPECT_EQ(readFile(backupPath), afterFirst);
}

TEST_F(ConfigMgrTest, KeyReadBeforeARewriteIsWrittenAsNull)
{
    writeFile(configPath, markedConfig(1500));
    configMgr manager(nullptr);
    // Reading a key that is missing adds it to the section as null, and the next rewrite writes
    // that null out.
    EXPECT_FALSE(manager.configuration->getDualMode());
    manager.settings->setZones(1);
    const QJsonObject written = QJsonDocument::fromJson(readFile(configPath)).object();
    const QJsonObject configuration = written.value(QStringLiteral("configuration")).toObject();
    ASSERT_TRUE(configuration.contains(QStringLiteral("dualMode")));
    EXPECT_TRUE(configuration.value(QStringLiteral("dualMode")).isNull());
}

TEST_F(ConfigMgrTest, EverySectionChangeRewritesOnceAndSaltBathTwice)
{
    installDefault();
    configMgr manager(nullptr);
    manager.settings->setMaxTemp(1700);  // unchanged value still rewrites
    manager.configuration->setSsr(false);
    manager.diagnostics->setRelay1Actuations(3);
    // One sync per rewrite, and each of the three section setters rewrites once.
    EXPECT_EQ(countSyncs(), 3);

    clearRecordedCommands();
    manager.settings->setFireMode(ConfigConstants::saltBathMode);
    // Setting the salt-bath mode costs two syncs where other setters cost one.
    EXPECT_EQ(countSyncs(), 2);
}

TEST_F(ConfigMgrTest, OfferedModesChangeTheFireModeAfterTheFileIsWritten)
{
    installDefault();
    configMgr manager(nullptr);
    QSignalSpy settingsChanged(&manager, qOverload<>(&configMgr::settingsUpdated));
    // This advanced mode changes fireMode to knifeMode, which is stored as 2, and settingsUpdated
    // fires once. Both sections on disk must agree.
    manager.configuration->setAdvancedFireMode(ConfigConstants::advancedFireMode(0xC));
    EXPECT_EQ(manager.settings->getFireMode(), ConfigConstants::knifeMode);
    EXPECT_EQ(settingsChanged.count(), 1);
    const QJsonObject written = QJsonDocument::fromJson(readFile(configPath)).object();
    EXPECT_EQ(written.value(QStringLiteral("settings")).toObject().value(QStringLiteral("fireMode")).toInt(), 2);
    EXPECT_EQ(written.value(QStringLiteral("configuration")).toObject().value(QStringLiteral("advancedFireMode")).toInt(), 0xC);
}

TEST_F(ConfigMgrTest, DiagnosticsAreSeededOnceFromTheLoadedSettings)
{
    installDefault();
    configMgr manager(nullptr);
    manager.diagnostics->initFiringDiagnostics();
    QSignalSpy cumulative(manager.diagnostics, &diagnosticsData::dataObjectUpdated);
    // One zone, mechanical relays, 4 s period: a share of 0.5 counts as one
    // actuation of zone 1's relay.
    manager.diagnostics->updateDiagnosticsData({0.5, 0.9, 0.9});
    ASSERT_EQ(cumulative.count(), 1);
    const QJsonObject times = cumulative.at(0).at(0).toJsonObject();
    // The cumulative time grows by the zone's share, 0.5. relay2 stays at 0 with a single zone.
    EXPECT_DOUBLE_EQ(times.value(ConfigConstants::relay1CumOnKey).toDouble(), 0.5);
    EXPECT_DOUBLE_EQ(times.value(ConfigConstants::relay2CumOnKey).toDouble(), 0.0);
}

TEST_F(ConfigMgrTest, RequestsHandOutWholeCopies)
{
    installDefault();
    configMgr manager(nullptr);
    QSignalSpy config(&manager, &configMgr::configurationUpdated);
    QSignalSpy settings(&manager, qOverload<QJsonObject>(&configMgr::settingsUpdated));
    manager.requestConfig();
    manager.requestSettings();
    ASSERT_EQ(config.count(), 1);
    ASSERT_EQ(settings.count(), 1);
    // The signal carries the same object the configuration section returns.
    EXPECT_EQ(config.at(0).at(0).toJsonObject(), manager.configuration->getConfiguration());
    EXPECT_EQ(settings.at(0).at(0).toJsonObject().value(QStringLiteral("maxTemp")).toInt(), 1700);
    // Handing out copies writes nothing.
    EXPECT_EQ(countSyncs(), 0);
}

TEST_F(ConfigMgrTest, ClearDiagnosticsIsSavedAndReported)
{
    installDefault();
    configMgr manager(nullptr);
    QSignalSpy relayed(&manager, &configMgr::diagnosticsUpdated);
    // The named diagnostics become null on disk, and diagnosticsUpdated is relayed once.
    EXPECT_TRUE(manager.clearDiagnostics({QStringLiteral("relay1Actuations"), QStringLiteral("element2OnTime")}));
    EXPECT_EQ(relayed.count(), 1);
    const QJsonObject diagnostics =
        QJsonDocument::fromJson(readFile(configPath)).object().value(QStringLiteral("diagnostics")).toObject();
    EXPECT_TRUE(diagnostics.value(QStringLiteral("relay1Actuations")).isNull());
    EXPECT_TRUE(diagnostics.value(QStringLiteral("element2OnTime")).isNull());
    // A key the diagnostics section does not know makes the call return false.
    EXPECT_FALSE(manager.clearDiagnostics({QStringLiteral("firingCount")}));
}

TEST_F(ConfigMgrTest, UnwritableFileKeepsItsContentAndWarns)
{
    installDefault();
    configMgr manager(nullptr);
    manager.settings->setMaxTemp(1750);
    const QByteArray before = readFile(backupPath);

    // A folder where the temporary file must go makes the write fail even
    // for root.
    QFile::remove(rooted(configPath));
    // The directory makes every later rewrite fail until it is removed.
    QDir().mkpath(rooted(configPath));
    manager.settings->setMaxTemp(1760);
    EXPECT_TRUE(warned(QStringLiteral("Couldn't open config file at ")));
    EXPECT_EQ(readFile(backupPath), before) << "the last good text stays as the backup";
    EXPECT_EQ(manager.settings->getMaxTemp(), 1760) << "no sound file on disk to take the value back from";
}

// A folder where the backup belongs makes a rewrite fail while the file
// itself stays sound and readable.
class ConfigRewriteFailure : public ConfigMgrTest
{
protected:
    // An ASSERT inside a helper only ends the helper, so callers wrap it in
    // ASSERT_NO_FATAL_FAILURE to stop the test.
    void blockRewrites() const
    {
        QFile::remove(rooted(backupPath));
        ASSERT_TRUE(QDir().mkpath(rooted(backupPath)));
    }
    // rmdir removes only an empty directory, which is what blockRewrites made.
    void unblockRewrites() const { QDir().rmdir(rooted(backupPath)); }
};

// The pages and the firing see what the next start reads: the configuration
// and settings sections take the stored values back; the usage counts stay
// for the next rewrite to store.
TEST_F(ConfigRewriteFailure, SectionsTakeBackTheStoredValuesAndTheCountsWaitForTheNextRewrite)
{
    installDefault();
    configMgr manager(nullptr);
    manager.settings->setMaxTemp(1750);
    manager.configuration->setKilnName(QStringLiteral("Studio"));
    const QByteArray stored = readFile(configPath);
    QSignalSpy written(&manager, &configMgr::fileWritten);

    ASSERT_NO_FATAL_FAILURE(blockRewrites());
    manager.settings->setMaxTemp(1760);
    manager.configuration->setKilnName(QStringLiteral("Garage"));
    manager.diagnostics->setRelay1Actuations(9);

    // Every blocked rewrite still reports once, with false.
    EXPECT_EQ(written.count(), 3);
    for (const QList<QVariant>& rewrite : written)
        EXPECT_EQ(rewrite, QList<QVariant>{false});
    EXPECT_EQ(readFile(configPath), stored);
    EXPECT_EQ(manager.settings->getMaxTemp(), 1750);
    EXPECT_EQ(manager.configuration->getKilnName(), QStringLiteral("Studio"));
    // The diagnostics counter keeps 9 in memory. Settings and configuration go back to the values
    // stored on disk.
    EXPECT_EQ(manager.diagnostics->getRelay1Actuations(), 9);

    unblockRewrites();
    written.clear();
    manager.settings->setZones(2);
    EXPECT_EQ(written.count(), 1);
    EXPECT_EQ(written.value(0), QList<QVariant>{true});
    const QJsonObject file = QJsonDocument::fromJson(readFile(configPath)).object();
    // The next successful rewrite stores the held count, while maxTemp stays at the restored 1750.
    EXPECT_EQ(file.value(QStringLiteral("diagnostics")).toObject().value(QStringLiteral("relay1Actuations")).toInt(), 9);
    EXPECT_EQ(storedMaxTemp(), 1750);
}

// With the rewrites queued to a writer thread, a failed one takes the stored
// values back only when no later change is on its way to the file: that one
// stores the failed change with its own, or takes the values back itself.
TEST_F(ConfigRewriteFailure, LaterChangeOnItsWayDecidesWhatTheSectionsHold)
{
    const struct
    {
        const char* name;
        bool mendedBetween;
        QList<QVariant> written;
        int maxTemp;  // in memory and on disk at the end
    } cases[] = {
        {"the later change is stored", true, {false, true}, 1770},
        {"the later change fails too", false, {false, false}, 1750},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Resets the fixture so each case starts with a fresh root and a fresh message capture.
        TearDown();
        SetUp();
        installDefault();
        QThread writerThread;
        writerThread.start();
        QObject writerSide;
        // A plain object living on the writer thread, so writerDone can queue a marker behind the
        // rewrites.
        writerSide.moveToThread(&writerThread);
        {
            configMgr manager(nullptr);
            manager.settings->setMaxTemp(1750);
            // The 1750 change was written before the switch, so it is the stored value each case
            // falls back to.
            manager.writeOnThread(&writerThread);
            QSignalSpy written(&manager, &configMgr::fileWritten);

            // The first rewrite has failed on the writer thread before the
            // second change; its failure comes back to this thread, which
            // runs no event loop yet, while the second is on its way.
            ASSERT_NO_FATAL_FAILURE(blockRewrites());
            manager.settings->setMaxTemp(1760);
            // Waits until the failed 1760 rewrite has finished on the writer thread, before the
            // repair and the 1770 change.
            ASSERT_TRUE(writerDone(writerSide));
            if (c.mendedBetween)
                unblockRewrites();
            manager.settings->setMaxTemp(1770);

            // Waits up to 10 s for both fileWritten results.
            ASSERT_TRUE(eventually([&] { return written.count() == 2; }, 10000));
            QList<QVariant> outcomes;
            for (const QList<QVariant>& rewrite : written)
                outcomes << rewrite.at(0);
            EXPECT_EQ(outcomes, c.written);
            // If the repair happened in between, the 1770 rewrite succeeds and carries the failed
            // change with it. If not, both rewrites fail and the value returns to 1750.
            EXPECT_EQ(manager.settings->getMaxTemp(), c.maxTemp);
            EXPECT_EQ(storedMaxTemp(), c.maxTemp);
        }
        // Stopped only after the manager is destroyed, so nothing is queued to a thread that has
        // ended.
        writerThread.quit();
        writerThread.wait();
    }
}

// A flood of changes while the disk stalls queues no rewrite per change: the
// one running ends, one more writes what the last change left, and nothing
// else is written.
TEST_F(ConfigMgrTest, RewritesBehindARunningOneCoalesceIntoOneWithTheLatestState)
{
    installDefault();
    QThread writerThread;
    writerThread.start();
    QObject writerSide;
    writerSide.moveToThread(&writerThread);
    {
        configMgr manager(nullptr);
        manager.writeOnThread(&writerThread);
        QSignalSpy written(&manager, &configMgr::fileWritten);
        // The returned gate file holds the flush until it is removed.
        const QString gate = stallSync();

        // The first rewrite has its file in place and waits on the flush.
        manager.settings->setMaxTemp(1000);
        // Seeing 1000 on disk means the first rewrite has written its file and is held at the
        // flush.
        ASSERT_TRUE(eventually([&] { return storedMaxTemp() == 1000; }, 10000));
        // 2000 changes arrive while the flush is held.
        for (int maxTemp = 1001; maxTemp <= 3000; ++maxTemp)
            manager.settings->setMaxTemp(maxTemp);
        QFile::remove(gate);

        ASSERT_TRUE(eventually([&] { return written.count() == 2; }, 10000));
        ASSERT_TRUE(writerDone(writerSide));
        // Delivers any late results after the writer thread is idle. The count must still be two.
        QCoreApplication::processEvents();
        EXPECT_EQ(written.count(), 2);
        EXPECT_EQ(storedMaxTemp(), 3000);
        EXPECT_EQ(manager.settings->getMaxTemp(), 3000);
    }
    writerThread.quit();
    writerThread.wait();
}

// A rewriting process killed at random moments never leaves a configuration
// that loses a setting: the file or its backup is always whole.
TEST_F(ConfigMgrTest, KilledRewritesNeverLoseASetting)
{
    installDefault();
    const QJsonObject original = QJsonDocument::fromJson(ShippedConfiguration::text()).object();
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();

    int committed = 1700;
    for (int round = 0; round < 40; ++round) {
        QProcess rewriter;
        rewriter.setProcessEnvironment(environment);
        // The helper process rewrites maxTemp and prints each value it has committed on its own
        // line.
        rewriter.start(QStringLiteral(CONFIG_REWRITER), QStringList());
        ASSERT_TRUE(rewriter.waitForStarted());
        // Waits for the first printed value before killing, then kills after a random delay of 1
        // to 120 ms.
        ASSERT_TRUE(rewriter.waitForReadyRead(10000));
        QThread::usleep(QRandomGenerator::global()->bounded(1000, 120000));
        ::kill(pid_t(rewriter.processId()), SIGKILL);
        rewriter.waitForFinished();
        const QList<QByteArray> lines = rewriter.readAllStandardOutput().trimmed().split('\n');
        for (const QByteArray& line : lines) {
            bool number = false;
            // Lines that are not whole numbers, such as a line cut off by the kill, leave the last
            // committed value in place.
            const int value = line.toInt(&number);
            if (number)
                committed = value;
        }

        configMgr loaded(nullptr);
        const int maxTemp = loaded.settings->getMaxTemp();
        // A rewrite already under way when the process was killed may have landed, so one above
        // the last printed value is also accepted.
        ASSERT_TRUE(maxTemp == committed || maxTemp == committed + 1)
            << "round " << round << ": loaded " << maxTemp << " after committing " << committed;
        QJsonObject settings = loaded.settings->getSettings();
        // Only maxTemp may differ. Every other setting, and the configuration and diagnostics
        // sections, must match the shipped file.
        settings.insert(QStringLiteral("maxTemp"), original.value(QStringLiteral("settings")).toObject().value(QStringLiteral("maxTemp")));
        ASSERT_EQ(settings, original.value(QStringLiteral("settings")).toObject()) << "round " << round;
        ASSERT_EQ(loaded.configuration->getConfiguration(), original.value(QStringLiteral("configuration")).toObject());
        ASSERT_EQ(loaded.diagnostics->getDiagnostics(), original.value(QStringLiteral("diagnostics")).toObject());
        // The next round starts from what was actually loaded.
        committed = maxTemp;
    }
}
