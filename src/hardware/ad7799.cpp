#include "hardware/ad7799.h"

#include "hardware/SysfsFile.h"

#include <QByteArray>

#include <array>
#include <cstdlib>
#include <vector>

namespace {

const QString rawPathPattern = QStringLiteral("/sys/bus/iio/devices/iio:device%1/in_voltage%2-voltage%2_raw");
const QString scalePathPattern = QStringLiteral("/sys/bus/iio/devices/iio:device%1/in_voltage-voltage_scale");
const QString samplingPathPattern = QStringLiteral("/sys/bus/iio/devices/iio:device%1/sampling_frequency");

// Bipolar coding: code 2^23 is 0 V, one code is 3.3 V / 2^23 at gain 1.
constexpr int zeroCode = 8388608;
constexpr double voltsPerCode = 3.3 / 8388608.0;
constexpr double millivoltsPerVolt = 1000.0;

// A 24-bit code has at most 8 digits; the driver's line end and anything
// after it are not read.
constexpr int maxRawBytes = 8;

// Code masks by sampling rate: the low bits that are noise at that rate.
constexpr int maskAllBits = 0x7FFFFFFF;
constexpr int maskSlowRates = 0x7FFFFFE0;    // 19 and 33 Hz
constexpr int maskMiddleRates = 0x7FFFFFC0;  // 50, 62 and 123 Hz
constexpr int maskFastRates = 0x7FFFFF00;    // 242 and 470 Hz, and before any rate is set

constexpr int defaultGain = 1;

// Temperature in degrees C as a polynomial of the voltage in mV,
// coefficient of x^0 first.
using Polynomial = std::array<double, 11>;

}  // namespace

struct ad7799::Curve {
    int minCode;
    int maxCode;
    int gain;
    // Range i of the polynomials holds the codes from breaks[i - 1] up to,
    // but not including, breaks[i].
    std::vector<int> breaks;
    std::vector<Polynomial> polynomials;
};

namespace {

// NIST ITS-90 inverse polynomials; the codes are the limits of the
// polynomials' voltage ranges at the gain of the type.
const ad7799::Curve typeKCurve{
    8373356, 8525877, 1,  // -6.0 mV to 54.0 mV
    {8388608, 8441091},   // 0 mV, 20.646 mV
    {Polynomial{0.0, 2.5173462e+01, -1.1662878e+00, -1.0833638e+00, -8.9773540e-01, -3.7342377e-01,
                -8.6632643e-02, -1.0450598e-02, -5.1920577e-04},
     Polynomial{0.0, 2.508355e+01, 7.860106e-02, -2.503131e-01, 8.315270e-02, -1.228034e-02, 9.804036e-04,
                -4.413030e-05, 1.057734e-06, -1.052755e-08},
     Polynomial{-1.318058e+02, 4.830222e+01, -1.646031e+00, 5.464731e-02, -9.650715e-04, 8.802193e-06,
                -3.110810e-08}}};

const ad7799::Curve typeRCurve{
    8386310, 8603183, 4,           // -0.226 mV to 21.103 mV
    {8408161, 8504126, 8589314},   // 1.923 mV, 11.361 mV, 19.739 mV
    {Polynomial{0.0, 1.8891380e+02, -9.3835290e+01, 1.3068619e+02, -2.2703580e+02, 3.5145659e+02,
                -3.8953900e+02, 2.8239471e+02, -1.2607281e+02, 3.1353611e+01, -3.3187769e+00},
     Polynomial{1.334584505e+01, 1.472644573e+02, -1.844024844e+01, 4.031129726e+00, -6.249428360e-01,
                6.468412046e-02, -4.458750426e-03, 1.994710149e-04, -5.313401790e-06, 6.481976217e-08},
     Polynomial{-8.199599416e+01, 1.553962042e+02, -8.342197663e+00, 4.279433549e-01, -1.191577910e-02,
                1.492290091e-04},
     Polynomial{3.406177836e+04, -7.023729171e+03, 5.582903813e+02, -1.952394635e+01, 2.560740231e-01}}};

const ad7799::Curve typeSCurve{
    8386218, 8578678, 4,           // -0.235 mV to 18.693 mV
    {8407662, 8510115, 8566914},   // 1.874 mV, 11.950 mV, 17.536 mV
    {Polynomial{0.0, 1.84949460e+02, -8.00504062e+01, 1.02237430e+02, -1.52248592e+02, 1.88821343e+02,
                -1.59085941e+02, 8.23027880e+01, -2.34181944e+01, 2.79786260e+00},
     Polynomial{1.291507177e+01, 1.466298863e+02, -1.534713402e+01, 3.145945973e+00, -4.163257839e-01,
                3.187963771e-02, -1.291637500e-03, 2.183475087e-05, -1.447379511e-07, 8.211272125e-09},
     Polynomial{-8.087801117e+01, 1.621573104e+02, -8.536869453e+00, 4.719686976e-01, -1.441693666e-02,
                2.081618890e-04},
     Polynomial{5.333875126e+04, -1.235892298e+04, 1.092657613e+03, -4.265693686e+01, 6.247205420e-01}}};

const ad7799::Curve* curveFor(int tcType)
{
    switch (tcType) {
    case ConfigConstants::typeK:
        return &typeKCurve;
    case ConfigConstants::typeR:
        return &typeRCurve;
    case ConfigConstants::typeS:
        return &typeSCurve;
    }
    return nullptr;
}

// The driver's scale text of a gain; empty for a gain it does not offer.
QString scaleText(int gain)
{
    switch (gain) {
    case 1:
        return QStringLiteral("0.000393390");
    case 4:
        return QStringLiteral("0.000098340");
    case 16:
        return QStringLiteral("0.000024580");
    case 32:
        return QStringLiteral("0.000012290");
    }
    return QString();
}

int maskForRate(int hertz)
{
    switch (hertz) {
    case 19:
    case 33:
        return maskSlowRates;
    case 50:
    case 62:
    case 123:
        return maskMiddleRates;
    case 242:
    case 470:
        return maskFastRates;
    }
    return maskAllBits;
}

const Polynomial& polynomialFor(const ad7799::Curve& curve, int code)
{
    std::size_t range = 0;
    while (range < curve.breaks.size() && code >= curve.breaks[range])
        ++range;
    return curve.polynomials[range];
}

double evaluate(const Polynomial& polynomial, double x)
{
    double value = 0.0;
    for (auto it = polynomial.rbegin(); it != polynomial.rend(); ++it)
        value = value * x + *it;
    return value;
}

double toFahrenheitDifference(double celsius)
{
    return celsius * 9.0 / 5.0;
}

double convertCode(const ad7799::Curve& curve, double code, int gain)
{
    if (code < curve.minCode || code > curve.maxCode)
        return ConfigConstants::failedReading;
    const double millivolts = (code - zeroCode) * voltsPerCode * millivoltsPerVolt / gain;
    return toFahrenheitDifference(evaluate(polynomialFor(curve, int(code)), millivolts));
}

}  // namespace

