// The program's start-up on a scratch system root: the run-once installation
// steps with their markers and the reboot they ask for, the boot-loop guard
// around the safety warning, and the engine host started behind it.

#include "Eventually.h"
#include "HostSettled.h"
#include "ModalDriver.h"
#include "SysrootFixture.h"

#include "host/backend.h"
#include "app/stackWidget.h"
#include "storage/CommandRunner.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMessageBox>
#include <QProcess>
#include <QRegularExpression>
#include <QTimer>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Each start() builds a fresh stackWidget, calls initialize(), and runs a 10 ms timer that answers
// every visible message box with OK. Before pressing OK, the timer records the reboot count, the
// recovery counter file and whether the touch calibration file exists. Tests set up the board with
// the fixture's file helpers, for example writeInstalledBoard() for a board that already has every
// marker and a sound configuration. They then check the boxes seen, the files left behind and the
// commands recorded. Tests that loop over cases call TearDown() and SetUp() for each case, so
// every case gets a new root and a new window.
const QStringList markers = {
    QStringLiteral("controllerShRunOnce.txt"), QStringLiteral("rev5RunOnce.txt"),
    QStringLiteral("rev55RunOnce.txt"),        QStringLiteral("rev61RunOnce.txt"),
    QStringLiteral("rev63RunOnce.txt"),        QStringLiteral("rev65RunOnce.txt"),
    QStringLiteral("rev70RunOnce.txt"),        QStringLiteral("rev71RunOnce.txt"),
};

// Boxes are matched by title and informative text: the reboot box follows a start that ran steps,
// and the warning box follows every other start.
const QString rebootTitle = QStringLiteral("Software Update Complete");
const QString rebootText = QStringLiteral("A system reboot is required");
const QString warningTitle = QStringLiteral("WARNING");
const QString warningText = QStringLiteral(
    "THIS CONTROLLER IS NOT A SAFETY DEVICE. NEVER LEAVE AN OPERATIONAL UNIT UNATTENDED. USE THIS DEVICE AT YOUR "
    "OWN RISK.");

// The exact bytes controller.sh must hold after a start; any change to line order or spacing fails
// both launch-script tests.
const QByteArray launchScript =
    "#! /bin/sh\n"
    "cd \"$(dirname \"$0\")\"\n"
    "echo \"$(dirname \"$0\")\"\n"
    "export TSLIB_CALIBFILE='/etc/pointercal'\n"
    "export TSLIB_CONFFILE='/etc/ts.conf'\n"
    "export TSLIB_PLUGINDIR='/usr/lib/ts'\n"
    "export TSLIB_TSDEVICE=`cat /etc/ts.dev 2>/dev/null`\n"
    "if [ \"${TSLIB_TSDEVICE}\" ]; then\n"
    "export QWS_MOUSE_PROTO=Tslib:${TSLIB_TSDEVICE}\n"
    "else\n"
    "export QWS_MOUSE_PROTO=IntelliMouse:/dev/mouse0\n"
    "fi\n"
    "export LD_LIBRARY_PATH=$LD_LIBRARY_PATH:/usr/lib/ts\n"
    "nice -n -20 ./controller -qws 2>/dev/null &\n"
    "./alarm 2>/dev/null &\n"
    "nice -n 15 ./ipAddress 2>/dev/null &\n"
    "nice -n 15 ./linkQuality 2>/dev/null &\n";

// The board path of the configuration; its backup is this path with .temp appended, as the
// mended-configuration test writes it.
const QString configFile = QStringLiteral("/usr/configs/tovik.tovikconfig");

// Reads a bundled file under the :/resources/updateFiles/ prefix; a missing resource yields an
// empty array, so the installed-files test asserts non-empty before it compares.
QByteArray resource(const QString& name)
{
    QFile file(QStringLiteral(":/resources/updateFiles/") + name);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// What a box showed, and the board as it stood while the box was up.
struct ShownBox
{
    QString title;
    QString text;
    // Stays -1 until start() fills it; 0 means no reboot had been recorded while the box was up.
    int reboots = -1;
    // The raw bytes readFile returned for /usr/recoveryCount while the box was up.
    QByteArray recoveryCount;
    // Whether /etc/pointercal existed in the root while the box was up; the boot-loop guard
    // removes it on the third counted start.
    bool pointerCalibration = false;
};

}  // namespace

