/*
 * Tests the on-chip adc converter and the AD7799 converter against raw, scale, rate, gpio and
 * calibration files placed under SysrootFixture's temporary root. Each test writes a raw code as
 * text, calls getRaw, getTemp, getAverage or getAmbientTemp, and compares the result with table
 * values, with the failure constants adc::failedRead and ConfigConstants::failedReading, or with
 * the error signal. The adc tests construct the converter, which drives its gain pins, apply a
 * type with updateTcType, then read; ambient tests call loadAmbientData before reading. The AD7799
 * tests pick a sampling rate, which sets how many low code bits are cleared, and a type, which
 * sets the gain and its scale file.
 */
#include "SysrootFixture.h"

#include "hardware/ad7799.h"
#include "hardware/adc.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>

#include <cmath>

using ConfigConstants::tcType;

namespace {

QString iioFile(const QString& device, const QString& name)
{
    return QStringLiteral("/sys/bus/iio/devices/iio:device%1/%2").arg(device, name);
}

QString onChipRawFile(const QString& channel)
{
    return iioFile(QStringLiteral("0"), QStringLiteral("in_voltage%1_raw").arg(channel));
}

QByteArray codeText(qint64 code)
{
    return QByteArray::number(code) + '\n';
}

// ---------------------------------------------------------------------------
// On-chip converter

class AdcTest : public SysrootFixture
{
protected:
    void SetUp() override
    {
        SysrootFixture::SetUp();
        // Construction exports the gain pins, so the export file must exist for that append to
        // succeed.
        writeFile(QStringLiteral("/sys/class/gpio/export"), "");
        // The gain pins start as high inputs so ConstructionExportsGainPinsAsLowOutputs can see
        // the converter change both the direction and the value files.
        for (const char* port : {"C23", "C24", "C25"}) {
            writeFile(gpioFile(port, "direction"), "in");
            writeFile(gpioFile(port, "value"), "1");
        }
    }

    static QString gpioFile(const char* port, const char* name)
    {
        return QStringLiteral("/sys/class/gpio/pio%1/%2").arg(QLatin1String(port), QLatin1String(name));
    }

    // Values of the gain pins JK (87), N (88) and RST (89).
    QByteArray gainPins() const
    {
        // Concatenated in JK, N, RST order, so "100" means only the JK pin is high.
        return readFile(gpioFile("C23", "value")) + readFile(gpioFile("C24", "value"))
            + readFile(gpioFile("C25", "value"));
    }

    void setRaw(const QString& channel, const QByteArray& text) const
    {
        // Every read goes back to the file, so rewriting it between reads changes the next
        // conversion on the same converter.
        writeFile(onChipRawFile(channel), text);
    }
};

TEST_F(AdcTest, ThermocoupleTablesGiveTheirValueAtTheMeanCode)
{
    struct Case {
        tcType type;
        int code;
        double expected;
    };
    const Case cases[] = {
        {ConfigConstants::typeK, 0, 0.0},
        {ConfigConstants::typeK, 1024, 611.4011697745},
        {ConfigConstants::typeK, 2048, 1199.7057952919},
        {ConfigConstants::typeK, 3072, 1814.1829237926},
        {ConfigConstants::typeN, 1024, 615.9626248784},
        {ConfigConstants::typeN, 3072, 1628.7032905634},
        {ConfigConstants::typeR, 2048, 1678.3114787952},
        {ConfigConstants::typeS, 1024, 1004.0447602333},
        {ConfigConstants::typeS, 3072, 2528.8379799049},
    };
    // One converter serves every case, with updateTcType switching tables; every code is a
    // multiple of 32, so clearing the five low bits leaves it unchanged and the table line read is
    // exactly the code's.
    adc converter(QStringLiteral("0"), QStringLiteral("11"));
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "type " << c.type << " code " << c.code);
        converter.updateTcType(c.type);
        setRaw(QStringLiteral("11"), codeText(c.code));
        EXPECT_DOUBLE_EQ(converter.getTemp(), c.expected);
    }
}

