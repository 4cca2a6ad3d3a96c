#include "ThermocoupleTables.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace thermocoupleTables {
namespace {

const std::string undefinedLine = "undefined";

// The converter reads 0 to 3300 mV in 4096 codes, behind an amplifier whose
// gain depends on the thermocouple type.
constexpr double fullScaleMillivolts = 3300.0;
constexpr double codesPerFullScale = 4096.0;

// One NIST ITS-90 inverse range, T(°C) = sum of d[k] * mV^k, used from
// firstCode on. The switch-over codes are those of the shipped tables, not
// the voltages that bound the NIST ranges.
struct Range {
    int firstCode;
    std::vector<double> d;
};

struct Definition {
    double gain;
    int lastDefinedCode;
    int codeCount;
    std::vector<Range> ranges;
};

Definition definition(Thermocouple type)
{
    switch (type) {
    case Thermocouple::K:
        // The last range runs past its 54.886 mV end up to code 4096.
        return {59.519, 4096, 4097, {
            {0, {0.0, 2.508355e+01, 7.860106e-02, -2.503131e-01, 8.315270e-02, -1.228034e-02,
                 9.804036e-04, -4.413030e-05, 1.057734e-06, -1.052755e-08}},
            {1526, {-1.318058e+02, 4.830222e+01, -1.646031e+00, 5.464731e-02, -9.650715e-04,
                    8.802193e-06, -3.110810e-08}}}};
    case Thermocouple::N:
        return {76.0133, 4095, 4096, {
            {0, {0.0, 3.86896e+01, -1.08267e+00, 4.70205e-02, -2.12169e-06, -1.17272e-04,
                 5.39280e-06, -7.98156e-08}},
            {1947, {1.972485e+01, 3.300943e+01, -3.915159e-01, 9.855391e-03, -1.274371e-04,
                    7.767022e-07}}}};
    case Thermocouple::R:
        return {171.4922, 4095, 4096, {
            {0, {0.0, 1.8891380e+02, -9.3835290e+01, 1.3068619e+02, -2.2703580e+02, 3.5145659e+02,
                 -3.8953900e+02, 2.8239471e+02, -1.2607281e+02, 3.1353611e+01, -3.3187769e+00}},
            {412, {1.334584505e+01, 1.472644573e+02, -1.844024844e+01, 4.031129726e+00,
                   -6.249428360e-01, 6.468412046e-02, -4.458750426e-03, 1.994710149e-04,
                   -5.313401790e-06, 6.481976217e-08}},
            {2818, {-8.199599416e+01, 1.553962042e+02, -8.342197663e+00, 4.279433549e-01,
                    -1.191577910e-02, 1.492290091e-04}}}};
    case Thermocouple::S:
        // Past 18.693 mV (code 3979) type S has no defined temperature.
        return {171.4922, 3979, 4096, {
            {0, {0.0, 1.84949460e+02, -8.00504062e+01, 1.02237430e+02, -1.52248592e+02,
                 1.88821343e+02, -1.59085941e+02, 8.23027880e+01, -2.34181944e+01, 2.79786260e+00}},
            {400, {1.291507177e+01, 1.466298863e+02, -1.534713402e+01, 3.145945973e+00,
                   -4.163257839e-01, 3.187963771e-02, -1.291637500e-03, 2.183475087e-05,
                   -1.447379511e-07, 8.211272125e-09}},
            {2545, {-8.087801117e+01, 1.621573104e+02, -8.536869453e+00, 4.719686976e-01,
                    -1.441693666e-02, 2.081618890e-04}},
            {3733, {5.333875126e+04, -1.235892298e+04, 1.092657613e+03, -4.265693686e+01,
                    6.247205420e-01}}}};
    }
    return {};
}

double polynomial(const std::vector<double>& d, double x)
{
    double sum = 0.0;
    for (auto it = d.rbegin(); it != d.rend(); ++it)
        sum = sum * x + *it;
    return sum;
}

const Range& rangeFor(const Definition& table, int code)
{
    const Range* chosen = &table.ranges.front();
    for (const Range& range : table.ranges) {
        if (code >= range.firstCode)
            chosen = &range;
    }
    return *chosen;
}

double fahrenheitAboveColdJunction(const Definition& table, int code)
{
    const double millivolts = code * fullScaleMillivolts / (codesPerFullScale * table.gain);
    return 1.8 * polynomial(rangeFor(table, code).d, millivolts);
}

// The board sensor's characteristic at five codes; between them the table
// follows a monotone cubic (Fritsch-Carlson), so it stays smooth and rising.
struct Knot {
    int code;
    double fahrenheit;
};

const std::vector<Knot> ambientKnots = {
    {200, -39.8679215},
    {1024, 27.89771279},
    {2048, 77.02388887},
    {3072, 134.45598},
    {3888, 256.8039516},
};

constexpr int ambientCodeCount = 4096;

double secantSlope(const Knot& a, const Knot& b)
{
    return (b.fahrenheit - a.fahrenheit) / (b.code - a.code);
}

// One-sided three-point slope at an end knot, kept between 0 and three
// times the secant so the end interval cannot overshoot. Rising data only,
// which the sensor's curve is.
double endSlope(const Knot& end, const Knot& next, const Knot& afterNext)
{
    const double h0 = std::abs(next.code - end.code);
    const double h1 = std::abs(afterNext.code - next.code);
    const double s0 = secantSlope(end, next);
    const double s1 = secantSlope(next, afterNext);
    const double slope = ((2.0 * h0 + h1) * s0 - h0 * s1) / (h0 + h1);
    return std::clamp(slope, 0.0, 3.0 * s0);
}

// Weighted harmonic mean of the two secants, which keeps each interval
// monotone.
double innerSlope(const Knot& before, const Knot& at, const Knot& after)
{
    const double h0 = at.code - before.code;
    const double h1 = after.code - at.code;
    const double w0 = 2.0 * h1 + h0;
    const double w1 = h1 + 2.0 * h0;
    return (w0 + w1) / (w0 / secantSlope(before, at) + w1 / secantSlope(at, after));
}

std::vector<double> knotSlopes(const std::vector<Knot>& knots)
{
    const std::size_t last = knots.size() - 1;
    std::vector<double> slopes(knots.size());
    slopes[0] = endSlope(knots[0], knots[1], knots[2]);
    for (std::size_t k = 1; k < last; ++k)
        slopes[k] = innerSlope(knots[k - 1], knots[k], knots[k + 1]);
    slopes[last] = endSlope(knots[last], knots[last - 1], knots[last - 2]);
    return slopes;
}

double hermite(const Knot& a, const Knot& b, double slopeA, double slopeB, int code)
{
    const double h = b.code - a.code;
    const double t = (code - a.code) / h;
    const double u = 1.0 - t;
    return (1.0 + 2.0 * t) * u * u * a.fahrenheit + t * u * u * h * slopeA
        + t * t * (3.0 - 2.0 * t) * b.fahrenheit - t * t * u * h * slopeB;
}

double ambientFahrenheit(int code, const std::vector<double>& slopes)
{
    std::size_t k = 0;
    while (k + 2 < ambientKnots.size() && code > ambientKnots[k + 1].code)
        ++k;
    return hermite(ambientKnots[k], ambientKnots[k + 1], slopes[k], slopes[k + 1], code);
}

long long powerOfTen(int exponent)
{
    long long power = 1;
    for (int i = 0; i < exponent; ++i)
        power *= 10;
    return power;
}

// Fifteen significant digits shifted by `shift` places, halves rounded up.
long long shiftDecimal(long long digits, int shift)
{
    if (shift >= 0)
        return digits * powerOfTen(shift);
    if (shift <= -16)
        return 0;
    const long long divisor = powerOfTen(-shift);
    return (digits + divisor / 2) / divisor;
}

}  // namespace