class StartupTest : public SysrootFixture
{
protected:
    void SetUp() override
    {
        SysrootFixture::SetUp();
        // /usr is made inside the root before any test body runs, and a failure here aborts the
        // test.
        ASSERT_TRUE(QDir().mkpath(rooted(QStringLiteral("/usr"))));
    }

    void TearDown() override
    {
        // The window and everything it owns are destroyed before the fixture tears down the root
        // it works in.
        window.reset();
        SysrootFixture::TearDown();
    }

    // One start of the program: a fresh window runs its start-up sequence
    // and, when the engine starts, until the engine has initialised and the
    // file writes it queued meanwhile are done. Every box is answered with OK
    // after noting what it showed and how the board stood at that moment.
    QList<ShownBox> start()
    {
        // The previous window goes first, so a test that starts twice never has two windows at
        // once.
        window.reset();
        window = std::make_unique<stackWidget>();
        window->show();
        QList<ShownBox> boxes;
        // Declared after boxes, so it is destroyed first and its lambda never holds a reference to
        // a destroyed list; it also stops when start() returns, so later boxes go unanswered.
        QTimer answerer;
        QObject::connect(&answerer, &QTimer::timeout, [this, &boxes] {
            for (QMessageBox* box : ModalDriver::visibleBoxes()) {
                // The state is read before OK is pressed. For example, the second start's warning
                // sees recoveryCount "1", while the file reads "0" once the box is answered.
                boxes.append({ModalDriver::shownTitle(box), box->informativeText(), countCommand(QStringLiteral("reboot")),
                              readFile(QStringLiteral("/usr/recoveryCount")),
                              QFileInfo::exists(rooted(QStringLiteral("/etc/pointercal")))});
                ModalDriver::press(box, QStringLiteral("OK"));
            }
        });
        // The timer fires only while events are processed, which happens during initialize() and
        // the settle wait below.
        answerer.start(10);
        window->initialize();
        // host stays null in a start that reboots, so the wait runs only when an engine exists; it
        // allows 10000 ms for the host and the window's queued writes.
        if (window->host) {
            EXPECT_TRUE(eventually(hostAndWritesSettled(window->host, window.get()), 10000)) << "the engine never settled";
        }
        return boxes;
    }

    bool waitForReboot()
    {
        // The reboot is issued after the box closes rather than inside initialize(), so it is
        // polled for up to 3000 ms.
        return eventually([this] { return countCommand(QStringLiteral("reboot")) > 0; }, 3000);
    }

    // A board that already ran every step once.
    void writeInstalledBoard()
    {
        // Every marker holds DONE, the content missingMarkers() looks for, and the configuration
        // is the bundled one, so a start on this board shows only the warning.
        for (const QString& marker : markers)
            writeFile(QStringLiteral("/usr/") + marker, "DONE");
        writeFile(configFile, resource(QStringLiteral("tovik.tovikconfig")));
    }

    QStringList missingMarkers() const
    {
        QStringList missing;
        for (const QString& marker : markers) {
            // Anything other than exactly DONE, such as a missing or differently written file,
            // counts as pending.
            if (readFile(QStringLiteral("/usr/") + marker) != "DONE")
                missing << marker;
        }
        return missing;
    }

    std::unique_ptr<stackWidget> window;
};

