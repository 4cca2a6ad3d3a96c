#include "storage/fileIO.h"

#include "storage/AtomicFile.h"
#include "storage/PathUtils.h"
#include "storage/SystemRoot.h"
#include "storage/utilities.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

#include <openssl/crypto.h>
#include <openssl/evp.h>

#include <climits>
#include <mutex>

namespace {

// ---------------------------------------------------------------- scan list

// The rest of the line after the first marker; empty when the marker is absent.
QString restOfLine(const QString& block, const QString& marker)
{
    const int found = block.indexOf(marker);
    if (found < 0)
        return {};
    const int start = found + marker.size();
    const int end = block.indexOf(QLatin1Char('\n'), start);
    return block.mid(start, end < 0 ? -1 : end - start);
}

// iwlist prints every byte of a name that is not printable ASCII as \xNN,
// and so a backslash that would read as such an escape; nothing else is
// escaped, quotes included. Decoding every \xNN gives the name's bytes.
QString unescapedName(const QString& printed)
{
    static const QRegularExpression escape(QStringLiteral("\\\\x([0-9A-Fa-f]{2})"));
    QByteArray bytes;
    int from = 0;
    for (auto it = escape.globalMatch(printed); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        bytes += printed.mid(from, match.capturedStart() - from).toUtf8();
        bytes += char(match.captured(1).toInt(nullptr, 16));
        from = match.capturedEnd();
    }
    bytes += printed.mid(from).toUtf8();
    return QString::fromUtf8(bytes);
}

// The name runs to the quote that ends its line, since it may hold quotes
// of its own. A name whose closing quote is missing was cut off, so it is
// no name at all.
QString networkName(const QString& block)
{
    const QString quoted = restOfLine(block, QStringLiteral("ESSID:\""));
    if (!quoted.endsWith(QLatin1Char('"')))
        return {};
    return unescapedName(quoted.chopped(1));
}

QString ratioQuality(const QString& level)
{
    bool numeratorOk = false;
    bool denominatorOk = false;
    const int numerator = level.section(QLatin1Char('/'), 0, 0).toInt(&numeratorOk);
    const int denominator = level.section(QLatin1Char('/'), 1, 1).toInt(&denominatorOk);
    if (!numeratorOk || !denominatorOk)
        return {};
    if (denominator == 0)
        return QStringLiteral("0");
    return QString::number(double(numerator) / denominator);
}

QString dbmQuality(const QString& level)
{
    bool ok = false;
    const int dbm = level.toInt(&ok);
    if (!ok)
        return {};
    if (dbm >= -50)
        return QStringLiteral("0.75");
    if (dbm >= -60)
        return QStringLiteral("0.5");
    if (dbm < -70)
        return QStringLiteral("0");
    return QStringLiteral("0.25");
}

// Only the level's first word counts: some drivers print the noise level
// on the same line.
QString quality(const QString& block)
{
    const QString level = restOfLine(block, QStringLiteral("Signal level=")).simplified()
                              .section(QLatin1Char(' '), 0, 0);
    if (level.isEmpty())
        return {};
    return level.contains(QLatin1Char('/')) ? ratioQuality(level) : dbmQuality(level);
}

QString groupCipher(const QString& block, const QString& encryption)
{
    if (encryption != QLatin1String("on"))
        return {};
    if (!block.contains(QLatin1String("Group Cipher :")))
        return QStringLiteral("WEP");
    return restOfLine(block, QStringLiteral("Group Cipher : "));
}

// Cells are split at iwlist's "Cell NN - Address:" lines only, so that a
// network whose name holds "Cell" stays whole.
QStringList scanCells(const QString& scan)
{
    static const QRegularExpression cellHeader(QStringLiteral("^[ \\t]*Cell\\b"),
                                               QRegularExpression::MultilineOption);
    QStringList cells = scan.split(cellHeader);
    cells.removeFirst();
    return cells;
}

// ---------------------------------------------------------------- Wi-Fi configuration

// The file is read by a root daemon: every value from outside is checked or
// hex-encoded so that it can never add a line of its own.

bool isPrintableAscii(const QString& text)
{
    for (const QChar c : text) {
        if (c.unicode() < 0x20 || c.unicode() > 0x7e)
            return false;
    }
    return true;
}

bool isAcceptedSsid(const QString& ssid)
{
    const int bytes = ssid.toUtf8().size();
    return bytes >= 1 && bytes <= 32;
}

bool isAcceptedPassphrase(const QString& passphrase)
{
    return passphrase.size() >= 8 && passphrase.size() <= 63 && isPrintableAscii(passphrase);
}

// The key as the configuration file writes it, or empty when it is refused.
QString wepKeyValue(const QString& key)
{
    static const QRegularExpression hexDigits(QStringLiteral("\\A[0-9A-Fa-f]*\\z"));
    if ((key.size() == 10 || key.size() == 26) && hexDigits.match(key).hasMatch())
        return key;
    const bool asciiLength = key.size() == 5 || key.size() == 13;
    if (asciiLength && isPrintableAscii(key) && !key.contains(QLatin1Char('"'))
        && !key.contains(QLatin1Char('\\')))
        return QLatin1Char('"') + key + QLatin1Char('"');
    return {};
}

// PBKDF2-HMAC-SHA1 as IEEE 802.11i derives the key; empty if OpenSSL fails.
QString preSharedKey(const QString& passphrase, const QString& ssid)
{
    const QByteArray secret = passphrase.toLatin1();
    const QByteArray salt = ssid.toUtf8();
    QByteArray key(32, '\0');
    const int derived = PKCS5_PBKDF2_HMAC_SHA1(
        secret.constData(), secret.size(),
        reinterpret_cast<const unsigned char*>(salt.constData()), salt.size(), 4096,
        key.size(), reinterpret_cast<unsigned char*>(key.data()));
    // The key is derived on the writer thread, which Qt ends at exit
    // without joining it: left to the thread's end, the state OpenSSL keeps
    // for this thread can outlive OpenSSL's own clean-up at exit and be
    // lost. Freed here, it is made again by the next derivation.
    OPENSSL_thread_stop();
    return derived == 1 ? QString::fromLatin1(key.toHex()) : QString();
}

QStringList networkHead(const QString& ssid)
{
    return {QStringLiteral("ctrl_interface=/var/run/wpa_supplicant"), QStringLiteral("ap_scan=1"),
            QStringLiteral("network={"),
            QStringLiteral("ssid=") + QString::fromLatin1(ssid.toUtf8().toHex())};
}

// The file may hold a key, so only its owner may read it.
bool writeWpaConfig(const QStringList& lines)
{
    const QByteArray content = (lines.join(QLatin1Char('\n')) + QLatin1Char('\n')).toUtf8();
    if (!AtomicFile::write(SystemRoot::map(QStringLiteral("/etc/wpa_supplicant.conf")), content, 0600))
        return false;
    utilities::fsSync();
    return true;
}

// ---------------------------------------------------------------- update files

bool isUpdateTitle(const QString& name)
{
    static const QRegularExpression pattern(QStringLiteral(
        "\\A(?:\\d{8}_Tovik_controller_R[5-9]\\d|\\d{8}_Tovik_controller_R[5-9]\\d?"
        "|\\d{8}_Tovik_controller_R[5-9]_\\d\\d?)\\z"));
    return pattern.match(name).hasMatch();
}

}  // namespace

