#include "hardware/adc.h"

#include "hardware/ColdJunction.h"
#include "hardware/SysfsFile.h"
#include "hardware/gpioControl.h"
#include "storage/fileIO.h"

#include <cmath>
#include <cstdlib>
#include <optional>

namespace {

const QString rawPathPattern = QStringLiteral("/sys/bus/iio/devices/iio:device%1/in_voltage%2_raw");

// The amplifier's gain network: one pin per group of thermocouple types.
const QString gainPinJk = QStringLiteral("87");
const QString gainPinN = QStringLiteral("88");
const QString gainPinRst = QStringLiteral("89");

// Channel 12 - n is thermocouple n's channel.
constexpr int tcNumberBase = 12;

// The sign bit and the five low bits, which carry only noise, are cleared.
constexpr int codeMask = 0x7FFFFFE0;
// Full scale once the noise bits are cleared, and anything above, which no
// 12-bit converter gives.
constexpr int fullScaleMasked = adc::fullScaleCode & codeMask;

// The table line at a whole-valued index; failed outside the table and
// for a line that is not a number ("undefined", or the file layer's
// "Read Error" for a type without a table).
double lookup(const QStringList& table, double index)
{
    if (index < 0 || index >= table.size())
        return ConfigConstants::failedReading;
    bool isNumber = false;
    const double value = table.at(static_cast<int>(index)).toDouble(&isNumber);
    return isNumber ? value : ConfigConstants::failedReading;
}

}  // namespace

adc::adc(const QString& device, const QString& channel, QObject* parent)
    : ThermocoupleSensor(parent)
    , rawPath(rawPathPattern.arg(device, channel))
    , rawFile(rawPath)
    , tcNumber(std::abs(channel.toInt() - tcNumberBase))
{
    initGainNetwork();
}

bool adc::readsType(ConfigConstants::tcType type)
{
    return fileIO().readTcLut(type) != QStringList{fileIO::readError};
}

// Every converter builds its own objects on the same three pins, so they
// all start from a network with no gain selected.
void adc::initGainNetwork()
{
    gainJk = addGainPin(gainPinJk);
    gainN = addGainPin(gainPinN);
    gainRst = addGainPin(gainPinRst);
}

gpioControl* adc::addGainPin(const QString& pin)
{
    auto* gpio = new gpioControl(pin, this);
    connect(gpio, &gpioControl::error, this, &adc::error);
    gpio->gpioExport();
    gpio->setDirection(QStringLiteral("out"));
    gpio->setValue(QStringLiteral("0"));
    return gpio;
}

void adc::loadAmbientData()
{
    const fileIO files;
    ambientTable = files.readAmbientLut();
    bool isNumber = false;
    const double offset = files.readAmbientOffset().trimmed().toDouble(&isNumber);
    ambientOffset = isNumber && std::isfinite(offset) ? offset : 0.0;
}

void adc::updateTcType(ConfigConstants::tcType newType)
{
    type = newType;
    const fileIO files;
    tcTable = files.readTcLut(newType);
    tableOffset = files.readTcOffset(tcNumber, newType);
    selectGain(newType);
}

gpioControl* adc::gainPinFor(int tcType) const
{
    switch (tcType) {
    case ConfigConstants::typeK:
    case ConfigConstants::typeJ:
        return gainJk;
    case ConfigConstants::typeN:
        return gainN;
    case ConfigConstants::typeT:
    case ConfigConstants::typeR:
    case ConfigConstants::typeS:
        return gainRst;
    }
    return nullptr;
}

// The other pins go low before the chosen one goes high, so two gains are
// never selected at once.
void adc::selectGain(int tcType)
{
    gpioControl* selected = gainPinFor(tcType);
    if (!selected)
        return;
    for (gpioControl* pin : {gainJk, gainN, gainRst}) {
        if (pin != selected)
            pin->setValue(QStringLiteral("0"));
    }
    selected->setValue(QStringLiteral("1"));
}

int adc::getRaw()
{
    const std::optional<int> code = readCode();
    return code ? (*code & codeMask) : failedRead;
}

std::optional<int> adc::readCode()
{
    bool opened = false;
    const std::optional<int> code = rawFile.readInt(&opened);
    if (!opened)
        reportOpenFailure(rawPath);
    return code;
}

bool adc::readCodes(qint64* sumAsRead, qint64* sumMasked, bool* saturated)
{
    *sumAsRead = 0;
    *sumMasked = 0;
    for (int i = 0; i < samplesPerReading; ++i) {
        const std::optional<int> code = readCode();
        if (!code)
            return false;
        *sumAsRead += *code;
        *sumMasked += *code & codeMask;
        if (saturated && (*code & codeMask) >= fullScaleMasked)
            *saturated = true;
    }
    return true;
}

int adc::getAverage()
{
    qint64 sumAsRead = 0;
    qint64 sumMasked = 0;
    if (!readCodes(&sumAsRead, &sumMasked))
        return failedRead;
    return static_cast<int>(sumMasked / samplesPerReading);
}

// One code at full scale fails the reading: the mean of a reading during
// which the thermocouple opened would lie anywhere between the kiln and the
// top of the table.
double adc::getTemp()
{
    qint64 sumAsRead = 0;
    qint64 sumMasked = 0;
    bool saturated = false;
    if (!readCodes(&sumAsRead, &sumMasked, &saturated)) {
        lastCode = failedRead;
        return ConfigConstants::failedReading;
    }
    lastCode = static_cast<double>(sumAsRead) / samplesPerReading;
    if (saturated)
        return ConfigConstants::failedReading;
    return lookup(tcTable, static_cast<double>(sumMasked / samplesPerReading) + tableOffset);
}

double adc::getAmbientTemp()
{
    const int mean = getAverage();
    if (mean == failedRead)
        return ConfigConstants::failedReading;
    return lookup(ambientTable, std::trunc(mean + ambientOffset));
}

double adc::coldJunctionTerm(ColdJunction& coldJunction, double ambient)
{
    return coldJunction.term(ambient, [this] { return getAverage(); });
}
