/*
 * Runs the board simulator as a separate process under the scratch root. The tests drive it
 * through the relay value files and through commands on its standard input, and they read its
 * converter files the way the controller does. They check that a kiln heats only when both relays
 * are on, that commands are answered and end the process cleanly, that each on-chip read is a
 * fresh conversion which leaves a code behind at exit, and that bad options end the program with
 * exit code 2.
 */
#include "ConverterCodes.h"

#include "BoardSimulatorProcess.h"
#include "SysrootFixture.h"
#include "storage/fileIO.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSet>
#include <QThread>

#include <algorithm>

namespace {

// The controller clears the five low bits of each code it reads.
constexpr int controllerMask = 0x7FFFFFE0;
// The waits use the process wrapper's own start and reply limits, so the tests give it the time it
// allows itself.
constexpr int startMs = BoardSimulatorProcess::startMs;
constexpr int replyMs = BoardSimulatorProcess::replyMs;
// The deadline for the 100 °F rise. The fast zone of start() reaches it well within this.
constexpr int heatingMs = 5000;
constexpr int pollMs = 50;

// These are board paths. writeValue() and value() map them under the scratch root with rooted().
const QString relay1Value = QStringLiteral("/sys/class/gpio/pioB19/value");
const QString safetyRelayValue = QStringLiteral("/sys/class/gpio/pioB24/value");

class SimulatorProcess : public SysrootFixture
{
protected:
    // Stops the process before the base fixture removes the scratch root that it writes into.
    void TearDown() override
    {
        simulator.stop();
        SysrootFixture::TearDown();
    }

    // A kiln that heats within a second, so the test need not wait long.
    void start(int mbConfig)
    {
        // Masses this small with 20 kW of power, a 0.2 s dead time, no noise and a fixed seed make
        // the heating fast and the same from run to run.
        simulator.start(root->path(),
                        {QStringLiteral("--mb-config"), QString::number(mbConfig),
                         QStringLiteral("--power"), QStringLiteral("20000"),
                         QStringLiteral("--element-mass"), QStringLiteral("0.01"),
                         QStringLiteral("--load-mass"), QStringLiteral("0.1"),
                         QStringLiteral("--dead-time"), QStringLiteral("0.2"),
                         QStringLiteral("--noise"), QStringLiteral("0"),
                         QStringLiteral("--seed"), QStringLiteral("5")});
    }

    // The way the controller's sysfs driver writes a value.
    void writeValue(const QString& boardPath, const QByteArray& value) const
    {
        QFile file(rooted(boardPath));
        ASSERT_TRUE(file.open(QIODevice::ReadWrite | QIODevice::Truncate));
        file.write(value);
    }

    // A converter file as the controller's sysfs driver reads it: the first
    // line of one open.
    QByteArray value(const QString& boardPath) const
    {
        QFile file(rooted(boardPath));
        // Only the first line of one open is read, trimmed. A file that cannot be opened gives an
        // empty array, which the per-read test counts as a missing code.
        return file.open(QIODevice::ReadOnly) ? file.readLine().trimmed() : QByteArray();
    }

    int code(const QString& boardPath) const
    {
        // The low five bits are masked as the controller does. For example, 1234 has 18 in its low
        // bits, so it becomes 1216.
        return value(boardPath).toInt() & controllerMask;
    }

