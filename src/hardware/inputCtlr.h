#pragma once

#include "constants/ConfigConstants.h"
#include "hardware/ColdJunction.h"

#include <QJsonObject>
#include <QList>
#include <QObject>

#include <array>
#include <atomic>
#include <functional>
#include <memory>
#include <optional>

class adc;
class configMgr;
class gpioControl;
class ThermocoupleSensor;

// Reads the kiln once per tick: up to three thermocouples, the board's
// ambient (cold-junction) sensor and, on the latest main boards, six relay
// feedback inputs. ThermocoupleFactory builds the converters of the main
// board. Each reading publishes the kiln temperature list (zones 1 to 3 from
// the TC1, TC3 and TC2 connectors, in the display unit, failedReading for a
// failed or unused zone) and the input data object, which also carries each
// zone's converter code before compensation (for the safety checks: only
// the code shows a converter that stopped following the kiln while the
// cold-junction term still moves the temperature). Lives and works on the
// backend thread; only readCount is shared.
class inputCtlr : public QObject
{
    Q_OBJECT

public:
    inputCtlr(configMgr* config, QObject* parent = nullptr);
    ~inputCtlr() override;

    // Readings so far. The watchdogs on other threads sample it and raise an
    // alarm when it stops moving.
    std::atomic<int> readCount{0};

public slots:
    void readInputs();
    void setFiredStatus(bool fired);

signals:
    void kilnTempsUpdated(QList<double> kilnTemps);
    void inputDataUpdated(QJsonObject inputData);
    // A converter or feedback input could not be read.
    void error(QString title, QString text);

private:
    enum Connector { tc1, tc2, tc3, connectorCount };
    static constexpr int zoneCount = 3;
    static constexpr int feedbackInputCount = 6;

    // The connector of a zone's entry in the kiln temperature list: zone 2
    // is wired to TC3 and zone 3 to TC2.
    static Connector connectorOf(int entry);

    bool hasFeedbackInputs() const;
    void createConverters();
    void createFeedbackInputs();

    void readTemp();
    QList<double> readKilnTemps();
    void readInputData();
    void checkAndUpdateTcType();
    ConfigConstants::tcType configuredType(Connector connector) const;

    double readConnector(Connector connector);
    double readWithRetry(Connector connector);
    double codeOf(Connector connector) const;
    void keepCode(int entry, double reading);
    double corrected(int entry, double reading);
    double coldJunctionTerm();
    double offsetOf(int entry) const;

    configMgr* config;
    // Read once: the converters are built for this board and no other.
    const int mainBoard;
    std::array<std::unique_ptr<ThermocoupleSensor>, connectorCount> thermocouples;
    std::unique_ptr<adc> ambientAdc;
    std::array<std::unique_ptr<gpioControl>, feedbackInputCount> feedbackInputs;
    double ambientTemp = ConfigConstants::failedReading;
    // The converter code behind each entry of the last kiln temperature
    // list; only the entries read successfully have one.
    std::array<std::optional<double>, zoneCount> codes;
    ColdJunction coldJunction;
};