double fileIO::readQualityLink() const
{
    const QString text = readFileAsString(QStringLiteral("network/linkQuality.txt"));
    if (text.isEmpty() || text == readError)
        return 0;
    if (!text.contains(QLatin1Char('/')))
        return text.trimmed().toDouble();
    const QStringList parts = text.split(QLatin1Char('/'));
    const double denominator = parts.at(1).trimmed().toDouble();
    if (denominator == 0)
        return 0;
    return parts.at(0).trimmed().toDouble() / denominator;
}

QString fileIO::readConnectedBssid() const
{
    return readFileAsString(QStringLiteral("network/bssid.txt")).section(QLatin1Char('\n'), 0, 0);
}

// A list lost to a power cut is only scanned again, so the file is flushed
// on its own, without the system-wide "sync".
bool fileIO::writeNetworkList(const QByteArray& scan) const
{
    const QString path = absolutePath(QStringLiteral("network/scanList.txt"));
    QDir().mkpath(QFileInfo(path).absolutePath());
    return AtomicFile::write(path, scan);
}

QStringList fileIO::readNetworkList() const
{
    QStringList entries;
    for (const QString& cell : scanCells(readFileAsString(QStringLiteral("network/scanList.txt")))) {
        const QString name = networkName(cell);
        if (name.isEmpty())
            continue;  // a hidden network cannot be chosen from the list
        const QString encryption = restOfLine(cell, QStringLiteral("Encryption key:"));
        entries << name << encryption << quality(cell)
                << restOfLine(cell, QStringLiteral("Address: ")) << groupCipher(cell, encryption);
    }
    return entries;
}

