/*
 * Moves the older software's loose settings, board marker files, identity file date and
 * diagnostics into the configuration sections, in steps the caller runs in order. A string map
 * starts from built-in defaults, is overlaid with the legacy settings file and the UID, then
 * normalised and written back. initalizeDefaultTovikConfig installs the bundled configuration file
 * and creates the configMgr that the three conversion methods write into; each of them does
 * nothing while that object is absent. updateKilnMfg works on a configMgr of its own and fills in
 * the kiln maker's name from the serial number.
 */
#include "data/DataConverter.h"

#include "data/configMgr.h"
#include "storage/LogCategories.h"
#include "storage/PathUtils.h"
#include "storage/fileIO.h"
#include "storage/utilities.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

// Starting values of the settings map. initializeSettings overwrites each key the legacy file also
// holds, so these only fill keys it lacks. Names such as costKwh, kp or zoneControl are the legacy
// names that convertLegacySettingsToTovikConfig reads later.
const QMap<QString, QString> builtInDefaults = {
    {QStringLiteral("costKwh"), QStringLiteral("0.00")},
    {QStringLiteral("costPower"), QStringLiteral("0")},
    {QStringLiteral("timeFormat"), QStringLiteral("0")},
    {QStringLiteral("dateFormat"), QStringLiteral("1")},
    {QStringLiteral("tempFormat"), QStringLiteral("0")},
    {QStringLiteral("UID"), QString()},
    {QStringLiteral("alertsEnable"), QStringLiteral("Enabled")},
    {QStringLiteral("alarmsEnable"), QStringLiteral("Enabled")},
    {QStringLiteral("tcOffset"), QStringLiteral("0")},
    {QStringLiteral("maxTemp"), QStringLiteral("2300")},
    {QStringLiteral("tcType"), QStringLiteral("0")},
    {QStringLiteral("relayLife"), QStringLiteral("0")},
    {QStringLiteral("elementLife"), QStringLiteral("0")},
    {QStringLiteral("tcLife"), QStringLiteral("0")},
    {QStringLiteral("aux1Enable"), QStringLiteral("Disabled")},
    {QStringLiteral("aux2Enable"), QStringLiteral("Disabled")},
    {QStringLiteral("maxTempManualEntry"), QStringLiteral("Disabled")},
    {QStringLiteral("outputConfig"), QStringLiteral("2")},
    {QStringLiteral("serialNumber"), QString()},
    {QStringLiteral("lastTimeSinceEpoch"), QString()},
    {QStringLiteral("pushEnable"), QStringLiteral("Enabled")},
    {QStringLiteral("ssr"), QStringLiteral("Disabled")},
    {QStringLiteral("kp"), QStringLiteral("0.25")},
    {QStringLiteral("ki"), QStringLiteral("0.05")},
    {QStringLiteral("kd"), QStringLiteral("0.25")},
    {QStringLiteral("period"), QStringLiteral("4")},
    {QStringLiteral("dualMode"), QStringLiteral("0")},
    {QStringLiteral("powerSave"), QStringLiteral("0")},
    {QStringLiteral("zoneControl"), QStringLiteral("1")},
    {QStringLiteral("brightness"), QStringLiteral("4400000")},
    {QStringLiteral("fireMode"), QStringLiteral("0")},
    {QStringLiteral("advancedFireMode"), QStringLiteral("0")},
};

// Current key name, and the old name whose value it takes.
const QList<QPair<QString, QString>> renamedKeys = {
    {QStringLiteral("tempFormat"), QStringLiteral("tempMode")},
    {QStringLiteral("timeFormat"), QStringLiteral("timeMode")},
    {QStringLiteral("dateFormat"), QStringLiteral("dateMode")},
    {QStringLiteral("aux1Enable"), QStringLiteral("aux1Output")},
    {QStringLiteral("aux2Enable"), QStringLiteral("aux2Output")},
    {QStringLiteral("alertsEnable"), QStringLiteral("alerts")},
    {QStringLiteral("alarmsEnable"), QStringLiteral("alarms")},
};

// When readSerial returns exactly this text, convertLegacySettings stores the empty text instead.
const QString unreadableSerial = QStringLiteral("00000000");

// True for any text except 0 and Disabled, so Enabled, 1 and 2 all give true. Compare mode, where
// 2 gives false.
bool flag(const QString& value)
{
    return value != QLatin1String("0") && value != QLatin1String("Disabled");
}