TEST_F(StartupTest, FreshBoardRunsEveryStepAsksForRebootAndRebootsAfterTheBoxCloses)
{
    QList<ShownBox> boxes = start();

    ASSERT_EQ(boxes.size(), 1);
    EXPECT_EQ(boxes[0].title, rebootTitle);
    EXPECT_EQ(boxes[0].text, rebootText);
    // reboots was read just before OK was pressed, so 0 proves the reboot waits for the box.
    EXPECT_EQ(boxes[0].reboots, 0) << "nothing reboots while the box is up";
    EXPECT_TRUE(missingMarkers().isEmpty()) << missingMarkers().join(' ').toStdString();
    EXPECT_EQ(countCommand(QStringLiteral("reboot")), 0) << "the reboot follows a second after the box closed";

    ASSERT_TRUE(waitForReboot());
    const QList<QStringList> commands = recordedCommands();
    ASSERT_GE(commands.size(), 2);
    EXPECT_EQ(commands.last(), QStringList{QStringLiteral("reboot")});
    EXPECT_EQ(commands.at(commands.size() - 2), QStringList{QStringLiteral("sync")});
    // Every command before the final reboot must be sync, so a fresh start runs no other command.
    for (int i = 0; i < commands.size() - 1; ++i)
        EXPECT_EQ(commands[i], QStringList{QStringLiteral("sync")}) << "command " << i << " before the reboot";

    // A start that reboots creates no engine and never writes the recovery counter.
    EXPECT_EQ(window->host, nullptr) << "no engine in a start that reboots";
    EXPECT_FALSE(QFileInfo::exists(rooted(QStringLiteral("/usr/recoveryCount"))));
}

TEST_F(StartupTest, FreshBoardGetsTheLaunchScriptTheInstalledFilesAndTheConfiguration)
{
    start();

    EXPECT_EQ(readFile(QStringLiteral("/opt/controller/controller.sh")), launchScript);
    EXPECT_TRUE(QFileInfo(rooted(QStringLiteral("/usr/network"))).isDir());

    // Each entry pairs a bundled resource with its board path and whether the owner execute bit
    // must be set; for example, emailLogs.sh must be executable and usbverifier.sh must not.
    const struct
    {
        const char* resource;
        const char* boardPath;
        bool executable;
    } installed[] = {
        {"defaultSettings.txt", "/usr/settings/defaultSettings.txt", false},
        {"interfaces", "/etc/network/interfaces", false},
        {"software_offload.sh", "/usr/softwareUpdate/software_offload.sh", true},
        {"usbverifier.sh", "/usr/softwareUpdate/usbverifier.sh", false},
        {"jsChart.html", "/usr/html/jsChart.html", false},
        {"emailLogs.sh", "/usr/scripts/emailLogs.sh", true},
        {"ipAddress", "/opt/controller/ipAddress", true},
        {"linkQuality", "/opt/controller/linkQuality", true},
    };
    for (const auto& file : installed) {
        const QString path = QString::fromLatin1(file.boardPath);
        const QByteArray expected = resource(QString::fromLatin1(file.resource));
        ASSERT_FALSE(expected.isEmpty()) << file.resource;
        EXPECT_EQ(readFile(path), expected) << file.boardPath;
        // Only the owner execute bit is compared, so other mode bits may differ.
        EXPECT_EQ(bool(QFileInfo(rooted(path)).permissions() & QFile::ExeOwner), file.executable) << file.boardPath;
    }

    // The legacy settings rewritten, the configuration built from the default.
    EXPECT_FALSE(readFile(QStringLiteral("/usr/settings/settings.txt")).isEmpty());
    EXPECT_FALSE(readFile(configFile).isEmpty());
}

