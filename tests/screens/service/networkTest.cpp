// The network page in a scratch system root: the scan list from the iwlist
// stand-in's output, the Wi-Fi joins and the wired restart recorded by the
// command stand-ins, and the Wi-Fi configuration the file layer writes.

#include "screens/service/network.h"

#include "Eventually.h"
#include "ModalDriver.h"
#include "QStringPrinting.h"
#include "StepTableDriver.h"
#include "SysrootFixture.h"
#include "WrittenFiles.h"

#include "screens/common/keyboard.h"
#include "storage/fileIO.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QIcon>
#include <QImage>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>

#include <functional>
#include <memory>
#include <string>

namespace {

// The Wi-Fi configuration path as the page sees it. Tests pass it through rooted to reach the file
// in the scratch root.
const QString wpaConfig = QStringLiteral("/etc/wpa_supplicant.conf");
const QString hiddenRow = QStringLiteral("Connect to a Hidden Network...");
const QString ssidTitle = QStringLiteral("Please Enter the SSID");
const QString keyTitle = QStringLiteral("Please Enter the Network Key");
// The timer behind the page's keyboards and boxes; firing it acts as though nobody answered.
const QString timerName = QStringLiteral("entryTimer");
// Upper bound for each eventually poll on scans and command runs.
constexpr int commandsWaitMs = 30000;

// Levels given as ratios, which read as their fraction: 0.8, 0.6, 0.3, 0.1.
const QByteArray scanOutput =
    "wlan0     Scan completed :\n"
    "          Cell 01 - Address: 00:1A:2B:3C:4D:5E\n"
    "                    Quality=80/100  Signal level=80/100  Noise level=0/100\n"
    "                    Encryption key:on\n"
    "                    ESSID:\"HomeNet\"\n"
    "                    IE: IEEE 802.11i/WPA2 Version 1\n"
    "                        Group Cipher : CCMP\n"
    "                        Pairwise Ciphers (1) : CCMP\n"
    "          Cell 02 - Address: 11:22:33:44:55:66\n"
    "                    Quality=60/100  Signal level=60/100  Noise level=0/100\n"
    "                    Encryption key:on\n"
    "                    ESSID:\"Workshop\"\n"
    "                    IE: WPA Version 1\n"
    "                        Group Cipher : TKIP\n"
    "          Cell 03 - Address: 66:77:88:99:AA:BB\n"
    "                    Quality=30/100  Signal level=30/100  Noise level=0/100\n"
    "                    Encryption key:on\n"
    "                    ESSID:\"OldRouter\"\n"
    "          Cell 04 - Address: 77:88:99:AA:BB:CC\n"
    "                    Quality=50/100  Signal level=50/100  Noise level=0/100\n"
    "                    Encryption key:on\n"
    "                    ESSID:\"\"\n"
    "          Cell 05 - Address: C0:FF:EE:00:11:22\n"
    "                    Quality=10/100  Signal level=10/100  Noise level=0/100\n"
    "                    Encryption key:off\n"
    "                    ESSID:\"Studio Guest\"\n";

// The scan order with the blank-ESSID cell dropped and the hidden-network row appended last.
const QStringList listedNames{QStringLiteral("HomeNet"), QStringLiteral("Workshop"), QStringLiteral("OldRouter"),
                              QStringLiteral("Studio Guest"), hiddenRow};

// Builds an expected argument list from Latin-1 words for comparison with recordedCommands.
QStringList command(std::initializer_list<const char*> words)
{
    QStringList list;
    for (const char* word : words)
        list << QString::fromLatin1(word);
    return list;
}

// The page as the window shows it, with a first scan of the stand-in's
// output listed and the commands it ran forgotten.
class NetworkTest : public SysrootFixture
{
protected:
    void SetUp() override
    {
        SysrootFixture::SetUp();
        // /etc must exist in the scratch root, because a join writes the Wi-Fi configuration
        // there.
        ASSERT_TRUE(QDir().mkpath(rooted(QStringLiteral("/etc"))));
        // The scan output is set before the page is built, so the first scan lists the five cells.
        setScan(scanOutput);
        page = std::make_unique<network>();
        page->initialize();
        page->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(page.get()));
        scan();
        // The start-up scan's commands are dropped, so tests compare only the commands they
        // trigger.
        clearRecordedCommands();
    }