// Stricter than flag: only Enabled or 1 is true, so 2 or any other text gives false. Used for
// dualMode and ssr.
bool mode(const QString& value)
{
    return value == QLatin1String("Enabled") || value == QLatin1String("1");
}

}  // namespace

// The map is filled in the constructor, so legacySettings() already holds the defaults merged with
// the legacy file and the UID. config stays null until initalizeDefaultTovikConfig runs.
DataConverter::DataConverter()
    : settings(builtInDefaults)
{
    initializeSettings();
}

DataConverter::~DataConverter() = default;

void DataConverter::initializeSettings()
{
    const fileIO files;
    // Each key that readSettings returns replaces its default. Keys the file lacks keep their
    // built-in values, and keys the defaults lack are added.
    const QMap<QString, QString> legacy = files.readSettings();
    for (auto it = legacy.cbegin(); it != legacy.cend(); ++it)
        settings.insert(it.key(), it.value());
    // A trailing line break would become an empty line of settings.txt.
    settings.insert(QStringLiteral("UID"), files.readUID().trimmed());
}

void DataConverter::convertLegacySettings()
{
    for (const auto& renamed : renamedKeys) {
        const QString oldValue = settings.value(renamed.second);
        settings.insert(renamed.second, oldValue);
        settings.insert(renamed.first, oldValue);
    }

    const QString manualEntry = QStringLiteral("maxTempManualEntry");
    // The text 0 becomes Disabled, and other stored texts, such as 1, become Enabled.
    settings.insert(manualEntry, settings.value(manualEntry) == QLatin1String("0")
                                     ? QStringLiteral("Disabled")
                                     : QStringLiteral("Enabled"));

    const fileIO files;
    const QStringList advanced = files.readAdvancedSettings();
    const QStringList advancedKeys = {QStringLiteral("advancedFireMode"), QStringLiteral("powerSave"),
                                      QStringLiteral("dualMode"), QStringLiteral("ssr")};
    // Lines of the advanced file are matched to advancedKeys by position, stopping at the shorter
    // list. A two-line file sets only advancedFireMode and powerSave. Whenever a second line
    // exists, powerSave is written as 0, whatever that line holds.
    for (int i = 0; i < advanced.size() && i < advancedKeys.size(); ++i)
        settings.insert(advancedKeys.at(i), i == 1 ? QStringLiteral("0") : advanced.at(i));

    const QString serial = files.readSerial();
    settings.insert(QStringLiteral("serial"), serial == unreadableSerial ? QString() : serial);

    // The whole map is passed, defaults and normalised values together, so keys the legacy file
    // never had are included.
    files.writeSettings(settings);
}

void DataConverter::initalizeDefaultTovikConfig()
{
    // mkpath creates any missing parent directories and succeeds when the directory already
    // exists.
    QDir().mkpath(PathUtils::configDirPath());
    const QString path = PathUtils::configFilePath();
    // QFile::copy does not overwrite an existing file, so any earlier file is removed first. A
    // failed copy is only logged, and the steps after it still run.
    QFile::remove(path);
    if (!QFile::copy(QStringLiteral(":/resources/updateFiles/tovik.tovikconfig"), path))
        qCWarning(dataLog) << "Cannot install the default configuration at" << path;
    // A resource copy is read-only; the owner must be able to rewrite it,
    // and nobody else may.
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
    // Created only after the file is in place. The conversion methods do nothing until this
    // pointer is set, so this step must come before them. A second call replaces the previous
    // configMgr.
    config = std::make_unique<configMgr>(nullptr);
    config->writeConfiguration();
}

