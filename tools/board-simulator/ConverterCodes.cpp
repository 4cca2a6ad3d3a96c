/*
 * Works out which converter codes make the controller read a given temperature, by inverting the
 * controller's own lookup tables or its AD7799 conversion. BoardConverters::load always takes the
 * ambient table, then picks by family either a thermocouple LookupTable (on-chip) or an
 * Ad7799Curve. Its code methods return fractional codes. CodeEncoder then adds temperature noise
 * and turns a fractional code into an integer one by dithering.
 */
#include "ConverterCodes.h"

#include "hardware/ad7799.h"
#include "storage/fileIO.h"

#include <algorithm>
#include <cmath>

namespace {

// The bisection halves the code range (about 2^18 codes) until it is far
// below one code.
constexpr int bisectionSteps = 60;

}  // namespace

// The line index is the code. Non-numbers before the block are skipped and the first non-number
// after it ends the table: "undefined", "undefined", "10", "12", "undefined", "14" gives first = 2
// and values {10, 12}, and 14 is dropped.
LookupTable::LookupTable(const QStringList& lines)
{
    bool inBlock = false;
    for (int code = 0; code < lines.size(); ++code) {
        bool number = false;
        const double value = lines[code].trimmed().toDouble(&number);
        if (!number) {
            if (inBlock)
                break;
            continue;
        }
        if (!inBlock)
            first = code;
        inBlock = true;
        values.push_back(value);
    }
}

double LookupTable::value(int code) const
{
    // A code outside the block takes the value at the nearer end: with first = 2, code 0 reads
    // values[0].
    return values[std::size_t(std::clamp(code, firstCode(), lastCode()) - first)];
}

// This relies on the values rising, as upper_bound needs. With first = 2 and values {10, 12, 16},
// the value 14 finds 16 at index 2, so i = 1, span 4, fraction 0.5 and code 3.5.
double LookupTable::code(double value) const
{
    if (value <= values.front())
        return firstCode();
    if (value >= values.back())
        return lastCode();
    const auto above = std::upper_bound(values.begin(), values.end(), value);
    const std::size_t i = std::size_t(above - values.begin()) - 1;
    const double span = values[i + 1] - values[i];
    // Two equal neighbours give fraction 0 instead of a division by zero.
    const double fraction = span > 0.0 ? (value - values[i]) / span : 0.0;
    return first + double(i) + fraction;
}

Ad7799Curve::Ad7799Curve(ConfigConstants::tcType type, int minimum, int maximum)
    : type(type), minimum(minimum), maximum(maximum)
{
}

std::optional<Ad7799Curve> Ad7799Curve::forType(ConfigConstants::tcType type)
{
    int minimum = 0;
    int maximum = 0;
    if (!ad7799::codeRange(type, &minimum, &maximum))
        return std::nullopt;
    return Ad7799Curve(type, minimum, maximum);
}

double Ad7799Curve::fahrenheit(double code) const
{
    return ad7799::convert(type, code);
}

// Bisection: the reading rises with the code.
double Ad7799Curve::code(double fahrenheit) const
{
    double low = minimum;
    double high = maximum;
    if (fahrenheit <= this->fahrenheit(low))
        return low;
    if (fahrenheit >= this->fahrenheit(high))
        return high;
    for (int step = 0; step < bisectionSteps; ++step) {
        const double middle = (low + high) / 2.0;
        (this->fahrenheit(middle) < fahrenheit ? low : high) = middle;
    }
    return (low + high) / 2.0;
}

CodeEncoder::CodeEncoder(double noiseFahrenheit, unsigned seed)
    : noiseFahrenheit(noiseFahrenheit), random(seed)
{
}

double CodeEncoder::noisy(double fahrenheit)
{
    // Zero or negative noise leaves the reading unchanged and draws nothing from the generator.
    if (noiseFahrenheit <= 0.0)
        return fahrenheit;
    return fahrenheit + std::normal_distribution<double>(0.0, noiseFahrenheit)(random);
}

int CodeEncoder::dithered(double code)
{
    // Adding a uniform 0 to 32 before flooring spreads the result over one quantum. Code 100.5
    // gives 100 to 132, which the controller masks to 96 with probability 27.5/32 and to 128 with
    // 4.5/32, an average of 100.5.
    const double dither = std::uniform_real_distribution<double>(0.0, codeQuantum)(random);
    return int(std::floor(code + dither));
}

BoardConverters::BoardConverters(ConverterFamily family, LookupTable ambient,
                                 std::optional<LookupTable> thermocouple,
                                 std::optional<Ad7799Curve> curve)
    : family(family), ambient(std::move(ambient)), thermocouple(std::move(thermocouple)),
      curve(std::move(curve))
{
}

std::optional<BoardConverters> BoardConverters::load(ConverterFamily family,
                                                     ConfigConstants::tcType type,
                                                     QString* error)
{
    const fileIO files;
    LookupTable ambient(files.readAmbientLut());
    if (!ambient.isValid()) {
        *error = QStringLiteral("the ambient lookup table cannot be read");
        return std::nullopt;
    }
    if (family == ConverterFamily::Ad7799) {
        std::optional<Ad7799Curve> curve = Ad7799Curve::forType(type);
        if (!curve) {
            *error = QStringLiteral("AD7799 boards convert types K, R and S only");
            return std::nullopt;
        }
        return BoardConverters(family, std::move(ambient), std::nullopt, std::move(curve));
    }
    // On-chip boards need the thermocouple table of the type in place of a curve.
    LookupTable table(files.readTcLut(type));
    if (!table.isValid()) {
        *error = QStringLiteral("there is no lookup table for this thermocouple type");
        return std::nullopt;
    }
    return BoardConverters(family, std::move(ambient), std::move(table), std::nullopt);
}

double BoardConverters::thermocoupleCode(double fahrenheitAboveColdJunction) const
{
    // load sets exactly one of curve and thermocouple, so the table is there whenever the curve is
    // not.
    if (curve)
        return curve->code(fahrenheitAboveColdJunction);
    return thermocouple->code(fahrenheitAboveColdJunction);
}

int BoardConverters::thermocoupleFullScale() const
{
    return family == ConverterFamily::Ad7799 ? ad7799FullScaleCode : onChipFullScaleCode;
}

double BoardConverters::ambientCode(double fahrenheit) const
{
    return ambient.code(fahrenheit);
}