    BoardSimulatorProcess simulator;
};

// Pairs a board revision with the file of thermocouple 1 and with the conversion from its masked
// code to °F above the cold junction.
struct FamilyCase {
    const char* name;
    int mbConfig;
    const char* thermocouple1;
    double (*fahrenheitAboveColdJunction)(int code);
};

class HeatingRun : public SimulatorProcess, public ::testing::WithParamInterface<FamilyCase>
{
protected:
    double reading() const
    {
        return GetParam().fahrenheitAboveColdJunction(code(QLatin1String(GetParam().thermocouple1)));
    }
};

TEST_P(HeatingRun, ReadingsRiseOnceTheRelayAndTheSafetyRelayAreOn)
{
    start(GetParam().mbConfig);
    // With every relay off, two readings 500 ms apart must stay within 1 °F.
    const double before = reading();
    QThread::msleep(500);
    EXPECT_NEAR(reading(), before, 1.0) << "nothing heats with every relay off";

    // Relay 1 alone does not heat; the safety relay must conduct as well.
    writeValue(relay1Value, "1");
    writeValue(safetyRelayValue, "1");
    constexpr double riseFahrenheit = 100.0;
    const QDeadlineTimer deadline(heatingMs);
    // Each read of an on-chip converter is a sample of its own: the one that
    // showed the rise is the one checked, not a fresh one that may fall a
    // step below it.
    double now = reading();
    // Polls every 50 ms until the reading is 100 °F above the start or the 5 s deadline passes.
    while (now < before + riseFahrenheit && !deadline.hasExpired()) {
        QThread::msleep(pollMs);
        now = reading();
    }
    EXPECT_GE(now, before + riseFahrenheit);
}

// The on-chip family, revision 0, converts through the type K lookup table. The AD7799 family,
// revision 3, uses the type K curve.
INSTANTIATE_TEST_SUITE_P(Boards, HeatingRun, ::testing::Values(
    FamilyCase{"OnChip", 0, "/sys/bus/iio/devices/iio:device0/in_voltage11_raw",
               [](int code) { return LookupTable(fileIO().readTcLut(ConfigConstants::typeK)).value(code); }},
    FamilyCase{"Ad7799", 3, "/sys/bus/iio/devices/iio:device0/in_voltage2-voltage2_raw",
               [](int code) { return Ad7799Curve::forType(ConfigConstants::typeK)->fahrenheit(code); }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SimulatorProcess, TakesCommandsOnStandardInput)
{
    start(0);
    EXPECT_EQ(simulator.send("fault open-tc 1"), "ok: open-tc 1");
    // The open fault shows in the file at once. The raw value is compared here, without the mask.
    EXPECT_EQ(value(QStringLiteral("/sys/bus/iio/devices/iio:device0/in_voltage11_raw")), "4095");

    writeValue(relay1Value, "1");
    // Gives the simulator time to see the relay write before the report is asked for.
    QThread::msleep(300);
    EXPECT_TRUE(simulator.send("report").startsWith("board:"));
    QByteArrayList lines;
    // send() returned the first line of the report. The rest is read until the "faults:" line that
    // ends it, or until an empty line when a read times out.
    for (QByteArray line = simulator.readLine(replyMs); !line.isEmpty(); line = simulator.readLine(replyMs)) {
        lines << line;
        if (line.startsWith("faults:"))
            break;
    }
    ASSERT_FALSE(lines.isEmpty());
    EXPECT_EQ(lines.last(), "faults: open-tc 1");
    EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [](const QByteArray& line) {
        return line.startsWith("relay 1 (pin 51, element 1): on, contacts closed");
    }));

    // An unknown command is answered with an error. The process keeps running, since "quit" is
    // still answered after it.
    EXPECT_TRUE(simulator.send("melt").startsWith("error: "));
    EXPECT_EQ(simulator.send("quit"), "ok: quitting");
    // Quitting must end the process normally, with exit code 0.
    ASSERT_TRUE(simulator.process.waitForFinished(replyMs));
    EXPECT_EQ(simulator.process.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(simulator.process.exitCode(), 0);
}

// The controller averages 100 reads of an on-chip converter file per
// reading: each must be a conversion of its own for the average to resolve
// below the five bits it masks off. Once the simulator ends, the files hold
// a code again, so a reader left behind does not wait for it.
TEST_F(SimulatorProcess, EachReadOfAnOnChipConverterIsAConversionOfItsOwn)
{
    const QStringList files = {QStringLiteral("/sys/bus/iio/devices/iio:device0/in_voltage11_raw"),
                               QStringLiteral("/sys/bus/iio/devices/iio:device0/in_voltage8_raw")};
    start(0);
    for (const QString& file : files) {
        SCOPED_TRACE(file.toStdString());
        QSet<QByteArray> codes;
        // Of 100 reads, none may be empty and at least 10 must differ, so the reads are not one
        // code served again and again.
        for (int read = 0; read < 100; ++read)
            codes << value(file);
        EXPECT_FALSE(codes.contains(QByteArray())) << "every read gives a code";
        EXPECT_GE(codes.size(), 10);
    }

    EXPECT_EQ(simulator.send("quit"), "ok: quitting");
    ASSERT_TRUE(simulator.process.waitForFinished(replyMs));
    // After the quit, each file is still a regular file holding a number, so a later reader finds
    // a code.
    for (const QString& file : files) {
        SCOPED_TRACE(file.toStdString());
        EXPECT_TRUE(QFileInfo(rooted(file)).isFile());
        bool isNumber = false;
        readFile(file).trimmed().toInt(&isNumber);
        EXPECT_TRUE(isNumber);
    }
}

struct RefusalCase {
    const char* name;
    QStringList arguments;
    const char* message;
};

class Refusals : public SimulatorProcess, public ::testing::WithParamInterface<RefusalCase>
{
};

TEST_P(Refusals, BadOptionsEndTheProgramWithAMessage)
{
    // launch() is used instead of start(), since the process is expected to exit. It must finish
    // within the start limit, with exit code 2 and the case's message on standard error.
    simulator.launch(root->path(), GetParam().arguments);
    ASSERT_TRUE(simulator.process.waitForFinished(startMs));
    EXPECT_EQ(simulator.process.exitCode(), 2);
    EXPECT_TRUE(simulator.process.readAllStandardError().contains(GetParam().message));
}

// Each case gives one bad option: revision 5, an unknown type, type N on a revision 2 board, a
// negative power, and an unknown option.
INSTANTIATE_TEST_SUITE_P(Options, Refusals, ::testing::Values(
    RefusalCase{"RevisionOutOfRange", {QStringLiteral("--mb-config"), QStringLiteral("5")}, "--mb-config takes 0 to 4"},
    RefusalCase{"UnknownType", {QStringLiteral("--tc-type"), QStringLiteral("X")}, "--tc-type takes K, N, R or S"},
    RefusalCase{"TypeNOnAnAd7799Board", {QStringLiteral("--tc-type"), QStringLiteral("N"),
                                         QStringLiteral("--mb-config"), QStringLiteral("2")},
                "AD7799 boards convert types K, R and S only"},
    RefusalCase{"NegativePower", {QStringLiteral("--power"), QStringLiteral("-5")}, "--power takes a number"},
    RefusalCase{"UnknownOption", {QStringLiteral("--colour")}, "Unknown option"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
