#include "hardware/inputCtlr.h"

#include "data/configMgr.h"
#include "hardware/ad7799.h"
#include "hardware/adc.h"
#include "hardware/gpioControl.h"
#include "storage/utilities.h"

#include <QDebug>

namespace {

// Main-board revision indexes (configurationData::decodeMainBoard).
constexpr int firstAd7799Board = 2;     // revision J
constexpr int firstFeedbackBoard = 3;   // revision L: feedback inputs, slower AD7799 rate

constexpr int ad7799RateHz = 33;
constexpr int ad7799FeedbackBoardRateHz = 19;

const QString onChipDevice = QStringLiteral("0");
const QString ad7799Device = QStringLiteral("0");
const QString ambientChannel = QStringLiteral("8");
// On the AD7799 boards the board sensor sits on the second on-chip device.
const QString ad7799BoardAmbientDevice = QStringLiteral("1");

constexpr int celsiusFormat = 1;

const std::array<QString, 6> feedbackPins = {
    ConfigConstants::relay1FbPin, ConfigConstants::relay2FbPin, ConfigConstants::relay3FbPin,
    ConfigConstants::relay4FbPin, ConfigConstants::relay5FbPin, ConfigConstants::relay6FbPin,
};

// By entry of the kiln temperature list, which is zone 1, 2, 3.
const std::array<QString, 3> codeKeys = {
    ConfigConstants::zone1CodeKey, ConfigConstants::zone2CodeKey, ConfigConstants::zone3CodeKey,
};

const std::array<QString, 6> feedbackKeys = {
    ConfigConstants::relay1ActualPositionKey, ConfigConstants::relay2ActualPositionKey,
    ConfigConstants::relay3ActualPositionKey, ConfigConstants::relay4ActualPositionKey,
    ConfigConstants::relay5ActualPositionKey, ConfigConstants::relay6ActualPositionKey,
};

}  // namespace

inputCtlr::inputCtlr(configMgr* config, QObject* parent)
    : QObject(parent)
    , config(config)
    , mainBoard(config->configuration->getMbConfig())
{
    if (hasOnChipConverters())
        createOnChipConverters();
    else
        createAd7799Converters();
    connect(ambientAdc.get(), &adc::error, this, &inputCtlr::error);
    ambientAdc->loadAmbientData();
    if (hasFeedbackInputs())
        createFeedbackInputs();
}

inputCtlr::~inputCtlr() = default;

bool inputCtlr::hasOnChipConverters() const
{
    return mainBoard < firstAd7799Board;
}

bool inputCtlr::hasFeedbackInputs() const
{
    return mainBoard >= firstFeedbackBoard;
}

// The types are applied by the first reading.
void inputCtlr::createOnChipConverters()
{
    const std::array<QString, connectorCount> channels = {
        QStringLiteral("11"), QStringLiteral("10"), QStringLiteral("9")};
    for (int c = tc1; c < connectorCount; ++c) {
        onChipTcs[c] = std::make_unique<adc>(onChipDevice, channels[c]);
        connect(onChipTcs[c].get(), &adc::error, this, &inputCtlr::error);
    }
    ambientAdc = std::make_unique<adc>(onChipDevice, ambientChannel);
}

// The converters start as type K; a K thermocouple needs no type change.
void inputCtlr::createAd7799Converters()
{
    const std::array<QString, connectorCount> channels = {
        QStringLiteral("2"), QStringLiteral("0"), QStringLiteral("1")};
    const int rate = hasFeedbackInputs() ? ad7799FeedbackBoardRateHz : ad7799RateHz;
    for (int c = tc1; c < connectorCount; ++c) {
        ad7799Tcs[c] = std::make_unique<ad7799>(ad7799Device, channels[c]);
        connect(ad7799Tcs[c].get(), &ad7799::error, this, &inputCtlr::error);
    }
    ambientAdc = std::make_unique<adc>(ad7799BoardAmbientDevice, ambientChannel);
    for (const auto& converter : ad7799Tcs)
        converter->setSamplingRate(rate);
}

void inputCtlr::createFeedbackInputs()
{
    for (int i = 0; i < feedbackInputCount; ++i) {
        feedbackInputs[i] = std::make_unique<gpioControl>(feedbackPins[i]);
        connect(feedbackInputs[i].get(), &gpioControl::error, this, &inputCtlr::error);
        feedbackInputs[i]->gpioExport();
        feedbackInputs[i]->setDirection(QStringLiteral("in"));
    }
}

void inputCtlr::setFiredStatus(bool fired)
{
    coldJunction.setFired(fired);
}

