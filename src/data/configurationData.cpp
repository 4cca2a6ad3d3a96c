/*
 * Keeps the configuration section as a QJsonObject behind a mutex and reads each field through a
 * helper that falls back to the field's default when the value is unset. Getters and setters
 * generated from CONFIGURATION_FIELDS go through lookup and store. store changes the section under
 * the lock and signals configurationUpdated only after unlocking. setSsr writes six keys under one
 * lock with one signal. revertTo replaces the whole section without a signal, and
 * decodeDisplayBoard and decodeMainBoard map the board texts to revision indexes.
 */
#include "data/configurationData.h"


namespace {

const QString ssrType = QStringLiteral("SSR");
const QString mechanicalType = QStringLiteral("Mechanical");

QString readText(const QJsonValue& v, const char* def)
{
    return SectionValue::isUnset(v) ? QString::fromLatin1(def) : SectionValue::text(v);
}

int readInteger(const QJsonValue& v, int def)
{
    return SectionValue::isUnset(v) ? def : SectionValue::wholeNumber(v);
}

bool readFlag(const QJsonValue& v, bool def)
{
    if (SectionValue::isUnset(v))
        return def;
    // A value that is set but is not a boolean reads as false, not as the default: the string
    // "true" gives false.
    return v.isBool() && v.toBool();
}

// The default file's form of type K: text that reads as 0, like any other.
const QString defaultFileTcType = QStringLiteral("K");

bool isTcTypeNumber(int number)
{
    return number >= ConfigConstants::typeK && number <= ConfigConstants::typeS;
}

// An enumeration is read only as one of its values: a cast of any other
// number would be undefined. A number outside it reads as the default.
ConfigConstants::tcType readTcType(const QJsonValue& v, int def)
{
    const int number = readInteger(v, def);
    // Only a number from typeK to typeS is cast. Any other number, and an unset value, reads as
    // def.
    return ConfigConstants::tcType(isTcTypeNumber(number) ? number : def);
}

// Any combination of the modes' bits.
constexpr int allFireModeBits = 2 * ConfigConstants::roasterBit - 1;

ConfigConstants::advancedFireMode readAdvancedFireMode(const QJsonValue& v, int def)
{
    const int number = readInteger(v, def);
    // A mask outside 0 to allFireModeBits reads as def, not as a truncated mask.
    return ConfigConstants::advancedFireMode(number >= 0 && number <= allFireModeBits ? number : def);
}

int readDisplayBoard(const QJsonValue& v, int def)
{
    return SectionValue::isUnset(v) ? def : configurationData::decodeDisplayBoard(SectionValue::text(v));
}

int readMainBoard(const QJsonValue& v, int def)
{
    return SectionValue::isUnset(v) ? def : configurationData::decodeMainBoard(SectionValue::text(v));
}

}  // namespace

configurationData::configurationData(const QJsonObject& section, QObject* parent)
    : QObject(parent)
    , section(section)
{
}

QJsonObject configurationData::getConfiguration()
{
    // The copy is taken under the lock, so a caller never sees a store half done.
    std::lock_guard<std::mutex> lock(mutex);
    return section;
}

void configurationData::revertTo(const QJsonObject& stored)
{
    std::lock_guard<std::mutex> lock(mutex);
    section = stored;
}

QJsonValue configurationData::lookup(const QString& key)
{
    std::lock_guard<std::mutex> lock(mutex);
    return section[key];  // adds a missing key as null, so the file shows it
}

void configurationData::store(const QString& key, const QJsonValue& value)
{
    {
        std::lock_guard<std::mutex> lock(mutex);
        // The lock ends before the emit. A direct connection such as configMgr::writeConfiguration
        // calls getConfiguration, which would block on this non-recursive mutex if it were still
        // held.
        section[key] = value;
    }
    emit configurationUpdated();
}

// kind picks both the return type, SECTION_TYPE_kind, and the read helper: readText, readInteger,
// readFlag, readTcType and so on.
#define CONFIGURATION_DATA_GETTER(kind, stem, json, Accessor, def, setter) \
    SECTION_TYPE_##kind configurationData::get##Accessor() \
    { \
        return read##kind(lookup(ConfigConstants::stem##Key), def); \
    }
