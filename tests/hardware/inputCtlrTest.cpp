/*
 * Tests inputCtlr, which turns thermocouple and board-temperature converter codes into zone
 * temperatures, and ColdJunction, which supplies the cold-junction term. Each InputCtlrTest first
 * builds a fake sysfs under the sysroot. configure() then writes a configuration file and builds a
 * fresh configMgr and inputCtlr, and read() runs one readInputs and captures both signals it
 * emits. configure() must come before read(), because the controller only exists after it. The
 * cases cover the zone-to-connector mapping, read order and retries, a failed ambient, Celsius
 * display, cold-junction holding and blending, type changes, feedback inputs and the read counter.
 */
#include "MainBoards.h"
#include "SysrootFixture.h"

#include "data/configMgr.h"
#include "hardware/inputCtlr.h"
#include "storage/fileIO.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QRegularExpression>
#include <QSignalSpy>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <thread>
#include <vector>

namespace {

// The marker for a failed reading. expectTemps compares it exactly instead of within a tolerance.
constexpr double failed = ConfigConstants::failedReading;

// Lines of the compiled-in tables.
constexpr double typeKAt1024 = 611.4011697745;
constexpr double typeKAt2048 = 1199.7057952919;
constexpr double typeKAt3072 = 1814.1829237926;
constexpr double typeNAt1024 = 615.9626248784;
constexpr double ambientAt1024 = 27.89771279;
constexpr double ambientAt2048 = 77.02388887;

// Each connector gets a different offset, so an expected value shows which connector fed a zone:
// zone 2 adds tc3Offset (3.0) because it is wired to TC3.
constexpr double tc1Offset = 1.0;
constexpr double tc2Offset = 2.0;
constexpr double tc3Offset = 3.0;

// This is 2^23, the code that typeKCode gives for 0 mV, so a thermocouple at this code adds
// nothing to the ambient.
constexpr qint64 ad7799ZeroCode = 8388608;

// Device 0 channels 11, 10, 9 and 8 are TC1, TC2, TC3 and the ambient sensor on the on-chip
// boards. Device 1 channel 8 is the ambient sensor on the AD7799 boards.
QString iioRawFile(int device, int channel)
{
    return QStringLiteral("/sys/bus/iio/devices/iio:device%1/in_voltage%2_raw").arg(device).arg(channel);
}

QString ad7799RawFile(int channel)
{
    // The differential channel name repeats the channel number, for example
    // in_voltage2-voltage2_raw for TC1.
    return QStringLiteral("/sys/bus/iio/devices/iio:device0/in_voltage%1-voltage%1_raw").arg(channel);
}

QString gpioValueFile(const QString& port)
{
    return QStringLiteral("/sys/class/gpio/pio%1/value").arg(port);
}

// The K code of a thermocouple voltage at gain 1.
qint64 typeKCode(double millivolts)
{
    // One code step is 3.3 / 8388608 × 1000 ≈ 0.00039339 mV. So 41.276 mV is about 104924 steps,
    // giving a code of about 8493532.
    return ad7799ZeroCode + std::llround(millivolts / (3.3 / 8388608.0 * 1000.0));
}

void expectTemps(const QList<double>& actual, const QList<double>& expected, double tolerance = 1e-9)
{
    // This stops the test on a size mismatch so the indexing below cannot go out of range.
    ASSERT_EQ(actual.size(), expected.size());
    for (int i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(testing::Message() << "entry " << i);
        if (expected[i] == failed)
            EXPECT_EQ(actual[i], failed);
        else
            EXPECT_NEAR(actual[i], expected[i], tolerance);
    }
}

class InputCtlrTest : public SysrootFixture
{
protected:
    void SetUp() override
    {
        SysrootFixture::SetUp();
        // The export file has to exist so the controller's pin exports have somewhere to be
        // written. Each feedback value file starts at 0.
        writeFile(QStringLiteral("/sys/class/gpio/export"), "");
        // Gain pins 87 to 89 and feedback inputs 64 to 80.
        for (const char* port : {"C23", "C24", "C25", "C0", "C2", "C4", "C6", "C8", "C16"})
            writeFile(gpioValueFile(QLatin1String(port)), "0");
    }