    void TearDown() override
    {
        // Waits until no scan or join is running before the page is destroyed; the page goes
        // before releaseDeleted and the root teardown.
        EXPECT_TRUE(eventually([this] { return idle(); }, commandsWaitMs));
        page.reset();
        StepTableDriver::releaseDeleted();
        SysrootFixture::TearDown();
    }

    // Sets the output and exit status the next scan's iwlist run gives. A non-zero status makes
    // that scan fail.
    void setScan(const QByteArray& output, int exitCode = 0) const
    {
        writeFile(QStringLiteral("/var/lib/wireless-tools/iwlist.out"), output);
        writeFile(QStringLiteral("/var/lib/wireless-tools/iwlist.exit"), QByteArray::number(exitCode));
    }

    void scan() const
    {
        // scanNetworks returns before the scan ends, so isScanning is polled until it finishes.
        page->scanNetworks();
        ASSERT_TRUE(eventually([this] { return !page->isScanning(); }, commandsWaitMs));
    }

    // Connect is enabled again once a join ends, as the join test checks, so this reads as no scan
    // and no join in progress.
    bool idle() const { return !page->isScanning() && connectButton()->isEnabled(); }

    QTableWidget* list() const { return page->findChild<QTableWidget*>(QStringLiteral("networkList")); }
    QTabWidget* tabs() const { return page->findChild<QTabWidget*>(QStringLiteral("tabWidget")); }
    QPushButton* connectButton() const { return page->findChild<QPushButton*>(QStringLiteral("connectPushButton")); }

    // Empty for a cell with no item, such as the signal cell of the network in use.
    QString cell(int row, int column) const
    {
        const QTableWidgetItem* item = list()->item(row, column);
        return item ? item->text() : QString();
    }

    QStringList names() const
    {
        QStringList shown;
        for (int row = 0; row < list()->rowCount(); ++row)
            shown << cell(row, 0);
        return shown;
    }

    // Chooses the network on the Wireless tab (or the Wired tab for an
    // empty name) and touches Connect.
    void connectTo(const QString& name) const
    {
        // An ASSERT here returns from connectTo only; the calling test goes on with its later
        // checks.
        tabs()->setCurrentIndex(name.isEmpty() ? 2 : 1);
        if (!name.isEmpty()) {
            const int row = names().indexOf(name);
            ASSERT_GE(row, 0) << name.toStdString();
            list()->selectRow(row);
        }
        // Connect shows only on the Wireless and Wired tabs; other tests find it hidden on tab 0.
        ASSERT_TRUE(connectButton()->isVisible());
        QTest::mouseClick(connectButton(), Qt::LeftButton);
    }

    keyboard* shownKeyboard() const
    {
        const QList<keyboard*> boards = StepTableDriver(page.get()).shownKeyboards();
        // Null when no keyboard or more than one is shown, so a second keyboard fails the title
        // check.
        return boards.size() == 1 ? boards.first() : nullptr;
    }

    QString keyboardTitle() const
    {
        keyboard* board = shownKeyboard();
        return board ? board->findChild<QLabel*>(QStringLiteral("titleLabel"))->text() : QStringLiteral("<none>");
    }

    void type(const QString& text) const { StepTableDriver(page.get()).enterOnKeyboard(text); }

    // The next box answered with this choice, or left to its time-out for
    // an empty one; its text is kept in seen.
    void answerNextBox(const QString& choice, QString* seen = nullptr) const
    {
        // choice is copied and the page pointer captured because the handler runs later, when the
        // box shows. seen must still be alive at that point.
        network* shownOn = page.get();
        ModalDriver::onNextBox([choice, seen, shownOn](QMessageBox* box) {
            if (seen)
                *seen = ModalDriver::shownTitle(box);
            if (choice.isEmpty())
                ModalDriver::fireTimeout(shownOn, timerName);
            else
                ModalDriver::press(box, choice);
        });
    }

    void waitForCommandsAndScan() const
    {
        // idle alone may already hold before the commands start. Requiring a recorded iwlist run
        // waits for the scan that ends every join and wired restart.
        ASSERT_TRUE(eventually([this] { return idle() && countCommand(QStringLiteral("iwlist")) > 0; },
                               commandsWaitMs));
    }

