#pragma once

#include "BoardTree.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <array>
#include <optional>

// A board file that a fault can make unreadable. Numbers count from 1.
struct FileTarget {
    enum Kind { Thermocouple, Ambient, Feedback, Relay };

    Kind kind;
    int number;

    bool operator==(const FileTarget& other) const
    {
        return kind == other.kind && number == other.number;
    }
    QString describe() const;
};

// The faults injected into the board, set by the words of a "fault"
// command. Thermocouples count from 1 to 3, relays from 1 to 6.
class FaultSet
{
public:
    // Applies "open-tc 2", "stuck-relay 1 open", "clear" and the like; an
    // empty result means done, anything else says what is wrong.
    QString apply(const QStringList& words);

    bool openThermocouple(int thermocouple) const;
    bool frozenThermocouple(int thermocouple) const;
    // The contact position a stuck relay keeps whatever it is told.
    std::optional<bool> stuckRelay(int relay) const;
    bool ambientFailure() const { return ambientFailed; }
    bool unreadable(const FileTarget& target) const;

    // Every file that a fault can make unreadable.
    static QList<FileTarget> fileTargets();

    // One line per fault in force, in the words that set it.
    QStringList describe() const;

    // The fault commands, one per line.
    static QString usage();

private:
    QString applyThermocoupleFault(std::array<bool, BoardTree::thermocoupleCount>& faults,
                                   const QStringList& words);
    QString applyStuckRelay(const QStringList& words);
    QString applyUnreadable(const QStringList& words);

    std::array<bool, BoardTree::thermocoupleCount> open{};
    std::array<bool, BoardTree::thermocoupleCount> frozen{};
    std::array<std::optional<bool>, BoardTree::relayCount> stuck{};
    bool ambientFailed = false;
    QList<FileTarget> unreadableFiles;
};
