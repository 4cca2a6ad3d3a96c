/*
 * Lays out the board's sysfs files under a root folder and writes their power-on contents. The
 * constructor only stores the root and the revision index, and family() and hasFeedback() derive
 * everything that depends on the revision from that index. create() gathers the GPIO, PWM,
 * converter and clock file lists, writes each one through replace(), and then calls writeClock().
 * The path getters build the same board paths the lists use, so a caller finds exactly the files
 * create() wrote.
 */
#include "BoardTree.h"

#include "storage/AtomicFile.h"

#include <QDir>
#include <QFileInfo>
#include <QList>
#include <QPair>

namespace {

// These are absolute board paths as on the target; path() puts the root in front of them.
const QString gpioFolder = QStringLiteral("/sys/class/gpio");
const QString pwmChipFolder = QStringLiteral("/sys/class/pwm/pwmchip0");
const QString rtcFolder = QStringLiteral("/sys/class/rtc/rtc0");
// On-chip boards have one IIO device; AD7799 boards put the AD7799 first and
// the on-chip converter, which then reads only the ambient sensor, second.
const QString onChipDevice = QStringLiteral("/sys/bus/iio/devices/iio:device0");
// This is the same path as onChipDevice. The revision picks one family, so a given tree uses only
// one of the two names.
const QString ad7799Device = QStringLiteral("/sys/bus/iio/devices/iio:device0");
const QString ambientDeviceOfAd7799Boards = QStringLiteral("/sys/bus/iio/devices/iio:device1");

// The two PWM channels: buzzer and display backlight.
const std::array<int, 2> pwmChannels = {2, 3};

// IIO channels. On-chip: thermocouple n on channel 12 - n, the ambient
// sensor on 8. AD7799: thermocouples 1, 2, 3 on channels 2, 0, 1.
constexpr int onChipChannelBase = 12;
constexpr int ambientChannel = 8;
const std::array<int, BoardTree::thermocoupleCount> ad7799Channels = {2, 0, 1};

// Revision indexes from which the board has an AD7799 and relay feedback.
constexpr int firstAd7799MbConfig = 2;
// Index 0 and 1 give on-chip converters and no feedback, 2 gives an AD7799 without feedback, and 3
// and 4 give both.
constexpr int firstFeedbackMbConfig = 3;

// GPIO banks of 32 pins, named A to E.
constexpr int pinsPerPort = 32;
// Pins past port E stay in E and keep counting, so pin 160 would read as "E32".
constexpr int lastPortIndex = 4;

// Power-on contents, as the kernel shows them.
const QByteArray zeroLine = QByteArrayLiteral("0\n");
const QByteArray inputDirection = QByteArrayLiteral("in\n");
const QByteArray onChipName = QByteArrayLiteral("at91_adc\n");
// This is 2^23, half of the AD7799's 24-bit range; every AD7799 thermocouple file starts at it.
const QByteArray ad7799ZeroVoltsCode = QByteArrayLiteral("8388608\n");
const QByteArray ad7799UnitGainScale = QByteArrayLiteral("0.000393390\n");
const QByteArray ad7799PowerOnRate = QByteArrayLiteral("16\n");

// The result is a board path without the root: channel 2 gives
// ".../iio:device0/in_voltage2-voltage2_raw".
QString ad7799Raw(int channel)
{
    return ad7799Device + QStringLiteral("/in_voltage%1-voltage%1_raw").arg(channel);
}

QString onChipRaw(const QString& device, int channel)
{
    return device + QStringLiteral("/in_voltage%1_raw").arg(channel);
}

}  // namespace

const std::array<int, BoardTree::relayCount> BoardTree::relayPins = {51, 52, 53, 54, 55, 56};
const std::array<int, BoardTree::relayCount> BoardTree::feedbackPins = {64, 66, 68, 70, 72, 80};
const std::array<int, 3> BoardTree::gainPins = {87, 88, 89};

BoardTree::BoardTree(const QString& root, int mbConfig) : root(root), mbConfig(mbConfig)
{
}

ConverterFamily BoardTree::family() const
{
    return mbConfig >= firstAd7799MbConfig ? ConverterFamily::Ad7799 : ConverterFamily::OnChip;
}

bool BoardTree::hasFeedback() const
{
    return mbConfig >= firstFeedbackMbConfig;
}

bool BoardTree::create(QString* error) const
{
    // Files are written in list order and the first failure ends the run, so the files before it
    // keep their new content.
    const QList<BoardFile> files = gpioFiles() + pwmFiles() + converterFiles() + clockFiles();
    for (const BoardFile& file : files) {
        const QString target = path(file.first);
        // A folder at a file's path, such as one the unreadable fault leaves, is removed first so
        // the file can take its place.
        if (QFileInfo(target).isDir())
            QDir(target).removeRecursively();
        // mkpath makes any missing parent folders and also succeeds when they already exist.
        if (!QDir().mkpath(QFileInfo(target).absolutePath()) || !replace(target, file.second)) {
            *error = QStringLiteral("cannot write %1").arg(target);
            return false;
        }
    }
    // The clock comes last because clockFiles() lists only the name and hctosys files.
    return writeClock(QDateTime::currentDateTimeUtc());
}

