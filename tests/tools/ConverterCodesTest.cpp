#include "ConverterCodes.h"

#include "storage/fileIO.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// The controller's view of a code: it clears the five low bits.
constexpr int controllerMask = 0x7FFFFFE0;

// On-chip codes: 3300 mV over 4096 codes behind the type's amplifier gain.
// AD7799 codes: 3.3 V over 2^23 codes from 8388608 at 0 V.
constexpr double onChipMillivoltsPerCode = 3300.0 / 4096.0;
constexpr double ad7799ZeroCode = 8388608.0;
constexpr double ad7799MillivoltsPerCode = 3300.0 / 8388608.0;

LookupTable table(ConfigConstants::tcType type)
{
    return LookupTable(fileIO().readTcLut(type));
}

struct TableCase {
    const char* name;
    ConfigConstants::tcType type;
    int lastCode;
};

class TableInverse : public ::testing::TestWithParam<TableCase>
{
};

// Reading the code back through the table gives the value it was found for,
// to within the table's step at that code.
TEST_P(TableInverse, CodesReadBackAsTheirValues)
{
    const LookupTable lut = table(GetParam().type);
    ASSERT_TRUE(lut.isValid());
    EXPECT_EQ(lut.firstCode(), 0);
    EXPECT_EQ(lut.lastCode(), GetParam().lastCode);
    for (double fahrenheit = 5.0; fahrenheit < lut.value(lut.lastCode()); fahrenheit += 97.0) {
        const double code = lut.code(fahrenheit);
        const int below = int(std::floor(code));
        ASSERT_LE(lut.value(below), fahrenheit) << fahrenheit;
        ASSERT_GE(lut.value(below + 1), fahrenheit) << fahrenheit;
        const double step = lut.value(below + 1) - lut.value(below);
        EXPECT_NEAR(lut.value(below) + (code - below) * step, fahrenheit, 1e-9);
    }
}

TEST_P(TableInverse, ValuesOutsideTheTableHoldToItsEnds)
{
    const LookupTable lut = table(GetParam().type);
    EXPECT_DOUBLE_EQ(lut.code(-50.0), 0.0);
    EXPECT_DOUBLE_EQ(lut.code(10000.0), GetParam().lastCode);
}

