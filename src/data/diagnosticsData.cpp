/*
 * Keeps the diagnostics section as a JSON object behind one mutex, read and written through
 * generated getters and setters, each setter announcing the whole section. Three per-firing
 * accumulators of three entries each (relay on-time, element on-time, relay closings) work in a
 * fixed cycle: initFiringDiagnostics zeroes them, updateDiagnosticsData and countElementSwitching
 * add to them, and recordFiringDiagnostics adds them onto the stored counters. The zone count,
 * period and relay type set through their slots decide how each period's outputs become closings
 * and on-time.
 */
#include "data/diagnosticsData.h"


#include <cmath>

namespace {

// SectionValue decides what counts as unset; such a value gives def, any other is read as a whole
// number.
int readCount(const QJsonValue& v, int def)
{
    return SectionValue::isUnset(v) ? def : SectionValue::wholeNumber(v);
}

double readTime(const QJsonValue& v, double def)
{
    return SectionValue::isUnset(v) ? def : SectionValue::number(v);
}

// Share of a control period below which a mechanical relay is not pulsed.
constexpr double mechanicalMinimumShare = 0.3;
// Length of one solid-state relay burst slot, milliseconds.
constexpr double ssrSlotMs = 200;

}  // namespace

diagnosticsData::diagnosticsData(const QJsonObject& section, QObject* parent)
    : QObject(parent)
    , section(section)
{
}

QJsonObject diagnosticsData::getDiagnostics()
{
    std::lock_guard<std::mutex> lock(mutex);
    return section;
}

QJsonValue diagnosticsData::lookup(const QString& key)
{
    std::lock_guard<std::mutex> lock(mutex);
    return section[key];  // adds a missing key as null, so the file shows it
}

void diagnosticsData::store(const QString& key, const QJsonValue& value)
{
    {
        std::lock_guard<std::mutex> lock(mutex);
        section[key] = value;
    }
    // Announces only after the inner scope has released the lock, because announce calls
    // getDiagnostics, which locks the same non-recursive mutex.
    announce();
}

void diagnosticsData::announce()
{
    emit diagnosticsUpdated(getDiagnostics());
    emit diagnosticsUpdated();
}

#define DIAGNOSTICS_DATA_GETTER(kind, stem, json, Accessor, def, setter) \
    SECTION_TYPE_##kind diagnosticsData::get##Accessor() \
    { \
        return read##kind(lookup(ConfigConstants::stem##Key), def); \
    }
// Expands to one getter per diagnostics field, each reading its key through lookup with readCount
// or readTime and the field's default.
DIAGNOSTICS_FIELDS(DIAGNOSTICS_DATA_GETTER)
#undef DIAGNOSTICS_DATA_GETTER

