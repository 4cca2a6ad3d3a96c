/*
 * Checks the network, update and small settings files that fileIO reads and writes, each case
 * running against the scratch root of SysrootFixture. Status files for link quality, access point
 * and scan results are planted as text and parsed back into numbers and lists. Wi-Fi configuration
 * tests compare the written supplicant file byte for byte, check its 0600 mode and count syncs,
 * and check that refused requests leave the old file and run no command. Update-file tests cover
 * title filtering, reads under the data root and refusal of escaping names; the last cover the
 * start counter, last date and pointer calibration file.
 */
#include "SysrootFixture.h"

#include "storage/fileIO.h"

#include <QDir>
#include <QFileInfo>

#include <sys/stat.h>

#include <string>

namespace {

// Board path of the supplicant configuration that every Wi-Fi test reads back.
const QString wpaConfig = QStringLiteral("/etc/wpa_supplicant.conf");

class NetworkFilesTest : public SysrootFixture
{
protected:
    void makeDir(const QString& boardPath) const { ASSERT_TRUE(QDir().mkpath(rooted(boardPath))); }
    bool exists(const QString& boardPath) const { return QFileInfo::exists(rooted(boardPath)); }

    // Returns the nine permission bits, or -1 if stat fails, so a missing file never matches 0600.
    int permissions(const QString& boardPath) const
    {
        struct stat info {};
        if (::stat(QFile::encodeName(rooted(boardPath)).constData(), &info) != 0)
            return -1;
        return int(info.st_mode & 0777);
    }
};

// Lines as the configuration file holds them, each ended by a line feed.
QByteArray fileLines(const QStringList& lines)
{
    // Joins with line feeds and ends with one more, so {"a", "b"} becomes "a\nb\n", the shape the
    // written config must match.
    return (lines.join(QLatin1Char('\n')) + QLatin1Char('\n')).toUtf8();
}

QStringList configHead(const char* ssidHex)
{
    // The four lines every written config starts with; the name is passed already as hex digits,
    // the form the ssid line must hold.
    return {QStringLiteral("ctrl_interface=/var/run/wpa_supplicant"), QStringLiteral("ap_scan=1"),
            QStringLiteral("network={"), QStringLiteral("ssid=") + QLatin1String(ssidHex)};
}

// ---------------------------------------------------------------- link quality and access point

TEST_F(NetworkFilesTest, QualityLinkReadsRatiosAndNumbers)
{
    // Ratios become their fraction, a plain number is taken as it is, blank content reads as 0,
    // and a zero denominator gives 0.
    const struct {
        const char* content;
        double quality;
    } cases[] = {
        {"70/70   \n", 1.0},
        {"35/70\n", 0.5},
        {" 7 / 14 \n", 0.5},
        {"55", 55.0},
        {"55\n", 55.0},
        {"", 0.0},
        {"  \n", 0.0},
        {"70/0   \n", 0.0},
    };
    const fileIO io;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.content);
        writeFile(QStringLiteral("/usr/network/linkQuality.txt"), c.content);
        EXPECT_DOUBLE_EQ(io.readQualityLink(), c.quality);
    }
}

TEST_F(NetworkFilesTest, MissingStatusFilesReadAsNoLinkNoAccessPointNoNetworks)
{
    const fileIO io;
    // With no status files, quality reads 0, the access point reads as the "Read Error" text and
    // the scan list is empty.
    EXPECT_DOUBLE_EQ(io.readQualityLink(), 0.0);
    EXPECT_EQ(io.readConnectedBssid(), QStringLiteral("Read Error"));
    EXPECT_EQ(io.readNetworkList(), QStringList());
}

TEST_F(NetworkFilesTest, ConnectedBssidIsTheFirstLineAsWritten)
{
    // Only the first line is taken, untrimmed: trailing spaces stay, and a file without a final
    // line feed reads the same.
    const struct {
        const char* content;
        const char* bssid;
    } cases[] = {
        {"00:1A:2B:3C:4D:5E   \n", "00:1A:2B:3C:4D:5E   "},
        {"00:1A:2B:3C:4D:5E\nstale line\n", "00:1A:2B:3C:4D:5E"},
        {"00:1A:2B:3C:4D:5E", "00:1A:2B:3C:4D:5E"},
    };
    const fileIO io;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.content);
        writeFile(QStringLiteral("/usr/network/bssid.txt"), c.content);
        EXPECT_EQ(io.readConnectedBssid(), QLatin1String(c.bssid));
    }
}

