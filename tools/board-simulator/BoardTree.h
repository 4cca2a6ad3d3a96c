#pragma once

#include "ConverterCodes.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QPair>
#include <QString>

#include <array>

// The board's sysfs files as the controller reads and writes them, under a
// system root. Which converter files exist follows the main-board revision
// index of the controller's configuration (0 before revision H, 1 H, 2 J,
// 3 L, 4 M).
class BoardTree
{
public:
    static constexpr int highestMbConfig = 4;
    static constexpr int relayCount = 6;
    static constexpr int thermocoupleCount = 3;

    // GPIO numbers: relays 1-6 (6 is the safety relay), their feedback
    // inputs, and the thermocouple amplifier's gain network.
    static const std::array<int, relayCount> relayPins;
    static const std::array<int, relayCount> feedbackPins;
    static const std::array<int, 3> gainPins;

    BoardTree(const QString& root, int mbConfig);

    ConverterFamily family() const;
    // Revision L on mirrors the relays' contacts to feedback inputs.
    bool hasFeedback() const;

    // Writes every file with the content it has at power-on: relays open,
    // PWM channels off, converters at zero. Files left by an earlier run are
    // replaced.
    bool create(QString* error) const;

    // The board path (like "/sys/class/gpio/export") under the root.
    QString path(const QString& boardPath) const;

    // Numbers count from 1.
    QString relayValue(int relay) const;
    QString feedbackValue(int relay) const;
    QString thermocoupleRaw(int thermocouple) const;
    QString ambientRaw() const;

    // Replaces a file whole, so that a reader never sees it half written.
    static bool replace(const QString& file, const QByteArray& content);

    // The clock files of the board's RTC, which keeps UTC.
    bool writeClock(const QDateTime& now) const;

    // The GPIO port name of a pin: 51 -> "B19", 87 -> "C23".
    static QString portName(int pin);

private:
    // A board path and its power-on content.
    using BoardFile = QPair<QString, QByteArray>;

    static QString gpioFile(int pin, const QString& name);
    static QList<BoardFile> gpioFiles();
    static QList<BoardFile> pwmFiles();
    QList<BoardFile> converterFiles() const;
    static QList<BoardFile> clockFiles();

    QString root;
    int mbConfig;
};
