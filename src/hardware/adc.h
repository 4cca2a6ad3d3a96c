#pragma once

#include "constants/ConfigConstants.h"
#include "hardware/SysfsFile.h"
#include "hardware/ThermocoupleSensor.h"

#include <QString>
#include <QStringList>

#include <optional>

class gpioControl;

// One channel of the processor's on-chip converter, read through IIO sysfs
// ("/sys/bus/iio/devices/iio:device<d>/in_voltage<c>_raw"). A reading
// averages 100 codes and looks the mean up in a table: the thermocouple
// table of the type in force (degrees F above the cold junction), or the
// board sensor's ambient table (absolute degrees F). Any failed read, a
// table line that is not a number or an index outside the table reads as
// ConfigConstants::failedReading: a made-up value such as 0 would read as a
// cold kiln. The converter also drives the gain network of the thermocouple
// amplifier. The board sensor is a channel of this converter too.
class adc : public ThermocoupleSensor
{
    Q_OBJECT

public:
    static constexpr int samplesPerReading = 100;
    // The converter's highest code. An open thermocouple drives the
    // amplifier, and so the converter, to it: a reading with a code there
    // measures nothing and fails, though the table has a line for it.
    static constexpr int fullScaleCode = 4095;
    // The type before the first updateTcType: none of ConfigConstants::tcType.
    static constexpr int noType = 6;

    adc(const QString& device, const QString& channel, QObject* parent = nullptr);

    // Whether a lookup table of the type is among the resources.
    static bool readsType(ConfigConstants::tcType type);

    void initGainNetwork();
    void loadAmbientData();

    // One code with the sign bit and the five noisy low bits cleared, or
    // failedRead when the file cannot be opened or holds no number.
    int getRaw();

    // Mean of samplesPerReading codes, truncated; failedRead as soon as one
    // read fails.
    int getAverage();

    double getTemp() override;
    double getAmbientTemp();

    // The mean of the codes behind the last getTemp as the converter gave
    // them, before the noise bits are cleared and before any table or
    // compensation; failedRead when that reading failed. A live converter's
    // noise moves it from one reading to the next, so a value that stays put
    // comes from a converter that has stopped following the kiln.
    double getLastCode() const override { return lastCode; }

    int getType() const override { return type; }

    // Held while idle and blended in with this converter's mean code once
    // fired (see ColdJunction).
    double coldJunctionTerm(ColdJunction& coldJunction, double ambient) override;

    // abs(channel - 12): channel 11 is thermocouple 1, channel 8 is 4.
    int getTcNumber() const { return tcNumber; }

public slots:
    void updateTcType(ConfigConstants::tcType newType) override;

private:
    gpioControl* addGainPin(const QString& pin);
    gpioControl* gainPinFor(int tcType) const;
    void selectGain(int tcType);
    // Reads samplesPerReading codes into their sums as read and with the
    // noise bits cleared, and tells whether any code stood at full scale;
    // false as soon as one read fails.
    bool readCodes(qint64* sumAsRead, qint64* sumMasked, bool* saturated = nullptr);
    // One code as the file gives it; nothing when it cannot be read.
    std::optional<int> readCode();

    QString rawPath;
    SysfsFile rawFile;
    QStringList ambientTable;
    double ambientOffset = 0.0;
    int type = noType;
    QStringList tcTable;
    gpioControl* gainJk = nullptr;
    gpioControl* gainN = nullptr;
    gpioControl* gainRst = nullptr;
    int tcNumber = 0;
    int tableOffset = 0;
    double lastCode = failedRead;
};