// Maps the normalised legacy map onto the settings and configuration sections. Settings that take
// one legacy value for several numbered parts are given the same value for each part.
void DataConverter::convertLegacySettingsToTovikConfig()
{
    if (!config)
        return;
    settingsData* s = config->settings;
    configurationData* c = config->configuration;
    // Each lambda reads the map by legacy name. A missing key gives the empty text, and number and
    // real then give 0.
    auto text = [this](const char* key) { return settings.value(QLatin1String(key)); };
    auto number = [&](const char* key) { return text(key).toInt(); };
    auto real = [&](const char* key) { return text(key).toDouble(); };

    s->setAlarmsEnable(flag(text("alarmsEnable")));
    s->setAlertsEnable(flag(text("alertsEnable")));
    // An enumeration's number outside its values is not carried (a cast of
    // it would be undefined): the default configuration's value stays.
    const int fireModes = number("advancedFireMode");
    if (fireModes >= 0 && fireModes < 2 * ConfigConstants::roasterBit)
        c->setAdvancedFireMode(ConfigConstants::advancedFireMode(fireModes));
    s->setAux1RelayEnable(flag(text("aux1Enable")));
    s->setAux2RelayEnable(flag(text("aux2Enable")));
    s->setBrightness(number("brightness"));
    s->setCostKWh(real("costKwh"));
    // The map holds one costPower value; it is written to costPower and to all three zone powers.
    const double power = real("costPower");
    s->setCostPower(power);
    s->setZone1Power(power);
    s->setZone2Power(power);
    s->setZone3Power(power);
    s->setDateDisplayFormat(number("dateFormat"));
    s->setTimeDisplayFormat(number("timeFormat"));
    s->setTempDisplayFormat(number("tempFormat"));
    c->setDualMode(mode(text("dualMode")));
    const int elementLife = number("elementLife");
    s->setElement1Life(elementLife);
    s->setElement2Life(elementLife);
    s->setElement3Life(elementLife);
    const int relayLife = number("relayLife");
    s->setRelay1Life(relayLife);
    s->setRelay2Life(relayLife);
    s->setRelay3Life(relayLife);
    s->setRelay4Life(relayLife);
    s->setRelay5Life(relayLife);
    s->setRelay6Life(relayLife);
    const int tcLife = number("tcLife");
    s->setTc1Life(tcLife);
    s->setTc2Life(tcLife);
    s->setTc3Life(tcLife);
    s->setMaxTemp(number("maxTemp"));
    s->setMaxTempManualEntry(flag(text("maxTempManualEntry")));
    s->setProportionalConstant(real("kp"));
    s->setIntegralConstant(real("ki"));
    s->setDerivativeConstant(real("kd"));
    s->setPeriod(real("period"));
    const int fireMode = number("fireMode");
    // The accepted range is glassMode to roasterMode inclusive. A number outside it keeps the
    // default configuration's fire mode, as with advancedFireMode above.
    if (fireMode >= ConfigConstants::glassMode && fireMode <= ConfigConstants::roasterMode)
        s->setFireMode(ConfigConstants::fireMode(fireMode));
    const double offset = real("tcOffset");
    s->setTc1Offset(offset);
    s->setTc2Offset(offset);
    s->setTc3Offset(offset);
    const int type = number("tcType");
    // All three tc types are set together, or none is when the number is outside typeK to typeS.
    if (type >= ConfigConstants::typeK && type <= ConfigConstants::typeS) {
        c->setTc1Type(ConfigConstants::tcType(type));
        c->setTc2Type(ConfigConstants::tcType(type));
        c->setTc3Type(ConfigConstants::tcType(type));
    }
    // ssr is read with mode, so only Enabled or 1 turns it on, unlike the fields read with flag
    // above.
    c->setSsr(mode(text("ssr")));
    c->setControllerSerial(text("serialNumber"));
    c->setControllerUid(text("UID"));
    // zoneControl's built-in default is 1, so a legacy file without that key gives one zone.
    s->setZones(number("zoneControl"));
}