// ---------------------------------------------------------------- scan list

// As "iwlist wlan0 scan" prints it: a WPA2 network, a hidden one, an old
// WEP router (encrypted, no "Group Cipher :"), and an open network whose
// driver gives levels as ratios and whose name holds the word "Cell".
const char* const capturedScan =
    "wlan0     Scan completed :\n"
    "          Cell 01 - Address: 00:1A:2B:3C:4D:5E\n"
    "                    Channel:6\n"
    "                    Frequency:2.437 GHz (Channel 6)\n"
    "                    Quality=70/70  Signal level=-38 dBm  \n"
    "                    Encryption key:on\n"
    "                    ESSID:\"HomeNet\"\n"
    "                    Bit Rates:1 Mb/s; 2 Mb/s; 5.5 Mb/s; 11 Mb/s; 6 Mb/s\n"
    "                              9 Mb/s; 12 Mb/s; 18 Mb/s\n"
    "                    Bit Rates:24 Mb/s; 36 Mb/s; 48 Mb/s; 54 Mb/s\n"
    "                    Mode:Master\n"
    "                    Extra:tsf=0000004a2f1c9b20\n"
    "                    Extra: Last beacon: 40ms ago\n"
    "                    IE: Unknown: 0007486F6D654E6574\n"
    "                    IE: IEEE 802.11i/WPA2 Version 1\n"
    "                        Group Cipher : CCMP\n"
    "                        Pairwise Ciphers (1) : CCMP\n"
    "                        Authentication Suites (1) : PSK\n"
    "          Cell 02 - Address: 00:1A:2B:3C:4D:5F\n"
    "                    Channel:11\n"
    "                    Frequency:2.462 GHz (Channel 11)\n"
    "                    Quality=45/70  Signal level=-65 dBm  \n"
    "                    Encryption key:on\n"
    "                    ESSID:\"\"\n"
    "                    Mode:Master\n"
    "                    IE: IEEE 802.11i/WPA2 Version 1\n"
    "                        Group Cipher : CCMP\n"
    "                        Pairwise Ciphers (1) : CCMP\n"
    "                        Authentication Suites (1) : PSK\n"
    "          Cell 03 - Address: 66:77:88:99:AA:BB\n"
    "                    Channel:1\n"
    "                    Frequency:2.412 GHz (Channel 1)\n"
    "                    Quality=40/70  Signal level=-70 dBm  \n"
    "                    Encryption key:on\n"
    "                    ESSID:\"OldRouter\"\n"
    "                    Bit Rates:1 Mb/s; 2 Mb/s; 5.5 Mb/s; 11 Mb/s\n"
    "                    Mode:Master\n"
    "                    Extra: Last beacon: 1210ms ago\n"
    "          Cell 04 - Address: C0:FF:EE:00:11:22\n"
    "                    Channel:36\n"
    "                    Frequency:5.18 GHz (Channel 36)\n"
    "                    Quality=60/100  Signal level=60/100  Noise level=0/100  \n"
    "                    Encryption key:off\n"
    "                    ESSID:\"Cellar Cell 2\"\n"
    "                    Mode:Master\n"
    "                    Extra: Last beacon: 70ms ago\n"
    "\n";

TEST_F(NetworkFilesTest, ScanListGivesFiveTextsPerVisibleNetwork)
{
    writeFile(QStringLiteral("/usr/network/scanList.txt"), capturedScan);
    // Five texts per network in order: name, encryption key state, quality, address and group
    // cipher. The hidden network, with an empty name, is skipped. HomeNet's -38 dBm gives 0.75
    // whatever its Quality field says; the encrypted router without a cipher line gets "WEP"; the
    // open network gets an empty cipher and its level 60/100 gives 0.6. The word Cell inside a
    // name does not start a new block.
    const QStringList expected{
        QStringLiteral("HomeNet"),       QStringLiteral("on"),  QStringLiteral("0.75"),
        QStringLiteral("00:1A:2B:3C:4D:5E"), QStringLiteral("CCMP"),
        QStringLiteral("OldRouter"),     QStringLiteral("on"),  QStringLiteral("0.25"),
        QStringLiteral("66:77:88:99:AA:BB"), QStringLiteral("WEP"),
        QStringLiteral("Cellar Cell 2"), QStringLiteral("off"), QStringLiteral("0.6"),
        QStringLiteral("C0:FF:EE:00:11:22"), QString(),
    };
    EXPECT_EQ(fileIO().readNetworkList(), expected);
}

