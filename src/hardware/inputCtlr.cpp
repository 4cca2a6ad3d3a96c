/*
 * Each tick, readInputs reads the thermocouples and the ambient sensor, then publishes the
 * temperature list and an input data object built from what that reading left in ambientTemp and
 * codes. Only successful readings get the cold-junction term and the connector's configured offset
 * added, and Celsius conversion comes last so the failedReading sentinel can be skipped. Relay
 * feedback inputs are created, exported and read only on main boards from revision L on.
 */
#include "hardware/inputCtlr.h"

#include "data/configMgr.h"
#include "hardware/MainBoardRevision.h"
#include "hardware/ThermocoupleSensor.h"
#include "hardware/ThermocoupleFactory.h"
#include "hardware/adc.h"
#include "hardware/gpioControl.h"
#include "storage/LogCategories.h"
#include "storage/utilities.h"

#include <QDebug>

namespace {

// Indexed like feedbackInputs and feedbackKeys: input i reads feedbackPins[i] and is reported
// under feedbackKeys[i].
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
    // The converters must exist before the error connection and the ambient table load that
    // follow.
    createConverters();
    connect(ambientAdc.get(), &adc::error, this, &inputCtlr::error);
    ambientAdc->loadAmbientData();
    if (hasFeedbackInputs())
        createFeedbackInputs();
}

// Defaulted here, where adc, gpioControl and ThermocoupleSensor are complete types, so the
// unique_ptr members can be destroyed; the header only forward-declares them.
inputCtlr::~inputCtlr() = default;

bool inputCtlr::hasFeedbackInputs() const
{
    return mainBoard >= MainBoardRevision::revisionL;
}

// The types are applied by the first reading.
void inputCtlr::createConverters()
{
    const ThermocoupleFactory factory(mainBoard);
    for (int c = tc1; c < connectorCount; ++c) {
        thermocouples[c] = factory.createThermocouple(c);
        connect(thermocouples[c].get(), &ThermocoupleSensor::error, this, &inputCtlr::error);
    }
    ambientAdc = factory.createAmbientSensor();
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
    // Counted before reading, so a read that hangs leaves the count where it was for the watchdogs
    // to see.
    ++readCount;
    readTemp();
    // Must follow readTemp: the data object takes ambientTemp and the kept codes from this tick's
    // reading.
    readInputData();
}

void inputCtlr::readTemp()
{
    checkAndUpdateTcType();
    QList<double> temps = readKilnTemps();
    if (config->settings->getTempDisplayFormat() == ConfigConstants::celsiusFormat) {
        for (double& temp : temps) {
            // The sentinel stays unconverted so listeners can still compare it with failedReading.
            if (temp != ConfigConstants::failedReading)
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
        // Only a mismatch calls updateTcType, since that reloads the type's table.
        if (thermocouples[c]->getType() != type)
            thermocouples[c]->updateTcType(type);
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
    QList<double> temps{ConfigConstants::failedReading, ConfigConstants::failedReading,
                        ConfigConstants::failedReading};
    // Cleared first, so no code from an earlier tick survives for a zone that fails or is skipped
    // this time.
    codes.fill(std::nullopt);
    ambientTemp = ambientAdc->getAmbientTemp();
    // Without the ambient reading no zone can be compensated, so all three entries fail and no
    // code is kept.
    if (ambientTemp == ConfigConstants::failedReading) {
        qCDebug(hardwareLog) << "Ambient Fail";
        return temps;
    }
    const int zones = config->settings->getZones();
    if (zones >= 1 && zones <= zoneCount) {
        // Only the first zones entries are read; e.g. zones = 2 reads entry 1 (TC3), then entry 0
        // (TC1), and entry 2 stays failedReading.
        for (int entry = zones - 1; entry >= 0; --entry) {
            const double reading = readWithRetry(connectorOf(entry));
            keepCode(entry, reading);
            temps[entry] = corrected(entry, reading);
        }
        return temps;
    }
    // Here all three connectors are read before any entry is corrected.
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
    return thermocouples[connector]->getTemp();
}

double inputCtlr::readWithRetry(Connector connector)
{
    const double first = readConnector(connector);
    // A single retry; a second failure is returned as failedReading.
    return first == ConfigConstants::failedReading ? readConnector(connector) : first;
}

double inputCtlr::codeOf(Connector connector) const
{
    return thermocouples[connector]->getLastCode();
}

void inputCtlr::keepCode(int entry, double reading)
{
    if (reading != ConfigConstants::failedReading)
        codes[entry] = codeOf(connectorOf(entry));
}

double inputCtlr::corrected(int entry, double reading)
{
    if (reading == ConfigConstants::failedReading)
        return ConfigConstants::failedReading;
    // Example: a reading of 100 with a term of 70 and an offset of -2 gives 168.
    return reading + (coldJunctionTerm() + offsetOf(entry));
}

// The converter kind decides: the on-chip boards hold and blend the term
// with TC1's code, the AD7799 boards take the live ambient.
double inputCtlr::coldJunctionTerm()
{
    return thermocouples[tc1]->coldJunctionTerm(coldJunction, ambientTemp);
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
    // The board temperature is sent even when it is failedReading.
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