    std::unique_ptr<network> page;
};

// ---------------------------------------------------------------- scan list

TEST_F(NetworkTest, ScanListsTheNetworksWithLockAndSignalByLevelFraction)
{
    // Expectations for the four named rows in scan order. Levels 0.8, 0.6, 0.3 and 0.1 give the
    // 100, 75, 50 and 25 signal images. A WPA2 IE gives CCMP, a WPA IE gives TKIP, encryption with
    // no IE gives WEP, and encryption off gives no security text.
    const QString lock = QStringLiteral(":/resources/security.png");
    const QString strength = QStringLiteral(":/resources/sigStrength%1.png");
    const struct
    {
        QString security;
        QString icon;
        QString mac;
        QString cipher;
    } rows[] = {
        {QStringLiteral("yes"), strength.arg(100), QStringLiteral("00:1A:2B:3C:4D:5E"), QStringLiteral("CCMP")},
        {QStringLiteral("yes"), strength.arg(75), QStringLiteral("11:22:33:44:55:66"), QStringLiteral("TKIP")},
        {QStringLiteral("yes"), strength.arg(50), QStringLiteral("66:77:88:99:AA:BB"), QStringLiteral("WEP")},
        {QString(), strength.arg(25), QStringLiteral("C0:FF:EE:00:11:22"), QString()},
    };
    // QIcon has no equality, so the icons are compared as 24-pixel images; a null icon never
    // matches.
    const auto sameImage = [](const QIcon& shown, const QString& image) {
        return !shown.isNull() && shown.pixmap(24).toImage() == QIcon(image).pixmap(24).toImage();
    };

    EXPECT_EQ(names(), listedNames);
    for (int row = 0; row < 4; ++row) {
        SCOPED_TRACE(names().value(row).toStdString());
        EXPECT_EQ(cell(row, 1), rows[row].security);
        // The lock image shows exactly on rows whose security reads "yes".
        EXPECT_EQ(sameImage(list()->item(row, 1)->icon(), lock), !rows[row].security.isEmpty());
        EXPECT_TRUE(sameImage(list()->item(row, 2)->icon(), rows[row].icon)) << rows[row].icon.toStdString();
        EXPECT_EQ(cell(row, 3), rows[row].mac);
        EXPECT_EQ(cell(row, 4), rows[row].cipher);
        EXPECT_EQ(list()->rowHeight(row), 30);
    }
    // The address and cipher columns hold data but stay hidden.
    EXPECT_TRUE(list()->isColumnHidden(3));
    EXPECT_TRUE(list()->isColumnHidden(4));
    // The page also keeps the raw scan output in scanList.txt.
    EXPECT_EQ(readFile(QStringLiteral("/usr/network/scanList.txt")), scanOutput);
}

TEST_F(NetworkTest, NetworkInUseHeadsTheListWithoutSignal)
{
    // The spaces and newline around the address don't stop the match. The network in use, the
    // weakest here, moves to the top and gets no signal item, while the others keep theirs.
    writeFile(QStringLiteral("/usr/network/bssid.txt"), "  C0:FF:EE:00:11:22  \n");
    scan();
    EXPECT_EQ(names(), (QStringList{QStringLiteral("Studio Guest"), QStringLiteral("HomeNet"),
                                    QStringLiteral("Workshop"), QStringLiteral("OldRouter"), hiddenRow}));
    EXPECT_EQ(list()->item(0, 2), nullptr);
    EXPECT_NE(list()->item(1, 2), nullptr);
}

// A failed scan keeps the last list; one that finds nothing leaves only the
// hidden-network row.
TEST_F(NetworkTest, FailedScanKeepsTheListAndAnEmptyOneLeavesTheHiddenRow)
{
    // A non-zero exit status keeps the five-network list.
    setScan("wlan0     Interface doesn't support scanning.\n", 255);
    scan();
    EXPECT_EQ(names(), listedNames);

    // A scan that exits 0 with no cells leaves only the hidden row, and both failed and empty
    // scans ran iwlist.
    setScan("wlan0     No scan results\n");
    scan();
    EXPECT_EQ(names(), QStringList{hiddenRow});
    EXPECT_EQ(recordedCommands(), (QList<QStringList>{command({"iwlist", "wlan0", "scan"}),
                                                      command({"iwlist", "wlan0", "scan"})}));
}

