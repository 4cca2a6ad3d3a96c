#pragma once

#include <QJsonObject>
#include <QString>

#include <vector>

// The component-life counters that the diagnostics pages show and clear, in
// the order of their summary lines, and whether each applies to the kiln that
// the configuration and settings objects describe.
class DiagnosticCounters
{
public:
    enum class Kind { Count, Time };

    struct Counter
    {
        QString summaryKey;
        QString summaryLabel;
        Kind kind;
        QString checkBoxName;
        QString checkBoxText;
        QString clearedKey;
        // Applies when the configuration's count is above the threshold
        // (an empty key: always) and the settings' enable flag, if any, is set.
        QString configCountKey;
        int countAbove;
        QString enableKey;
    };

    // All twelve: relays 1 to 6, elements 1 to 3, thermocouples 1 to 3.
    static const std::vector<Counter>& all();

    static bool applies(const Counter& counter, const QJsonObject& configuration, const QJsonObject& settings);
};