QByteArray oneCell(const QByteArray& signalLevel)
{
    // One cell with a fixed address and name and the given signal level text, enough for
    // readNetworkList to return five texts.
    return "wlan0     Scan completed :\n"
           "          Cell 01 - Address: 00:1A:2B:3C:4D:5E\n"
           "                    Quality=50/70  Signal level=" + signalLevel + "\n"
           "                    Encryption key:off\n"
           "                    ESSID:\"Probe\"\n";
}

TEST_F(NetworkFilesTest, ScanQualityFollowsTheSignalLevel)
{
    // Levels of -50 dBm or more give 0.75, -51 to -60 give 0.5, -61 to -70 give 0.25 and below -70
    // give 0; the cell's Quality field, 50/70, plays no part. The ratio 1/3 is expected with six
    // significant digits.
    const struct {
        const char* level;
        const char* quality;
    } cases[] = {
        {"-49 dBm  ", "0.75"}, {"-50 dBm  ", "0.75"}, {"-51 dBm  ", "0.5"},
        {"-60 dBm  ", "0.5"},  {"-61 dBm  ", "0.25"}, {"-65 dBm  ", "0.25"},
        {"-70 dBm  ", "0.25"}, {"-71 dBm  ", "0"},    {"-95 dBm  ", "0"},
        // Ratios give their fraction, not its integer part; a zero
        // denominator gives no signal.
        {"70/100  ", "0.7"},   {"100/100  ", "1"},    {"35/70  ", "0.5"},
        {"1/3  ", "0.333333"}, {"0/100  ", "0"},      {"70/0  ", "0"},
        // A level that cannot be read gives no quality rather than a strong one.
        {"", ""},              {"?? dBm  ", ""},      {"70/abc  ", ""},
    };
    const fileIO io;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.level);
        writeFile(QStringLiteral("/usr/network/scanList.txt"), oneCell(c.level));
        const QStringList entry = io.readNetworkList();
        ASSERT_EQ(entry.size(), 5);
        // Only the quality text, at index 2, is compared.
        EXPECT_EQ(entry.at(2), QLatin1String(c.quality));
    }
}

// Names as iwlist prints them: quotes as they are, every byte that is not
// printable ASCII as \xNN, and a backslash that would read as one escaped.
TEST_F(NetworkFilesTest, ScanNamesAreDecodedWhole)
{
    // The name runs from the opening quote to the closing quote at line end, so quotes and even
    // ESSID:" inside it are kept. Each \xNN becomes one byte and the bytes are read as UTF-8;
    // escapes are decoded once, so \x5C gives a backslash and the x41 after it stays text, while
    // an incomplete escape such as \x4 stays as printed.
    const struct {
        const char* printed;
        const char* name;
    } cases[] = {
        {R"(quo"te)", "quo\"te"},
        {R"(")", "\""},
        {R"(a" ESSID:"b)", "a\" ESSID:\"b"},
        {R"(Caf\xC3\xA9 5\xE2\x80\x94GHz)", "Caf\xc3\xa9 5\xe2\x80\x94GHz"},
        {R"(tab\x09x)", "tab\tx"},
        {R"(back\x5Cx41slash)", R"(back\x41slash)"},
        {R"(plain\back\x4)", R"(plain\back\x4)"},
    };
    const fileIO io;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.printed);
        // Swaps the quoted Probe name in the one-cell text for the printed form of the case.
        writeFile(QStringLiteral("/usr/network/scanList.txt"), oneCell("-40 dBm  ").replace("\"Probe\"", QByteArray("\"") + c.printed + "\""));
        const QStringList entry = io.readNetworkList();
        ASSERT_EQ(entry.size(), 5);
        EXPECT_EQ(entry.at(0), QString::fromUtf8(c.name));
    }
}

