#pragma once

#include "constants/ConfigConstants.h"

#include <QObject>
#include <QString>
#include <QStringList>

class gpioControl;

// One channel of the processor's on-chip converter, read through IIO sysfs
// ("/sys/bus/iio/devices/iio:device<d>/in_voltage<c>_raw"). A reading
// averages 100 codes and looks the mean up in a table: the thermocouple
// table of the type in force (degrees F above the cold junction), or the
// board sensor's ambient table (absolute degrees F). Any failed read, a
// table line that is not a number or an index outside the table reads as
// failedTemp: a made-up value such as 0 would read as a cold kiln.
// The converter also drives the gain network of the thermocouple amplifier.
class adc : public QObject
{
    Q_OBJECT

public:
    static constexpr double failedTemp = -9999.0;
    static constexpr int failedRead = -1;
    static constexpr int samplesPerReading = 100;
    // The type before the first updateTcType: none of ConfigConstants::tcType.
    static constexpr int noType = 6;

    adc(const QString& device, const QString& channel, QObject* parent = nullptr);

    void initGainNetwork();
    void loadAmbientData();

    // One code with the sign bit and the five noisy low bits cleared, or
    // failedRead when the file cannot be opened or holds no number.
    int getRaw();

    // Mean of samplesPerReading codes, truncated; failedRead as soon as one
    // read fails.
    int getAverage();

    double getTemp();
    double getAmbientTemp();

    int getType() const { return type; }

    // abs(channel - 12): channel 11 is thermocouple 1, channel 8 is 4.
    int getTcNumber() const { return tcNumber; }

public slots:
    void updateTcType(ConfigConstants::tcType newType);

signals:
    void error(QString title, QString text);

private:
    gpioControl* addGainPin(const QString& pin);
    gpioControl* gainPinFor(int tcType) const;
    void selectGain(int tcType);

    QString rawPath;
    QStringList ambientTable;
    double ambientOffset = 0.0;
    int type = noType;
    QStringList tcTable;
    gpioControl* gainJk = nullptr;
    gpioControl* gainN = nullptr;
    gpioControl* gainRst = nullptr;
    int tcNumber = 0;
    int tableOffset = 0;
};
