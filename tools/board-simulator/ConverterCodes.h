#pragma once

#include "constants/ConfigConstants.h"

#include <QStringList>

#include <optional>
#include <random>
#include <vector>

enum class ConverterFamily {
    OnChip,   // main boards before revision J: 12-bit channels and lookup tables
    Ad7799    // revision J on: an AD7799 for the thermocouples, on-chip ambient
};

// The controller clears the five low bits of every converter code it reads
// (on-chip codes always, AD7799 codes at 19 and 33 Hz).
constexpr int codeQuantum = 32;

// Highest codes of the converters; an open thermocouple drives its input
// there (the amplifier's burn-out bias, the AD7799's burn-out currents).
constexpr int onChipFullScaleCode = 4095;
constexpr int ad7799FullScaleCode = 0xFFFFFF;

// A code below the ambient table's defined block, which the controller
// reads as a failed board sensor.
constexpr int ambientFailureCode = 0;

// One of the controller's lookup tables (a thermocouple or the ambient
// sensor): line i holds the value for on-chip converter code i. Read
// backwards, it gives the code that makes the controller see a value.
class LookupTable
{
public:
    // The lines as fileIO reads them; the defined block is the first run of
    // numbers ("undefined" lines mark codes outside the sensor's range).
    explicit LookupTable(const QStringList& lines);

    bool isValid() const { return values.size() > 1; }
    int firstCode() const { return first; }
    int lastCode() const { return first + int(values.size()) - 1; }

    // The table value the controller looks up at a code of the defined block.
    double value(int code) const;

    // The fractional code whose interpolated table value is the given one,
    // held to the defined block.
    double code(double value) const;

private:
    int first = 0;
    std::vector<double> values;
};

// The AD7799 boards' conversion of a thermocouple code to °F above the cold
// junction, exactly as the controller computes it (ad7799::convert), and its
// numeric inverse.
class Ad7799Curve
{
public:
    // Types K, R and S only; the controller has no AD7799 ranges for others.
    static std::optional<Ad7799Curve> forType(ConfigConstants::tcType type);

    // The controller's reading of a code that is already masked and inside
    // minimumCode() ... maximumCode().
    double fahrenheit(double code) const;

    // The fractional code that reads as the given difference, held to the
    // valid codes.
    double code(double fahrenheit) const;

    int minimumCode() const { return minimum; }
    int maximumCode() const { return maximum; }

private:
    Ad7799Curve(ConfigConstants::tcType type, int minimum, int maximum);

    ConfigConstants::tcType type;
    int minimum;
    int maximum;
};

// Turns fractional codes into the integer codes a noisy converter gives.
// Each code is dithered over one quantum, so the controller's masked codes
// average to the fractional code over a few readings instead of sticking to
// the quantum below it.
class CodeEncoder
{
public:
    CodeEncoder(double noiseFahrenheit, unsigned seed);

    // The temperature with thermocouple noise added.
    double noisy(double fahrenheit);

    int dithered(double code);

private:
    double noiseFahrenheit;
    std::mt19937 random;
};

// The codes one board family's converters give: the thermocouples through
// the controller's own table (on-chip) or conversion (AD7799) of the type,
// the board sensor through the ambient table.
class BoardConverters
{
public:
    // Empty, with *error set, when the family has no conversion for the type.
    static std::optional<BoardConverters> load(ConverterFamily family,
                                               ConfigConstants::tcType type, QString* error);

    // A thermocouple reading the given °F above the cold junction, on a
    // fractional code before noise and dither.
    double thermocoupleCode(double fahrenheitAboveColdJunction) const;
    // The highest code, which an open thermocouple also gives.
    int thermocoupleFullScale() const;

    double ambientCode(double fahrenheit) const;

private:
    BoardConverters(ConverterFamily family, LookupTable ambient,
                    std::optional<LookupTable> thermocouple, std::optional<Ad7799Curve> curve);

    ConverterFamily family;
    LookupTable ambient;
    std::optional<LookupTable> thermocouple;
    std::optional<Ad7799Curve> curve;
};