TEST_F(NetworkFilesTest, DamagedScanBlocksGiveEmptyTextsForWhatIsMissing)
{
    const QString header = QStringLiteral("wlan0     Scan completed :\n");
    // A missing address, key state or level leaves that text empty; a group cipher counts only
    // when its name follows the colon, even with no final line feed. Without a complete name, no
    // entry is given at all.
    const struct {
        const char* label;
        const char* cell;
        QStringList entry;
    } cases[] = {
        {"no address",
         "          Cell 01 - \n"
         "                    Quality=70/70  Signal level=-40 dBm  \n"
         "                    Encryption key:off\n"
         "                    ESSID:\"Home\"\n",
         {"Home", "off", "0.75", "", ""}},
        {"no encryption key",
         "          Cell 01 - Address: 00:1A:2B:3C:4D:5E\n"
         "                    Quality=70/70  Signal level=-40 dBm  \n"
         "                    ESSID:\"Home\"\n"
         "                        Group Cipher : CCMP\n",
         {"Home", "", "0.75", "00:1A:2B:3C:4D:5E", ""}},
        {"no signal level",
         "          Cell 01 - Address: 00:1A:2B:3C:4D:5E\n"
         "                    Encryption key:off\n"
         "                    ESSID:\"Home\"\n",
         {"Home", "off", "", "00:1A:2B:3C:4D:5E", ""}},
        {"cut off after the cipher name, no final line feed",
         "          Cell 01 - Address: 00:1A:2B:3C:4D:5E\n"
         "                    Encryption key:on\n"
         "                    ESSID:\"Home\"\n"
         "                        Group Cipher : TKIP",
         {"Home", "on", "", "00:1A:2B:3C:4D:5E", "TKIP"}},
        {"cut off inside the cipher line",
         "          Cell 01 - Address: 00:1A:2B:3C:4D:5E\n"
         "                    Encryption key:on\n"
         "                    ESSID:\"Home\"\n"
         "                        Group Cipher :",
         {"Home", "on", "", "00:1A:2B:3C:4D:5E", ""}},
        {"no name", "          Cell 01 - Address: 00:1A:2B:3C:4D:5E\n"
                    "                    Encryption key:off\n",
         {}},
        {"cut off inside the name",
         "          Cell 01 - Address: 00:1A:2B:3C:4D:5E\n"
         "                    Encryption key:off\n"
         "                    ESSID:\"Hom",
         {}},
        {"cut off inside the cell line", "          Cell 01 - Addr", {}},
    };
    const fileIO io;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        writeFile(QStringLiteral("/usr/network/scanList.txt"), (header + QLatin1String(c.cell)).toUtf8());
        EXPECT_EQ(io.readNetworkList(), c.entry);
    }
}

TEST_F(NetworkFilesTest, ScanTextWithoutCellsGivesNoNetworks)
{
    // An empty file or a message with no cells gives an empty list rather than the sentinel.
    const char* const texts[] = {"", "wlan0     No scan results\n",
                                 "wlan0     Interface doesn't support scanning.\n"};
    const fileIO io;
    for (const char* text : texts) {
        SCOPED_TRACE(text);
        writeFile(QStringLiteral("/usr/network/scanList.txt"), text);
        EXPECT_EQ(io.readNetworkList(), QStringList());
    }
}

// ---------------------------------------------------------------- Wi-Fi configuration

TEST_F(NetworkFilesTest, WpaConfigHoldsTheDerivedKeyOwnerReadableOnly)
{
    // A world-readable leftover shows the writer sets the mode to 0600 rather than keeping the old
    // one.
    writeFile(wpaConfig, "world-readable leftover\n");
    ASSERT_EQ(::chmod(QFile::encodeName(rooted(wpaConfig)).constData(), 0644), 0);

    // The psk line holds 64 hex digits of the derived key and the passphrase itself is not
    // written; cipher CCMP gives CCMP for both pairwise and group.
    EXPECT_TRUE(fileIO().writeNetworkConfig(QStringLiteral("IEEE"), QStringLiteral("password"),
                                            QStringLiteral("CCMP")));

    EXPECT_EQ(readFile(wpaConfig),
              fileLines(configHead("49454545")
                        << QStringLiteral("key_mgmt=WPA-PSK") << QStringLiteral("pairwise=CCMP")
                        << QStringLiteral("group=CCMP")
                        << QStringLiteral("psk=f42c6fc52df0ebef9ebb4b90b38a5f902e83fe1b135a70e23aed762e9710a12e")
                        << QStringLiteral("}")));
    EXPECT_EQ(permissions(wpaConfig), 0600);
    // Exactly one sync follows a successful write.
    EXPECT_EQ(countSyncs(), 1);
}

