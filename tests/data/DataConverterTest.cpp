/*
 * Tests DataConverter, which turns an older controller's flat "key,value" text files into the
 * sections of a JSON configuration file. The fixture builds a legacy file tree and drives the two
 * start-up stages in migrate(). The first stage runs convertLegacySettings on its own converter,
 * which is destroyed before the second stage begins. The second stage uses a fresh converter: it
 * runs initalizeDefaultTovikConfig, then the settings, configs and diagnostics conversions, and
 * finally clears the error logs. section() and settingsLines() read back what was written. Other
 * tests cover enumeration ranges, flag words, board markers, damaged input and the serial ranges
 * in kilnMakerForSerial.
 */
#include "SysrootFixture.h"

#include "data/configMgr.h"
#include "data/DataConverter.h"

#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>

namespace {

// Reads a bundled resource. If the resource cannot be opened, the result is an empty array, so
// writeFile then writes an empty file rather than failing the test.
QByteArray resource(const QString& name)
{
    QFile file(QStringLiteral(":/resources/updateFiles/") + name);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Each test starts from the fixture's root and writes only the legacy files it needs. Everything
// is read back through the same fixture paths.
class DataConverterTest : public SysrootFixture
{
protected:
    // What the first-start step installs before it converts.
    void installDefaultLegacySettings()
    {
        writeFile(QStringLiteral("/usr/settings/defaultSettings.txt"), resource(QStringLiteral("defaultSettings.txt")));
    }

    // An older controller's files.
    void writeLegacyTree()
    {
        installDefaultLegacySettings();
        // Uses the older key names and value forms. For example, costPower 4800 is expected in
        // zone1Power through zone3Power, and tcType 3 in tc1Type through tc3Type. Flags come as
        // "1", "0" or "Enabled".
        writeFile(QStringLiteral("/usr/settings/settings.txt"),
                  "UID,\nalarms,1\nalerts,Enabled\naux1Output,Enabled\naux2Output,0\ncostKwh,0.12\n"
                  "costPower,4800\ndateMode,2\ndualMode,0\nelementLife,400\nfireMode,1\nkd,0.5\nki,0.02\n"
                  "kp,0.75\nmaxTemp,2250\nmaxTempManualEntry,1\nperiod,6\nrelayLife,150000\nserialNumber,812345\n"
                  "tcLife,300\ntcOffset,2.5\ntcType,3\ntempMode,1\ntimeMode,1\nzoneControl,2\nbrightness,3000000\n");
        // The dualMode 1 here wins over the 0 in settings.txt, because configuration.dualMode is
        // expected true. The powerSave 1 here still comes out as "powerSave,0" in the rewritten
        // settings.txt.
        writeFile(QStringLiteral("/usr/settings/.advancedSettings.txt"),
                  "advancedFireMode,7\npowerSave,1\ndualMode,1\nssr,Enabled\n");
        // The serial is padded with spaces and a line feed. The expected value is "812345", so
        // both are trimmed.
        writeFile(QStringLiteral("/usr/settings/serial.txt"), "  812345  \n");
        writeFile(QStringLiteral("/usr/UID.txt"), "c0ffee-42\n");
        // The twelve numbers are read in order: six relay actuation counts (relay1 is 11, relay6
        // is 16), then element1 to element3 on-times (600 to 800), then tc1 to tc3 on-times (900
        // to 1100).
        writeFile(QStringLiteral("/usr/diagnostics/diagnostics.txt"),
                  "11\n12\n13\n14\n15\n16\n600\n700\n800\n900\n1000\n1100\n");
        // The marker files are empty. Their names alone select the dmConfig "Rev C" and mbConfig
        // "Rev J" texts, while cmConfig, which has no marker, comes out as "Rev A".
        writeFile(QStringLiteral("/usr/configs/dmRevC"), "");
        writeFile(QStringLiteral("/usr/configs/mbRevJ"), "");
    }

    // The rev5 and rev70 start-up steps.
    void migrate()
    {
        {
            // The inner block ends rev5's lifetime before rev70 is constructed. Every test that
            // runs the later conversion steps calls initalizeDefaultTovikConfig before them.
            DataConverter rev5;
            rev5.convertLegacySettings();
        }
        DataConverter rev70;
        rev70.initalizeDefaultTovikConfig();
        rev70.convertLegacySettingsToTovikConfig();
        rev70.convertLegacyConfigsToTovikConfig();
        rev70.convertLegacyDiagnosticsToTovikConfig();
        // Leaves exactly one error-log line ending in "] Log cleared", which is checked in
        // CarriesEveryLegacyValueIntoTheConfigurationFile.
        rev70.clearLegacyErrorLogs();
    }

    QJsonObject section(const QString& name) const
    {
        // Parses the whole file on each call. A missing file or section gives an empty object, so
        // value() returns Undefined and the comparisons still run instead of crashing.
        return QJsonDocument::fromJson(readFile(QStringLiteral("/usr/configs/tovik.tovikconfig")))
            .object()
            .value(name)
            .toObject();
    }

    // The lines of settings.txt, without the empty piece after the last
    // line feed.
    QStringList settingsLines() const
    {
        // Splitting "a,1\nb,2\n" gives "a,1", "b,2" and "". Dropping the trailing "" leaves two
        // lines, so the checks for empty lines in the damaged-files test only see lines that were
        // really written.
        QStringList lines = QString::fromUtf8(readFile(QStringLiteral("/usr/settings/settings.txt"))).split(QLatin1Char('\n'));
        if (!lines.isEmpty() && lines.last().isEmpty())
            lines.removeLast();
        return lines;
    }
};

}  // namespace

// Numbers outside an enumeration leave the default configuration's value.
TEST_F(DataConverterTest, LegacyEnumerationsOutsideTheirValuesKeepTheDefaults)
{
    writeLegacyTree();
    // Replaces the full settings so that only out-of-range enumeration numbers remain. The
    // advanced file is cut down the same way on the next line.
    writeFile(QStringLiteral("/usr/settings/settings.txt"), "fireMode,99\ntcType,-1\n");
    writeFile(QStringLiteral("/usr/settings/.advancedSettings.txt"), "advancedFireMode,-1\n");
    // The expected values come from the same default resource the migration starts from, not from
    // literals.
    const QJsonDocument defaults = QJsonDocument::fromJson(resource(QStringLiteral("tovik.tovikconfig")));
    const QJsonObject defaultSettings = defaults.object().value(QStringLiteral("settings")).toObject();
    const QJsonObject defaultConfiguration = defaults.object().value(QStringLiteral("configuration")).toObject();

    migrate();

    EXPECT_EQ(section(QStringLiteral("settings")).value(QStringLiteral("fireMode")),
              defaultSettings.value(QStringLiteral("fireMode")));
    const QJsonObject configuration = section(QStringLiteral("configuration"));
    // A single tcType of -1 would fill all three thermocouple types, so each of the three must
    // still hold its default.
    for (const char* key : {"advancedFireMode", "tc1Type", "tc2Type", "tc3Type"})
        EXPECT_EQ(configuration.value(QLatin1String(key)), defaultConfiguration.value(QLatin1String(key))) << key;
}

TEST_F(DataConverterTest, CarriesEveryLegacyValueIntoTheConfigurationFile)
{
    writeLegacyTree();
    migrate();

    const QJsonObject settings = section(QStringLiteral("settings"));
    // "1" and "Enabled" become true and "0" becomes false. A single old life or power value fans
    // out to every zone, element, relay or thermocouple; only a sample of them is checked.
    const QList<QPair<const char*, QJsonValue>> expectedSettings = {
        {"alarmsEnable", true}, {"alertsEnable", true}, {"aux1RelayEnable", true},
        {"aux2RelayEnable", false}, {"brightness", 3000000}, {"costPerKwh", 0.12},
        {"zone1Power", 4800}, {"zone2Power", 4800}, {"zone3Power", 4800},
        {"dateFormat", 2}, {"timeFormat", 1}, {"tempFormat", 1},
        {"element1Life", 400}, {"element2Life", 400}, {"element3Life", 400},
        {"relay1Life", 150000}, {"relay4Life", 150000}, {"relay6Life", 150000},
        {"tc1Life", 300}, {"tc3Life", 300}, {"maxTemp", 2250}, {"maxTempManualEntry", true},
        {"proportionalConstant", 0.75}, {"integralConstant", 0.02}, {"derivativeConstant", 0.5},
        {"period", 6}, {"fireMode", 1}, {"tc1Offset", 2.5}, {"tc2Offset", 2.5}, {"tc3Offset", 2.5},
        {"zones", 2},
    };
    for (const auto& row : expectedSettings)
        EXPECT_EQ(settings.value(QLatin1String(row.first)), row.second) << row.first;

    const QJsonObject configuration = section(QStringLiteral("configuration"));
    const QList<QPair<const char*, QJsonValue>> expectedConfiguration = {
        {"advancedFireMode", 7}, {"dualMode", true}, {"tc1Type", 3}, {"tc2Type", 3}, {"tc3Type", 3},
        {"relay1Type", QStringLiteral("SSR")}, {"relay6Type", QStringLiteral("SSR")},
        {"controllerSerial", QStringLiteral("812345")}, {"uid", QStringLiteral("c0ffee-42")},
        {"dmConfig", QStringLiteral("4720916-1 Rev C")}, {"mbConfig", QStringLiteral("4720917-1 Rev J")},
        {"cmConfig", QStringLiteral("4720918-1 Rev A")},
    };
    for (const auto& row : expectedConfiguration)
        EXPECT_EQ(configuration.value(QLatin1String(row.first)), row.second) << row.first;

    // The install and manufacture dates are taken from the UID file's metadata change time in
    // MM-dd-yyyy form. The expectation therefore reads the same file rather than using a fixed
    // date.
    const QString made = QFileInfo(rooted(QStringLiteral("/usr/UID.txt"))).metadataChangeTime().toString(QStringLiteral("MM-dd-yyyy"));
    for (const char* key : {"controllerMfgDate", "element1InstallDate", "element3InstallDate", "relay1InstallDate",
                            "relay6InstallDate", "tc1InstallDate", "tc3InstallDate"})
        EXPECT_EQ(configuration.value(QLatin1String(key)).toString(), made) << key;

    const QJsonObject diagnostics = section(QStringLiteral("diagnostics"));
    // relay1OnTime stays 0 because the diagnostics file holds no relay on-times.
    const QList<QPair<const char*, int>> expectedDiagnostics = {
        {"relay1Actuations", 11}, {"relay6Actuations", 16}, {"element1OnTime", 600},
        {"element3OnTime", 800}, {"tc1OnTime", 900}, {"tc3OnTime", 1100}, {"relay1OnTime", 0},
    };
    for (const auto& row : expectedDiagnostics)
        EXPECT_EQ(diagnostics.value(QLatin1String(row.first)).toDouble(), row.second) << row.first;

    // SkipEmptyParts drops the piece after the final line feed, so a single written line gives a
    // size of 1.
    const QStringList errorLog = QString::fromUtf8(readFile(QStringLiteral("/usr/errorLog/errorLog.txt"))).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    ASSERT_EQ(errorLog.size(), 1);
    EXPECT_TRUE(errorLog.first().endsWith(QStringLiteral("] Log cleared")));

    // Owner may rewrite it, others only read: never world-writable.
    const QFile::Permissions permissions = QFileInfo(rooted(QStringLiteral("/usr/configs/tovik.tovikconfig"))).permissions();
    EXPECT_TRUE(permissions & QFile::WriteOwner);
    EXPECT_FALSE(permissions & QFile::WriteOther);
    EXPECT_FALSE(permissions & QFile::WriteGroup);
    EXPECT_EQ(countCommand(QStringLiteral("chmod")), 0);
}

TEST_F(DataConverterTest, LegacySettingsFileIsNormalisedAndRewritten)
{
    writeLegacyTree();
    DataConverter converter;
    // Runs only the first-stage step, which rewrites settings.txt itself.
    converter.convertLegacySettings();

    const QStringList lines = settingsLines();
    // Old keys such as tempMode stay next to their new names. Values are still text at this stage:
    // alarms "1" stays "1" and maxTempManualEntry 1 becomes "Enabled". The .advancedSettings.txt
    // keys and both serial sources are merged into the same file.
    EXPECT_TRUE(lines.contains(QStringLiteral("tempFormat,1")));
    EXPECT_TRUE(lines.contains(QStringLiteral("tempMode,1")));
    EXPECT_TRUE(lines.contains(QStringLiteral("alarmsEnable,1")));
    EXPECT_TRUE(lines.contains(QStringLiteral("aux1Enable,Enabled")));
    EXPECT_TRUE(lines.contains(QStringLiteral("maxTempManualEntry,Enabled")));
    EXPECT_TRUE(lines.contains(QStringLiteral("advancedFireMode,7")));
    EXPECT_TRUE(lines.contains(QStringLiteral("powerSave,0")));
    EXPECT_TRUE(lines.contains(QStringLiteral("ssr,Enabled")));
    EXPECT_TRUE(lines.contains(QStringLiteral("serial,812345")));
    EXPECT_TRUE(lines.contains(QStringLiteral("serialNumber,812345")));
    EXPECT_TRUE(lines.contains(QStringLiteral("UID,c0ffee-42"))) << "the identity's line feed is stripped";
    QStringList sorted = lines;
    // legacySettings() is a QMap, so the lines come out in key order; sorting them must therefore
    // change nothing.
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(lines, sorted) << "keys in character order";
}

TEST_F(DataConverterTest, DefaultLegacySettingsNormaliseAsTheOlderSoftwareLeftThem)
{
    installDefaultLegacySettings();
    DataConverter converter;
    // The constructor has already loaded the default legacy file before any conversion runs.
    EXPECT_EQ(converter.legacySettings().value(QStringLiteral("costKwh")), QStringLiteral("0"));
    EXPECT_EQ(converter.legacySettings().value(QStringLiteral("brightness")), QStringLiteral("4400000"));
    converter.convertLegacySettings();

    const QMap<QString, QString>& map = converter.legacySettings();
    // The values the default file takes on after normalising, with the digit and word forms kept
    // exactly as produced.
    const QList<QPair<const char*, const char*>> expected = {
        {"alarmsEnable", "0"}, {"alertsEnable", "Disabled"}, {"aux1Enable", "0"}, {"aux2Enable", "4"},
        {"tempFormat", "0"}, {"timeFormat", "0"}, {"dateFormat", "1"}, {"maxTempManualEntry", "Enabled"},
    };
    for (const auto& row : expected)
        EXPECT_EQ(map.value(QLatin1String(row.first)), QLatin1String(row.second)) << row.first;
}

TEST_F(DataConverterTest, MissingOldKeyLeavesTheCurrentOneEmpty)
{
    installDefaultLegacySettings();
    // With no old tempMode key present, both tempMode and tempFormat are still written, each with
    // nothing after the comma.
    writeFile(QStringLiteral("/usr/settings/settings.txt"), "maxTemp,2000\n");
    DataConverter converter;
    converter.convertLegacySettings();
    const QStringList lines = settingsLines();
    EXPECT_TRUE(lines.contains(QStringLiteral("tempMode,")));
    EXPECT_TRUE(lines.contains(QStringLiteral("tempFormat,")));
}

TEST_F(DataConverterTest, UnreadableSerialIsStoredEmpty)
{
    // Two passes: a serial of zeros, and no serial file at all. Both must store "serial," with an
    // empty value.
    for (const QByteArray& content : {QByteArray("00000000\n"), QByteArray()}) {
        installDefaultLegacySettings();
        if (content.isEmpty())
            QFile::remove(rooted(QStringLiteral("/usr/settings/serial.txt")));
        else
            writeFile(QStringLiteral("/usr/settings/serial.txt"), content);
        DataConverter converter;
        converter.convertLegacySettings();
        EXPECT_TRUE(settingsLines().contains(QStringLiteral("serial,")));
    }
}

// One word is written to both alarmsEnable and dualMode; flag and mode hold the expected readings.
struct SwitchCase {
    QString value;
    bool flag;  // alarmsEnable
    bool mode;  // dualMode
};

TEST_F(DataConverterTest, FlagsAndModesReadTheOlderSoftwaresWords)
{
    // Flags are true unless the word is "0" or "Disabled". Modes are true only for "Enabled" or
    // "1". So "yes" and an empty word read as a true flag but a false mode.
    const QList<SwitchCase> cases = {
        {QStringLiteral("Enabled"), true, true}, {QStringLiteral("1"), true, true},
        {QStringLiteral("0"), false, false}, {QStringLiteral("Disabled"), false, false},
        {QStringLiteral("yes"), true, false}, {QString(), true, false},
    };
    for (const SwitchCase& c : cases) {
        installDefaultLegacySettings();
        // An empty QString argument writes "alarmsEnable,\n", a key with no value.
        writeFile(QStringLiteral("/usr/settings/settings.txt"),
                  QStringLiteral("alarmsEnable,%1\ndualMode,%1\n").arg(c.value).toUtf8());
        DataConverter converter;
        converter.initalizeDefaultTovikConfig();
        converter.convertLegacySettingsToTovikConfig();
        EXPECT_EQ(section(QStringLiteral("settings")).value(QStringLiteral("alarmsEnable")).toBool(), c.flag) << c.value.toStdString();
        EXPECT_EQ(section(QStringLiteral("configuration")).value(QStringLiteral("dualMode")).toBool(), c.mode) << c.value.toStdString();
    }
}

// When one board has two markers, the later letter wins: dmRevC with dmRevE gives Rev E, and
// mbRevH with mbRevM gives Rev M.
TEST_F(DataConverterTest, LaterBoardMarkerWins)
{
    writeFile(QStringLiteral("/usr/configs/dmRevC"), "");
    writeFile(QStringLiteral("/usr/configs/dmRevE"), "");
    writeFile(QStringLiteral("/usr/configs/mbRevH"), "");
    writeFile(QStringLiteral("/usr/configs/mbRevM"), "");
    DataConverter converter;
    converter.initalizeDefaultTovikConfig();
    converter.convertLegacyConfigsToTovikConfig();
    const QJsonObject configuration = section(QStringLiteral("configuration"));
    EXPECT_EQ(configuration.value(QStringLiteral("dmConfig")).toString(), QStringLiteral("4720916-1 Rev E"));
    EXPECT_EQ(configuration.value(QStringLiteral("mbConfig")).toString(), QStringLiteral("4720917-1 Rev M"));
}

// Nothing but the default legacy settings: no identity, serial, markers or
// diagnostics, or damaged ones. The migration still completes with defaults.
TEST_F(DataConverterTest, MissingOrDamagedLegacyFilesGiveDefaultsWithoutACrash)
{
    // The first pass keeps only the default legacy settings. The damaged pass adds blank lines, a
    // line without a comma, a key without a value, a lone comma, a bare number in the advanced
    // file, a non-numeric diagnostics line and a UID that is only a line feed.
    for (bool damaged : {false, true}) {
        installDefaultLegacySettings();
        if (damaged) {
            writeFile(QStringLiteral("/usr/settings/settings.txt"), "\n\nnocomma\nmaxTemp\n,\n");
            writeFile(QStringLiteral("/usr/settings/.advancedSettings.txt"), "3\n");
            writeFile(QStringLiteral("/usr/diagnostics/diagnostics.txt"), "5\nseven\n");
            writeFile(QStringLiteral("/usr/UID.txt"), "\n");
        }
        migrate();

        const QJsonObject configuration = section(QStringLiteral("configuration"));
        EXPECT_EQ(configuration.value(QStringLiteral("uid")).toString(), QString()) << damaged;
        // With no board markers, dmConfig falls back to "Rev A" and mbConfig to the "Pre … Rev H"
        // text.
        EXPECT_EQ(configuration.value(QStringLiteral("dmConfig")).toString(), QStringLiteral("4720916-1 Rev A"));
        EXPECT_EQ(configuration.value(QStringLiteral("mbConfig")).toString(), QStringLiteral("Pre 4720917-1 Rev H"));
        const QJsonObject diagnostics = section(QStringLiteral("diagnostics"));
        // The readable first diagnostics line, "5", is kept. The unreadable "seven" and all
        // missing lines count as 0.
        EXPECT_EQ(diagnostics.value(QStringLiteral("relay1Actuations")).toInt(), damaged ? 5 : 0);
        EXPECT_EQ(diagnostics.value(QStringLiteral("relay2Actuations")).toInt(), 0);
        EXPECT_EQ(diagnostics.value(QStringLiteral("tc3OnTime")).toInt(), 0);
        EXPECT_EQ(section(QStringLiteral("settings")).value(QStringLiteral("maxTemp")).toInt(), damaged ? 2300 : 1700);
        for (const QString& line : settingsLines())
            EXPECT_FALSE(line.isEmpty() || line.startsWith(QLatin1Char(','))) << "no empty or keyless line is written back";
    }
}

// Lower bounds, from the highest range down: 900300, 800000, 650000, 200000, 50000 and 0. Each
// bound and the value just below it are tested, and a negative serial gives an empty name.
TEST(KilnMaker, BySerialRange)
{
    const QList<QPair<int, const char*>> cases = {
        {900300, "Gaverin"}, {2000000, "Gaverin"}, {900299, "Kelvra"}, {800000, "Kelvra"},
        {799999, "Quellan"}, {650000, "Quellan"}, {649999, "Tarvish"}, {200000, "Tarvish"},
        {199999, "Varnel"}, {50000, "Varnel"}, {49999, "Wembri"}, {0, "Wembri"}, {-1, ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(DataConverter::kilnMakerForSerial(c.first), QLatin1String(c.second)) << c.first;
}

TEST_F(DataConverterTest, KilnMakerIsSavedFromTheStoredSerial)
{
    // A missing serial reads as "0", and "ABC" reads as 0 as well, so both land in the lowest
    // range. "-5" and a JSON number leave kilnMfgName unset, which is compared as Undefined.
    const QList<QPair<QJsonValue, QJsonValue>> cases = {
        {QStringLiteral("800000"), QStringLiteral("Kelvra")},
        {QJsonValue::Null, QStringLiteral("Wembri")},   // reads "0"
        {QStringLiteral("ABC"), QStringLiteral("Wembri")},
        {QStringLiteral("-5"), QJsonValue::Undefined},  // nothing is set
        {12345, QJsonValue::Undefined},                 // not a text: nothing is set
    };
    for (const auto& c : cases) {
        QJsonObject configuration;
        // Null in the table means the controllerSerial key is left out entirely.
        if (!c.first.isNull())
            configuration.insert(QStringLiteral("controllerSerial"), c.first);
        const QJsonObject file{{QStringLiteral("company"), QJsonObject{}}, {QStringLiteral("configuration"), configuration}};
        writeFile(QStringLiteral("/usr/configs/tovik.tovikconfig"), QJsonDocument(file).toJson());
        // updateKilnMfg works from the file on disk, so a temporary converter is enough.
        DataConverter().updateKilnMfg();
        EXPECT_EQ(section(QStringLiteral("configuration")).value(QStringLiteral("kilnMfgName")), c.second)
            << QJsonDocument(QJsonObject{{QStringLiteral("serial"), c.first}}).toJson().toStdString();
    }
}
