/*
 * Keeps the settings section as a JSON object behind one mutex and turns its raw values into typed
 * ones: each generated getter looks its key up and reads it through readReal, readInteger,
 * readFlag, readText or readFireMode, falling back to the field's default. Every change, whether
 * one key, a merge or a whole new section, is made under the lock and followed by
 * settingsUpdated() once the lock is released. Salt bath mode pins the zone count to three in
 * setZones, setFireMode and mergeSettings alike.
 */
#include "data/settingsData.h"


namespace {

double readReal(const QJsonValue& v, double def)
{
    return SectionValue::isUnset(v) ? def : SectionValue::number(v);
}

int readInteger(const QJsonValue& v, int def)
{
    return SectionValue::isUnset(v) ? def : SectionValue::wholeNumber(v);
}

bool readFlag(const QJsonValue& v, bool def)
{
    if (SectionValue::isUnset(v))
        return def;
    // A bool is read as it stands; any other value reads true only when
    // SectionValue::isWholeNumber accepts it and it is not 0, so 2 reads true.
    if (v.isBool())
        return v.toBool();
    return SectionValue::isWholeNumber(v) && v.toDouble() != 0;
}

QString readText(const QJsonValue& v, const char* def)
{
    return SectionValue::isUnset(v) ? QString::fromLatin1(def) : SectionValue::text(v);
}

// Only one of the enumeration's values: a cast of any other number would be
// undefined. A number outside it reads as the default.
ConfigConstants::fireMode readFireMode(const QJsonValue& v, int def)
{
    const int number = readInteger(v, def);
    const bool known = number >= ConfigConstants::glassMode && number <= ConfigConstants::roasterMode;
    return ConfigConstants::fireMode(known ? number : def);
}

}  // namespace

settingsData::settingsData(const QJsonObject& section, QObject* parent)
    : QObject(parent)
    , section(section)
{
}

QJsonObject settingsData::getSettings()
{
    std::lock_guard<std::mutex> lock(mutex);
    return section;
}

void settingsData::revertTo(const QJsonObject& stored)
{
    std::lock_guard<std::mutex> lock(mutex);
    section = stored;
}

void settingsData::writeSettings(const QJsonObject& settings)
{
    {
        std::lock_guard<std::mutex> lock(mutex);
        section = settings;
    }
    emit settingsUpdated();
}

bool settingsData::mergeSettings(const QJsonObject& members, QString* unknownKey)
{
    {
        std::lock_guard<std::mutex> lock(mutex);
        // The first pass only checks, so a single unknown key leaves the section untouched;
        // QJsonObject iterates in key order, which decides which unknown key is reported.
        for (auto member = members.begin(); member != members.end(); ++member) {
            if (!section.contains(member.key())) {
                if (unknownKey)
                    *unknownKey = member.key();
                return false;
            }
        }
        for (auto member = members.begin(); member != members.end(); ++member)
            section[member.key()] = member.value();
        // The fire mode is read after the merge, so merging salt bath together with zones 1 still
        // leaves zones at 3.
        if (SectionValue::wholeNumber(section.value(ConfigConstants::fireModeKey)) == ConfigConstants::saltBathMode)
            section[ConfigConstants::zonesKey] = 3;
    }
    emit settingsUpdated();
    return true;
}

QJsonValue settingsData::lookup(const QString& key)
{
    std::lock_guard<std::mutex> lock(mutex);
    return section[key];  // adds a missing key as null, so the file shows it
}

void settingsData::store(const QString& key, const QJsonValue& value)
{
    {
        std::lock_guard<std::mutex> lock(mutex);
        section[key] = value;
    }
    emit settingsUpdated();
}

#define SETTINGS_DATA_GETTER(kind, stem, json, Accessor, def, setter) \
    SECTION_TYPE_##kind settingsData::get##Accessor() \
    { \
        return read##kind(lookup(ConfigConstants::stem##Key), def); \
    }
SETTINGS_FIELDS(SETTINGS_DATA_GETTER)
#undef SETTINGS_DATA_GETTER

#define SETTINGS_DATA_SETTER(kind, stem, json, Accessor, def, setter) \
    SETTINGS_DATA_SETTER_##setter(kind, stem, Accessor)
#define SETTINGS_DATA_SETTER_Generated(kind, stem, Accessor) \
    void settingsData::set##Accessor(SECTION_ARG_##kind value) \
    { \
        store(ConfigConstants::stem##Key, SectionValue::store(value)); \
    }
#define SETTINGS_DATA_SETTER_Own(kind, stem, Accessor)
SETTINGS_FIELDS(SETTINGS_DATA_SETTER)
#undef SETTINGS_DATA_SETTER
#undef SETTINGS_DATA_SETTER_Generated
#undef SETTINGS_DATA_SETTER_Own

double settingsData::getCostPower()
{
    return getZone1Power();
}

void settingsData::setCostPower(double value)
{
    setZone1Power(value);
}

void settingsData::setZones(int zones)
{
    {
        std::lock_guard<std::mutex> lock(mutex);
        // Fire mode is read under the same lock as the write, so a concurrent mode change cannot
        // fall between them.
        const bool saltBath = SectionValue::wholeNumber(section.value(ConfigConstants::fireModeKey))
            == ConfigConstants::saltBathMode;
        section[ConfigConstants::zonesKey] = saltBath ? 3 : zones;
    }
    emit settingsUpdated();
}

void settingsData::setFireMode(ConfigConstants::fireMode mode)
{
    {
        std::lock_guard<std::mutex> lock(mutex);
        section[ConfigConstants::fireModeKey] = int(mode);
    }
    // Called after the lock is released because setZones takes the same non-recursive mutex; for
    // salt bath, settingsUpdated() is therefore emitted twice.
    if (mode == ConfigConstants::saltBathMode)
        setZones(3);
    emit settingsUpdated();
}

void settingsData::setDefaultFireMode(ConfigConstants::advancedFireMode mask)
{
    ConfigConstants::fireMode mode = ConfigConstants::glassMode;
    for (int m = ConfigConstants::glassMode; m <= ConfigConstants::roasterMode; ++m) {
        // Bit m of the mask offers mode m; the ascending loop lets the lowest offered mode win.
        if (mask & (1 << m)) {
            mode = ConfigConstants::fireMode(m);
            break;
        }
    }
    setFireMode(mode);
}
