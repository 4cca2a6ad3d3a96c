// The run command's set-up of the simulated board
// (tools/prepare-simulated-board.sh) on a scratch system root: what it lays
// out must be what the program's pages read, so the advanced settings open
// with the program's own codes, the schedule copy and the log export reach
// the stick, and the network page lists the scan's networks.

#include "UsbStickFixture.h"

#include "storage/CommandRunner.h"
#include "storage/InstallationSettings.h"
#include "storage/LogExport.h"
#include "storage/ScheduleCopy.h"
#include "storage/fileIO.h"

#include <gtest/gtest.h>

#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>

namespace {

constexpr int scriptLimitMs = 60000;
constexpr int scanLimitMs = 10000;
const QString installationFile = QStringLiteral("/usr/configs/installation.json");

class SimulatedBoardSetup : public UsbStickFixture
{
protected:
    // Runs the set-up on the scratch root (CONTROLLER_SYSROOT, which the
    // process inherits).
    void prepareBoard() const
    {
        QProcess script;
        script.setProcessChannelMode(QProcess::ForwardedChannels);
        script.start(QStringLiteral(PREPARE_SIMULATED_BOARD), QStringList());
        ASSERT_TRUE(script.waitForFinished(scriptLimitMs));
        ASSERT_EQ(script.exitStatus(), QProcess::NormalExit);
        ASSERT_EQ(script.exitCode(), 0);
    }

    QJsonObject installation() const
    {
        return QJsonDocument::fromJson(readFile(installationFile)).object();
    }
};

// The file holds the codes themselves, so a newcomer reads them there, and
// they are the ones the program falls back on: the README's codes open the
// page whether or not the file had them.
TEST_F(SimulatedBoardSetup, InstallationFileHoldsTheProgramsAccessCodesAndAStickMarker)
{
    ASSERT_NO_FATAL_FAILURE(prepareBoard());

    const InstallationSettings defaults;
    const QJsonObject written = installation();
    EXPECT_EQ(written.value(QStringLiteral("limitedAccessCode")).toString(), defaults.limitedAccessCode);
    EXPECT_EQ(written.value(QStringLiteral("fullAccessCode")).toString(), defaults.fullAccessCode);
    EXPECT_TRUE(ScheduleCopy::isValidMarker(written.value(QStringLiteral("usbStickMarker")).toString()));
    EXPECT_EQ(InstallationSettings::load().usbStickMarker, written.value(QStringLiteral("usbStickMarker")).toString());
}

// The stick is the board's from one run to the next: a marker that changed
// at each start would leave every stick prepared before it unreadable. What
// is already in the file (here, as the program creates it, and with a code
// the user chose) stays; only the empty marker is filled.
TEST_F(SimulatedBoardSetup, ASecondRunKeepsTheFilesValues)
{
    writeFile(installationFile, R"({"fullAccessCode": "12345678", "limitedAccessCode": "76093", )"
                                R"("mailServer": "mail.example.com", "usbStickMarker": ""})");
    ASSERT_NO_FATAL_FAILURE(prepareBoard());
    const QJsonObject first = installation();
    ASSERT_NO_FATAL_FAILURE(prepareBoard());

    EXPECT_EQ(installation(), first);
    EXPECT_EQ(first.value(QStringLiteral("fullAccessCode")).toString(), QStringLiteral("12345678"));
    EXPECT_EQ(first.value(QStringLiteral("mailServer")).toString(), QStringLiteral("mail.example.com"));
    EXPECT_TRUE(ScheduleCopy::isValidMarker(first.value(QStringLiteral("usbStickMarker")).toString()));
}

// Both copies go through the mount stand-in: they need the stick inserted,
// and the schedule copy the marker.
TEST_F(SimulatedBoardSetup, SchedulesAndLogsCopyToTheStick)
{
    ASSERT_NO_FATAL_FAILURE(prepareBoard());
    writeFile(QStringLiteral("/usr/errorLog/errorLog.txt"), "[2026-March-02 14:03] Thermocouple 1 open\n");

    EXPECT_EQ(ScheduleCopy::toUsbStick(), QString());
    EXPECT_EQ(LogExport::toUsbStick(), QString());

    const Tree stick = tree(stickDevice);
    EXPECT_EQ(stick.count("schedules/Demo firing.txt"), 1u);
    EXPECT_EQ(stick.count("_Logs/errorLog/errorLog.txt"), 1u);
    const QString marker = installation().value(QStringLiteral("usbStickMarker")).toString();
    EXPECT_EQ(QString::fromStdString(stick.at("softwareUpdate/.md5.txt")), marker + QLatin1Char('\n'));
    expectUnmounted();
}

// What the network page does with a scan: the iwlist stand-in prints the
// set-up's, and the file layer lists each network with its security, signal
// and cipher.
TEST_F(SimulatedBoardSetup, TheScanListsItsNetworks)
{
    ASSERT_NO_FATAL_FAILURE(prepareBoard());

    const CommandRunner::Output scan =
        CommandRunner::capture(QStringLiteral("iwlist"), {QStringLiteral("wlan0"), QStringLiteral("scan")}, scanLimitMs);
    ASSERT_EQ(scan.result, 0);
    const fileIO files;
    ASSERT_TRUE(files.writeNetworkList(scan.standardOutput));

    // Per network: name, encryption, quality, address, group cipher.
    EXPECT_EQ(files.readNetworkList(),
              (QStringList{"Studio", "on", "0.75", "02:4B:49:4C:4E:01", "CCMP",
                           "Kiln Shed", "on", "0.25", "02:4B:49:4C:4E:02", "TKIP",
                           "Neighbour 5G", "on", "0", "02:4B:49:4C:4E:03", "CCMP",
                           "Guest", "off", "0.5", "02:4B:49:4C:4E:04", ""}));
}

}  // namespace