    // Loads a configuration of the board with every thermocouple of the type
    // and the given settings over three zones, °F and the offsets above.
    void configure(int mainBoard, const QJsonObject& settings = {}, int type = ConfigConstants::typeK)
    {
        QJsonObject allSettings{{QStringLiteral("zones"), 3},
                                {QStringLiteral("tempFormat"), 0},
                                {QStringLiteral("tc1Offset"), tc1Offset},
                                {QStringLiteral("tc2Offset"), tc2Offset},
                                {QStringLiteral("tc3Offset"), tc3Offset}};
        // insert replaces a default key, so a test's "zones" or "tempFormat" overrides the one
        // above.
        for (auto it = settings.begin(); it != settings.end(); ++it)
            allSettings.insert(it.key(), it.value());
        // The board is chosen by its index into MainBoards::texts.
        const QJsonObject configuration{{QStringLiteral("mbConfig"), QLatin1String(MainBoards::texts[mainBoard])},
                                        {QStringLiteral("tc1Type"), type},
                                        {QStringLiteral("tc2Type"), type},
                                        {QStringLiteral("tc3Type"), type}};
        const QJsonObject file{{QStringLiteral("company"), QJsonObject{}},
                               {QStringLiteral("configuration"), configuration},
                               {QStringLiteral("settings"), allSettings},
                               {QStringLiteral("diagnostics"), QJsonObject{}}};
        writeFile(QStringLiteral("/usr/configs/tovik.tovikconfig"), QJsonDocument(file).toJson());
        // Both objects are rebuilt on every call. Each case therefore starts with a new
        // controller: readCount at 0 and no ambient held yet.
        config = std::make_unique<configMgr>();
        controller = std::make_unique<inputCtlr>(config.get());
    }

    void setOnChipCodes(int tc1Code, int tc2Code, int tc3Code, int ambientCode) const
    {
        writeFile(iioRawFile(0, 11), QByteArray::number(tc1Code));
        writeFile(iioRawFile(0, 10), QByteArray::number(tc2Code));
        writeFile(iioRawFile(0, 9), QByteArray::number(tc3Code));
        writeFile(iioRawFile(0, 8), QByteArray::number(ambientCode));
    }

    QList<double> read()
    {
        // The spies are attached before readInputs, and each reading must emit each signal exactly
        // once.
        QSignalSpy temps(controller.get(), &inputCtlr::kilnTempsUpdated);
        QSignalSpy data(controller.get(), &inputCtlr::inputDataUpdated);
        controller->readInputs();
        EXPECT_EQ(temps.count(), 1);
        EXPECT_EQ(data.count(), 1);
        // Returning an empty list makes expectTemps fail on the size instead of indexing an empty
        // spy.
        if (temps.isEmpty() || data.isEmpty())
            return {};
        inputData = data.first().first().toJsonObject();
        return temps.first().first().value<QList<double>>();
    }

    std::unique_ptr<configMgr> config;
    std::unique_ptr<inputCtlr> controller;
    QJsonObject inputData;
};

// Zone 2 is wired to TC3 and zone 3 to TC2; unused zones stay failed.
TEST_F(InputCtlrTest, OnChipBoardsListZonesWithColdJunctionAndOffsets)
{
    const double cj = ambientAt1024;
    struct Case {
        int mainBoard;
        int zones;
        QList<double> expected;
        QJsonObject codes;
    };
    // The input data is keyed by zone, not by connector: with two zones, "tc2Code" holds 3072, the
    // code on TC3.
    const Case cases[] = {
        {0, 1, {typeKAt1024 + cj + tc1Offset, failed, failed}, {{QStringLiteral("tc1Code"), 1024}}},
        {1, 2, {typeKAt1024 + cj + tc1Offset, typeKAt3072 + cj + tc3Offset, failed},
         {{QStringLiteral("tc1Code"), 1024}, {QStringLiteral("tc2Code"), 3072}}},
        {0, 3, {typeKAt1024 + cj + tc1Offset, typeKAt3072 + cj + tc3Offset, typeKAt2048 + cj + tc2Offset},
         {{QStringLiteral("tc1Code"), 1024}, {QStringLiteral("tc2Code"), 3072}, {QStringLiteral("tc3Code"), 2048}}},
        {1, 3, {typeKAt1024 + cj + tc1Offset, typeKAt3072 + cj + tc3Offset, typeKAt2048 + cj + tc2Offset},
         {{QStringLiteral("tc1Code"), 1024}, {QStringLiteral("tc2Code"), 3072}, {QStringLiteral("tc3Code"), 2048}}},
    };
    // Written once for every case. TC1 is 1024, TC2 2048, TC3 3072, and the ambient is 1024.
    setOnChipCodes(1024, 2048, 3072, 1024);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "board " << c.mainBoard << ", " << c.zones << " zones");
        configure(c.mainBoard, {{QStringLiteral("zones"), c.zones}});
        expectTemps(read(), c.expected);
        QJsonObject expectedData = c.codes;
        expectedData.insert(QStringLiteral("boardTemp"), ambientAt1024);
        EXPECT_EQ(inputData, expectedData);
    }
}