// ---------------------------------------------------------------- joins

struct JoinCase
{
    // The hidden row's security box is answered with "WEP", "WPA" or, when left empty, its
    // time-out. expectedFile makes the same fileIO call the page should have made, for comparing
    // the bytes written.
    const char* name;
    QString row;
    QString security;          // the hidden network's box: "WEP", "WPA" or "" for its time-out
    QList<QString> entries;    // typed in order
    QStringList titles;        // of the keyboards, in order
    QString keyIndexChoice;    // the WEP key box, when one shows
    std::function<bool(const fileIO&)> expectedFile;
};

class NetworkJoin : public NetworkTest, public ::testing::WithParamInterface<JoinCase> {};

// Nothing is written or run until the last entry; then the file layer's
// configuration is written and the interface commands run in order, the
// wired one going down only then, and the list is scanned afresh.
TEST_P(NetworkJoin, WritesTheFileLayersConfigurationThenRunsTheCommandsInOrder)
{
    const JoinCase& join = GetParam();
    // The security box opens when Connect is touched on the hidden row, so its answer is
    // registered before connectTo.
    if (join.row == hiddenRow)
        answerNextBox(join.security);
    connectTo(join.row);
    for (int entry = 0; entry < join.entries.size(); ++entry) {
        SCOPED_TRACE(entry);
        // Before each entry the right keyboard is up, no command has run and no file exists.
        EXPECT_EQ(keyboardTitle(), join.titles.value(entry));
        EXPECT_EQ(recordedCommands(), QList<QStringList>());
        EXPECT_FALSE(QFile::exists(rooted(wpaConfig)));
        // The WEP key-index box follows the last key entry, so its answer is registered just
        // before that entry is typed.
        if (entry == join.entries.size() - 1 && !join.keyIndexChoice.isEmpty())
            answerNextBox(join.keyIndexChoice);
        type(join.entries.at(entry));
    }
    // After the last entry no keyboard remains and the page is back on tab 0.
    EXPECT_EQ(shownKeyboard(), nullptr);
    EXPECT_EQ(tabs()->currentIndex(), 0);
    QString report;
    // The result box appears once the commands run; its title goes into report.
    answerNextBox(QStringLiteral("OK"), &report);
    waitForCommandsAndScan();
    EXPECT_EQ(report, QStringLiteral("Network Joined"));

    // eth0 goes down first, any running wpa_supplicant is killed and a new one starts on the
    // rooted file. wlan0 then goes down, is configured up and brought up, and a fresh scan
    // follows.
    EXPECT_EQ(recordedCommands(),
              (QList<QStringList>{command({"ifdown", "eth0"}), command({"killall", "wpa_supplicant"}),
                                  QStringList{QStringLiteral("wpa_supplicant"), QStringLiteral("-B"),
                                              QStringLiteral("-Dwext"), QStringLiteral("-i"), QStringLiteral("wlan0"),
                                              QStringLiteral("-s"), QStringLiteral("-c"), rooted(wpaConfig)},
                                  command({"ifdown", "wlan0"}), command({"ifconfig", "wlan0", "up"}),
                                  command({"ifup", "wlan0"}), command({"iwlist", "wlan0", "scan"})}));
    EXPECT_EQ(countSyncs(), 1);
    // Reads the page's file, lets fileIO overwrite it with the expected call, and requires the
    // same bytes.
    const QByteArray written = readFile(wpaConfig);
    ASSERT_TRUE(join.expectedFile(fileIO()));
    EXPECT_EQ(written, readFile(wpaConfig));
    EXPECT_TRUE(connectButton()->isEnabled());
}