TEST_F(AdcTest, RawCodeLosesSignBitAndFiveLowBits)
{
    struct Case {
        QByteArray text;
        int expected;
    };
    // 1234 loses its low five bits (18) to give 1216, and 1055 gives 1024; reading stops at the
    // NUL, so 2047 gives 2016; -1, all 32 bits set, also loses the sign bit and becomes
    // 0x7FFFFFE0; text with no number, or an empty line, gives failedRead.
    const Case cases[] = {
        {"1234\n", 1216},
        {"  1055 \n", 1024},
        {QByteArray("2047\0" "99", 7), 2016},
        {"-1\n", 0x7FFFFFE0},
        {"undefined\n", adc::failedRead},
        {"\n", adc::failedRead},
    };
    adc converter(QStringLiteral("0"), QStringLiteral("11"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        setRaw(QStringLiteral("11"), c.text);
        EXPECT_EQ(converter.getRaw(), c.expected);
    }
}

// One unreadable sample fails the whole conversion: averaging it in would
// pull the mean down and the kiln would read cold.
TEST_F(AdcTest, MissingRawFileFailsEveryConversionWithOneReport)
{
    adc converter(QStringLiteral("0"), QStringLiteral("11"));
    // Type and ambient data are loaded so that getTemp and getAmbientTemp get as far as the raw
    // read and fail there.
    converter.updateTcType(ConfigConstants::typeK);
    converter.loadAmbientData();
    // The spy is attached after construction and loading, so only the three reads below are
    // counted.
    QSignalSpy errors(&converter, &adc::error);

    EXPECT_EQ(converter.getAverage(), adc::failedRead);
    EXPECT_EQ(converter.getTemp(), ConfigConstants::failedReading);
    EXPECT_EQ(converter.getAmbientTemp(), ConfigConstants::failedReading);

    // Three calls give three reports: one per conversion, however many samples each averages.
    ASSERT_EQ(errors.count(), 3);
    EXPECT_EQ(errors.at(0).at(0).toString(), QStringLiteral("File Read Error"));
    EXPECT_EQ(errors.at(0).at(1).toString(),
              QStringLiteral("Cannot open ADC Raw file /sys/bus/iio/devices/iio:device0/in_voltage11_raw:"
                             "\n\nPlease contact Kelvra Industries."));
}

// The noise bits the temperature leaves out are what shows a live converter.
TEST_F(AdcTest, LastCodeIsTheMeanAsReadBeforeTheMask)
{
    adc converter(QStringLiteral("0"), QStringLiteral("11"));
    converter.updateTcType(ConfigConstants::typeK);
    // 1050 is 1024 plus 26 noise codes, so the temperature comes from the line at 1024 while
    // getLastCode keeps the unmasked 1050.
    setRaw(QStringLiteral("11"), codeText(1050));
    EXPECT_DOUBLE_EQ(converter.getTemp(), 611.4011697745);  // the table at 1024
    EXPECT_EQ(converter.getLastCode(), 1050.0);

    setRaw(QStringLiteral("11"), "abc\n");
    // A failed read replaces the last code with failedRead rather than keeping the previous 1050.
    EXPECT_EQ(converter.getTemp(), ConfigConstants::failedReading);
    EXPECT_EQ(converter.getLastCode(), adc::failedRead);
}

TEST_F(AdcTest, ReadingsWithoutAValueInTheTableFail)
{
    struct Case {
        const char* what;
        int type;
        QByteArray raw;
        QByteArray offsetFile;
        QByteArray offset;
    };
    // K's table ends at code 4096, so 4064 plus an offset of 33 indexes 4097, one past the end,
    // and 64 minus 65 indexes -1; for S, the line at 4064 is present but marked undefined.
    const Case cases[] = {
        {"undefined line of type S", ConfigConstants::typeS, "4064\n", "", ""},
        {"index one past the table's end", ConfigConstants::typeK, "4064\n", "tc1Koffset.txt", "33"},
        {"index below the table", ConfigConstants::typeK, "64\n", "tc1Koffset.txt", "-65"},
        {"type T has no table", ConfigConstants::typeT, "1024\n", "", ""},
        {"type J has no table", ConfigConstants::typeJ, "1024\n", "", ""},
        {"type outside the enum", 9, "1024\n", "", ""},
        {"raw text is not a number", ConfigConstants::typeK, "abc\n", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The calibration folder is wiped each case so that only this case's offset file exists
        // when the converter is built afterwards.
        QDir(rooted(QStringLiteral("/usr/calibration"))).removeRecursively();
        if (!c.offsetFile.isEmpty())
            writeFile(QStringLiteral("/usr/calibration/") + QString::fromLatin1(c.offsetFile), c.offset);
        setRaw(QStringLiteral("11"), c.raw);
        adc converter(QStringLiteral("0"), QStringLiteral("11"));
        // tcType(9) pushes a number outside the enum through the typed setter.
        converter.updateTcType(tcType(c.type));
        EXPECT_EQ(converter.getTemp(), ConfigConstants::failedReading);
    }
}

// An open thermocouple drives the converter to full scale, where every
// type's table still holds a line (2100 to 2900 °F): a code of that top step
// measures nothing, while the step below is still read.
TEST_F(AdcTest, FullScaleCodesFailWhateverTheTableHolds)
{
    constexpr double failed = ConfigConstants::failedReading;
    struct Case {
        tcType type;
        QByteArray raw;
        double expected;
    };
    // 4095 and 4064 both clear to 4064, the top step, and fail; 4063 clears to 4032 and still
    // converts; 8191 clears to 8160, beyond any 12-bit code.
    const Case cases[] = {
        {ConfigConstants::typeK, "4095\n", failed},
        {ConfigConstants::typeK, "4064\n", failed},  // full scale once the noise bits are cleared
        {ConfigConstants::typeK, "4063\n", 2453.2880501139},
        {ConfigConstants::typeN, "4095\n", failed},
        {ConfigConstants::typeN, "4063\n", 2106.3754570512},
        {ConfigConstants::typeR, "4095\n", failed},
        {ConfigConstants::typeR, "4063\n", 2892.097270911},
        {ConfigConstants::typeS, "4095\n", failed},
        {ConfigConstants::typeK, "8191\n", failed},  // no 12-bit code
    };
    adc converter(QStringLiteral("0"), QStringLiteral("11"));
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "type " << c.type << " raw " << c.raw.trimmed().toStdString());
        converter.updateTcType(c.type);
        setRaw(QStringLiteral("11"), c.raw);
        EXPECT_DOUBLE_EQ(converter.getTemp(), c.expected);
    }
}