TEST_F(NetworkFilesTest, WpaConfigSaltsWithTheNameBytesAndPicksTheCiphers)
{
    makeDir(QStringLiteral("/etc"));
    const struct {
        QString ssid;
        QString passphrase;
        const char* cipher;
        const char* ssidHex;
        const char* pairwise;
        const char* group;
        const char* psk;
    } cases[] = {
        {QStringLiteral("ThisIsASSID"), QStringLiteral("ThisIsAPassword"), "TKIP",
         "5468697349734153534944", "pairwise=CCMP TKIP", "group=TKIP",
         "0dc0d6eb90555ed6419756b9a15ec3e3209b63df707dd508d14581f8982721af"},
        // A quote is a valid passphrase character: only the derived key is stored.
        {QString::fromUtf8("Caf\xc3\xa9"), QStringLiteral("pa\"ss word"), "", "436166c3a9",
         "pairwise=CCMP TKIP", "group=TKIP",
         "c1b3b7b3fc5e046a216764a93f2a2555b0203607e535b60ccef4830f85d35bad"},
    };
    const fileIO io;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.ssidHex);
        // The ssid line holds the name's UTF-8 bytes as hex, so the two-byte character in the
        // second name shows as two hex pairs. A cipher other than CCMP, even an empty one, gives
        // pairwise CCMP TKIP and group TKIP.
        EXPECT_TRUE(io.writeNetworkConfig(c.ssid, c.passphrase, QLatin1String(c.cipher)));
        EXPECT_EQ(readFile(wpaConfig),
                  fileLines(configHead(c.ssidHex)
                            << QStringLiteral("key_mgmt=WPA-PSK") << QLatin1String(c.pairwise)
                            << QLatin1String(c.group) << QStringLiteral("psk=") + QLatin1String(c.psk)
                            << QStringLiteral("}")));
    }
}

TEST_F(NetworkFilesTest, WepConfigWritesHexKeysBareAndAsciiKeysQuoted)
{
    makeDir(QStringLiteral("/etc"));
    // Keys of 10 or 26 hex digits are written bare; other keys of 5 or 13 characters are quoted.
    // The index picks both the wep_key slot and wep_tx_keyidx.
    const struct {
        const char* key;
        int index;
        QStringList keyLines;
    } cases[] = {
        {"0123456789", 2, {"wep_key2=0123456789", "wep_tx_keyidx=2"}},
        {"0123456789ABCDEFabcdef0123", 0, {"wep_key0=0123456789ABCDEFabcdef0123", "wep_tx_keyidx=0"}},
        {"ab cd", 3, {"wep_key3=\"ab cd\"", "wep_tx_keyidx=3"}},
        {"abcdefghijklm", 1, {"wep_key1=\"abcdefghijklm\"", "wep_tx_keyidx=1"}},
    };
    const fileIO io;
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.key) + " at " + std::to_string(c.index));
        // Cleared on each pass so countSyncs counts only this write.
        clearRecordedCommands();
        EXPECT_TRUE(io.writeNetworkConfig(QStringLiteral("OldRouter"), QLatin1String(c.key), c.index));
        EXPECT_EQ(readFile(wpaConfig), fileLines(configHead("4f6c64526f75746572")
                                                 << QStringLiteral("key_mgmt=NONE") << c.keyLines
                                                 << QStringLiteral("}")));
        EXPECT_EQ(permissions(wpaConfig), 0600);
        EXPECT_EQ(countSyncs(), 1);
    }
}

// A quote or line break in the name cannot open a line of its own.
TEST_F(NetworkFilesTest, OpenConfigWritesAnyNameAsHex)
{
    makeDir(QStringLiteral("/etc"));
    // The name holds a quote and a line feed that, written raw, would add a key_mgmt line; as hex
    // the whole name stays on the ssid line.
    EXPECT_TRUE(fileIO().writeNetworkConfig(QStringLiteral("Evil\"\nkey_mgmt=NONE")));
    EXPECT_EQ(readFile(wpaConfig),
              fileLines(configHead("4576696c220a6b65795f6d676d743d4e4f4e45")
                        << QStringLiteral("key_mgmt=NONE") << QStringLiteral("}")));
    EXPECT_EQ(permissions(wpaConfig), 0600);
    EXPECT_EQ(countSyncs(), 1);
}

enum class Security { Open, Wpa, Wep };

struct ConfigRequest {
    const char* label;
    Security security;
    QString ssid;
    QString secret;  // passphrase or WEP key
    int keyIndex;
};