// Sets the board texts from marker files under configs/, and one date on the manufacture date and
// on every install date field.
void DataConverter::convertLegacyConfigsToTovikConfig()
{
    if (!config)
        return;
    configurationData* c = config->configuration;
    const fileIO files;
    auto marked = [&files](const char* marker) {
        return files.fileExists(QStringLiteral("configs/") + QLatin1String(marker));
    };

    c->setDmConfig(QStringLiteral("4720916-1 Rev A"));
    // Markers are checked in order, so when several exist the last one found wins: dmRevE over
    // dmRevC, and a later entry of mainBoards over an earlier one. With no marker, the first text
    // set stays.
    if (marked("dmRevC"))
        c->setDmConfig(QStringLiteral("4720916-1 Rev C"));
    if (marked("dmRevE"))
        c->setDmConfig(QStringLiteral("4720916-1 Rev E"));

    c->setMbConfig(QStringLiteral("Pre 4720917-1 Rev H"));
    const QList<QPair<const char*, QString>> mainBoards = {
        {"mbRevH", QStringLiteral("4720917-1 Rev H")},
        {"mbRevJ", QStringLiteral("4720917-1 Rev J")},
        {"mbRevL", QStringLiteral("4720917-1 Rev L")},
        {"mbRevM", QStringLiteral("4720917-1 Rev M")},
    };
    for (const auto& board : mainBoards) {
        if (marked(board.first))
            c->setMbConfig(board.second);
    }

    c->setCmConfig(QStringLiteral("4720918-1 Rev A"));

    // The identity file's status-change time stands for the date the
    // controller was made and its parts installed.
    const QFileInfo uid(PathUtils::homeDirPath() + QStringLiteral("UID.txt"));
    // When the identity file is missing, every date field gets the empty text.
    const QString date = uid.exists()
        ? utilities::dateTimeText(uid.metadataChangeTime(), QStringLiteral("MM-dd-yyyy"))
        : QString();
    c->setControllerMfgDate(date);
    c->setElement1InstallDate(date);
    c->setElement2InstallDate(date);
    c->setElement3InstallDate(date);
    c->setRelay1InstallDate(date);
    c->setRelay2InstallDate(date);
    c->setRelay3InstallDate(date);
    c->setRelay4InstallDate(date);
    c->setRelay5InstallDate(date);
    c->setRelay6InstallDate(date);
    c->setTc1InstallDate(date);
    c->setTc2InstallDate(date);
    c->setTc3InstallDate(date);
}

// The first six lines of the legacy diagnostics are relay actuation counts, relays 1 to 6. The
// next six are on times: elements 1 to 3, then tc 1 to 3.
void DataConverter::convertLegacyDiagnosticsToTovikConfig()
{
    if (!config)
        return;
    diagnosticsData* d = config->diagnostics;
    QStringList lines = fileIO().readDiagnostics();
    // A read that yields only the readError line is treated as an empty file, so no counter is
    // changed.
    if (lines == QStringList{fileIO::readError})
        lines.clear();
    // A short or missing file leaves the counters it lacks at their stored
    // values instead of reading past its end.
    const QList<void (diagnosticsData::*)(int)> counts = {
        &diagnosticsData::setRelay1Actuations, &diagnosticsData::setRelay2Actuations,
        &diagnosticsData::setRelay3Actuations, &diagnosticsData::setRelay4Actuations,
        &diagnosticsData::setRelay5Actuations, &diagnosticsData::setRelay6Actuations,
    };
    const QList<void (diagnosticsData::*)(double)> times = {
        &diagnosticsData::setElement1OnTime, &diagnosticsData::setElement2OnTime,
        &diagnosticsData::setElement3OnTime, &diagnosticsData::setTc1OnTime,
        &diagnosticsData::setTc2OnTime, &diagnosticsData::setTc3OnTime,
    };
    for (int i = 0; i < counts.size() && i < lines.size(); ++i)
        (d->*counts.at(i))(lines.at(i).toInt());
    for (int i = 0; i < times.size() && counts.size() + i < lines.size(); ++i)
        (d->*times.at(i))(double(lines.at(counts.size() + i).toInt()));
}

void DataConverter::clearLegacyErrorLogs()
{
    fileIO().clearErrorLog();
}

// Uses a configMgr of its own, not the config member. An empty serial leaves the maker unchanged.
// A serial that is not a number gives toInt's 0, and so the name of the lowest band.
void DataConverter::updateKilnMfg()
{
    configMgr manager(nullptr);
    const QString serial = manager.configuration->getControllerSerial();
    if (serial.isEmpty())
        return;
    const QString maker = kilnMakerForSerial(serial.toInt());
    if (!maker.isEmpty())
        manager.configuration->setKilnMfgName(maker);
}

// Thresholds are tested from the highest down, and the first match wins. For example, 850000 gives
// the second name, 650000 the third and 649999 the fourth. A negative number matches no band and
// gives the empty text, which updateKilnMfg ignores.
QString DataConverter::kilnMakerForSerial(int serial)
{
    if (serial >= 900300)
        return QStringLiteral("Gaverin");
    if (serial >= 800000)
        return QStringLiteral("Kelvra");
    if (serial >= 650000)
        return QStringLiteral("Quellan");
    if (serial >= 200000)
        return QStringLiteral("Tarvish");
    if (serial >= 50000)
        return QStringLiteral("Varnel");
    if (serial >= 0)
        return QStringLiteral("Wembri");
    return QString();
}