TEST_F(AdcTest, NoTypeAppliedReadsAsFailure)
{
    setRaw(QStringLiteral("11"), "1024\n");
    // Built without updateTcType, the converter reports noType and refuses to convert even a code
    // the K table holds.
    adc converter(QStringLiteral("0"), QStringLiteral("11"));
    EXPECT_EQ(converter.getType(), adc::noType);
    EXPECT_EQ(converter.getTemp(), ConfigConstants::failedReading);
}

// The calibration file is chosen by the thermocouple's number and the type
// group; its integer shifts the table index.
TEST_F(AdcTest, CalibrationOffsetShiftsTheTableIndex)
{
    struct Case {
        QString channel;
        tcType type;
        QString offsetFile;
        QByteArray offset;
        double expected;
    };
    // Channel 11 is thermocouple 1, 10 is 2 and 9 is 3; K and N have their own files, while R and
    // S both read tc3RSToffset.txt. An offset of 1024 on a raw 1024 reads the line at 2048, hence
    // the same 1199.7057952919 as the plain K case at 2048.
    const Case cases[] = {
        {QStringLiteral("11"), ConfigConstants::typeK, QStringLiteral("tc1Koffset.txt"), "1024\n", 1199.7057952919},
        {QStringLiteral("10"), ConfigConstants::typeN, QStringLiteral("tc2Noffset.txt"), "1024\n", 1130.446606956},
        {QStringLiteral("9"), ConfigConstants::typeR, QStringLiteral("tc3RSToffset.txt"), "1024\n", 1678.3114787952},
        {QStringLiteral("9"), ConfigConstants::typeS, QStringLiteral("tc3RSToffset.txt"), "1024\n", 1805.345939345},
        // The last line of the K table, code 4096.
        {QStringLiteral("11"), ConfigConstants::typeK, QStringLiteral("tc1Koffset.txt"), "3072\n", 2499.6088929239},
        // Another thermocouple's file does not apply.
        {QStringLiteral("10"), ConfigConstants::typeK, QStringLiteral("tc1Koffset.txt"), "1024\n", 611.4011697745},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.offsetFile.toStdString() + " on channel " + c.channel.toStdString());
        QDir(rooted(QStringLiteral("/usr/calibration"))).removeRecursively();
        writeFile(QStringLiteral("/usr/calibration/") + c.offsetFile, c.offset);
        setRaw(c.channel, "1024\n");
        adc converter(QStringLiteral("0"), c.channel);
        converter.updateTcType(c.type);
        EXPECT_DOUBLE_EQ(converter.getTemp(), c.expected);
    }
}