// Sends a request to the overload for its security: the name alone for open, name, passphrase and
// CCMP for WPA, name, key and index for WEP. The final false is reached only for a value outside
// the three enumerators.
bool writeConfig(const fileIO& io, const ConfigRequest& request)
{
    switch (request.security) {
    case Security::Open:
        return io.writeNetworkConfig(request.ssid);
    case Security::Wpa:
        return io.writeNetworkConfig(request.ssid, request.secret, QStringLiteral("CCMP"));
    case Security::Wep:
        return io.writeNetworkConfig(request.ssid, request.secret, request.keyIndex);
    }
    return false;
}

TEST_F(NetworkFilesTest, RefusedConfigsLeaveThePreviousFileAsItWas)
{
    const QString home = QStringLiteral("Home");
    // One ASCII byte plus 16 two-byte characters: 17 characters but 33 UTF-8 bytes, so the limit
    // is counted in bytes.
    const QString tooLongName = QStringLiteral("a") + QString::fromUtf8("\xc3\xa9").repeated(16);  // 33 bytes
    const ConfigRequest cases[] = {
        {"open, empty name", Security::Open, QString(), QString(), 0},
        {"open, name over 32 bytes", Security::Open, tooLongName, QString(), 0},
        {"WPA, empty name", Security::Wpa, QString(), QStringLiteral("password"), 0},
        {"WPA, name over 32 bytes", Security::Wpa, tooLongName, QStringLiteral("password"), 0},
        {"WPA, passphrase of 7", Security::Wpa, home, QStringLiteral("1234567"), 0},
        {"WPA, passphrase of 64", Security::Wpa, home, QStringLiteral("a").repeated(64), 0},
        {"WPA, line break in passphrase", Security::Wpa, home, QStringLiteral("password\nnetwork={"), 0},
        {"WPA, non-ASCII passphrase", Security::Wpa, home, QString::fromUtf8("p\xc3\xa4ssword"), 0},
        {"WEP, empty name", Security::Wep, QString(), QStringLiteral("0123456789"), 0},
        {"WEP, empty key", Security::Wep, home, QString(), 0},
        {"WEP, 9 hex digits", Security::Wep, home, QStringLiteral("012345678"), 0},
        {"WEP, 11 hex digits", Security::Wep, home, QStringLiteral("0123456789a"), 0},
        {"WEP, 10 characters not all hex", Security::Wep, home, QStringLiteral("012345678g"), 0},
        {"WEP, 6 characters", Security::Wep, home, QStringLiteral("abcdef"), 0},
        {"WEP, quote in key", Security::Wep, home, QStringLiteral("ab\"cd"), 0},
        {"WEP, backslash in key", Security::Wep, home, QStringLiteral("abcdefghijk\\m"), 0},
        {"WEP, line break in key", Security::Wep, home, QStringLiteral("ab\ncd"), 0},
        {"WEP, bad key with an index out of range", Security::Wep, home, QStringLiteral("ab\"cd"), 7},
        // The daemon has key slots 0 to 3 only: any other index would leave it no key.
        {"WEP, index 4", Security::Wep, home, QStringLiteral("0123456789"), 4},
        {"WEP, index -1", Security::Wep, home, QStringLiteral("0123456789"), -1},
        {"WEP, index 99", Security::Wep, home, QStringLiteral("0123456789"), 99},
    };
    // The previous config, which every refused request must leave byte for byte.
    const QByteArray previous = "ctrl_interface=/var/run/wpa_supplicant\nap_scan=1\n";
    writeFile(wpaConfig, previous);
    const fileIO io;
    for (const ConfigRequest& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_FALSE(writeConfig(io, c));
        EXPECT_EQ(readFile(wpaConfig), previous);
    }
    // No temporary or extra file may be left beside the config.
    EXPECT_EQ(QDir(rooted(QStringLiteral("/etc"))).entryList(QDir::Files | QDir::Hidden),
              QStringList{QStringLiteral("wpa_supplicant.conf")});
    // A refused request runs no command at all, sync included.
    EXPECT_TRUE(recordedCommands().isEmpty());
}