// Each parameter's name field becomes the test name, e.g. Table/NetworkJoin.ListedWpa.
INSTANTIATE_TEST_SUITE_P(
    Table, NetworkJoin,
    ::testing::Values(
        JoinCase{"ListedWpa", QStringLiteral("HomeNet"), {}, {QStringLiteral("correct horse")}, {keyTitle}, {},
                 [](const fileIO& io) {
                     return io.writeNetworkConfig(QStringLiteral("HomeNet"), QStringLiteral("correct horse"),
                                                  QStringLiteral("CCMP"));
                 }},
        JoinCase{"ListedTkip", QStringLiteral("Workshop"), {}, {QStringLiteral("kiln room 42")}, {keyTitle}, {},
                 [](const fileIO& io) {
                     return io.writeNetworkConfig(QStringLiteral("Workshop"), QStringLiteral("kiln room 42"),
                                                  QStringLiteral("TKIP"));
                 }},
        JoinCase{"ListedWepSecondKey", QStringLiteral("OldRouter"), {}, {QStringLiteral("0123456789")}, {keyTitle},
                 QStringLiteral("2"),
                 [](const fileIO& io) {
                     // Key-index choice "2" reaches fileIO as 1, and "4" later as 3.
                     return io.writeNetworkConfig(QStringLiteral("OldRouter"), QStringLiteral("0123456789"), 1);
                 }},
        JoinCase{"ListedOpen", QStringLiteral("Studio Guest"), {}, {}, {}, {},
                 [](const fileIO& io) { return io.writeNetworkConfig(QStringLiteral("Studio Guest")); }},
        JoinCase{"HiddenWpa", hiddenRow, QStringLiteral("WPA"), {QStringLiteral("Attic"), QStringLiteral("attic pass")},
                 {ssidTitle, keyTitle}, {},
                 [](const fileIO& io) {
                     return io.writeNetworkConfig(QStringLiteral("Attic"), QStringLiteral("attic pass"),
                                                  QStringLiteral("CCMP"));
                 }},
        JoinCase{"HiddenWepFourthKey", hiddenRow, QStringLiteral("WEP"), {QStringLiteral("Cellar"), QStringLiteral("abcde")},
                 {ssidTitle, keyTitle}, QStringLiteral("4"),
                 [](const fileIO& io) {
                     return io.writeNetworkConfig(QStringLiteral("Cellar"), QStringLiteral("abcde"), 3);
                 }},
        // The security box offers no button for an open network: left
        // unanswered it means one.
        JoinCase{"HiddenOpen", hiddenRow, {}, {QStringLiteral("Garden")}, {ssidTitle}, {},
                 [](const fileIO& io) { return io.writeNetworkConfig(QStringLiteral("Garden")); }}),
    [](const ::testing::TestParamInfo<JoinCase>& info) { return std::string(info.param.name); });

// When timeOutAtKeyIndex is set, the time-out falls on the WEP key-index box after the last entry.
// Otherwise it falls on the keyboard still showing after the entries.
struct AbandonCase
{
    const char* name;
    QString row;
    QString security;
    QList<QString> entries;  // typed before the time-out
    bool timeOutAtKeyIndex;  // else at the keyboard
};

class NetworkAbandon : public NetworkTest, public ::testing::WithParamInterface<AbandonCase> {};

// Nobody finishing an entry leaves the board as it was: no command, no
// file, and the page ready for the next join.
TEST_P(NetworkAbandon, TimeOutChangesNothing)
{
    const AbandonCase& abandon = GetParam();
    // A snapshot of the scratch root, compared afterwards to show no file changed.
    const QMap<QString, QByteArray> before = snapshot();
    if (abandon.row == hiddenRow)
        answerNextBox(abandon.security);
    connectTo(abandon.row);
    for (int entry = 0; entry < abandon.entries.size(); ++entry) {
        if (entry == abandon.entries.size() - 1 && abandon.timeOutAtKeyIndex)
            answerNextBox(QString());
        type(abandon.entries.at(entry));
    }
    if (!abandon.timeOutAtKeyIndex) {
        // The keyboard still waits for an entry, and firing the entry timer ends it.
        ASSERT_NE(shownKeyboard(), nullptr);
        ModalDriver::fireTimeout(page.get(), timerName);
    }

    EXPECT_EQ(shownKeyboard(), nullptr);
    EXPECT_TRUE(ModalDriver::visibleBoxes().isEmpty());
    // Besides the file snapshot, the abandoned join must leave no box or keyboard open and the
    // page idle.
    EXPECT_EQ(snapshot(), before);
    EXPECT_TRUE(idle());
}