TEST_F(AdcTest, AmbientLooksUpMeanPlusOffsetTruncated)
{
    struct Case {
        QByteArray offset;  // empty: no offset file
        QByteArray raw;
        double expected;
    };
    // The offset is added to the mean and the sum truncated: 1024 + 0.7 reads the line at 1024 and
    // 1024 + 1024 the line at 2048; an unreadable offset such as "warm" counts as none, and 1024 -
    // 2000 falls below the table.
    const Case cases[] = {
        {"", "1024\n", 27.89771279},
        {"", "2048\n", 77.02388887},
        {"", "3072\n", 134.45598},
        {"0.7\n", "1024\n", 27.89771279},
        {"1024\n", "1024\n", 77.02388887},
        {"warm\n", "2048\n", 77.02388887},
        // Codes outside the sensor's range are "undefined" in the table.
        {"", "0\n", ConfigConstants::failedReading},
        {"", "4064\n", ConfigConstants::failedReading},
        {"-2000\n", "1024\n", ConfigConstants::failedReading},
        {"", "garbage\n", ConfigConstants::failedReading},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("offset " + c.offset.toStdString() + " raw " + c.raw.toStdString());
        // Removed each case, because the cases with an empty offset expect no file at all.
        QFile::remove(rooted(QStringLiteral("/usr/calibration/ambientOffset.txt")));
        if (!c.offset.isEmpty())
            writeFile(QStringLiteral("/usr/calibration/ambientOffset.txt"), c.offset);
        setRaw(QStringLiteral("8"), c.raw);
        adc ambient(QStringLiteral("0"), QStringLiteral("8"));
        ambient.loadAmbientData();
        EXPECT_DOUBLE_EQ(ambient.getAmbientTemp(), c.expected);
    }
}

TEST_F(AdcTest, ConstructionExportsGainPinsAsLowOutputs)
{
    adc converter(QStringLiteral("0"), QStringLiteral("11"));
    EXPECT_EQ(gainPins(), "000");
    EXPECT_EQ(readFile(gpioFile("C23", "direction")), "out");
    EXPECT_EQ(readFile(gpioFile("C25", "direction")), "out");
}