ad7799::ad7799(const QString& device, const QString& channel, QObject* parent)
    : ThermocoupleSensor(parent)
    , curve(&typeKCurve)
    , device(device)
    , rawPath(rawPathPattern.arg(device, channel))
    , codeMask(maskFastRates)
{
}

// A type without a curve keeps the gain in force but reads as failed:
// another type's polynomial would give plausible but wrong temperatures.
void ad7799::updateTcType(ConfigConstants::tcType newType)
{
    type = newType;
    curve = curveFor(newType);
    setGain(curve ? curve->gain : gain);
}

void ad7799::setGain(int newGain)
{
    gain = scaleText(newGain).isEmpty() ? defaultGain : newGain;
    const QString path = scalePathPattern.arg(device);
    if (!SysfsFile::write(path, scaleText(gain)))
        reportOpenFailure(path);
}

void ad7799::setSamplingRate(int hertz)
{
    codeMask = maskForRate(hertz);
    const QString path = samplingPathPattern.arg(device);
    if (!SysfsFile::write(path, QString::number(hertz)))
        reportOpenFailure(path);
}

int ad7799::getRaw()
{
    bool opened = false;
    const QByteArray text = SysfsFile::readLine(rawPath, &opened).toLatin1().left(maxRawBytes);
    if (!opened) {
        reportOpenFailure(rawPath);
        return failedRead;
    }
    char* end = nullptr;
    const long code = std::strtol(text.constData(), &end, 10);
    return end == text.constData() ? failedRead : static_cast<int>(code);
}

double ad7799::getTemp()
{
    if (!curve) {
        lastCode = failedRead;
        return ConfigConstants::failedReading;
    }
    lastCode = getRaw();
    if (lastCode == failedRead)
        return ConfigConstants::failedReading;
    return convertCode(*curve, lastCode & codeMask, gain);
}

double ad7799::coldJunctionTerm(ColdJunction&, double ambient)
{
    return ambient;
}

double ad7799::convert(ConfigConstants::tcType type, double code)
{
    const Curve* typeCurve = curveFor(type);
    return typeCurve ? convertCode(*typeCurve, code, typeCurve->gain) : ConfigConstants::failedReading;
}

bool ad7799::readsType(ConfigConstants::tcType type)
{
    return curveFor(type) != nullptr;
}

bool ad7799::codeRange(ConfigConstants::tcType type, int* minimum, int* maximum)
{
    const Curve* typeCurve = curveFor(type);
    if (!typeCurve)
        return false;
    *minimum = typeCurve->minCode;
    *maximum = typeCurve->maxCode;
    return true;
}