QList<BoardTree::BoardFile> BoardTree::gpioFiles()
{
    // export starts empty. Each of the 15 pins (6 relays, 6 feedback inputs, 3 gain pins) gets an
    // input direction and a value of 0, 31 files in all.
    QList<BoardFile> files = {{gpioFolder + QStringLiteral("/export"), QByteArray()}};
    QList<int> pins(relayPins.begin(), relayPins.end());
    pins << QList<int>(feedbackPins.begin(), feedbackPins.end())
         << QList<int>(gainPins.begin(), gainPins.end());
    for (int pin : pins) {
        files << BoardFile{gpioFile(pin, QStringLiteral("direction")), inputDirection}
              << BoardFile{gpioFile(pin, QStringLiteral("value")), zeroLine};
    }
    return files;
}

QList<BoardTree::BoardFile> BoardTree::pwmFiles()
{
    // There are two channels with period, duty_cycle and enable, all 0, plus export: 7 files.
    QList<BoardFile> files = {{pwmChipFolder + QStringLiteral("/export"), QByteArray()}};
    for (int channel : pwmChannels) {
        const QString folder = pwmChipFolder + QStringLiteral("/pwm%1/").arg(channel);
        for (const char* name : {"period", "duty_cycle", "enable"})
            files << BoardFile{folder + QLatin1String(name), zeroLine};
    }
    return files;
}

QList<BoardTree::BoardFile> BoardTree::converterFiles() const
{
    if (family() == ConverterFamily::OnChip) {
        QList<BoardFile> files = {{onChipDevice + QStringLiteral("/name"), onChipName}};
        // This covers channels 8 up to but not including 12: the ambient sensor on 8 and
        // thermocouples 3, 2 and 1 on 9, 10 and 11.
        for (int channel = ambientChannel; channel < onChipChannelBase; ++channel)
            files << BoardFile{onChipRaw(onChipDevice, channel), zeroLine};
        return files;
    }
    QList<BoardFile> files = {
        {ad7799Device + QStringLiteral("/name"), QByteArrayLiteral("ad7799\n")},
        {ad7799Device + QStringLiteral("/in_voltage-voltage_scale"), ad7799UnitGainScale},
        {ad7799Device + QStringLiteral("/sampling_frequency"), ad7799PowerOnRate}};
    for (int channel : ad7799Channels)
        files << BoardFile{ad7799Raw(channel), ad7799ZeroVoltsCode};
    // AD7799 boards still carry the on-chip converter as device1, which gets its name file and the
    // ambient channel only.
    files << BoardFile{ambientDeviceOfAd7799Boards + QStringLiteral("/name"), onChipName}
          << BoardFile{onChipRaw(ambientDeviceOfAd7799Boards, ambientChannel), zeroLine};
    return files;
}

// The clock's time files are written by writeClock.
QList<BoardTree::BoardFile> BoardTree::clockFiles()
{
    return {{rtcFolder + QStringLiteral("/name"), QByteArrayLiteral("rtc-at91sam9\n")},
            {rtcFolder + QStringLiteral("/hctosys"), QByteArrayLiteral("1\n")}};
}

QString BoardTree::path(const QString& boardPath) const
{
    return root + boardPath;
}

QString BoardTree::relayValue(int relay) const
{
    // Callers pass 1 to 6. Relay 1 maps to pin 51 and so to /sys/class/gpio/pioB19/value under the
    // root.
    return path(gpioFile(relayPins[std::size_t(relay - 1)], QStringLiteral("value")));
}

QString BoardTree::feedbackValue(int relay) const
{
    return path(gpioFile(feedbackPins[std::size_t(relay - 1)], QStringLiteral("value")));
}

QString BoardTree::thermocoupleRaw(int thermocouple) const
{
    // AD7799 thermocouple 1 reads channel 2, while on-chip thermocouple 1 reads channel 12 - 1 =
    // 11.
    if (family() == ConverterFamily::Ad7799)
        return path(ad7799Raw(ad7799Channels[std::size_t(thermocouple - 1)]));
    return path(onChipRaw(onChipDevice, onChipChannelBase - thermocouple));
}

QString BoardTree::ambientRaw() const
{
    const QString device = family() == ConverterFamily::Ad7799 ? ambientDeviceOfAd7799Boards
                                                               : onChipDevice;
    return path(onChipRaw(device, ambientChannel));
}

bool BoardTree::replace(const QString& file, const QByteArray& content)
{
    // Nothing reads these files after a power cut, so no flush to disk.
    return AtomicFile::write(file, content, 0644, AtomicFile::CacheOnly);
}

bool BoardTree::writeClock(const QDateTime& now) const
{
    // The time is converted from any zone first, so the files always hold UTC. The chain of &&
    // stops at the first write that fails.
    const QDateTime utc = now.toUTC();
    const QString folder = path(rtcFolder) + QLatin1Char('/');
    return replace(folder + QStringLiteral("date"), utc.toString(QStringLiteral("yyyy-MM-dd\n")).toLatin1())
        && replace(folder + QStringLiteral("time"), utc.toString(QStringLiteral("HH:mm:ss\n")).toLatin1())
        && replace(folder + QStringLiteral("since_epoch"),
                   QByteArray::number(utc.toSecsSinceEpoch()) + '\n');
}

QString BoardTree::portName(int pin)
{
    // pin / 32 picks the bank and the remainder the pin within it: feedback pin 72 is bank 2, "C",
    // pin 72 - 64 = 8, giving "C8".
    const int port = std::min(pin / pinsPerPort, lastPortIndex);
    return QChar(QLatin1Char('A').unicode() + port) + QString::number(pin - port * pinsPerPort);
}

QString BoardTree::gpioFile(int pin, const QString& name)
{
    return gpioFolder + QStringLiteral("/pio%1/%2").arg(portName(pin), name);
}