// The later boards read the thermocouples through the AD7799 and the board
// sensor on the second on-chip device; the slower rate comes with the
// feedback inputs.
TEST_F(InputCtlrTest, Ad7799BoardsListZonesAtTheirSamplingRate)
{
    struct Case {
        int mainBoard;
        QByteArray rate;
        bool feedback;
    };
    // Board 2 samples at 33 Hz and reports no relay positions. Boards 3 and 4 sample at 19 Hz and
    // add the feedback inputs.
    const Case cases[] = {{2, "33", false}, {3, "19", true}, {4, "19", true}};
    writeFile(ad7799RawFile(2), QByteArray::number(typeKCode(41.276)));  // TC1 at 1000 °C
    writeFile(ad7799RawFile(0), QByteArray::number(ad7799ZeroCode));     // TC2 at 0 °C
    writeFile(ad7799RawFile(1), QByteArray::number(typeKCode(4.096)));   // TC3 at 100 °C
    writeFile(iioRawFile(1, 8), "1024");
    constexpr double toleranceF = 1.0;  // the 19 and 33 Hz mask drops up to 31 codes
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "board " << c.mainBoard);
        configure(c.mainBoard);
        // A thermocouple at 1000 °C above its cold junction reads 1800 °F above the ambient, and
        // 100 °C reads 180 °F. The ambient and the connector's offset are then added.
        expectTemps(read(),
                    {1800.0 + ambientAt1024 + tc1Offset, 180.0 + ambientAt1024 + tc3Offset,
                     0.0 + ambientAt1024 + tc2Offset},
                    toleranceF);
        EXPECT_EQ(readFile(QStringLiteral("/sys/bus/iio/devices/iio:device0/sampling_frequency")), c.rate);
        EXPECT_EQ(inputData.value(QStringLiteral("boardTemp")).toDouble(), ambientAt1024);
        EXPECT_EQ(inputData.contains(QStringLiteral("relay1ActualPosition")), c.feedback);
    }
}

// Each failed conversion reports its file once, so the reports give the
// order of the reads.
TEST_F(InputCtlrTest, ZoneCountChoosesReadOrderAndRetries)
{
    struct Case {
        int zones;
        QList<int> channels;
    };
    // Each channel appears twice: once for the failed read and once for its retry. For 3 zones the
    // reads go TC2, TC3, TC1.
    const Case cases[] = {
        {1, {11, 11}},
        {2, {9, 9, 11, 11}},
        {3, {10, 10, 9, 9, 11, 11}},
        // Counts the settings should never hold: each connector once.
        {0, {10, 9, 11}},
        {4, {10, 9, 11}},
    };
    // Only the ambient file exists, so every thermocouple read fails and is reported.
    writeFile(iioRawFile(0, 8), "1024");
    const QRegularExpression rawFile(QStringLiteral("in_voltage(\\d+)_raw"));
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.zones << " zones");
        configure(0, {{QStringLiteral("zones"), c.zones}});
        // The spy is created after configure, because configure replaces the controller.
        QSignalSpy errors(controller.get(), &inputCtlr::error);
        expectTemps(read(), {failed, failed, failed});
        QList<int> channels;
        for (const QList<QVariant>& report : errors)
            channels << rawFile.match(report.at(1).toString()).captured(1).toInt();
        EXPECT_EQ(channels, c.channels);
    }
}