TEST_F(AdcTest, TypeSelectsItsGainPin)
{
    struct Case {
        int type;
        QByteArray pins;  // JK, N, RST
    };
    // K and J drive the JK pin, N its own pin, and T, R and S the RST pin; in each case exactly
    // one pin is high.
    const Case cases[] = {
        {ConfigConstants::typeK, "100"}, {ConfigConstants::typeT, "001"}, {ConfigConstants::typeJ, "100"},
        {ConfigConstants::typeN, "010"}, {ConfigConstants::typeR, "001"}, {ConfigConstants::typeS, "001"},
        // A value outside the enum leaves the pins as the last type set them.
        {7, "001"},
    };
    // One converter runs through the cases in order, so the out-of-range 7 comes right after S and
    // must leave S's "001" while getType still reports 7.
    adc converter(QStringLiteral("0"), QStringLiteral("11"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        converter.updateTcType(tcType(c.type));
        EXPECT_EQ(gainPins(), c.pins);
        EXPECT_EQ(converter.getType(), c.type);
    }
}

// ---------------------------------------------------------------------------
// AD7799

constexpr qint64 zeroCode = 8388608;
constexpr int unmaskedRateHz = 4;  // a rate without a code mask

// The code of a thermocouple voltage at a gain.
qint64 codeFor(double millivolts, int gain)
{
    // Adds the voltage's count of codes to zeroCode, one code being 3.3 / 8388608 V expressed in
    // millivolts: 1.0 mV at gain 4 comes to about 10168 codes above zeroCode.
    return zeroCode + std::llround(millivolts * gain / (3.3 / 8388608.0 * 1000.0));
}

double fahrenheitDifference(double celsius)
{
    // zeroCode reads 0.0, so the expected readings are differences, and a Celsius difference
    // scales by 1.8 without the 32 offset.
    return celsius * 1.8;
}

class Ad7799Test : public SysrootFixture
{
protected:
    void SetUp() override
    {
        SysrootFixture::SetUp();
        // Seeds the scale file with the K (gain 1) value and the rate file with 4; the tests
        // compare later contents of these files against this state.
        writeFile(scaleFile(), "0.000393390");
        writeFile(rateFile(), "4");
    }

    static QString scaleFile() { return iioFile(QStringLiteral("0"), QStringLiteral("in_voltage-voltage_scale")); }
    static QString rateFile() { return iioFile(QStringLiteral("0"), QStringLiteral("sampling_frequency")); }

    void setCode(qint64 code) const
    {
        // Channel 2's differential file is the one TC1's converter in makeConverter reads.
        writeFile(iioFile(QStringLiteral("0"), QStringLiteral("in_voltage2-voltage2_raw")), codeText(code));
    }

    // TC1's converter with every code bit used.
    std::unique_ptr<ad7799> makeConverter(tcType type) const
    {
        auto converter = std::make_unique<ad7799>(QStringLiteral("0"), QStringLiteral("2"));
        converter->setSamplingRate(unmaskedRateHz);
        converter->updateTcType(type);
        return converter;
    }
};

// Voltages of the NIST reference tables, one per polynomial range.
TEST_F(Ad7799Test, ReferenceVoltagesGiveTheirTemperature)
{
    struct Case {
        tcType type;
        double millivolts;
        double celsius;
    };
    const Case cases[] = {
        {ConfigConstants::typeK, 0.0, 0.0},
        {ConfigConstants::typeK, -5.891, -200.0},
        {ConfigConstants::typeK, 4.096, 100.0},
        {ConfigConstants::typeK, 41.276, 1000.0},
        {ConfigConstants::typeR, 0.647, 100.0},
        {ConfigConstants::typeR, 10.506, 1000.0},
        {ConfigConstants::typeR, 17.451, 1500.0},
        {ConfigConstants::typeR, 20.222, 1700.0},
        {ConfigConstants::typeS, 0.646, 100.0},
        {ConfigConstants::typeS, 9.587, 1000.0},
        {ConfigConstants::typeS, 15.582, 1500.0},
        {ConfigConstants::typeS, 17.947, 1700.0},
    };
    constexpr double toleranceF = 0.3;  // the polynomials' own error plus the table's rounding
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "type " << c.type << " at " << c.millivolts << " mV");
        auto converter = makeConverter(c.type);
        // The code is computed at the converter's own gain, 1 for K and 4 for R and S, so the
        // expected voltage matches whatever gain the type chose.
        setCode(codeFor(c.millivolts, converter->getGain()));
        EXPECT_NEAR(converter->getTemp(), fahrenheitDifference(c.celsius), toleranceF);
    }
}