#define DIAGNOSTICS_DATA_SETTER(kind, stem, json, Accessor, def, setter) \
    void diagnosticsData::set##Accessor(SECTION_ARG_##kind value) \
    { \
        store(ConfigConstants::stem##Key, SectionValue::store(value)); \
    }
DIAGNOSTICS_FIELDS(DIAGNOSTICS_DATA_SETTER)
#undef DIAGNOSTICS_DATA_SETTER

bool diagnosticsData::clearDiagnostics(const QStringList& namesToClear)
{
    // Example: with names a, b, c and no b in the section, a becomes null, the loop stops, cleared
    // is 1, both signals go out and the result is false. An empty section returns false at once,
    // even for an empty list.
    int cleared = 0;
    {
        std::lock_guard<std::mutex> lock(mutex);
        if (section.isEmpty())
            return false;
        for (const QString& name : namesToClear) {
            if (!section.contains(name))
                break;
            section[name] = QJsonValue::Null;
            ++cleared;
        }
    }
    if (cleared == 0)
        return namesToClear.isEmpty();
    emit diagnosticsUpdated();
    emit diagnosticsUpdated(getDiagnostics());
    return cleared == namesToClear.size();
}

void diagnosticsData::initFiringDiagnostics()
{
    std::lock_guard<std::mutex> lock(mutex);
    // Three zeros give the accumulators the size the adding methods check for; a second call
    // discards what was gathered so far.
    relayOnTime = {0, 0, 0};
    elementOnTime = {0, 0, 0};
    relayActuations = {0, 0, 0};
}

void diagnosticsData::recordFiringDiagnostics()
{
    QList<double> relayTimes, elementTimes, actuations;
    {
        std::lock_guard<std::mutex> lock(mutex);
        relayTimes = relayOnTime;
        elementTimes = elementOnTime;
        actuations = relayActuations;
    }
    // Before the first firing start the accumulators are empty: add nothing.
    setRelay1OnTime(getRelay1OnTime() + relayTimes.value(0));
    setRelay2OnTime(getRelay2OnTime() + relayTimes.value(1));
    setRelay3OnTime(getRelay3OnTime() + relayTimes.value(2));
    setElement1OnTime(getElement1OnTime() + elementTimes.value(0));
    setElement2OnTime(getElement2OnTime() + elementTimes.value(1));
    setElement3OnTime(getElement3OnTime() + elementTimes.value(2));
    // The actuation accumulators hold doubles, so each sum is truncated back to a whole count.
    // Each setter announces on its own, giving nine announcements per record.
    setRelay1Actuations(int(std::trunc(getRelay1Actuations() + actuations.value(0))));
    setRelay2Actuations(int(std::trunc(getRelay2Actuations() + actuations.value(1))));
    setRelay3Actuations(int(std::trunc(getRelay3Actuations() + actuations.value(2))));
}

void diagnosticsData::countElementSwitching(int element, int closings, double onSeconds)
{
    std::lock_guard<std::mutex> lock(mutex);
    // Element n maps to index n − 1; numbers outside 1 to 3, and any call before the accumulators
    // are sized, change nothing.
    const int i = element - 1;
    if (i < 0 || i >= relayOnTime.size())
        return;
    relayActuations[i] += closings;
    relayOnTime[i] += onSeconds;
    elementOnTime[i] += onSeconds;
}

void diagnosticsData::updateSafetyRelayActuations(int closings)
{
    // Added straight onto the stored counter, not through the accumulators.
    setRelay6Actuations(closings + getRelay6Actuations());
}

void diagnosticsData::updateDiagnosticsData(const QList<double>& outputs)
{
    QJsonObject cumulative;
    {
        std::lock_guard<std::mutex> lock(mutex);
        if (relayOnTime.size() < 3)
            return;  // no firing has started
        QList<double> zoneActuations{0, 0, 0};
        QList<double> zoneOnTime{0, 0, 0};
        // A zone setting outside 1 to 3 adds nothing this period, yet the cumulative on-times are
        // still emitted.
        const int zoneCount = (zones >= 1 && zones <= 3) ? zones : 0;
        for (int zone = zoneCount; zone >= 1; --zone) {
            const double share = outputs.value(zone - 1);
            const int i = zone - 1;
            if (relayType == QLatin1String("SSR")) {
                // Example with an SSR and a 4 s period: 20 slots of 200 ms; a share of 0.5 gives
                // 10 closings and 2 s on; a share of 1 fills every slot and counts one closing;
                // 0.04 gives 0 whole slots and no closing.
                const int slotCount = int(period * 1000 / ssrSlotMs);
                const int on = int(slotCount * share);
                zoneActuations[i] = on <= 0 ? 0 : (slotCount - on <= 0 ? 1 : on);
                zoneOnTime[i] = period * share;
            } else if (share > mechanicalMinimumShare) {
                zoneActuations[i] = 1;
                zoneOnTime[i] = share;
            }
        }
        for (int i = 0; i < outputs.size() && i < 3; ++i) {
            relayOnTime[i] += zoneOnTime[i];
            elementOnTime[i] += zoneOnTime[i];
            relayActuations[i] += zoneActuations[i];
        }
        cumulative.insert(ConfigConstants::relay1CumOnKey, relayOnTime[0]);
        cumulative.insert(ConfigConstants::relay2CumOnKey, relayOnTime[1]);
        cumulative.insert(ConfigConstants::relay3CumOnKey, relayOnTime[2]);
    }
    // Emitted outside the lock, from a copy built inside it.
    emit dataObjectUpdated(cumulative);
}

void diagnosticsData::setZones(int zones)
{
    std::lock_guard<std::mutex> lock(mutex);
    this->zones = zones;
}

void diagnosticsData::setPeriod(double period)
{
    std::lock_guard<std::mutex> lock(mutex);
    this->period = period;
}

void diagnosticsData::setRelayType(const QString& relayType)
{
    std::lock_guard<std::mutex> lock(mutex);
    this->relayType = relayType;
}