// The codes as the converters gave them, before the noise mask, the table
// or polynomial and the compensation; a zone that failed has none.
TEST_F(InputCtlrTest, InputDataCarriesEachZonesConverterCode)
{
    struct Case {
        int mainBoard;
        QJsonObject codes;
    };
    // The codes are offset by 7 and 5, so a value that had gone through the noise mask or the
    // table would not match the raw code.
    const qint64 tc1Ad7799 = typeKCode(41.276) + 7;
    const Case cases[] = {
        {0, {{QStringLiteral("tc1Code"), 1050}, {QStringLiteral("tc2Code"), 3077}}},
        {2, {{QStringLiteral("tc1Code"), double(tc1Ad7799)}, {QStringLiteral("tc2Code"), double(ad7799ZeroCode + 5)}}},
    };
    // TC1 is zone 1, TC3 zone 2; TC2 (zone 3) cannot be read.
    writeFile(iioRawFile(0, 11), "1050");
    writeFile(iioRawFile(0, 9), "3077");
    writeFile(iioRawFile(0, 8), "1024");
    // AD7799 channel 2 is TC1 and channel 1 is TC3. Channel 0 (TC2) is left without a file.
    writeFile(ad7799RawFile(2), QByteArray::number(tc1Ad7799));
    writeFile(ad7799RawFile(1), QByteArray::number(ad7799ZeroCode + 5));
    writeFile(iioRawFile(1, 8), "1024");
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "board " << c.mainBoard);
        configure(c.mainBoard);
        const QList<double> temps = read();
        ASSERT_EQ(temps.size(), 3);
        EXPECT_NE(temps[0], failed);
        EXPECT_NE(temps[1], failed);
        // A failed zone adds no code to the input data, so there is no "tc3Code" key.
        EXPECT_EQ(temps[2], failed);
        QJsonObject expectedData = c.codes;
        expectedData.insert(QStringLiteral("boardTemp"), ambientAt1024);
        EXPECT_EQ(inputData, expectedData);
    }
}

TEST_F(InputCtlrTest, RetryRecoversAFailedRead)
{
    writeFile(iioRawFile(0, 8), "1024");
    configure(0, {{QStringLiteral("zones"), 1}});
    int failures = 0;
    // The handler writes the missing file, so the retry finds it. This relies on the error signal
    // being delivered during readInputs on this thread.
    QObject::connect(controller.get(), &inputCtlr::error, [&] {
        ++failures;
        writeFile(iioRawFile(0, 11), "1024");
    });
    expectTemps(read(), {typeKAt1024 + ambientAt1024 + tc1Offset, failed, failed});
    // One failure means exactly one retry was needed and made.
    EXPECT_EQ(failures, 1);
}

