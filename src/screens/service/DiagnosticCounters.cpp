/*
 * Holds the twelve diagnostic counters as one table, built on the first call to all and kept for
 * the program's life, and decides with applies whether a counter fits the kiln described. Each
 * entry gives, in order, the summary key, the summary label, the kind, the check box name and
 * text, the key to clear, the configuration count key, the threshold and the settings enable key.
 */
#include "screens/service/DiagnosticCounters.h"

#include "constants/ConfigConstants.h"
#include "data/SectionValue.h"

using namespace ConfigConstants;

const std::vector<DiagnosticCounters::Counter>& DiagnosticCounters::all()
{
    // A function-local static, initialised once on first use; callers hold references into it and
    // index it in parallel with their own per-counter widgets.
    static const std::vector<Counter> counters = {
        {relay1ActuationsKey, QStringLiteral("Relay 1 Actuations: "), Kind::Count, QStringLiteral("relayOneCheckBox"),
         QStringLiteral("Relay 1"), relay1ActuationsKey, QString(), 0, QString()},
        {relay2ActuationsKey, QStringLiteral("Relay 2 Actuations: "), Kind::Count, QStringLiteral("relayTwoCheckBox"),
         QStringLiteral("Relay 2"), relay2ActuationsKey, numRelaysKey, 1, QString()},
        {relay3ActuationsKey, QStringLiteral("Relay 3 Actuations: "), Kind::Count,
         QStringLiteral("relayThreeCheckBox"), QStringLiteral("Relay 3"), relay3ActuationsKey, numRelaysKey, 2,
         QString()},
        {relay4ActuationsKey, QStringLiteral("Auxiliary 1 Relay Actuations: "), Kind::Count,
         QStringLiteral("auxOneCheckBox"), QStringLiteral("Aux 1 Relay"), relay4ActuationsKey, numAuxRelaysKey, 0,
         aux1RelayEnableKey},
        {relay5ActuationsKey, QStringLiteral("Auxiliary 2 Relay Actuations: "), Kind::Count,
         QStringLiteral("auxTwoCheckBox"), QStringLiteral("Aux 2 Relay"), relay5ActuationsKey, numAuxRelaysKey, 1,
         aux2RelayEnableKey},
        {relay6ActuationsKey, QStringLiteral("Safety Relay Actuations: "), Kind::Count,
         QStringLiteral("safetyCheckBox"), QStringLiteral("Safety Relay"), relay6ActuationsKey, QString(), 0,
         QString()},
        {element1OnTimeKey, QStringLiteral("Element 1 On Time: "), Kind::Time, QStringLiteral("elementOneCheckBox"),
         QStringLiteral("Element 1"), element1OnTimeKey, QString(), 0, QString()},
        {element2OnTimeKey, QStringLiteral("Element 2 On Time: "), Kind::Time, QStringLiteral("elementTwoCheckBox"),
         QStringLiteral("Element 2"), element2OnTimeKey, numElementsKey, 1, QString()},
        {element3OnTimeKey, QStringLiteral("Element 3 On Time: "), Kind::Time,
         QStringLiteral("elementThreeCheckBox"), QStringLiteral("Element 3"), element3OnTimeKey, numElementsKey, 2,
         QString()},
        // A thermocouple's box clears its time over temperature, not the
        // on-time that its summary line shows.
        {tc1OnTimeKey, QStringLiteral("Thermocouple 1 Exposure Time: "), Kind::Time, QStringLiteral("tcOneCheckBox"),
         QStringLiteral("Thermocouple 1"), tc1TimeOverTempKey, QString(), 0, QString()},
        {tc2OnTimeKey, QStringLiteral("Thermocouple 2 Exposure Time: "), Kind::Time, QStringLiteral("tcTwoCheckBox"),
         QStringLiteral("Thermocouple 2"), tc2TimeOverTempKey, numThermocouplesKey, 1, QString()},
        {tc3OnTimeKey, QStringLiteral("Thermocouple 3 Exposure Time: "), Kind::Time,
         QStringLiteral("tcThreeCheckBox"), QStringLiteral("Thermocouple 3"), tc3TimeOverTempKey,
         numThermocouplesKey, 2, QString()},
    };
    return counters;
}

bool DiagnosticCounters::applies(const Counter& counter, const QJsonObject& configuration,
                                 const QJsonObject& settings)
{
    // Example: with a configuration count of 2 elements, element 2 has threshold 1 and applies (2
    // > 1), while element 3 has threshold 2 and is dropped (2 <= 2).
    if (!counter.configCountKey.isEmpty()
        && SectionValue::wholeNumber(configuration.value(counter.configCountKey)) <= counter.countAbove)
        return false;
    // A set enable key must hold true, and a missing or non-boolean flag counts as off; aux 1, for
    // instance, also needs the auxiliary relay count above 0.
    return counter.enableKey.isEmpty() || settings.value(counter.enableKey).toBool(false);
}