INSTANTIATE_TEST_SUITE_P(
    Table, NetworkAbandon,
    ::testing::Values(AbandonCase{"KeyOfAListedNetwork", QStringLiteral("HomeNet"), {}, {}, false},
                      AbandonCase{"KeyOfAHiddenNetwork", hiddenRow, QStringLiteral("WPA"), {QStringLiteral("Attic")}, false},
                      AbandonCase{"WepKeyIndex", QStringLiteral("OldRouter"), {}, {QStringLiteral("0123456789")}, true}),
    [](const ::testing::TestParamInfo<AbandonCase>& info) { return std::string(info.param.name); });

// What the file layer refuses is reported, and then nothing runs and no
// file is written.
TEST_F(NetworkTest, RefusedEntryRunsNothing)
{
    // A 7-character WPA passphrase, a 3-character WEP key and an empty hidden-network name each
    // end with "Network Not Joined".
    const struct
    {
        const char* label;
        QString row;
        QString security;
        QList<QString> entries;
        QString keyIndexChoice;
    } cases[] = {
        {"WPA passphrase of 7", QStringLiteral("HomeNet"), {}, {QStringLiteral("1234567")}, {}},
        {"WEP key of 3", QStringLiteral("OldRouter"), {}, {QStringLiteral("xyz")}, QStringLiteral("1")},
        {"hidden network without a name", hiddenRow, {}, {QString()}, {}},
    };
    QString reported;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        const QMap<QString, QByteArray> before = snapshot();
        if (c.row == hiddenRow)
            answerNextBox(c.security);
        connectTo(c.row);
        for (int entry = 0; entry < c.entries.size(); ++entry) {
            const bool last = entry == c.entries.size() - 1;
            if (last && !c.keyIndexChoice.isEmpty())
                ModalDriver::onNextBox([this, &c, &reported](QMessageBox* box) {
                    ModalDriver::press(box, c.keyIndexChoice);
                    answerNextBox(QStringLiteral("OK"), &reported);
                });
            else if (last)
                answerNextBox(QStringLiteral("OK"), &reported);
            type(c.entries.at(entry));
        }
        ASSERT_TRUE(queuedWritesAnswered());
        EXPECT_EQ(reported, QStringLiteral("Network Not Joined"));
        EXPECT_EQ(snapshot(), before);
        EXPECT_TRUE(idle());
        // Cleared so the next case can't pass on this case's report.
        reported.clear();
    }
}

// ---------------------------------------------------------------- wired network and the rest of the page

// The join says how it ended: joined, or not and why, in the words of the
// command that failed (the daemon's start or the address request); the
// commands that only take interfaces down may fail without it.
struct JoinEnd
{
    const char* name;
    // When failing is set, that command prints printed and exits with exitCode. The report quotes
    // its command line with &quot; and the last printed line: of two lines, only "No DHCPOFFERS
    // received." appears.
    QString failing;  // a stand-in made to fail, or empty
    QByteArray printed;
    int exitCode;
    QString title;
    QString says;
};

class NetworkJoinReport : public NetworkTest, public ::testing::WithParamInterface<JoinEnd>
{ };

TEST_P(NetworkJoinReport, SaysWhetherTheNetworkWasJoinedAndWhyNot)
{
    const JoinEnd& end = GetParam();
    if (!end.failing.isEmpty()) {
        // Sets the output and exit status the named command gives during the join.
        writeFile(QStringLiteral("/var/lib/wireless-tools/") + end.failing + QStringLiteral(".out"), end.printed);
        writeFile(QStringLiteral("/var/lib/wireless-tools/") + end.failing + QStringLiteral(".exit"),
                  QByteArray::number(end.exitCode));
    }
    ModalDriver::SeenBox seen;
    connectTo(QStringLiteral("Studio Guest"));
    // Answers the report box with OK and keeps its text and informative text in seen.
    ModalDriver::captureNextBox(page.get(), timerName, QStringLiteral("OK"), seen);
    waitForCommandsAndScan();

    // The title is centred in bold paragraph markup, and the reason in a centred paragraph.
    EXPECT_EQ(seen.text, QStringLiteral("<p align = 'center'><b>") + end.title + QStringLiteral("</b></p>"));
    EXPECT_EQ(seen.informativeText, QStringLiteral("<p align='center'>") + end.says + QStringLiteral("</p>"));
    EXPECT_EQ(tabs()->currentIndex(), 0);
}