CONFIGURATION_FIELDS(CONFIGURATION_DATA_GETTER)
#undef CONFIGURATION_DATA_GETTER

#define CONFIGURATION_DATA_SETTER(kind, stem, json, Accessor, def, setter) \
    CONFIGURATION_DATA_SETTER_##setter(kind, stem, Accessor)
#define CONFIGURATION_DATA_SETTER_Generated(kind, stem, Accessor) \
    void configurationData::set##Accessor(SECTION_ARG_##kind value) \
    { \
        store(ConfigConstants::stem##Key, SectionValue::store(value)); \
    }
#define CONFIGURATION_DATA_SETTER_Own(kind, stem, Accessor)
#define CONFIGURATION_DATA_SETTER_None(kind, stem, Accessor)
CONFIGURATION_FIELDS(CONFIGURATION_DATA_SETTER)
#undef CONFIGURATION_DATA_SETTER
#undef CONFIGURATION_DATA_SETTER_Generated
#undef CONFIGURATION_DATA_SETTER_Own
#undef CONFIGURATION_DATA_SETTER_None

void configurationData::setDualMode(bool value)
{
    // configurationUpdated is emitted inside store before dualModeUpdated, so a directly connected
    // rewrite runs first.
    store(ConfigConstants::dualModeKey, value);
    emit dualModeUpdated(value);
}

void configurationData::setAdvancedFireMode(ConfigConstants::advancedFireMode value)
{
    store(ConfigConstants::advancedFireModeKey, int(value));
    // configMgr connects this signal to settingsData::setDefaultFireMode.
    emit advancedFireModeUpdated(value);
}

bool configurationData::getSsr()
{
    const QJsonValue type = lookup(ConfigConstants::relay1TypeKey);
    // Only relay 1 decides; an unset type reads as not SSR.
    return !SectionValue::isUnset(type) && SectionValue::text(type) == ssrType;
}

void configurationData::setSsr(bool on)
{
    {
        std::lock_guard<std::mutex> lock(mutex);
        const QString type = on ? ssrType : mechanicalType;
        for (const QString& key : {ConfigConstants::relay1TypeKey, ConfigConstants::relay2TypeKey,
                                   ConfigConstants::relay3TypeKey, ConfigConstants::relay4TypeKey,
                                   ConfigConstants::relay5TypeKey, ConfigConstants::relay6TypeKey})
            section[key] = type;
    }
    // One signal for the six keys, so the file is rewritten once.
    emit configurationUpdated();
}

bool configurationData::isTcTypeKnown(int thermocouple)
{
    const QStringList keys = {ConfigConstants::tc1TypeKey, ConfigConstants::tc2TypeKey,
                              ConfigConstants::tc3TypeKey};
    // Numbering starts at 1: 0 and 4 are refused without a lookup.
    if (thermocouple < 1 || thermocouple > keys.size())
        return false;
    const QJsonValue value = lookup(keys.at(thermocouple - 1));
    if (SectionValue::isUnset(value) || value == QJsonValue(defaultFileTcType))
        return true;
    return SectionValue::isWholeNumber(value) && isTcTypeNumber(SectionValue::wholeNumber(value));
}

int configurationData::decodeDisplayBoard(const QString& text)
{
    if (text == QLatin1String("4720916-1 Rev C"))
        return 1;
    if (text == QLatin1String("4720916-1 Rev E"))
        return 2;
    return 0;  // "4720916-1 Rev A" and anything unknown
}

int configurationData::decodeMainBoard(const QString& text)
{
    static const QStringList revisions = {
        QStringLiteral("Pre 4720917-1 Rev H"), QStringLiteral("4720917-1 Rev H"),
        QStringLiteral("4720917-1 Rev J"), QStringLiteral("4720917-1 Rev L"),
        QStringLiteral("4720917-1 Rev M"),
    };
    // indexOf gives -1 for an unknown text, and qMax turns that into 0, the same index as "Pre
    // 4720917-1 Rev H". "4720917-1 Rev J" gives 2.
    return qMax(0, revisions.indexOf(text));
}