// Rounded to fifteen significant digits first and only then to ten decimals,
// halves up: this reproduces the shipped tables to the digit, where a single
// rounding differs by one in the last place in about one line in thirty.
std::string formatValue(double value)
{
    char scientific[32];
    std::snprintf(scientific, sizeof scientific, "%.14e", std::fabs(value));
    const std::string text(scientific);
    const long long digits = std::stoll(text.substr(0, 1) + text.substr(2, 14));
    const int exponent = std::atoi(text.c_str() + 17);
    const long long units = shiftDecimal(digits, exponent - 4);
    if (units == 0)
        return "0";

    constexpr long long unitsPerOne = 10000000000LL;
    char fixed[48];
    std::snprintf(fixed, sizeof fixed, "%s%lld.%010lld", value < 0 ? "-" : "", units / unitsPerOne,
                  units % unitsPerOne);
    std::string result(fixed);
    result.erase(result.find_last_not_of('0') + 1);
    if (result.back() == '.')
        result.pop_back();
    return result;
}

std::vector<std::string> thermocoupleLines(Thermocouple type)
{
    const Definition table = definition(type);
    std::vector<std::string> lines;
    for (int code = 0; code < table.codeCount; ++code) {
        lines.push_back(code <= table.lastDefinedCode
                            ? formatValue(fahrenheitAboveColdJunction(table, code))
                            : undefinedLine);
    }
    return lines;
}

std::vector<std::string> ambientLines()
{
    const std::vector<double> slopes = knotSlopes(ambientKnots);
    const int first = ambientKnots.front().code;
    const int last = ambientKnots.back().code;
    std::vector<std::string> lines;
    for (int code = 0; code < ambientCodeCount; ++code) {
        lines.push_back(code >= first && code <= last ? formatValue(ambientFahrenheit(code, slopes))
                                                      : undefinedLine);
    }
    return lines;
}

std::vector<TableFile> tableFiles()
{
    return {
        {"typeK.txt", thermocoupleLines(Thermocouple::K), "\n"},
        {"typeN.txt", thermocoupleLines(Thermocouple::N), "\n"},
        {"typeR.txt", thermocoupleLines(Thermocouple::R), "\n"},
        {"typeS.txt", thermocoupleLines(Thermocouple::S), "\n"},
        // Stored with carriage returns, unlike the thermocouple tables; the
        // line readers drop them.
        {"ambient.txt", ambientLines(), "\r\n"},
    };
}

}  // namespace thermocoupleTables