void inputCtlr::readInputs()
{
    ++readCount;
    readTemp();
    readInputData();
}

void inputCtlr::readTemp()
{
    checkAndUpdateTcType();
    QList<double> temps = readKilnTemps();
    if (config->settings->getTempDisplayFormat() == celsiusFormat) {
        for (double& temp : temps) {
            if (temp != failedTemp)
                temp = utilities::convertToC(temp);
        }
    }
    emit kilnTempsUpdated(temps);
}

// A type is applied on the first reading and on the first reading after
// each change; loading a table costs a few thousand lines.
void inputCtlr::checkAndUpdateTcType()
{
    for (int c = tc1; c < connectorCount; ++c) {
        const ConfigConstants::tcType type = configuredType(Connector(c));
        if (hasOnChipConverters() && onChipTcs[c]->getType() != type)
            onChipTcs[c]->updateTcType(type);
        if (!hasOnChipConverters() && ad7799Tcs[c]->getType() != type)
            ad7799Tcs[c]->updateTcType(type);
    }
}

ConfigConstants::tcType inputCtlr::configuredType(Connector connector) const
{
    switch (connector) {
    case tc1:
        return config->configuration->getTc1Type();
    case tc2:
        return config->configuration->getTc2Type();
    default:
        return config->configuration->getTc3Type();
    }
}

// Zones are read from the last to the first. A zone count outside 1 to 3
// reads all three connectors once, without retries.
QList<double> inputCtlr::readKilnTemps()
{
    QList<double> temps{failedTemp, failedTemp, failedTemp};
    codes.fill(std::nullopt);
    ambientTemp = ambientAdc->getAmbientTemp();
    if (ambientTemp == failedTemp) {
        qDebug() << "Ambient Fail";
        return temps;
    }
    const int zones = config->settings->getZones();
    if (zones >= 1 && zones <= zoneCount) {
        for (int entry = zones - 1; entry >= 0; --entry) {
            const double reading = readWithRetry(connectorOf(entry));
            keepCode(entry, reading);
            temps[entry] = corrected(entry, reading);
        }
        return temps;
    }
    for (int entry = zoneCount - 1; entry >= 0; --entry) {
        temps[entry] = readConnector(connectorOf(entry));
        keepCode(entry, temps[entry]);
    }
    for (int entry = zoneCount - 1; entry >= 0; --entry)
        temps[entry] = corrected(entry, temps[entry]);
    return temps;
}

inputCtlr::Connector inputCtlr::connectorOf(int entry)
{
    static constexpr std::array<Connector, zoneCount> connectors = {tc1, tc3, tc2};
    return connectors[entry];
}

double inputCtlr::readConnector(Connector connector)
{
    return hasOnChipConverters() ? onChipTcs[connector]->getTemp() : ad7799Tcs[connector]->getTemp();
}

double inputCtlr::readWithRetry(Connector connector)
{
    const double first = readConnector(connector);
    return first == failedTemp ? readConnector(connector) : first;
}

double inputCtlr::codeOf(Connector connector) const
{
    return hasOnChipConverters() ? onChipTcs[connector]->getLastCode() : ad7799Tcs[connector]->getLastCode();
}

void inputCtlr::keepCode(int entry, double reading)
{
    if (reading != failedTemp)
        codes[entry] = codeOf(connectorOf(entry));
}

double inputCtlr::corrected(int entry, double reading)
{
    if (reading == failedTemp)
        return failedTemp;
    return reading + (coldJunctionTerm() + offsetOf(entry));
}

// The latch and blend belong to the on-chip boards; the AD7799 boards take
// the live ambient as the term.
double inputCtlr::coldJunctionTerm()
{
    if (!hasOnChipConverters())
        return ambientTemp;
    return coldJunction.term(ambientTemp, [this] { return onChipTcs[tc1]->getAverage(); });
}

double inputCtlr::offsetOf(int entry) const
{
    switch (connectorOf(entry)) {
    case tc1:
        return config->settings->getTc1Offset();
    case tc2:
        return config->settings->getTc2Offset();
    default:
        return config->settings->getTc3Offset();
    }
}

void inputCtlr::readInputData()
{
    QJsonObject data{{ConfigConstants::boardTempKey, ambientTemp}};
    for (int entry = 0; entry < zoneCount; ++entry) {
        if (codes[entry])
            data.insert(codeKeys[entry], *codes[entry]);
    }
    if (hasFeedbackInputs()) {
        for (int i = 0; i < feedbackInputCount; ++i)
            data.insert(feedbackKeys[i], feedbackInputs[i]->getValue());
    }
    emit inputDataUpdated(data);
}