TEST_F(Ad7799Test, CodesOutsideTheTypesRangeFail)
{
    struct Case {
        tcType type;
        qint64 code;
        bool converted;
    };
    // Each bound is tried at the accepted code and one step beyond it.
    const Case cases[] = {
        {ConfigConstants::typeK, 8373356 - 1, false},
        {ConfigConstants::typeK, 8373356, true},
        {ConfigConstants::typeK, 8525877, true},
        {ConfigConstants::typeK, 8525877 + 1, false},
        {ConfigConstants::typeR, 8386310 - 1, false},
        {ConfigConstants::typeR, 8603183, true},
        {ConfigConstants::typeS, 8578678, true},
        {ConfigConstants::typeS, 8578678 + 1, false},
        // The converter's full scale, where an open thermocouple drives it,
        // and its bottom.
        {ConfigConstants::typeK, 0xFFFFFF, false},
        {ConfigConstants::typeR, 0xFFFFFF, false},
        {ConfigConstants::typeS, 0xFFFFFF, false},
        {ConfigConstants::typeK, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "type " << c.type << " code " << c.code);
        auto converter = makeConverter(c.type);
        setCode(c.code);
        EXPECT_EQ(converter->getTemp() != ConfigConstants::failedReading, c.converted);
    }
}

TEST_F(Ad7799Test, SamplingRateChoosesTheCodeMask)
{
    struct Case {
        int hertz;
        qint64 noiseCodes;  // the low bits the rate's mask clears
    };
    // Rates 19 and 33 clear 5 low bits, 50 and 123 clear 6, and 242 and 470 clear 8: at 19 Hz,
    // zeroCode + 31 masks back to zeroCode and reads 0.0, while zeroCode + 32 survives and reads
    // above it.
    const Case cases[] = {{19, 31}, {33, 31}, {50, 63}, {123, 63}, {242, 255}, {470, 255}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.hertz);
        // A fresh converter per rate, so no earlier rate's mask remains.
        ad7799 converter(QStringLiteral("0"), QStringLiteral("2"));
        converter.setSamplingRate(c.hertz);
        // The rate is written as bare digits with no line end.
        EXPECT_EQ(readFile(rateFile()), QByteArray::number(c.hertz));
        setCode(zeroCode + c.noiseCodes);
        EXPECT_EQ(converter.getTemp(), 0.0);
        setCode(zeroCode + c.noiseCodes + 1);
        EXPECT_GT(converter.getTemp(), 0.0);
    }
}

TEST_F(Ad7799Test, BeforeAnyRateEightLowBitsAreCleared)
{
    ad7799 converter(QStringLiteral("0"), QStringLiteral("2"));
    setCode(zeroCode + 255);
    EXPECT_EQ(converter.getTemp(), 0.0);
}