// The daemon's command line is quoted with the unrooted configuration path.
INSTANTIATE_TEST_SUITE_P(
    Ends, NetworkJoinReport,
    ::testing::Values(
        JoinEnd{"Joined", {}, {}, 0, QStringLiteral("Network Joined"), QStringLiteral("The controller joined Studio Guest.")},
        JoinEnd{"NoAddress", QStringLiteral("ifup"), "Listening on LPF/wlan0\nNo DHCPOFFERS received.\n", 1,
                QStringLiteral("Network Not Joined"),
                QStringLiteral("Studio Guest could not be joined: &quot;ifup wlan0&quot; ended with exit status 1. "
                               "No DHCPOFFERS received.")},
        JoinEnd{"DaemonRefused", QStringLiteral("wpa_supplicant"), "Failed to initialize driver interface\n", 255,
                QStringLiteral("Network Not Joined"),
                QStringLiteral("Studio Guest could not be joined: &quot;wpa_supplicant -B -Dwext -i wlan0 -s -c "
                               "/etc/wpa_supplicant.conf&quot; ended with exit status 255. Failed to initialize "
                               "driver interface")}),
    [](const ::testing::TestParamInfo<JoinEnd>& info) { return std::string(info.param.name); });

TEST_F(NetworkTest, WiredRestartTakesWiFiDownAndBringsTheWiredNetworkUp)
{
    // The Wired tab asks for no entry. Connect there kills wpa_supplicant, takes wlan0 and eth0
    // down, brings eth0 up and scans, and writes no Wi-Fi file.
    connectTo(QString());
    EXPECT_EQ(tabs()->currentIndex(), 0);
    waitForCommandsAndScan();
    EXPECT_EQ(recordedCommands(),
              (QList<QStringList>{command({"killall", "wpa_supplicant"}), command({"ifdown", "wlan0"}),
                                  command({"ifdown", "eth0"}), command({"ifup", "eth0"}),
                                  command({"iwlist", "wlan0", "scan"})}));
    EXPECT_FALSE(QFile::exists(rooted(wpaConfig)));
}

TEST_F(NetworkTest, ConnectWithoutAChosenNetworkOnlyScans)
{
    tabs()->setCurrentIndex(1);
    // With no row chosen, Connect returns to tab 0, hides itself and runs only a scan.
    QTest::mouseClick(connectButton(), Qt::LeftButton);
    EXPECT_EQ(tabs()->currentIndex(), 0);
    EXPECT_FALSE(connectButton()->isVisible());
    waitForCommandsAndScan();
    EXPECT_EQ(recordedCommands(), QList<QStringList>{command({"iwlist", "wlan0", "scan"})});
}

TEST_F(NetworkTest, StatusShowsAddressAndUidAndBackReturnsToSettingsFromAnyTab)
{
    const auto field = [this](const char* name) {
        return page->findChild<QLineEdit*>(QString::fromLatin1(name))->text();
    };
    // Reads "disconnected" until updateIP gives an address. updateUID fills the field from the
    // object's uid key.
    EXPECT_EQ(field("IPLineEdit"), QStringLiteral("disconnected"));
    page->updateIP(QStringLiteral("192.168.1.40"));
    page->updateUID(QJsonObject{{QStringLiteral("uid"), QStringLiteral("K-00042")},
                                {QStringLiteral("dmConfig"), QStringLiteral("4720916-1 Rev C")}});
    EXPECT_EQ(field("IPLineEdit"), QStringLiteral("192.168.1.40"));
    EXPECT_EQ(field("uidLineEdit"), QStringLiteral("K-00042"));

    QSignalSpy back(page.get(), &network::returnToSettings);
    // Back from the Wired tab returns once and resets to tab 0, where Connect is hidden.
    tabs()->setCurrentIndex(2);
    QTest::mouseClick(page->findChild<QPushButton*>(QStringLiteral("networkGoBackPushButton")), Qt::LeftButton);
    EXPECT_EQ(back.count(), 1);
    EXPECT_EQ(tabs()->currentIndex(), 0);
    EXPECT_FALSE(connectButton()->isVisible());
}

}  // namespace