TEST_F(StartupTest, LaunchScriptKeepsThePermissionsTheBoardGaveIt)
{
    // The existing script has owner rwx, so the test can show the start keeps that mode while
    // replacing the contents.
    writeFile(QStringLiteral("/opt/controller/controller.sh"), "old");
    ASSERT_TRUE(QFile::setPermissions(rooted(QStringLiteral("/opt/controller/controller.sh")),
                                      QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    start();

    EXPECT_EQ(readFile(QStringLiteral("/opt/controller/controller.sh")), launchScript);
    // When the test process owns the file, Qt reports the User bits the same as the Owner bits, so
    // owner rwx appears twice in the expected value.
    EXPECT_EQ(QFileInfo(rooted(QStringLiteral("/opt/controller/controller.sh"))).permissions(),
              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadUser | QFile::WriteUser
                  | QFile::ExeUser);
}

TEST_F(StartupTest, SecondStartRunsNoStepShowsTheWarningAndResetsTheCounterAfterIt)
{
    start();
    ASSERT_TRUE(waitForReboot());
    // Taken after the first start's reboot, so it holds everything the install steps wrote.
    const QMap<QString, QByteArray> installed = snapshot();
    // Cleared so the reboot count below covers only the second start.
    clearRecordedCommands();

    const QList<ShownBox> boxes = start();

    ASSERT_EQ(boxes.size(), 1);
    EXPECT_EQ(boxes[0].title, warningTitle);
    EXPECT_EQ(boxes[0].text, warningText);
    // The guard has raised the counter to 1 while the warning is up, and answering the warning
    // sets it back to 0.
    EXPECT_EQ(boxes[0].recoveryCount, "1") << "counted while the warning is up";
    EXPECT_EQ(readFile(QStringLiteral("/usr/recoveryCount")), "0");
    EXPECT_EQ(countCommand(QStringLiteral("reboot")), 0);
    // The markers and everything the steps installed stay as they were.
    const QMap<QString, QByteArray> now = snapshot();
    int compared = 0;
    for (auto it = installed.cbegin(); it != installed.cend(); ++it) {
        // Keys ending in a slash are folders in the snapshot and carry no content to compare.
        if (it.key().endsWith(QLatin1Char('/')))
            continue;
        if (it.key().endsWith(QLatin1String("RunOnce.txt")) || it.key().startsWith(QLatin1String("opt/"))
            || it.key().startsWith(QLatin1String("etc/")) || it.key().startsWith(QLatin1String("usr/scripts/"))
            || it.key().startsWith(QLatin1String("usr/softwareUpdate/"))) {
            EXPECT_EQ(now.value(it.key()), it.value()) << it.key().toStdString();
            ++compared;
        }
    }
    // There are 8 markers, 3 files under opt/ (controller.sh, ipAddress, linkQuality), interfaces
    // under etc/, emailLogs.sh and the two USB scripts; one more installed file in these trees
    // changes the count.
    EXPECT_EQ(compared, 8 + 3 + 1 + 1 + 2) << "markers, /opt/controller, /etc/network, scripts, USB scripts";

    ASSERT_NE(window->host, nullptr);
    // The engine host lives on the window's backendThread, which is still running when start()
    // returns.
    EXPECT_EQ(window->host->thread(), &window->backendThread);
    EXPECT_TRUE(window->backendThread.isRunning());
}

// The counter as the previous starts left it, what the guard makes of it
// while the warning is up, and whether it gave up on the touch calibration.
TEST_F(StartupTest, BootLoopGuardCountsStartsAndOnTheThirdDeletesTheCalibrationAndReboots)
{
    // No counter file or unreadable text counts as 0 and shows 1, and 1 shows 2. A count of 2 or
    // higher makes this the third start: the guard deletes /etc/pointercal, syncs and reboots, and
    // the counter reads 0 while the warning is up.
    const struct
    {
        const char* before;  // nullptr: no counter file
        QByteArray duringWarning;
        bool rebooted;
    } cases[] = {
        {nullptr, "1", false},
        {"garbage", "1", false},
        {"1", "2", false},
        {"2", "0", true},
        {"7", "0", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.before ? c.before : "no counter");
        // Resetting the fixture gives each case a fresh root and no window left from the previous
        // case.
        TearDown();
        SetUp();
        writeInstalledBoard();
        writeFile(QStringLiteral("/etc/pointercal"), "calibration");
        if (c.before)
            writeFile(QStringLiteral("/usr/recoveryCount"), c.before);

        const QList<ShownBox> boxes = start();

        ASSERT_EQ(boxes.size(), 1);
        EXPECT_EQ(boxes[0].title, warningTitle) << "the start goes on after the guard's reboot";
        EXPECT_EQ(boxes[0].recoveryCount, c.duringWarning);
        // The calibration is gone by the time the warning shows, but only in the cases that
        // rebooted.
        EXPECT_EQ(boxes[0].pointerCalibration, !c.rebooted);
        EXPECT_EQ(boxes[0].reboots, c.rebooted ? 1 : 0);
        if (c.rebooted) {
            const QList<QStringList> commands = recordedCommands();
            const int reboot = commands.indexOf(QStringList{QStringLiteral("reboot")});
            // The reboot cannot be the first command, because a sync must come just before it.
            ASSERT_GT(reboot, 0);
            EXPECT_EQ(commands.at(reboot - 1), QStringList{QStringLiteral("sync")});
        }
        // Whatever the starting count, answering the warning leaves the counter at 0.
        EXPECT_EQ(readFile(QStringLiteral("/usr/recoveryCount")), "0");
    }
}

TEST_F(StartupTest, OnlyTheConfigurationStepPendingRebuildsTheConfigurationWithoutAReboot)
{
    writeInstalledBoard();
    // Only rev70's marker is removed and the configuration is garbage. The start rebuilds it as
    // JSON (it begins with '{') and writes the marker, yet shows no reboot box, unlike a fresh
    // board.
    QFile::remove(rooted(QStringLiteral("/usr/rev70RunOnce.txt")));
    writeFile(configFile, "not a configuration");

    const QList<ShownBox> boxes = start();

    ASSERT_EQ(boxes.size(), 1);
    EXPECT_EQ(boxes[0].title, warningTitle);
    EXPECT_EQ(countCommand(QStringLiteral("reboot")), 0);
    EXPECT_TRUE(missingMarkers().isEmpty());
    EXPECT_TRUE(readFile(configFile).startsWith('{'));
}

// A configuration file mended at load is told once, at that start: one box
// beside the safety warning and the same text as one error-log line. The
// next start, and a start with a sound file, tell nothing, and the error log
// keeps the line and the lines before it, also when that start builds the
// configuration again.
TEST_F(StartupTest, MendedConfigurationIsToldOnceByABoxAndAnErrorLogLine)
{
    // The entry that must survive every start as the first line of the log.
    const QByteArray earlierLine = "[2026-January-01 00:00] Kiln Maximum Temperature has been exceeded!\n";
    const QByteArray sound = resource(QStringLiteral("tovik.tovikconfig"));
    const struct
    {
        const char* name;
        QByteArray file;
        QByteArray backup;   // empty: no backup
        QString title;       // empty: nothing to tell
        QByteArray logged;   // what the error-log line says happened
    } cases[] = {
        {"sound file", sound, {}, {}, {}},
        {"damaged file, sound backup", "{\"company\": {", sound, QStringLiteral("Settings Restored"),
         "restored from its backup copy"},
        {"missing file, sound backup", {}, sound, QStringLiteral("Settings Restored"), "restored from its backup copy"},
        {"damaged file and backup", "not json", "not json either", QStringLiteral("Settings Reset"),
         "back to their factory values"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        writeInstalledBoard();
        // An empty file field stands for a missing configuration, so the file is removed rather
        // than written empty.
        if (c.file.isEmpty())
            QFile::remove(rooted(configFile));
        else
            writeFile(configFile, c.file);
        if (!c.backup.isEmpty())
            writeFile(configFile + QStringLiteral(".temp"), c.backup);
        writeFile(QStringLiteral("/usr/errorLog/errorLog.txt"), earlierLine);

        QList<ShownBox> boxes = start();

        // The engine's box may come up over the warning or after it.
        QStringList titles;
        QString told;
        // The box whose title matches the case gives the text that the log line must repeat.
        for (const ShownBox& box : boxes) {
            titles << box.title;
            if (box.title == c.title)
                told = box.text;
        }
        // Both lists are sorted because the engine's box and the warning can arrive in either
        // order.
        titles.sort();
        QStringList expected{warningTitle};
        if (!c.title.isEmpty())
            expected << c.title;
        expected.sort();
        ASSERT_EQ(titles, expected);
        const QByteArray errorLog = readFile(QStringLiteral("/usr/errorLog/errorLog.txt"));
        // Each mended case adds exactly one line mentioning the settings file; the sound file adds
        // none.
        EXPECT_EQ(errorLog.count("settings file"), c.title.isEmpty() ? 0 : 1) << errorLog.constData();
        if (!c.title.isEmpty()) {
            EXPECT_EQ(errorLog.count(c.logged), 1) << errorLog.constData();
            EXPECT_TRUE(errorLog.contains(told.toUtf8())) << "the line says what the box said";
        }

        // The second start on the mended board shows only the warning, and the log must be byte
        // for byte what the first start left.
        boxes = start();
        ASSERT_EQ(boxes.size(), 1);
        EXPECT_EQ(boxes[0].title, warningTitle) << "not told again at the next start";
        const QByteArray keptLog = readFile(QStringLiteral("/usr/errorLog/errorLog.txt"));
        EXPECT_EQ(keptLog, errorLog) << "kept whole: " << keptLog.constData();
        EXPECT_TRUE(keptLog.startsWith(earlierLine));
    }
}

// The configuration step clears the error log the older software left, once;
// when a rebuild of a damaged configuration runs the step again, the error
// log is this program's own and stays as it is.
TEST_F(StartupTest, ConfigurationStepClearsOnlyTheOlderSoftwaresErrorLog)
{
    const QByteArray oldLog = "[2019-March-02 14:03] A line of the older software\n";
    // Missing both rev70 and rev71 means a board left by the older software, and its log is
    // replaced. Missing only rev70 means a rebuild, and the log stays untouched.
    const struct
    {
        const char* name;
        QStringList pending;  // the markers missing at the start
        bool cleared;
    } cases[] = {
        {"older software's board", {QStringLiteral("rev70RunOnce.txt"), QStringLiteral("rev71RunOnce.txt")}, true},
        {"configuration rebuilt", {QStringLiteral("rev70RunOnce.txt")}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        writeInstalledBoard();
        for (const QString& marker : c.pending)
            QFile::remove(rooted(QStringLiteral("/usr/") + marker));
        writeFile(QStringLiteral("/usr/errorLog/errorLog.txt"), oldLog);

        const QList<ShownBox> boxes = start();

        ASSERT_EQ(boxes.size(), 1);
        EXPECT_EQ(boxes[0].title, warningTitle);
        EXPECT_TRUE(missingMarkers().isEmpty());
        const QByteArray errorLog = readFile(QStringLiteral("/usr/errorLog/errorLog.txt"));
        if (c.cleared) {
            // The whole log must be one line: a bracketed stamp, then Log cleared and a newline,
            // with nothing before or after it.
            EXPECT_TRUE(QRegularExpression(QStringLiteral("\\A\\[[^]]+\\] Log cleared\\n\\z"))
                            .match(QString::fromUtf8(errorLog))
                            .hasMatch())
                << errorLog.constData();
        } else {
            EXPECT_EQ(errorLog, oldLog);
        }
    }
}

// A step whose file cannot be put in place writes no marker: it runs again at
// every start, without asking for a reboot of its own, until it succeeds.
TEST_F(StartupTest, FailedStepWritesNoMarkerAndRunsAgainUntilItSucceeds)
{
    const struct
    {
        const char* blocker;  // what stands where the step needs its file or folder
        bool blockerIsFolder;
        const char* marker;
        const char* installed;
    } cases[] = {
        {"/usr/html", false, "rev55RunOnce.txt", "/usr/html/jsChart.html"},
        {"/usr/scripts", false, "rev61RunOnce.txt", "/usr/scripts/emailLogs.sh"},
        {"/opt/controller/ipAddress", true, "rev63RunOnce.txt", "/opt/controller/ipAddress"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.marker);
        TearDown();
        SetUp();
        const QString blocker = QString::fromLatin1(c.blocker);
        // A file where the step needs a folder, or a folder (made by writing a file inside it)
        // where it needs a file, makes that step's install fail.
        writeFile(c.blockerIsFolder ? blocker + QStringLiteral("/keep") : blocker, "in the way");

        QList<ShownBox> boxes = start();
        ASSERT_EQ(boxes.size(), 1);
        EXPECT_EQ(boxes[0].title, rebootTitle) << "the other steps did their work";
        ASSERT_TRUE(waitForReboot());
        // After the reboot, the blocked step's marker is still absent while the other markers are
        // written.
        EXPECT_TRUE(missingMarkers().contains(QString::fromLatin1(c.marker)));

        boxes = start();
        ASSERT_EQ(boxes.size(), 1);
        // A step that still fails neither asks for a reboot of its own nor keeps the warning from
        // showing.
        EXPECT_EQ(boxes[0].title, warningTitle) << "still failing, and the board starts as usual";
        EXPECT_TRUE(missingMarkers().contains(QString::fromLatin1(c.marker)));

        // With the blocker removed, the step completes on the third start, writes its marker and
        // asks for a reboot again.
        if (c.blockerIsFolder)
            ASSERT_TRUE(QDir(rooted(blocker)).removeRecursively());
        else
            ASSERT_TRUE(QFile::remove(rooted(blocker)));
        boxes = start();
        ASSERT_EQ(boxes.size(), 1);
        EXPECT_EQ(boxes[0].title, rebootTitle);
        EXPECT_TRUE(missingMarkers().isEmpty()) << missingMarkers().join(' ').toStdString();
        EXPECT_TRUE(QFileInfo(rooted(QString::fromLatin1(c.installed))).isFile());
    }
}

// The installed USB script lets a stick load files only when it carries the
// installation's marker; the marker lives in the installation file alone.
TEST_F(StartupTest, UsbVerifierOffloadsOnlyAStickWithTheInstallationsMarker)
{
    const QByteArray marker = "0123456789abcdef0123456789ABCDEF";
    // The stick's .md5.txt must contain the installation's marker. An empty marker, a different
    // hash, or a marker that is not 32 hex digits each reject the stick, even when the same text
    // is on the stick.
    const struct
    {
        const char* name;
        QByteArray installationMarker;
        QByteArray stickChecksums;
        bool accepted;
    } cases[] = {
        {"installation without a marker", "", "\n", false},
        {"stick without the marker", marker, "fedcba98765432100123456789abcdef  update\n", false},
        {"marker that is not 32 hexadecimal digits", "not-a-marker", "not-a-marker\n", false},
        {"stick with the marker", marker, "update " + marker + "\n", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        // No start() here: only sysFileUpdateRunOnce() runs, and it must succeed before the
        // installed script can be run.
        window = std::make_unique<stackWidget>();
        ASSERT_TRUE(window->sysFileUpdateRunOnce());
        writeFile(QStringLiteral("/usr/configs/installation.json"),
                  "{\n    \"mailServer\": \"\",\n    \"usbStickMarker\": \"" + c.installationMarker + "\"\n}");
        // The stick (its files in the stand-in's /dev/sda1) is mounted, as
        // the board mounts it before the script runs.
        writeFile(QStringLiteral("/dev/sda1/softwareUpdate/.md5.txt"), c.stickChecksums);
        writeFile(QStringLiteral("/dev/sda1/schedules/Bisque.txt"), "Bisque\n0\n");
        ASSERT_TRUE(QDir().mkpath(rooted(QStringLiteral("/media/sda1"))));
        // Mounting goes through CommandRunner and must return 0; clearRecordedCommands()
        // afterwards leaves only the script's own commands to inspect.
        ASSERT_EQ(CommandRunner::execute(QStringLiteral("mount"),
                                         {QStringLiteral("/dev/sda1"), QStringLiteral("/media/sda1")}), 0);
        writeFile(QStringLiteral("/usr/errorLog/errorLog.txt"), "error\n");
        clearRecordedCommands();

        QProcess script;
        // The script is passed to sh, so it runs even though it is installed without the execute
        // bit.
        script.start(QStringLiteral("sh"), {rooted(QStringLiteral("/usr/softwareUpdate/usbverifier.sh"))});
        ASSERT_TRUE(script.waitForFinished(10000));

        EXPECT_EQ(script.exitCode() == 0, c.accepted);
        QStringList unmounts;
        for (const QStringList& command : recordedCommands()) {
            if (command.value(0) == QLatin1String("umount"))
                unmounts << command.join(' ');
        }
        // Exactly one unmount of the mount point is expected, whether or not the stick is
        // accepted.
        EXPECT_EQ(unmounts, QStringList{QStringLiteral("umount ") + rooted(QStringLiteral("/media/sda1"))});
        // Only an accepted stick copies its schedule onto the board.
        EXPECT_EQ(readFile(QStringLiteral("/usr/schedules/Bisque.txt")), c.accepted ? "Bisque\n0\n" : "");
        EXPECT_EQ(readFile(QStringLiteral("/usr/generalLog/generalLog.txt")).startsWith(
                      "Checksum found...Offloading Files-"),
                  c.accepted);
        const QStringList logCopies =
            QDir(rooted(QStringLiteral("/dev/sda1/Logs"))).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
        // An accepted stick receives two log folders under Logs, and a rejected one receives none.
        EXPECT_EQ(logCopies.size(), c.accepted ? 2 : 0) << logCopies.join(' ').toStdString();
    }
}