INSTANTIATE_TEST_SUITE_P(Types, TableInverse, ::testing::Values(
    TableCase{"K", ConfigConstants::typeK, 4096},
    TableCase{"N", ConfigConstants::typeN, 4095},
    TableCase{"R", ConfigConstants::typeR, 4095},
    // Past code 3979 type S has no temperature.
    TableCase{"S", ConfigConstants::typeS, 3979}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(AmbientTable, TheDefinedBlockLiesBetweenItsUndefinedEnds)
{
    const LookupTable ambient(fileIO().readAmbientLut());
    EXPECT_EQ(ambient.firstCode(), 200);
    EXPECT_EQ(ambient.lastCode(), 3888);
    EXPECT_DOUBLE_EQ(ambient.value(2048), 77.02388887);
    EXPECT_NEAR(ambient.code(77.02388887), 2048.0, 1e-9);
    EXPECT_DOUBLE_EQ(ambient.code(-100.0), 200.0);
}

struct CurveCase {
    const char* name;
    ConfigConstants::tcType type;
    double gain;          // of the on-chip amplifier for the type
    double ad7799Gain;
};

class Ad7799Inverse : public ::testing::TestWithParam<CurveCase>
{
};

TEST_P(Ad7799Inverse, CodesConvertBackToTheirTemperatures)
{
    const Ad7799Curve curve = *Ad7799Curve::forType(GetParam().type);
    const double top = curve.fahrenheit(curve.maximumCode());
    for (double fahrenheit = -20.0; fahrenheit < top; fahrenheit += 53.0) {
        const double code = curve.code(fahrenheit);
        EXPECT_NEAR(curve.fahrenheit(code), fahrenheit, 0.01) << fahrenheit;
    }
    EXPECT_DOUBLE_EQ(curve.code(top + 100.0), curve.maximumCode());
}

// The AD7799 polynomials and the on-chip tables describe the same
// thermocouple: at the same voltage, away from the range switch-overs, they
// give the same temperature.
TEST_P(Ad7799Inverse, AgreesWithTheOnChipTableAtTheSameVoltage)
{
    const CurveCase& c = GetParam();
    const Ad7799Curve curve = *Ad7799Curve::forType(c.type);
    const LookupTable lut = table(c.type);
    for (int code : {100, 1000, 2000, 3300}) {
        const double millivolts = code * onChipMillivoltsPerCode / c.gain;
        const double ad7799Code = ad7799ZeroCode + millivolts * c.ad7799Gain / ad7799MillivoltsPerCode;
        EXPECT_NEAR(curve.fahrenheit(ad7799Code), lut.value(code), 0.5) << "code " << code;
    }
}

INSTANTIATE_TEST_SUITE_P(Types, Ad7799Inverse, ::testing::Values(
    CurveCase{"K", ConfigConstants::typeK, 59.519, 1.0},
    CurveCase{"R", ConfigConstants::typeR, 171.4922, 4.0},
    CurveCase{"S", ConfigConstants::typeS, 171.4922, 4.0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Ad7799Curve, TypeKCornerCodes)
{
    const Ad7799Curve k = *Ad7799Curve::forType(ConfigConstants::typeK);
    EXPECT_DOUBLE_EQ(k.fahrenheit(ad7799ZeroCode), 0.0);
    EXPECT_EQ(k.minimumCode(), 8373356);
    EXPECT_EQ(k.maximumCode(), 8525877);
    // About -200 °C at -5.891 mV, below zero on the first range.
    EXPECT_NEAR(k.fahrenheit(ad7799ZeroCode - 5.891 / ad7799MillivoltsPerCode), -360.0, 0.5);
}

// Both types end at 1768.1 °C, where their top codes lie.
TEST(Ad7799Curve, TypesRAndSEndAt1768C)
{
    constexpr double topFahrenheit = 1768.1 * 1.8;
    for (ConfigConstants::tcType type : {ConfigConstants::typeR, ConfigConstants::typeS}) {
        const Ad7799Curve curve = *Ad7799Curve::forType(type);
        EXPECT_NEAR(curve.fahrenheit(curve.maximumCode()), topFahrenheit, 0.5) << type;
    }
}

TEST(Ad7799Curve, OnlyTypesKRAndSHaveOne)
{
    EXPECT_FALSE(Ad7799Curve::forType(ConfigConstants::typeN));
    EXPECT_FALSE(Ad7799Curve::forType(ConfigConstants::typeJ));
}

// What the controller averages out of many dithered codes is the
// fractional code, although each reading is cut down to a quantum.
TEST(CodeEncoder, DitheredCodesAverageToTheFractionalCodeAfterMasking)
{
    CodeEncoder encoder(0.0, 7);
    constexpr int readings = 4000;
    constexpr double exact = 1000.4;
    double sum = 0.0;
    for (int i = 0; i < readings; ++i) {
        const int masked = encoder.dithered(exact) & controllerMask;
        ASSERT_TRUE(masked == 992 || masked == 1024) << masked;
        sum += masked;
    }
    EXPECT_NEAR(sum / readings, exact, 1.0);
}

TEST(CodeEncoder, NoiseHasTheGivenSpread)
{
    CodeEncoder encoder(2.0, 11);
    constexpr int samples = 20000;
    double sum = 0.0;
    double squares = 0.0;
    for (int i = 0; i < samples; ++i) {
        const double deviation = encoder.noisy(500.0) - 500.0;
        sum += deviation;
        squares += deviation * deviation;
    }
    EXPECT_NEAR(sum / samples, 0.0, 0.1);
    EXPECT_NEAR(std::sqrt(squares / samples), 2.0, 0.1);
}

struct FamilyCase {
    const char* name;
    ConverterFamily family;
    ConfigConstants::tcType type;
    bool playable;
};

class Families : public ::testing::TestWithParam<FamilyCase>
{
};

TEST_P(Families, LoadOnlyWhereTheControllerCanConvertTheType)
{
    QString error;
    const auto converters = BoardConverters::load(GetParam().family, GetParam().type, &error);
    EXPECT_EQ(converters.has_value(), GetParam().playable);
    EXPECT_EQ(error.isEmpty(), GetParam().playable) << error.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Types, Families, ::testing::Values(
    FamilyCase{"OnChipK", ConverterFamily::OnChip, ConfigConstants::typeK, true},
    FamilyCase{"OnChipN", ConverterFamily::OnChip, ConfigConstants::typeN, true},
    FamilyCase{"OnChipJHasNoTable", ConverterFamily::OnChip, ConfigConstants::typeJ, false},
    FamilyCase{"Ad7799S", ConverterFamily::Ad7799, ConfigConstants::typeS, true},
    FamilyCase{"Ad7799NHasNoRanges", ConverterFamily::Ad7799, ConfigConstants::typeN, false}),
    [](const auto& info) { return std::string(info.param.name); });

// Through the whole chain: the code for a temperature, read as the
// controller reads it, gives the temperature back.
TEST(BoardConverters, ThermocoupleCodesReadBackThroughTheControllersConversion)
{
    QString error;
    const BoardConverters onChip = *BoardConverters::load(ConverterFamily::OnChip, ConfigConstants::typeK, &error);
    const BoardConverters ad7799 = *BoardConverters::load(ConverterFamily::Ad7799, ConfigConstants::typeK, &error);
    const LookupTable k = table(ConfigConstants::typeK);
    const Ad7799Curve curve = *Ad7799Curve::forType(ConfigConstants::typeK);
    for (double fahrenheit : {50.0, 600.0, 1500.0, 2200.0}) {
        EXPECT_NEAR(k.value(int(std::lround(onChip.thermocoupleCode(fahrenheit)))), fahrenheit, 0.5);
        EXPECT_NEAR(curve.fahrenheit(std::round(ad7799.thermocoupleCode(fahrenheit))), fahrenheit, 0.05);
    }
    EXPECT_EQ(onChip.thermocoupleFullScale(), onChipFullScaleCode);
    EXPECT_EQ(ad7799.thermocoupleFullScale(), ad7799FullScaleCode);
}

}  // namespace