// A made-up ambient of 0 °F would read every zone about 70 °F low and the
// kiln would overfire.
TEST_F(InputCtlrTest, FailedAmbientFailsEveryZone)
{
    struct Case {
        const char* what;
        QByteArray ambient;  // empty: no file
    };
    const Case cases[] = {{"unreadable sensor", ""}, {"code outside the sensor's range", "0"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The ambient is first written as 0 and then replaced or removed below, depending on the
        // case.
        setOnChipCodes(1024, 2048, 3072, 0);
        if (c.ambient.isEmpty())
            QFile::remove(rooted(iioRawFile(0, 8)));
        else
            writeFile(iioRawFile(0, 8), c.ambient);
        configure(0);
        expectTemps(read(), {failed, failed, failed});
        // The board temperature reports the failure too, not a substitute value.
        EXPECT_EQ(inputData.value(QStringLiteral("boardTemp")).toDouble(), failed);
    }
}

TEST_F(InputCtlrTest, CelsiusDisplayConvertsValidEntriesAfterOffsets)
{
    setOnChipCodes(1024, 2048, 3072, 1024);
    // With 2 zones, zone 2 reads TC3. Removing its file leaves that entry failed, and the Celsius
    // conversion must leave the marker untouched.
    QFile::remove(rooted(iioRawFile(0, 9)));
    configure(0, {{QStringLiteral("zones"), 2}, {QStringLiteral("tempFormat"), 1}});
    const double fahrenheit = typeKAt1024 + ambientAt1024 + tc1Offset;
    // 611.40 + 27.90 + 1 = 640.30 °F, so (640.30 − 32) × 5 / 9 ≈ 337.94 °C.
    expectTemps(read(), {(fahrenheit - 32.0) * 5.0 / 9.0, failed, failed});
    // The board temperature stays in °F whatever the display format.
    EXPECT_EQ(inputData.value(QStringLiteral("boardTemp")).toDouble(), ambientAt1024);
}

TEST_F(InputCtlrTest, OnChipColdJunctionHeldWhileIdleThenBlendedWhenFired)
{
    // The expected value for code 32 is taken from the same table file the controller reads.
    const double typeKAt32 = fileIO().readTcLut(ConfigConstants::typeK).at(32).toDouble();
    setOnChipCodes(1024, 0, 0, 1024);
    configure(0, {{QStringLiteral("zones"), 1}});
    expectTemps(read(), {typeKAt1024 + ambientAt1024 + tc1Offset, failed, failed});

    // The board warms up; idle readings keep the first ambient.
    writeFile(iioRawFile(0, 8), "2048");
    expectTemps(read(), {typeKAt1024 + ambientAt1024 + tc1Offset, failed, failed});

    controller->setFiredStatus(true);
    writeFile(iioRawFile(0, 11), "32");
    // The expected values follow latch + code × (ambient − previous term) / 100. Here that is
    // 27.90 + 32 × (77.02 − 27.90) / 100 ≈ 43.62.
    const double blended = ambientAt1024 + 32 * (ambientAt2048 - ambientAt1024) / 100;
    expectTemps(read(), {typeKAt32 + blended + tc1Offset, failed, failed});
    // The board temperature reports the live ambient even while the term is still blending.
    EXPECT_EQ(inputData.value(QStringLiteral("boardTemp")).toDouble(), ambientAt2048);

    // From code 100 on the live ambient is the term.
    writeFile(iioRawFile(0, 11), "1024");
    expectTemps(read(), {typeKAt1024 + ambientAt2048 + tc1Offset, failed, failed});
}

TEST_F(InputCtlrTest, Ad7799BoardsUseTheLiveAmbient)
{
    // At the zero code the thermocouple adds nothing, so each reading is the ambient plus the
    // offset.
    writeFile(ad7799RawFile(2), QByteArray::number(ad7799ZeroCode));
    writeFile(iioRawFile(1, 8), "1024");
    configure(2, {{QStringLiteral("zones"), 1}});
    expectTemps(read(), {ambientAt1024 + tc1Offset, failed, failed});
    writeFile(iioRawFile(1, 8), "2048");
    // No ambient is held on these boards: the second reading follows the new code at once.
    expectTemps(read(), {ambientAt2048 + tc1Offset, failed, failed});
}

TEST_F(InputCtlrTest, ConfiguredTypeAppliesFromTheNextReading)
{
    setOnChipCodes(1024, 1024, 1024, 1024);
    configure(0, {{QStringLiteral("zones"), 1}});
    expectTemps(read(), {typeKAt1024 + ambientAt1024 + tc1Offset, failed, failed});
    // The type is changed in the live configuration between two readings, without rebuilding the
    // controller.
    config->configuration->setTc1Type(ConfigConstants::typeN);
    expectTemps(read(), {typeNAt1024 + ambientAt1024 + tc1Offset, failed, failed});
}

TEST_F(InputCtlrTest, Ad7799TypeIsAppliedOnTheFirstReading)
{
    const QString scaleFile = QStringLiteral("/sys/bus/iio/devices/iio:device0/in_voltage-voltage_scale");
    // The starting value equals the step used by typeKCode. It must stay unchanged through
    // configure and change only once a reading runs.
    writeFile(scaleFile, "0.000393390");
    writeFile(iioRawFile(1, 8), "1024");
    configure(2, {}, ConfigConstants::typeR);
    EXPECT_EQ(readFile(scaleFile), "0.000393390");
    read();
    EXPECT_EQ(readFile(scaleFile), "0.000098340");
}

TEST_F(InputCtlrTest, FeedbackInputsReportTheirValueFiles)
{
    writeFile(iioRawFile(1, 8), "1024");
    writeFile(gpioValueFile(QStringLiteral("C0")), "1\n");
    writeFile(gpioValueFile(QStringLiteral("C6")), "1\n");
    writeFile(gpioValueFile(QStringLiteral("C16")), "1\n");
    // Removing pioC8 makes relay 5's input unreadable, so it reports "error". Ports C0, C2, C4,
    // C6, C8 and C16 are relays 1 to 6, and the trailing newline is dropped from the values.
    QDir(rooted(QStringLiteral("/sys/class/gpio/pioC8"))).removeRecursively();
    configure(3);
    read();
    const QJsonObject expected{
        {QStringLiteral("boardTemp"), ambientAt1024},
        {QStringLiteral("relay1ActualPosition"), QStringLiteral("1")},
        {QStringLiteral("relay2ActualPosition"), QStringLiteral("0")},
        {QStringLiteral("relay3ActualPosition"), QStringLiteral("0")},
        {QStringLiteral("relay4ActualPosition"), QStringLiteral("1")},
        {QStringLiteral("relay5ActualPosition"), QStringLiteral("error")},
        {QStringLiteral("relay6ActualPosition"), QStringLiteral("1")},
    };
    EXPECT_EQ(inputData, expected);
    // The controller sets each feedback pin to input before reading it.
    EXPECT_EQ(readFile(QStringLiteral("/sys/class/gpio/pioC16/direction")), "in");
}

// Failed readings count too: the counter says the reading ran, not that
// the kiln was read.
TEST_F(InputCtlrTest, ReadCounterCountsEveryReading)
{
    // No converter files are written, so each reading fails, yet each one still counts.
    configure(0);
    EXPECT_EQ(controller->readCount.load(), 0);
    for (int i = 0; i < 3; ++i)
        controller->readInputs();
    EXPECT_EQ(controller->readCount.load(), 3);
}

// The watchdogs sample the counter from other threads while the backend
// thread reads.
TEST_F(InputCtlrTest, ReadCounterIsSampledSafelyFromAnotherThread)
{
    setOnChipCodes(1024, 1024, 1024, 1024);
    configure(0);
    constexpr int readings = 20;
    std::atomic<bool> done{false};
    std::vector<int> samples;
    // Only this thread appends to samples, and it reads readCount without taking any lock.
    std::thread watchdog([&] {
        while (!done.load())
            samples.push_back(controller->readCount);
    });
    for (int i = 0; i < readings; ++i)
        controller->readInputs();
    done = true;
    watchdog.join();
    // The sampled counts never go backwards.
    EXPECT_TRUE(std::is_sorted(samples.begin(), samples.end()));
    EXPECT_EQ(controller->readCount.load(), readings);
}

// ---------------------------------------------------------------------------
// Cold-junction term of the on-chip boards

int noCodeExpected()
{
    // ADD_FAILURE records the failure without ending the test, and 0 lets term continue.
    ADD_FAILURE() << "TC1 read while the term needs no code";
    return 0;
}

TEST(ColdJunctionTest, IdleTermIsTheFirstAmbient)
{
    ColdJunction cj;
    EXPECT_EQ(cj.term(70.0, noCodeExpected), 70.0);
    // The first call holds 70 as the term, and while not fired later ambients are ignored.
    EXPECT_EQ(cj.term(80.0, noCodeExpected), 70.0);
}

// Latch 70, previous term 70, ambient 80 and TC1 code 50 give
// 70 + 50 * 10 / 100.
TEST(ColdJunctionTest, FiredTermBlendsTowardsAmbientUntilCode100)
{
    ColdJunction cj;
    cj.term(70.0, noCodeExpected);
    cj.setFired(true);
    // 70 + 50 × (80 − 70) / 100 = 75. The second call is then 70 + 50 × (80 − 75) / 100 = 72.5.
    EXPECT_EQ(cj.term(80.0, [] { return 50; }), 75.0);
    // The next call moves on from the term the last one left.
    EXPECT_EQ(cj.term(80.0, [] { return 50; }), 72.5);
    // At blendEndCode the term becomes the ambient.
    EXPECT_EQ(cj.term(80.0, [] { return ColdJunction::blendEndCode; }), 80.0);
    // Blending is over for good.
    EXPECT_EQ(cj.term(90.0, noCodeExpected), 90.0);
}

TEST(ColdJunctionTest, FailedCodeKeepsThePreviousTerm)
{
    ColdJunction cj;
    cj.term(70.0, noCodeExpected);
    cj.setFired(true);
    // A code of −1 counts as a failed read and leaves the term at 70. The next valid code blends
    // from 70 again.
    EXPECT_EQ(cj.term(80.0, [] { return -1; }), 70.0);
    EXPECT_EQ(cj.term(80.0, [] { return 50; }), 75.0);
}

TEST(ColdJunctionTest, FiringBeforeTheFirstReadingLatchesItsAmbient)
{
    ColdJunction cj;
    cj.setFired(true);
    // The first call holds 80 even when already fired, so the blend adds 0. The next gives 80 + 50
    // × (90 − 80) / 100 = 85.
    EXPECT_EQ(cj.term(80.0, [] { return 50; }), 80.0);
    EXPECT_EQ(cj.term(90.0, [] { return 50; }), 85.0);
}

}  // namespace
