/*
 * Tests BoardTree, which lays out the board's sysfs files under a scratch root. It covers the port
 * names of pins and the power-on contents of the GPIO, PWM and clock files. It also checks which
 * converter files each revision has, that creating again resets a used tree, and the relay and
 * feedback paths by number.
 */
#include "BoardTree.h"

#include "SysrootFixture.h"

#include <QDir>
#include <QFileInfo>

namespace {

struct PortCase {
    int pin;
    const char* port;
};

class PortNames : public ::testing::TestWithParam<PortCase>
{
};

TEST_P(PortNames, FollowTheBanksOf32Pins)
{
    EXPECT_EQ(BoardTree::portName(GetParam().pin), QLatin1String(GetParam().port));
}

// Pins fall in banks of 32 lettered from A: 51 is 32 + 19, so B19, and 96 is 3 × 32, so D0. Past
// 128 the table expects E with the count unbroken, so 170 gives E42.
INSTANTIATE_TEST_SUITE_P(Pins, PortNames, ::testing::Values(
    PortCase{0, "A0"}, PortCase{20, "A20"}, PortCase{31, "A31"}, PortCase{32, "B0"},
    PortCase{51, "B19"}, PortCase{56, "B24"}, PortCase{64, "C0"}, PortCase{80, "C16"},
    PortCase{87, "C23"}, PortCase{96, "D0"}, PortCase{127, "D31"}, PortCase{130, "E2"},
    PortCase{170, "E42"}));

class BoardTreeFiles : public SysrootFixture
{
protected:
    // Creates the tree for one revision and shows create's error text on failure. The BoardTree is
    // returned for its path getters.
    BoardTree createTree(int mbConfig)
    {
        BoardTree tree(root->path(), mbConfig);
        QString error;
        EXPECT_TRUE(tree.create(&error)) << error.toStdString();
        return tree;
    }