TEST_F(Ad7799Test, TypeWritesItsGainScale)
{
    struct Case {
        tcType type;
        QByteArray scale;
        int gain;
    };
    const Case cases[] = {
        {ConfigConstants::typeR, "0.000098340", 4},
        {ConfigConstants::typeK, "0.000393390", 1},
        {ConfigConstants::typeS, "0.000098340", 4},
    };
    // R, then K, then S on one converter shows the scale file is rewritten on every change of
    // gain, in both directions.
    ad7799 converter(QStringLiteral("0"), QStringLiteral("2"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        converter.updateTcType(c.type);
        EXPECT_EQ(readFile(scaleFile()), c.scale);
        EXPECT_EQ(converter.getGain(), c.gain);
    }
}

// Another type's polynomial would give a plausible but wrong temperature.
TEST_F(Ad7799Test, TypeWithoutPolynomialKeepsTheGainAndFails)
{
    for (tcType type : {ConfigConstants::typeT, ConfigConstants::typeJ, ConfigConstants::typeN}) {
        SCOPED_TRACE(type);
        // Starting from S sets gain 4; emptying the scale file then shows that updateTcType writes
        // S's scale again for a type without a polynomial, and the gain stays 4.
        auto converter = makeConverter(ConfigConstants::typeS);
        writeFile(scaleFile(), "");
        converter->updateTcType(type);
        EXPECT_EQ(converter->getType(), type);
        EXPECT_EQ(readFile(scaleFile()), "0.000098340");
        // A 1 mV code, which any polynomial would convert, must still fail for these types.
        setCode(codeFor(1.0, converter->getGain()));
        EXPECT_EQ(converter->getTemp(), ConfigConstants::failedReading);
    }
}

TEST_F(Ad7799Test, GainWithoutScaleFallsBackToOne)
{
    ad7799 converter(QStringLiteral("0"), QStringLiteral("2"));
    // The converter has no scale for 8, so it writes the gain 1 scale and getGain reports 1.
    converter.setGain(8);
    EXPECT_EQ(readFile(scaleFile()), "0.000393390");
    EXPECT_EQ(converter.getGain(), 1);
}

TEST_F(Ad7799Test, UnreadableCodeFails)
{
    auto converter = makeConverter(ConfigConstants::typeK);
    QSignalSpy errors(converter.get(), &ad7799::error);
    EXPECT_EQ(converter->getTemp(), ConfigConstants::failedReading);  // no value file
    ASSERT_EQ(errors.count(), 1);
    EXPECT_TRUE(errors.at(0).at(1).toString().startsWith(QStringLiteral("Cannot open ADC Raw file ")));
    // Code 0, the converter's bottom, is outside every type's range.
    setCode(0);
    EXPECT_EQ(converter->getTemp(), ConfigConstants::failedReading);
    writeFile(iioFile(QStringLiteral("0"), QStringLiteral("in_voltage2-voltage2_raw")), "busy\n");
    // Text with no number makes getRaw return failedRead without an open failure.
    EXPECT_EQ(converter->getRaw(), ad7799::failedRead);
    EXPECT_EQ(converter->getTemp(), ConfigConstants::failedReading);
}

TEST_F(Ad7799Test, LastCodeIsTheCodeAsReadBeforeTheMask)
{
    auto converter = makeConverter(ConfigConstants::typeK);
    converter->setSamplingRate(19);
    // 8388650 is zeroCode + 42; at 19 Hz five bits are cleared, giving 8388640 (zeroCode + 32) for
    // the conversion, while getLastCode keeps 8388650.
    setCode(8388650);
    EXPECT_EQ(converter->getTemp(), ad7799::convert(ConfigConstants::typeK, 8388640));
    EXPECT_EQ(converter->getLastCode(), 8388650);

    writeFile(iioFile(QStringLiteral("0"), QStringLiteral("in_voltage2-voltage2_raw")), "busy\n");
    EXPECT_EQ(converter->getTemp(), ConfigConstants::failedReading);
    EXPECT_EQ(converter->getLastCode(), ad7799::failedRead);
}

TEST_F(Ad7799Test, UnwritableSettingsFileIsReported)
{
    // Removing the device folder leaves neither a rate nor a scale file, so each setter reports
    // once, naming its own file.
    QDir(rooted(QStringLiteral("/sys/bus/iio/devices/iio:device0"))).removeRecursively();
    ad7799 converter(QStringLiteral("0"), QStringLiteral("2"));
    QSignalSpy errors(&converter, &ad7799::error);
    converter.setSamplingRate(33);
    converter.setGain(4);
    ASSERT_EQ(errors.count(), 2);
    EXPECT_EQ(errors.at(0).at(0).toString(), QStringLiteral("File Read Error"));
    EXPECT_TRUE(errors.at(0).at(1).toString().contains(QStringLiteral("iio:device0/sampling_frequency")));
    EXPECT_TRUE(errors.at(1).at(1).toString().contains(QStringLiteral("iio:device0/in_voltage-voltage_scale")));
}

}  // namespace
