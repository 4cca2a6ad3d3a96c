#include "storage/fileIO.h"

namespace {

const QString settingsFile = QStringLiteral("settings/settings.txt");
const QString defaultSettingsFile = QStringLiteral("settings/defaultSettings.txt");
const QString advancedSettingsFile = QStringLiteral("settings/.advancedSettings.txt");
const QString defaultAdvancedSettingsFile = QStringLiteral("settings/.defaultAdvancedSettings.txt");
const QString serialFile = QStringLiteral("settings/serial.txt");
const QString uidFile = QStringLiteral("UID.txt");
const QString diagnosticsFile = QStringLiteral("diagnostics/diagnostics.txt");
const QString ambientOffsetFile = QStringLiteral("calibration/ambientOffset.txt");
const QString lookupTableFolder = QStringLiteral(":/resources/thermocouples/");
const QString unknownSerial = QStringLiteral("00000000");

bool isMissingOrEmpty(const QStringList& lines)
{
    return lines.isEmpty() || lines.first() == fileIO::readError;
}

// A line without a comma (an empty line, or the sentinel when a file and
// its fallback are both missing) has neither key nor value.
bool hasValue(const QString& line)
{
    return line.contains(QLatin1Char(','));
}

// Types 1, 4 and 5 share one offset file; other values have none.
QString offsetSuffix(ConfigConstants::tcType type)
{
    switch (type) {
    case ConfigConstants::typeK:
        return QStringLiteral("K");
    case ConfigConstants::typeJ:
        return QStringLiteral("J");
    case ConfigConstants::typeN:
        return QStringLiteral("N");
    case ConfigConstants::typeT:
    case ConfigConstants::typeR:
    case ConfigConstants::typeS:
        return QStringLiteral("RST");
    }
    return QString();
}

// Type 1 looks for an E table and type 2 for a J table; neither is among the
// resources, so both read as the sentinel. Other values name no table.
QString lookupTableName(ConfigConstants::tcType type)
{
    switch (type) {
    case ConfigConstants::typeK:
        return QStringLiteral("typeK.txt");
    case ConfigConstants::typeT:
        return QStringLiteral("typeE.txt");
    case ConfigConstants::typeJ:
        return QStringLiteral("typeJ.txt");
    case ConfigConstants::typeN:
        return QStringLiteral("typeN.txt");
    case ConfigConstants::typeR:
        return QStringLiteral("typeR.txt");
    case ConfigConstants::typeS:
        return QStringLiteral("typeS.txt");
    }
    return QString();
}

}  // namespace

QMap<QString, QString> fileIO::readSettings() const
{
    QStringList lines = readFile(settingsFile);
    if (isMissingOrEmpty(lines))
        lines = readFile(defaultSettingsFile);
    QMap<QString, QString> settings;
    for (const QString& line : lines) {
        const QStringList parts = line.split(QLatin1Char(','));
        if (hasValue(line) && !parts.at(0).isEmpty())
            settings.insert(parts.at(0), parts.at(1));
    }
    return settings;
}

bool fileIO::writeSettings(const QMap<QString, QString>& settings) const
{
    QStringList lines;
    for (auto it = settings.cbegin(); it != settings.cend(); ++it)
        lines << it.key() + QLatin1Char(',') + it.value();
    return writeFile(settingsFile, lines);
}

QStringList fileIO::readAdvancedSettings() const
{
    QStringList lines = readFile(advancedSettingsFile);
    if (isMissingOrEmpty(lines))
        lines = readFile(defaultAdvancedSettingsFile);
    if (isMissingOrEmpty(lines))
        return {};
    // The values count by position, so a damaged line keeps its place with
    // an empty value rather than shifting the ones after it.
    QStringList values;
    for (const QString& line : lines)
        values << (hasValue(line) ? line.split(QLatin1Char(',')).at(1) : QString());
    return values;
}

QString fileIO::readSerial() const
{
    bool opened = false;
    const QString serial = readFileAsString(serialFile, &opened);
    return opened ? serial.simplified() : unknownSerial;
}

QString fileIO::readUID() const
{
    return fileExists(uidFile) ? readFileAsString(uidFile) : QString();
}

QStringList fileIO::readDiagnostics() const
{
    return readFile(diagnosticsFile);
}

int fileIO::readTcOffset(int thermocouple, ConfigConstants::tcType type) const
{
    const QString suffix = offsetSuffix(type);
    if (suffix.isEmpty())
        return 0;
    const QString file = QStringLiteral("calibration/tc") + QString::number(thermocouple) + suffix
        + QStringLiteral("offset.txt");
    bool isInteger = false;
    const int offset = readFileAsString(file).toInt(&isInteger);
    return isInteger ? offset : 0;
}

QString fileIO::readAmbientOffset() const
{
    return readFileAsString(ambientOffsetFile);
}

// Opening the resource folder itself would succeed and read as empty, so a
// value without a table gives the sentinel here.
QStringList fileIO::readTcLut(ConfigConstants::tcType type) const
{
    const QString name = lookupTableName(type);
    if (name.isEmpty())
        return {readError};
    return readResource(lookupTableFolder + name);
}

QStringList fileIO::readAmbientLut() const
{
    return readResource(lookupTableFolder + QStringLiteral("ambient.txt"));
}
