#pragma once

#include "constants/ConfigConstants.h"
#include "hardware/ThermocoupleSensor.h"

#include <QString>

// One channel of the AD7799 24-bit converter of the later main boards, read
// through IIO sysfs
// ("/sys/bus/iio/devices/iio:device<d>/in_voltage<c>-voltage<c>_raw").
// A code is the thermocouple voltage (8388608 at 0 V); the NIST ITS-90
// inverse polynomial of the type turns it into degrees F above the cold
// junction. Types K, R and S have a code range and polynomials; any other
// type, a failed read and a code outside the range read as
// ConfigConstants::failedReading.
class ad7799 : public ThermocoupleSensor
{
    Q_OBJECT

public:
    // The code range, the codes where the polynomial changes, the gain and
    // the polynomials of one thermocouple type.
    struct Curve;

    ad7799(const QString& device, const QString& channel, QObject* parent = nullptr);

    // Writes the scale file for the gain; a gain the driver does not offer
    // falls back to 1.
    void setGain(int newGain);

    // Writes the sampling frequency file and picks the code mask: the faster
    // the rate, the more low bits are noise.
    void setSamplingRate(int hertz);

    // The code at the start of the value file, or failedRead.
    int getRaw();

    double getTemp() override;

    // The code behind the last getTemp as the converter gave it, before the
    // noise mask and before any conversion or compensation; failedRead when
    // that read failed. A live converter's noise moves it from one reading
    // to the next, so a code that stays put comes from a converter that has
    // stopped following the kiln.
    double getLastCode() const override { return lastCode; }

    // The live ambient: these boards neither hold nor blend the term.
    double coldJunctionTerm(ColdJunction& coldJunction, double ambient) override;

    // What a masked code (fractional codes allowed) reads as for a type, at
    // that type's gain: degrees F above the cold junction, or
    // ConfigConstants::failedReading for a type without a curve or a code
    // outside its range. The board simulator inverts this to write the
    // codes the controller expects.
    static double convert(ConfigConstants::tcType type, double code);

    // The valid codes of a type; false for a type without a curve.
    static bool codeRange(ConfigConstants::tcType type, int* minimum, int* maximum);

    // Whether this converter has a curve for the type.
    static bool readsType(ConfigConstants::tcType type);

    int getType() const override { return type; }
    int getGain() const { return gain; }

public slots:
    void updateTcType(ConfigConstants::tcType newType) override;

private:
    const Curve* curve;
    QString device;
    QString rawPath;
    int codeMask;
    int gain = 1;
    int type = ConfigConstants::typeK;
    int lastCode = failedRead;
};
