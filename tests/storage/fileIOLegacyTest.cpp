/*
 * Checks fileIO's readers and writer for the board's plain-text settings, identity, diagnostics
 * and calibration files. Each test writes the files it needs at board paths under a fixture system
 * root, then compares what fileIO returns, including the fallbacks when a file is missing, empty
 * or unreadable. The Qt resources that ship with the program are also checked. The default
 * settings file must hold exact lines in order, and each thermocouple lookup table must have its
 * line count, defined range, rising values and uniform line ends, and match the generator's
 * output. A final table pins the generator's number formatting.
 */
#include "SysrootFixture.h"

#include "ThermocoupleTables.h"
#include "storage/fileIO.h"

#include <QDir>
#include <QFile>
#include <QMap>
#include <QVector>

#include <algorithm>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

namespace {

using ConfigConstants::tcType;
using Settings = QMap<QString, QString>;

// The one-item list that the list readers return when their file cannot be read.
const QStringList readErrorList{QStringLiteral("Read Error")};

// A file is written only when its content is given; nullptr leaves it missing.
class LegacyFilesTest : public SysrootFixture
{
protected:
    // A null content leaves the file absent. A non-null empty string still creates an empty file,
    // and the readers treat the two cases apart.
    void writeIfGiven(const QString& boardPath, const char* content) const
    {
        // Only a null pointer skips the write.
        if (content)
            writeFile(boardPath, QByteArray(content));
    }
};

// Reads a file, here a Qt resource path, in full. If it cannot be opened the result is an empty
// array, which fails any content check against the expected bytes.
QByteArray resourceBytes(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

// ---------------------------------------------------------------- settings

struct SettingsCase {
    // Used as the gtest name and by PrintTo.
    const char* name;
    // Text of settings.txt, or null to leave the file missing.
    const char* settings;
    // Text of defaultSettings.txt, or null to leave it missing.
    const char* defaults;
    // A QMap, so equality ignores line order and keeps one value per key.
    Settings expected;
};

// Failures name the case rather than dumping its bytes.
void PrintTo(const SettingsCase& testCase, std::ostream* out) { *out << testCase.name; }

class ReadSettings : public LegacyFilesTest, public ::testing::WithParamInterface<SettingsCase> {};

TEST_P(ReadSettings, BuildsTheMapFromTheFileOrItsDefault)
{
    // Both files live under the rooted "/usr/settings/".
    writeIfGiven(QStringLiteral("/usr/settings/settings.txt"), GetParam().settings);
    writeIfGiven(QStringLiteral("/usr/settings/defaultSettings.txt"), GetParam().defaults);
    // A fresh fileIO per run, so the result depends only on the files just written.
    EXPECT_EQ(fileIO().readSettings(), GetParam().expected);
}

// The rows pin the parsing rules. A repeated key keeps its last value, and text after a second
// comma is dropped. A key with an empty value is kept. Blank lines, lines with no comma and lines
// with an empty key are skipped, and a trailing '\r' is removed. A present, non-empty settings
// file is used alone. An empty or missing one makes the reader fall back to the defaults file, and
// with neither file the map is empty.
INSTANTIATE_TEST_SUITE_P(
    Table, ReadSettings,
    ::testing::Values(
        SettingsCase{"LaterLineWins", "maxTemp,2000\nmaxTemp,2100\n", "maxTemp,1700\n",
                     {{QStringLiteral("maxTemp"), QStringLiteral("2100")}}},
        SettingsCase{"TextAfterASecondCommaDropped", "kp,0.25,x\n", nullptr,
                     {{QStringLiteral("kp"), QStringLiteral("0.25")}}},
        SettingsCase{"EmptyValueKept", "UID,\nserialNumber,\n", nullptr,
                     {{QStringLiteral("UID"), QString()}, {QStringLiteral("serialNumber"), QString()}}},
        SettingsCase{"LinesWithoutAKeySkipped", "tcType,3\n\njunk\n,orphan\nzoneControl,2\n", nullptr,
                     {{QStringLiteral("tcType"), QStringLiteral("3")},
                      {QStringLiteral("zoneControl"), QStringLiteral("2")}}},
        SettingsCase{"CarriageReturnsDropped", "kd,.25\r\nki,.05\r\n", nullptr,
                     {{QStringLiteral("kd"), QStringLiteral(".25")}, {QStringLiteral("ki"), QStringLiteral(".05")}}},
        SettingsCase{"PresentFileIsNotMergedWithTheDefault", "tcType,3\n", "tcType,0\nkp,.25\n",
                     {{QStringLiteral("tcType"), QStringLiteral("3")}}},
        SettingsCase{"EmptyFileFallsBackToTheDefault", "", "kp,.25\nki,.05\n",
                     {{QStringLiteral("kp"), QStringLiteral(".25")}, {QStringLiteral("ki"), QStringLiteral(".05")}}},
        SettingsCase{"MissingFileFallsBackToTheDefault", nullptr, "kp,.25\n",
                     {{QStringLiteral("kp"), QStringLiteral(".25")}}},
        SettingsCase{"BothMissingGiveNoSettings", nullptr, nullptr, {}}),
    [](const ::testing::TestParamInfo<SettingsCase>& info) { return std::string(info.param.name); });

// The default settings as the controllers ship them, in file order.
const QVector<std::pair<QString, QString>> shippedDefaults = {
    {"UID", ""}, {"advancedFireMode", "2"}, {"alarms", "0"}, {"alarmsEnable", "Enabled"},
    {"alerts", "Disabled"}, {"alertsEnable", "Enabled"}, {"aux1Enable", "Disabled"},
    {"aux1Output", "0"}, {"aux2Enable", "Disabled"}, {"aux2Output", "4"}, {"costKwh", "0"},
    {"costPower", "0"}, {"dateFormat", "1"}, {"dateMode", "1"}, {"dualMode", "Disabled"},
    {"elementLife", "0"}, {"fireMode", "0"}, {"kd", ".25"}, {"ki", ".05"}, {"kp", ".25"},
    {"lastTimeSinceEpoch", ""}, {"maxTemp", "1700"}, {"maxTempManualEntry", "Disabled"},
    {"outputConfig", "2"}, {"period", "4"}, {"powerSave", "0"}, {"pushEnable", "Enabled"},
    {"relayLife", "0"}, {"serialNumber", ""}, {"ssr", "Disabled"}, {"tcLife", "0"},
    {"tcOffset", "0"}, {"tcType", "0"}, {"tempFormat", "0"}, {"tempMode", "0"},
    {"timeFormat", "0"}, {"timeMode", "0"}, {"zoneControl", "1"},
};

// Rebuilds the file byte for byte as "key,value\n" lines in shippedDefaults order, so any
// reordering, added space or changed value in the resource fails.
TEST(DefaultSettingsResource, HoldsTheShippedLinesInOrder)
{
    QByteArray expected;
    for (const auto& entry : shippedDefaults)
        expected += (entry.first + QLatin1Char(',') + entry.second + QLatin1Char('\n')).toUtf8();
    EXPECT_EQ(resourceBytes(QStringLiteral(":/resources/updateFiles/defaultSettings.txt")), expected);
}

// Installs the shipped default resource and an empty settings file, then reads back every shipped
// key through the fallback.
TEST_F(LegacyFilesTest, EmptySettingsFileReadsAsTheInstalledDefaults)
{
    writeFile(QStringLiteral("/usr/settings/defaultSettings.txt"),
              resourceBytes(QStringLiteral(":/resources/updateFiles/defaultSettings.txt")));
    writeFile(QStringLiteral("/usr/settings/settings.txt"), QByteArray());

    Settings expected;
    for (const auto& entry : shippedDefaults)
        expected.insert(entry.first, entry.second);
    const Settings settings = fileIO().readSettings();
    // shippedDefaults has 38 distinct keys, so this also catches any key lost or merged while
    // parsing.
    EXPECT_EQ(settings.size(), 38);
    EXPECT_EQ(settings, expected);
}

TEST_F(LegacyFilesTest, WriteSettingsWritesKeysInCharacterOrderAndReadsBack)
{
    // The old lines must not survive, so the write replaces the file instead of merging into it.
    writeFile(QStringLiteral("/usr/settings/settings.txt"), "old,line\nthat,goes\n");
    const Settings settings{{QStringLiteral("kp"), QStringLiteral(".25")},
                            {QStringLiteral("advancedFireMode"), QStringLiteral("2")},
                            {QStringLiteral("UID"), QString()}};
    const fileIO io;
    // The write is expected to succeed here.
    EXPECT_TRUE(io.writeSettings(settings));
    // The lines follow QMap's QString order, which compares UTF-16 code units. Upper-case "UID"
    // ('U' is 0x55) therefore comes before "advancedFireMode" ('a' is 0x61), which comes before
    // "kp". An empty value is written as "UID," with nothing after the comma.
    EXPECT_EQ(readFile(QStringLiteral("/usr/settings/settings.txt")),
              QByteArray("UID,\nadvancedFireMode,2\nkp,.25\n"));
    // Exactly one sync is counted for the write.
    EXPECT_EQ(countSyncs(), 1);
    // Reading back gives the same map, including the empty UID value.
    EXPECT_EQ(io.readSettings(), settings);
}

// ---------------------------------------------------------------- advanced settings

struct AdvancedCase {
    const char* name;
    const char* advanced;
    const char* defaults;
    QStringList expected;
};

// Names the row instead of printing its raw fields in failure output.
void PrintTo(const AdvancedCase& testCase, std::ostream* out) { *out << testCase.name; }

class ReadAdvancedSettings : public LegacyFilesTest, public ::testing::WithParamInterface<AdvancedCase> {};

TEST_P(ReadAdvancedSettings, GivesTheValuesInLineOrder)
{
    // The advanced files are hidden names, starting with a dot, under the rooted "/usr/settings/".
    writeIfGiven(QStringLiteral("/usr/settings/.advancedSettings.txt"), GetParam().advanced);
    writeIfGiven(QStringLiteral("/usr/settings/.defaultAdvancedSettings.txt"), GetParam().defaults);
    // Unlike readSettings, the result is a list of values by position, so keys are dropped and
    // order matters.
    EXPECT_EQ(fileIO().readAdvancedSettings(), GetParam().expected);
}

// "b,2,x" gives "2", so text after a second comma is dropped. A blank line or a line without a
// comma still takes a slot as an empty value, which keeps later values at their positions. Empty
// and missing files fall back to the defaults, and with neither the list is empty.
INSTANTIATE_TEST_SUITE_P(
    Table, ReadAdvancedSettings,
    ::testing::Values(
        AdvancedCase{"ValuesOnly", "advancedFireMode,127\npowerSave,1\ndualMode,Enabled\nssr,Disabled\n",
                     "advancedFireMode,3\n",
                     {QStringLiteral("127"), QStringLiteral("1"), QStringLiteral("Enabled"), QStringLiteral("Disabled")}},
        AdvancedCase{"EmptyValueAndThirdPart", "a,\nb,2,x\n", nullptr, {QString(), QStringLiteral("2")}},
        AdvancedCase{"LinesWithoutACommaKeepTheirPlace", "a,1\n\njunk\nb,2\n", nullptr,
                     {QStringLiteral("1"), QString(), QString(), QStringLiteral("2")}},
        AdvancedCase{"EmptyFileFallsBackToTheDefault", "", "a,5\nb,6\n", {QStringLiteral("5"), QStringLiteral("6")}},
        AdvancedCase{"MissingFileFallsBackToTheDefault", nullptr, "a,5\n", {QStringLiteral("5")}},
        AdvancedCase{"BothMissingGiveNoValues", nullptr, nullptr, {}}),
    [](const ::testing::TestParamInfo<AdvancedCase>& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------- identity and diagnostics

TEST_F(LegacyFilesTest, SerialIsTrimmedAndCollapsed)
{
    // Leading and trailing white space goes, and the inner run of a space, tab and space collapses
    // to one space.
    writeFile(QStringLiteral("/usr/settings/serial.txt"), "  KS-1234 \t 56 \n");
    EXPECT_EQ(fileIO().readSerial(), QStringLiteral("KS-1234 56"));
}

TEST_F(LegacyFilesTest, UnreadableSerialIsAllZeros)
{
    // With no serial file the sentinel "00000000" comes back.
    EXPECT_EQ(fileIO().readSerial(), QStringLiteral("00000000"));
    // An empty file opens, so it is not the unreadable case.
    writeFile(QStringLiteral("/usr/settings/serial.txt"), QByteArray());
    // An empty file gives an empty string, not the zero sentinel.
    EXPECT_EQ(fileIO().readSerial(), QString());
}

TEST_F(LegacyFilesTest, UidIsTheWholeTextUnchanged)
{
    // Leading space and the "\r\n" ending are kept, so the UID is the file's text with no
    // trimming.
    writeFile(QStringLiteral("/usr/UID.txt"), " 5f3a-77\r\n");
    EXPECT_EQ(fileIO().readUID(), QStringLiteral(" 5f3a-77\r\n"));
}

TEST_F(LegacyFilesTest, MissingUidIsEmptyNotTheSentinel)
{
    // A missing UID file gives an empty string; readUID has no "Read Error" or zero sentinel.
    EXPECT_EQ(fileIO().readUID(), QString());
    // A folder at the file's path exists but cannot be read as a file, and it still gives an empty
    // string.
    ASSERT_TRUE(QDir().mkpath(rooted(QStringLiteral("/usr/UID.txt"))));
    EXPECT_EQ(fileIO().readUID(), QString());
}

TEST_F(LegacyFilesTest, DiagnosticsAreTheFileLines)
{
    // Twelve lines, "1" to "12", each ending in '\n'. The final newline adds no empty item.
    writeFile(QStringLiteral("/usr/diagnostics/diagnostics.txt"), "1\n2\n3\n4\n5\n6\n7\n8\n9\n10\n11\n12\n");
    QStringList expected;
    for (int i = 1; i <= 12; ++i)
        expected << QString::number(i);
    const fileIO io;
    // One fileIO reads twice, so the second read must reread the file and not reuse the first
    // result.
    EXPECT_EQ(io.readDiagnostics(), expected);
    // Removing the file turns the next read into the one-item "Read Error" list.
    QFile::remove(rooted(QStringLiteral("/usr/diagnostics/diagnostics.txt")));
    EXPECT_EQ(io.readDiagnostics(), readErrorList);
}

// ---------------------------------------------------------------- calibration offsets

struct OffsetCase {
    const char* name;
    // The thermocouple number placed right after "tc" in the file name, with no padding, so 12
    // gives "tc12".
    int thermocouple;
    // An int so a row can hold a value outside ConfigConstants, such as 6, which is cast to tcType
    // in the test.
    int type;
    // The offset expected; 0 also stands for a missing or non-integer file.
    int expected;
};

void PrintTo(const OffsetCase& testCase, std::ostream* out) { *out << testCase.name; }

// Every candidate file holds a different value, so a wrong choice of file
// shows as a wrong number.
class ReadTcOffset : public LegacyFilesTest, public ::testing::WithParamInterface<OffsetCase>
{
protected:
    // Writes every candidate file before each row. Each holds a distinct value, so reading the
    // wrong file shows up as a wrong number.
    void SetUp() override
    {
        LegacyFilesTest::SetUp();
        // "1" has no newline, so the reader must not require a line end.
        writeFile(QStringLiteral("/usr/calibration/tc2Koffset.txt"), "1");
        writeFile(QStringLiteral("/usr/calibration/tc2Joffset.txt"), "2\n");
        // " 3 \n" reads as 3, so white space around the number is accepted.
        writeFile(QStringLiteral("/usr/calibration/tc2Noffset.txt"), " 3 \n");
        // T, R and S all read this one "RST" file, so each gives -4.
        writeFile(QStringLiteral("/usr/calibration/tc2RSToffset.txt"), "-4\n");
        writeFile(QStringLiteral("/usr/calibration/tc1RSToffset.txt"), "5");
        // Makes "tc12" apart from "tc1", which would give 5 or 8.
        writeFile(QStringLiteral("/usr/calibration/tc12RSToffset.txt"), "6");
        // "2.5" is not an integer, so the result is 0 rather than 2.
        writeFile(QStringLiteral("/usr/calibration/tc3Noffset.txt"), "2.5");
        // "x7" is not an integer, so the result is 0 rather than 7.
        writeFile(QStringLiteral("/usr/calibration/tc3Joffset.txt"), "x7");
        // A file with no type part, holding 8. It must never be read for any type; for an unknown
        // type the result stays 0.
        writeFile(QStringLiteral("/usr/calibration/tc1offset.txt"), "8");
    }
};

TEST_P(ReadTcOffset, ReadsTheFileOfTheThermocoupleAndType)
{
    // Casts the int, so an out-of-range value like 6 can reach readTcOffset.
    const auto type = static_cast<tcType>(GetParam().type);
    EXPECT_EQ(fileIO().readTcOffset(GetParam().thermocouple, type), GetParam().expected);
}

// Type K on thermocouple 2 reads tc2Koffset.txt and gives 1. Type S on thermocouple 12 reads
// tc12RSToffset.txt and gives 6. Type K on thermocouple 3 has no file, so the result is 0.
INSTANTIATE_TEST_SUITE_P(
    Table, ReadTcOffset,
    ::testing::Values(OffsetCase{"K", 2, ConfigConstants::typeK, 1},
                      OffsetCase{"J", 2, ConfigConstants::typeJ, 2},
                      OffsetCase{"NWithWhiteSpace", 2, ConfigConstants::typeN, 3},
                      OffsetCase{"TSharesTheRstFile", 2, ConfigConstants::typeT, -4},
                      OffsetCase{"RSharesTheRstFile", 2, ConfigConstants::typeR, -4},
                      OffsetCase{"SSharesTheRstFile", 2, ConfigConstants::typeS, -4},
                      OffsetCase{"OtherThermocouple", 1, ConfigConstants::typeR, 5},
                      OffsetCase{"TwoDigitThermocouple", 12, ConfigConstants::typeS, 6},
                      OffsetCase{"MissingFile", 3, ConfigConstants::typeK, 0},
                      OffsetCase{"DecimalIsNotAnInteger", 3, ConfigConstants::typeN, 0},
                      OffsetCase{"TextIsNotAnInteger", 3, ConfigConstants::typeJ, 0},
                      OffsetCase{"UnknownTypeReadsNoFile", 1, 6, 0}),
    [](const ::testing::TestParamInfo<OffsetCase>& info) { return std::string(info.param.name); });

TEST_F(LegacyFilesTest, AmbientOffsetIsTheRawTextOrTheSentinel)
{
    const fileIO io;
    // Missing file gives the "Read Error" text.
    EXPECT_EQ(io.readAmbientOffset(), QStringLiteral("Read Error"));
    writeFile(QStringLiteral("/usr/calibration/ambientOffset.txt"), "-1.5\n");
    // The file's text comes back whole, newline included, and is not parsed as a number.
    EXPECT_EQ(io.readAmbientOffset(), QStringLiteral("-1.5\n"));
}

// ---------------------------------------------------------------- lookup tables

TEST(ReadTcLut, TypesWithoutATableGiveTheSentinel)
{
    // Types T and J have no lookup table, nor do the out-of-range values 6 and 7, so each gives
    // the one-item "Read Error" list.
    for (int type : {int(ConfigConstants::typeT), int(ConfigConstants::typeJ), 6, 7}) {
        // Tags any failure with the type that caused it.
        SCOPED_TRACE(type);
        // A fresh fileIO for each type, so one type's read cannot affect the next.
        EXPECT_EQ(fileIO().readTcLut(static_cast<tcType>(type)), readErrorList);
    }
}

struct TableCase {
    const char* name;
    // A free function, one per table, so a row can choose which reader it runs.
    QStringList (*read)();
    // Name of the resource under ":/resources/thermocouples/", also matched against the
    // generator's names.
    const char* fileName;
    // Number of lines, one per code. Type K has 4097, codes 0 to 4096; the others have 4096.
    int lineCount;
    // First code with a number; codes below it hold "undefined".
    int firstDefined;
    // Last code with a number; codes above it hold "undefined".
    int lastDefined;
    // Expected line ending in the stored resource, "\n" or "\r\n".
    QByteArray lineEnd;
    // Pairs of code and exact text, used as spot checks at telling points of the table.
    QVector<std::pair<int, QString>> rows;
};

void PrintTo(const TableCase& testCase, std::ostream* out) { *out << testCase.name; }

class LookupTable : public ::testing::TestWithParam<TableCase>
{
protected:
    // The table as its fileIO reader returns it, with line ends removed.
    QStringList lines() const { return GetParam().read(); }
    // The raw resource bytes, with line ends intact, for checks the reader would hide.
    QByteArray storedBytes() const
    {
        return resourceBytes(QStringLiteral(":/resources/thermocouples/") + QString::fromLatin1(GetParam().fileName));
    }
};

TEST_P(LookupTable, HasItsLineCountAndTellingRows)
{
    // Read once, so every check uses the same list.
    const QStringList table = lines();
    // Stops before the row checks, since at() would go out of range on a short table.
    ASSERT_EQ(table.size(), GetParam().lineCount);
    for (const auto& row : GetParam().rows)
        EXPECT_EQ(table.at(row.first), row.second) << "code " << row.first;
}

// Each code must hold "undefined" outside its range and a number inside it.
TEST_P(LookupTable, IsUndefinedExactlyOutsideItsRangeAndRisesInside)
{
    const QStringList table = lines();
    // Only read once a later code is reached, so the first defined value may be negative, as
    // ambient's -39.8679215 at code 200 is.
    double previous = 0.0;
    for (int code = 0; code < table.size(); ++code) {
        // The range includes both ends, so for type S code 3979 is a number and 3980 is
        // "undefined".
        const bool inRange = code >= GetParam().firstDefined && code <= GetParam().lastDefined;
        if (!inRange) {
            ASSERT_EQ(table.at(code), QStringLiteral("undefined")) << "code " << code;
            continue;
        }
        bool isNumber = false;
        const double value = table.at(code).toDouble(&isNumber);
        ASSERT_TRUE(isNumber) << "code " << code << ": " << table.at(code).toStdString();
        if (code > GetParam().firstDefined) {
            // Strictly greater, so two equal neighbouring values also fail.
            ASSERT_GT(value, previous) << "code " << code;
        }
        previous = value;
    }
}

// The line readers drop carriage returns, so the stored bytes are checked.
TEST_P(LookupTable, EveryLineEndsAlike)
{
    // Read straight from the resource, since lines() has already removed any '\r'.
    const QByteArray bytes = storedBytes();
    const QByteArray lineEnd = GetParam().lineEnd;
    // The last line must also end with the line end, so no unterminated final line slips through.
    ASSERT_TRUE(bytes.endsWith(lineEnd));
    // For "\r\n" files, counting the pair, the '\n' and the '\r' separately and finding lineCount
    // each time leaves no bare '\n' or stray '\r'. For "\n" files the '\r' count must be zero.
    EXPECT_EQ(bytes.count(lineEnd), GetParam().lineCount);
    EXPECT_EQ(bytes.count('\n'), GetParam().lineCount);
    EXPECT_EQ(bytes.count('\r'), lineEnd == "\r\n" ? GetParam().lineCount : 0);
    // Checks that the reader removed every '\r' from the lines it returns.
    for (const QString& line : lines())
        ASSERT_FALSE(line.contains(QLatin1Char('\r')));
}

// A hand edit of a resource shows here: the stored table must be what the
// generator makes. Reports the first differing line only.
TEST_P(LookupTable, MatchesTheGenerator)
{
    // The generator's output, with each file's name, line ending and lines.
    const std::vector<thermocoupleTables::TableFile> generated = thermocoupleTables::tableFiles();
    const std::string name = GetParam().fileName;
    const auto table = std::find_if(generated.begin(), generated.end(),
                                    [&name](const auto& file) { return file.name == name; });
    // A resource name the generator does not produce fails here, before its lines are compared.
    ASSERT_NE(table, generated.end());
    // Line ending is compared apart, because lines() has removed it.
    EXPECT_EQ(table->lineEnd, GetParam().lineEnd.toStdString());

    const QStringList stored = lines();
    // A size mismatch stops the test before the loop below.
    ASSERT_EQ(std::size_t(stored.size()), table->lines.size());
    for (int code = 0; code < stored.size(); ++code) {
        // ASSERT stops at the first differing line, so only that line is reported.
        ASSERT_EQ(stored.at(code).toStdString(), table->lines[std::size_t(code)]) << "code " << code;
    }
}

// Each reader builds a fresh fileIO, so each table read is independent.
QStringList readK() { return fileIO().readTcLut(ConfigConstants::typeK); }
QStringList readN() { return fileIO().readTcLut(ConfigConstants::typeN); }
QStringList readR() { return fileIO().readTcLut(ConfigConstants::typeR); }
QStringList readS() { return fileIO().readTcLut(ConfigConstants::typeS); }
// The ambient table has its own reader with no tcType.
QStringList readAmbient() { return fileIO().readAmbientLut(); }

// Ambient defines codes 200 to 3888, starts negative and uses "\r\n". The spot rows include the
// "undefined" codes right outside its range.
INSTANTIATE_TEST_SUITE_P(
    Resources, LookupTable,
    ::testing::Values(
        TableCase{"typeK", readK, "typeK.txt", 4097, 0, 4096, "\n",
                  {{0, "0"}, {1, "0.6111917769"}, {100, "60.6706917389"}, {1024, "611.4011697745"},
                   {2048, "1199.7057952919"}, {3072, "1814.1829237926"}, {4096, "2499.6088929239"}}},
        TableCase{"typeN", readN, "typeN.txt", 4096, 0, 4095, "\n",
                  {{0, "0"}, {1, "0.7379082731"}, {100, "71.7239508631"}, {1024, "615.9626248784"},
                   {2048, "1130.446606956"}, {3072, "1628.7032905634"}, {4095, "2138.5475384098"}}},
        TableCase{"typeR", readR, "typeR.txt", 4096, 0, 4095, "\n",
                  {{0, "0"}, {1, "1.5938145276"}, {100, "135.9852070387"}, {1024, "955.7524937748"},
                   {2048, "1678.3114787952"}, {3072, "2314.8557035316"}, {4095, "2930.5943596312"}}},
        TableCase{"typeS", readS, "typeS.txt", 4096, 0, 3979, "\n",
                  {{0, "0"}, {1, "1.5608331396"}, {100, "135.6826047371"}, {1024, "1004.0447602333"},
                   {2048, "1805.345939345"}, {3072, "2528.8379799049"}, {3979, "3182.5168448163"},
                   {3980, "undefined"}}},
        TableCase{"ambient", readAmbient, "ambient.txt", 4096, 200, 3888, "\r\n",
                  {{199, "undefined"}, {200, "-39.8679215"}, {1024, "27.89771279"}, {2048, "77.02388887"},
                   {3072, "134.45598"}, {3888, "256.8039516"}, {3889, "undefined"}}}),
    [](const ::testing::TestParamInfo<TableCase>& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------- generator

struct FormatCase {
    // Used as the gtest name suffix.
    const char* name;
    // The value passed to formatValue.
    double value;
    // The exact text expected from formatValue.
    const char* expected;
};

void PrintTo(const FormatCase& testCase, std::ostream* out) { *out << testCase.name; }

// A pure function test with no files, so it needs no fixture.
class FormatValue : public ::testing::TestWithParam<FormatCase> {};

TEST_P(FormatValue, PrintsTenDecimalsWithoutTrailingZeros)
{
    // Compares the generator's formatted text with the expected text directly.
    EXPECT_EQ(thermocoupleTables::formatValue(GetParam().value), GetParam().expected);
}

// 0.61119177686 rounds at the tenth decimal to 0.6111917769. 2.99999999999 rounds to 3.0000000000,
// which loses its zeros and point to give "3". -4e-11 rounds to negative zero and is printed as
// plain "0", with no minus sign.
INSTANTIATE_TEST_SUITE_P(
    Table, FormatValue,
    ::testing::Values(FormatCase{"Zero", 0.0, "0"},
                      FormatCase{"Integer", 12.0, "12"},
                      FormatCase{"TrailingZerosRemoved", 2.5, "2.5"},
                      FormatCase{"RoundedAtTheTenthDecimal", 0.61119177686, "0.6111917769"},
                      FormatCase{"Negative", -39.8679215, "-39.8679215"},
                      FormatCase{"TinyNegativeIsPlainZero", -4e-11, "0"},
                      // 1004.04476023324730 has the 15 significant digits
                      // 1004.04476023325, whose half rounds up.
                      FormatCase{"RoundedToFifteenDigitsFirst", 1004.0447602332473, "1004.0447602333"},
                      FormatCase{"CarryIntoTheIntegerPart", 2.99999999999, "3"}),
    [](const ::testing::TestParamInfo<FormatCase>& info) { return std::string(info.param.name); });

}  // namespace