TEST_F(NetworkFilesTest, ConfigLimitsAcceptTheirBoundaries)
{
    makeDir(QStringLiteral("/etc"));
    // At the limits: 16 two-byte characters make exactly 32 bytes; the 63-character passphrase
    // alternates space and tilde, the two ends of printable ASCII, so both edges of the allowed
    // range pass.
    const ConfigRequest cases[] = {
        {"open, name of 32 bytes", Security::Open, QString::fromUtf8("\xc3\xa9").repeated(16), QString(), 0},
        {"WPA, passphrase of 8", Security::Wpa, QStringLiteral("a"), QStringLiteral("12345678"), 0},
        {"WPA, passphrase of 63", Security::Wpa, QStringLiteral("a"), QStringLiteral(" ~").repeated(31) + '~', 0},
    };
    const fileIO io;
    for (const ConfigRequest& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_TRUE(writeConfig(io, c));
    }
}

TEST_F(NetworkFilesTest, ConfigWriteReportsAFileThatCannotBeWritten)
{
    // The scratch root has no /etc here, so the file cannot be written and the call returns false.
    EXPECT_FALSE(fileIO().writeNetworkConfig(QStringLiteral("Home")));  // no /etc under the root
}

// ---------------------------------------------------------------- update files

TEST_F(NetworkFilesTest, SoftwareTitlesAreTheUpdateNamesInNameOrder)
{
    // Only four names pass; the others, md5_temp and the folder are left out. In name order
    // 20221212 comes before 20230101, and R72 before R7_12 since '2' sorts before '_'.
    const char* const names[] = {
        "20230101_Tovik_controller_R9_1",  "20221212_Tovik_controller_R7_12",
        "20230101_Tovik_controller_R5",    "20221212_Tovik_controller_R72",
        "20221212_Tovik_controller_R72.bak", "2022121_Tovik_controller_R72",
        "20221212_Tovik_controller_R4",    "20221212_tovik_controller_R72",
        "20221212_Tovik_controller_R723",  "20221212_Tovik_controller_R7_123",
        "20221212_Tovik_controller_R72_1", "x20221212_Tovik_controller_R72",
        "md5_temp",
    };
    for (const char* name : names)
        writeFile(QStringLiteral("/usr/swUpdate/") + QLatin1String(name), "image");
    makeDir(QStringLiteral("/usr/swUpdate/20240101_Tovik_controller_R8"));

    EXPECT_EQ(fileIO().readSoftwareTitles(),
              (QStringList{QStringLiteral("20221212_Tovik_controller_R72"),
                           QStringLiteral("20221212_Tovik_controller_R7_12"),
                           QStringLiteral("20230101_Tovik_controller_R5"),
                           QStringLiteral("20230101_Tovik_controller_R9_1")}));
}

TEST_F(NetworkFilesTest, UpdateFilesAreReadUnderTheDataRoot)
{
    // Binary content with a zero byte and an explicit length of 7, so the read must return all the
    // raw bytes.
    const QByteArray image("\x7f" "ELF\x00\x01\x02", 7);
    writeFile(QStringLiteral("/usr/swUpdate/20221212_Tovik_controller_R72"), image);
    writeFile(QStringLiteral("/usr/swUpdate/md5_temp"), "d41d8cd98f00b204e9800998ecf8427e  \n");
    const fileIO io;
    // readUpdateFile takes a bare name inside the update folder, readSoftwareUpdate a path
    // relative to the data root; both give the same bytes. The hash file comes back as text with
    // its spaces and line feed, and a missing update reads as an empty array.
    EXPECT_EQ(io.readUpdateFile(QStringLiteral("20221212_Tovik_controller_R72")), image);
    EXPECT_EQ(io.readSoftwareUpdate(QStringLiteral("swUpdate/20221212_Tovik_controller_R72")), image);
    EXPECT_EQ(io.readHashFile(), QStringLiteral("d41d8cd98f00b204e9800998ecf8427e  \n"));
    EXPECT_TRUE(io.readUpdateFile(QStringLiteral("20230101_Tovik_controller_R5")).isEmpty());
}

TEST_F(NetworkFilesTest, MissingHashFileReadsAsTheSentinel)
{
    // A missing hash file reads as the "Read Error" text, unlike a missing update, which reads
    // empty.
    EXPECT_EQ(fileIO().readHashFile(), QStringLiteral("Read Error"));
}

TEST_F(NetworkFilesTest, DeleteDownloadRemovesTheUpdateFile)
{
    writeFile(QStringLiteral("/usr/swUpdate/20221212_Tovik_controller_R72"), "image");
    const fileIO io;
    // The first delete succeeds with one sync; the second finds nothing and returns false.
    EXPECT_TRUE(io.deleteDownload(QStringLiteral("20221212_Tovik_controller_R72")));
    EXPECT_FALSE(exists(QStringLiteral("/usr/swUpdate/20221212_Tovik_controller_R72")));
    EXPECT_EQ(countSyncs(), 1);
    EXPECT_FALSE(io.deleteDownload(QStringLiteral("20221212_Tovik_controller_R72")));
}