    // The board path is rooted first, so tests name files as they appear on the board.
    bool isFile(const QString& boardPath) const { return QFileInfo(rooted(boardPath)).isFile(); }
};

TEST_F(BoardTreeFiles, EveryPinTheControllerUsesStartsAsAnInputAtZero)
{
    createTree(0);
    // Every pin folder exists from the start while the export file stays empty.
    EXPECT_EQ(readFile("/sys/class/gpio/export"), QByteArray());
    for (const char* port : {"B19", "B20", "B21", "B22", "B23", "B24",      // relays 1-6
                             "C0", "C2", "C4", "C6", "C8", "C16",           // feedback 1-6
                             "C23", "C24", "C25"}) {                        // gain network
        const QString folder = QStringLiteral("/sys/class/gpio/pio%1/").arg(QLatin1String(port));
        EXPECT_EQ(readFile(folder + QStringLiteral("direction")), "in\n") << port;
        EXPECT_EQ(readFile(folder + QStringLiteral("value")), "0\n") << port;
    }
}

TEST_F(BoardTreeFiles, BothPwmChannelsStartOff)
{
    createTree(0);
    EXPECT_TRUE(isFile(QStringLiteral("/sys/class/pwm/pwmchip0/export")));
    for (const char* channel : {"pwm2", "pwm3"}) {
        for (const char* file : {"period", "duty_cycle", "enable"}) {
            EXPECT_EQ(readFile(QStringLiteral("/sys/class/pwm/pwmchip0/%1/%2")
                                   .arg(QLatin1String(channel), QLatin1String(file))),
                      "0\n") << channel << " " << file;
        }
    }
}

TEST_F(BoardTreeFiles, TheClockShowsUtc)
{
    const BoardTree tree = createTree(0);
    // 23:30:05 at UTC+2 is 21:30:05 UTC on the same day. Date and time are written in UTC, and
    // since_epoch equals the moment's own seconds.
    const QDateTime moment(QDate(2024, 3, 7), QTime(23, 30, 5), Qt::OffsetFromUTC, 2 * 3600);
    ASSERT_TRUE(tree.writeClock(moment));
    EXPECT_EQ(readFile("/sys/class/rtc/rtc0/date"), "2024-03-07\n");
    EXPECT_EQ(readFile("/sys/class/rtc/rtc0/time"), "21:30:05\n");
    EXPECT_EQ(readFile("/sys/class/rtc/rtc0/since_epoch"),
              QByteArray::number(moment.toSecsSinceEpoch()) + '\n');
}


// absentFile is a path this revision must not have, which tells it apart from the other cases.
struct RevisionCase {
    int mbConfig;
    ConverterFamily family;
    bool feedback;
    // Thermocouples 1, 2, 3 and the ambient sensor.
    std::array<const char*, 4> rawFiles;
    const char* absentFile;
};

class Revisions : public BoardTreeFiles, public ::testing::WithParamInterface<RevisionCase>
{
};

TEST_P(Revisions, ConverterFilesFollowTheBoardRevision)
{
    const RevisionCase& c = GetParam();
    const BoardTree tree = createTree(c.mbConfig);
    EXPECT_EQ(tree.family(), c.family);
    EXPECT_EQ(tree.hasFeedback(), c.feedback);
    for (int tc = 1; tc <= BoardTree::thermocoupleCount; ++tc) {
        // The getters return rooted paths, so the expected board path is rooted before comparing,
        // and each file must exist after create.
        EXPECT_EQ(tree.thermocoupleRaw(tc), rooted(QLatin1String(c.rawFiles[std::size_t(tc - 1)]))) << tc;
        EXPECT_TRUE(QFileInfo(tree.thermocoupleRaw(tc)).isFile()) << tc;
    }
    EXPECT_EQ(tree.ambientRaw(), rooted(QLatin1String(c.rawFiles[3])));
    EXPECT_TRUE(QFileInfo(tree.ambientRaw()).isFile());
    EXPECT_FALSE(QFileInfo::exists(rooted(QLatin1String(c.absentFile))));
}

// Revisions 0 and 1 read thermocouples on on-chip channels 11, 10 and 9 and the ambient on channel
// 8 of device0. Revisions 2 and 4 read them on the AD7799's differential channels 2, 0 and 1 and
// the ambient on device1 channel 8, and only 4 has feedback.
INSTANTIATE_TEST_SUITE_P(MainBoards, Revisions, ::testing::Values(
    RevisionCase{0, ConverterFamily::OnChip, false,
                 {"/sys/bus/iio/devices/iio:device0/in_voltage11_raw",
                  "/sys/bus/iio/devices/iio:device0/in_voltage10_raw",
                  "/sys/bus/iio/devices/iio:device0/in_voltage9_raw",
                  "/sys/bus/iio/devices/iio:device0/in_voltage8_raw"},
                 "/sys/bus/iio/devices/iio:device1"},
    RevisionCase{1, ConverterFamily::OnChip, false,
                 {"/sys/bus/iio/devices/iio:device0/in_voltage11_raw",
                  "/sys/bus/iio/devices/iio:device0/in_voltage10_raw",
                  "/sys/bus/iio/devices/iio:device0/in_voltage9_raw",
                  "/sys/bus/iio/devices/iio:device0/in_voltage8_raw"},
                 "/sys/bus/iio/devices/iio:device0/in_voltage-voltage_scale"},
    RevisionCase{2, ConverterFamily::Ad7799, false,
                 {"/sys/bus/iio/devices/iio:device0/in_voltage2-voltage2_raw",
                  "/sys/bus/iio/devices/iio:device0/in_voltage0-voltage0_raw",
                  "/sys/bus/iio/devices/iio:device0/in_voltage1-voltage1_raw",
                  "/sys/bus/iio/devices/iio:device1/in_voltage8_raw"},
                 "/sys/bus/iio/devices/iio:device0/in_voltage11_raw"},
    RevisionCase{4, ConverterFamily::Ad7799, true,
                 {"/sys/bus/iio/devices/iio:device0/in_voltage2-voltage2_raw",
                  "/sys/bus/iio/devices/iio:device0/in_voltage0-voltage0_raw",
                  "/sys/bus/iio/devices/iio:device0/in_voltage1-voltage1_raw",
                  "/sys/bus/iio/devices/iio:device1/in_voltage8_raw"},
                 "/sys/bus/iio/devices/iio:device0/in_voltage8_raw"}),
    [](const auto& info) { return "Index" + std::to_string(info.param.mbConfig); });

TEST_F(BoardTreeFiles, Ad7799BoardsStartAtZeroVoltsAndUnitGain)
{
    // Revision 3, an AD7799 board not among the Revisions cases, must start with these fixed raw
    // and scale contents.
    createTree(3);
    EXPECT_EQ(readFile("/sys/bus/iio/devices/iio:device0/in_voltage0-voltage0_raw"), "8388608\n");
    EXPECT_EQ(readFile("/sys/bus/iio/devices/iio:device0/in_voltage-voltage_scale"), "0.000393390\n");
    EXPECT_TRUE(isFile(QStringLiteral("/sys/bus/iio/devices/iio:device0/sampling_frequency")));
}

// A tree left by a run that ended with a relay on and a file made
// unreadable comes back at power-on state.
TEST_F(BoardTreeFiles, CreatingAgainResetsAnEarlierRunsFiles)
{
    const BoardTree tree = createTree(0);
    // Relay 1 is left on, pin 51 (B19) exported and the ambient file replaced by a folder; a
    // second create must undo each of these.
    writeFile("/sys/class/gpio/pioB19/value", "1");
    writeFile("/sys/class/gpio/export", "51");
    QFile::remove(tree.ambientRaw());
    ASSERT_TRUE(QDir().mkdir(tree.ambientRaw()));

    createTree(0);
    EXPECT_EQ(readFile("/sys/class/gpio/pioB19/value"), "0\n");
    EXPECT_EQ(readFile("/sys/class/gpio/export"), QByteArray());
    // The first tree's paths still hold, since both trees share the root and the revision.
    EXPECT_TRUE(QFileInfo(tree.ambientRaw()).isFile());
}

TEST_F(BoardTreeFiles, RelayAndFeedbackFilesByNumber)
{
    const BoardTree tree = createTree(3);
    // Relays 1 to 6 sit on B19 to B24 and feedback 1 to 6 on C0 to C16, the same ports the
    // power-on test lists.
    EXPECT_EQ(tree.relayValue(1), rooted(QStringLiteral("/sys/class/gpio/pioB19/value")));
    EXPECT_EQ(tree.relayValue(6), rooted(QStringLiteral("/sys/class/gpio/pioB24/value")));
    EXPECT_EQ(tree.feedbackValue(1), rooted(QStringLiteral("/sys/class/gpio/pioC0/value")));
    EXPECT_EQ(tree.feedbackValue(6), rooted(QStringLiteral("/sys/class/gpio/pioC16/value")));
}

}  // namespace
