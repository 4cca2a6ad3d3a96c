#pragma once

#include "BoardTree.h"
#include "ConverterCodes.h"
#include "ConverterFifo.h"
#include "FaultSet.h"
#include "RelayMeter.h"
#include "ThermalModel.h"

#include <QElapsedTimer>
#include <QJsonObject>
#include <QObject>
#include <QTimer>

#include <array>
#include <memory>
#include <optional>

struct SimulatorOptions {
    QString root;
    int mbConfig = 0;
    ConfigConstants::tcType thermocoupleType = ConfigConstants::typeK;
    ZoneParameters zone;
    double ambientCelsius = 22.0;
    double startCelsius = 22.0;
    double noiseFahrenheit = 0.5;
    unsigned seed = 0;
    // The on-chip converter files give each open its own code (FIFOs served
    // by threads, see ConverterFifo); off, they are regular files rewritten
    // at each publication, which a test can read at its own pace.
    bool freshReads = true;
};

// Plays the board under a system root: follows the relay value files the
// controller writes, heats the kiln model while a zone's relay and the
// safety relay conduct, and writes the converter, feedback, clock and
// status files from the model.
class BoardSimulator : public QObject
{
    Q_OBJECT

public:
    // The relays' value files are sampled often enough to time a 200 ms
    // solid-state relay slot; the converters change a few times a second.
    static constexpr int sampleIntervalMs = 10;
    static constexpr int publishIntervalMs = 200;
    static const QString statusPath;
    // The commands command() understands, one per line.
    static QString commandsUsage();

    explicit BoardSimulator(const SimulatorOptions& options, QObject* parent = nullptr);

    // Creates the board's files and writes the first readings; false with
    // *error set when the board cannot be played.
    bool prepare(QString* error);
    // prepare(), then keeps sampling and publishing on timers.
    bool start(QString* error);

    // Reads the relays and advances the model to now.
    void sampleRelays();
    // Writes the converter, feedback, clock and status files.
    void publish();

    // One line of standard input; the reply to print.
    QString command(const QString& line);
    QString report() const;

    const KilnModel& kiln() const { return model; }

signals:
    void quitRequested();

private:
    static constexpr int safetyRelay = 6;

    bool contactClosed(int relay) const;
    std::optional<bool> readRelay(int relay) const;
    bool serveConverterFiles(QString* error);
    ConverterFifo* fifoFor(const FileTarget& target) const;
    void writeThermocouples();
    double thermocoupleCode(int tc);
    void writeCode(const FileTarget& target, double exact, int code);
    void writeAmbient();
    void mirrorFeedback();
    void writeClock();
    void writeStatus() const;
    void applyUnreadableFiles();
    void restoreFile(const FileTarget& target);
    QString targetPath(const FileTarget& target) const;
    QString relayLine(int relay) const;
    QJsonObject status() const;

    SimulatorOptions options;
    BoardTree tree;
    std::optional<BoardConverters> converters;
    CodeEncoder encoder;
    KilnModel model;
    FaultSet faults;
    QElapsedTimer clock;
    qint64 lastSampleNs = 0;
    qint64 lastClockSecond = -1;
    RelayMeter meter;
    std::array<bool, BoardTree::relayCount> commanded{};
    std::array<std::optional<bool>, BoardTree::relayCount> feedbackWritten{};
    std::array<int, BoardTree::thermocoupleCount> thermocoupleCodes{};
    int ambientCode = 0;
    std::array<std::unique_ptr<ConverterFifo>, BoardTree::thermocoupleCount> thermocoupleFifos;
    std::unique_ptr<ConverterFifo> ambientFifo;
    QTimer sampleTimer;
    QTimer publishTimer;
};