// Names from the download server or a USB stick must not reach other files.
TEST_F(NetworkFilesTest, UnsafeUpdateNamesTouchNoFile)
{
    // Each name would lead outside the update folder, to a hidden file, or into a subfolder; for
    // each, reading gives nothing, deleting fails and the planted target stays. The empty name
    // reuses the hidden target as a file that must stay.
    const struct {
        const char* name;
        const char* target;
    } cases[] = {
        {"../recoveryCount", "/usr/recoveryCount"},
        {".hidden", "/usr/swUpdate/.hidden"},
        {"sub/20221212_Tovik_controller_R72", "/usr/swUpdate/sub/20221212_Tovik_controller_R72"},
        {"", "/usr/swUpdate/.hidden"},
    };
    const fileIO io;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        writeFile(QLatin1String(c.target), "keep");
        EXPECT_TRUE(io.readUpdateFile(QLatin1String(c.name)).isEmpty());
        EXPECT_FALSE(io.deleteDownload(QLatin1String(c.name)));
        EXPECT_TRUE(exists(QLatin1String(c.target)));
    }
}

// ---------------------------------------------------------------- start counter, last date, pointercal

TEST_F(NetworkFilesTest, RecoveryCountCountsOnFromWhatTheFileHolds)
{
    // The next value is the stored number plus one; a missing, empty or unreadable file counts as
    // 0, giving 1. At 2147483647, the largest 32-bit int, the count stays where it is rather than
    // wrapping.
    const struct {
        const char* content;  // nullptr: no file
        int next;
    } cases[] = {
        {nullptr, 1}, {"2", 3}, {"7\n", 8}, {"", 1}, {"junk", 1}, {"2147483647", 2147483647},
    };
    makeDir(QStringLiteral("/usr"));
    const fileIO io;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.content ? c.content : "no file");
        // Removes the previous pass's file so each case starts from its own content.
        QFile::remove(rooted(QStringLiteral("/usr/recoveryCount")));
        if (c.content)
            writeFile(QStringLiteral("/usr/recoveryCount"), c.content);
        clearRecordedCommands();
        EXPECT_EQ(io.incrementRecoveryCount(), c.next);
        // The file holds only the digits, with no line feed, and one sync follows.
        EXPECT_EQ(readFile(QStringLiteral("/usr/recoveryCount")), QByteArray::number(c.next));
        EXPECT_EQ(countSyncs(), 1);
    }
}

TEST_F(NetworkFilesTest, ResetRecoveryCountWritesZero)
{
    writeFile(QStringLiteral("/usr/recoveryCount"), "5");
    EXPECT_TRUE(fileIO().resetRecoveryCount());
    // The old count is replaced by "0" with no line feed.
    EXPECT_EQ(readFile(QStringLiteral("/usr/recoveryCount")), QByteArray("0"));
}

TEST_F(NetworkFilesTest, LastDateIsWrittenWholeAndReadAsLines)
{
    makeDir(QStringLiteral("/usr/settings"));
    const fileIO io;
    // Before the file exists the reader gives the sentinel list; the date is then written with no
    // line feed and read back as one line.
    EXPECT_EQ(io.readLastDate(), QStringList{QStringLiteral("Read Error")});
    EXPECT_TRUE(io.writeLastDate(QStringLiteral("19345")));
    EXPECT_EQ(readFile(QStringLiteral("/usr/settings/lastDate.txt")), QByteArray("19345"));
    EXPECT_EQ(io.readLastDate(), QStringList{QStringLiteral("19345")});
}

TEST_F(NetworkFilesTest, DeletePointerCalRemovesOnlyTheCalibration)
{
    writeFile(QStringLiteral("/etc/pointercal"), "1 0 0 0 1 0 65536\n");
    writeFile(wpaConfig, "ap_scan=1\n");
    fileIO().deletePointerCal();
    // Only the calibration file goes; the Wi-Fi config in the same folder stays, and one sync
    // follows.
    EXPECT_FALSE(exists(QStringLiteral("/etc/pointercal")));
    EXPECT_TRUE(exists(wpaConfig));
    EXPECT_EQ(countSyncs(), 1);
}

}  // namespace