bool fileIO::writeNetworkConfig(const QString& ssid, const QString& passphrase,
                                const QString& cipher) const
{
    if (!isAcceptedSsid(ssid) || !isAcceptedPassphrase(passphrase))
        return false;
    const QString psk = preSharedKey(passphrase, ssid);
    if (psk.isEmpty())
        return false;
    const bool ccmp = cipher == QLatin1String("CCMP");
    QStringList lines = networkHead(ssid);
    lines << QStringLiteral("key_mgmt=WPA-PSK")
          << (ccmp ? QStringLiteral("pairwise=CCMP") : QStringLiteral("pairwise=CCMP TKIP"))
          << (ccmp ? QStringLiteral("group=CCMP") : QStringLiteral("group=TKIP"))
          << QStringLiteral("psk=") + psk << QStringLiteral("}");
    return writeWpaConfig(lines);
}

// The daemon has four WEP key slots, 0 to 3.
bool fileIO::writeNetworkConfig(const QString& ssid, const QString& key, int keyIndex) const
{
    const QString keyValue = wepKeyValue(key);
    if (!isAcceptedSsid(ssid) || keyValue.isEmpty() || keyIndex < 0 || keyIndex > 3)
        return false;
    QStringList lines = networkHead(ssid);
    lines << QStringLiteral("key_mgmt=NONE") << QStringLiteral("wep_key%1=%2").arg(keyIndex).arg(keyValue)
          << QStringLiteral("wep_tx_keyidx=%1").arg(keyIndex) << QStringLiteral("}");
    return writeWpaConfig(lines);
}

bool fileIO::writeNetworkConfig(const QString& ssid) const
{
    if (!isAcceptedSsid(ssid))
        return false;
    QStringList lines = networkHead(ssid);
    lines << QStringLiteral("key_mgmt=NONE") << QStringLiteral("}");
    return writeWpaConfig(lines);
}

QStringList fileIO::readSoftwareTitles() const
{
    QStringList titles;
    for (const QString& name : readFileList(QStringLiteral("swUpdate"))) {
        if (isUpdateTitle(name))
            titles << name;
    }
    return titles;
}

bool fileIO::isSoftwareTitle(const QString& name)
{
    return isUpdateTitle(name);
}

QString fileIO::readHashFile() const
{
    return readFileAsString(QStringLiteral("swUpdate/md5_temp"));
}

// Update names come from the download server or a USB stick.
QByteArray fileIO::readUpdateFile(const QString& name) const
{
    if (!PathUtils::isSafeTitle(name))
        return {};
    return readFileAsByteArray(QStringLiteral("swUpdate/") + name);
}

QByteArray fileIO::readSoftwareUpdate(const QString& file) const
{
    return readFileAsByteArray(file);
}

bool fileIO::deleteDownload(const QString& name) const
{
    if (!PathUtils::isSafeTitle(name))
        return false;
    return deleteFile(QStringLiteral("swUpdate/"), name);
}

// A damaged counter holding the largest int stays there instead of overflowing.
int fileIO::incrementRecoveryCount() const
{
    const int count = readFileAsString(QStringLiteral("recoveryCount")).trimmed().toInt();
    const int next = count < INT_MAX ? count + 1 : count;
    writeFileAsString(QStringLiteral("recoveryCount"), QString::number(next));
    return next;
}

bool fileIO::resetRecoveryCount() const
{
    return writeFileAsString(QStringLiteral("recoveryCount"), QStringLiteral("0"));
}

QStringList fileIO::readLastDate() const
{
    return readFile(QStringLiteral("settings/lastDate.txt"));
}

// The master clock (Timing thread) and the date and time page (GUI thread)
// both store the day: one at a time, so the last write is the one that stays.
bool fileIO::writeLastDate(const QString& text) const
{
    static std::mutex writing;
    std::lock_guard<std::mutex> lock(writing);
    return writeFileAsString(QStringLiteral("settings/lastDate.txt"), text);
}

void fileIO::deletePointerCal() const
{
    deleteSystemFile(QStringLiteral("/etc/"), QStringLiteral("pointercal"));
}
