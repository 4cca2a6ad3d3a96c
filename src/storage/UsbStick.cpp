/*
 * Mounts the stick, /dev/sda1 on /media/sda1, with nosuid, nodev and noexec, runs a caller's copy
 * on it, then flushes and unmounts it. Mount, sync and unmount all go through run, which counts
 * only exit status 0 as success and applies the current time limit. A mount is kept only when
 * /proc/mounts lists all three options for the mount point. linkRefusal lets callers refuse
 * entries that are symbolic links before anything writes them.
 */
#include "storage/UsbStick.h"

#include "storage/CommandRunner.h"
#include "storage/SystemRoot.h"

#include <QFile>
#include <QFileInfo>

#include <atomic>

const QString UsbStick::device = QStringLiteral("/dev/sda1");
const QString UsbStick::mountPoint = QStringLiteral("/media/sda1");

namespace {

const QString mountTable = QStringLiteral("/proc/mounts");
const QStringList requiredOptions{QStringLiteral("nosuid"), QStringLiteral("nodev"), QStringLiteral("noexec")};

const QString noStickText = QStringLiteral("No USB stick could be mounted. Insert a stick and try again.");
const QString linkedText = QStringLiteral("The stick's %1 is a symbolic link. Nothing was copied.");
const QString syncText = QStringLiteral("The stick could not be flushed.");
// The limit is in milliseconds. It is atomic so that one thread can set it while another reads it.
std::atomic<int> commandLimit{120000};

const QString unmountText = QStringLiteral("The stick could not be unmounted: do not remove it yet.");

}  // namespace

QString UsbStick::path(const QString& relative)
{
    return mountPoint + QLatin1Char('/') + relative;
}

bool UsbStick::mount()
{
    const QStringList arguments{QStringLiteral("-o"), requiredOptions.join(QLatin1Char(',')), device, mountPoint};
    if (!run(QStringLiteral("mount"), arguments))
        return false;
    // A mount command that succeeds is not enough: the options actually in force are read back
    // from the mount table.
    if (isMountedSafely())
        return true;
    // The stick is unmounted only when the table shows something on the mount point; an empty
    // result means there is nothing to undo.
    if (!mountOptions().isEmpty())
        unmount();
    return false;
}

bool UsbStick::unmount()
{
    return run(QStringLiteral("umount"), {mountPoint});
}

bool UsbStick::run(const QString& program, const QStringList& arguments)
{
    return CommandRunner::run(program, arguments, commandLimitMs()) == 0;
}

int UsbStick::commandLimitMs()
{
    return commandLimit.load();
}

void UsbStick::setCommandLimitMs(int limitMs)
{
    commandLimit.store(limitMs);
}

bool UsbStick::isMountedSafely()
{
    // Options are matched whole, so another option that merely contains "noexec" does not count.
    const QStringList options = mountOptions().split(QLatin1Char(','));
    for (const QString& option : requiredOptions) {
        if (!options.contains(option))
            return false;
    }
    return true;
}

QString UsbStick::withMountedStick(const std::function<QString()>& copy)
{
    if (!mount())
        return noStickText;
    QString failure = copy();
    // sync runs only after a successful copy, so the text of a failed copy is kept unchanged.
    if (failure.isEmpty() && !run(QStringLiteral("sync"), {}))
        failure = syncText;
    // A failed unmount is always reported, appended to any earlier failure, because the stick must
    // not be removed while it is still mounted.
    if (!unmount())
        return failure.isEmpty() ? unmountText : failure + QLatin1Char(' ') + unmountText;
    return failure;
}

QString UsbStick::linkRefusal(const QStringList& entries)
{
    for (const QString& entry : entries) {
        // The first entry found to be a link is named in the refusal, and the entries after it are
        // not checked.
        if (QFileInfo(SystemRoot::map(path(entry))).isSymLink())
            return linkedText.arg(entry);
    }
    return QString();
}

// Each line of the table: device, mount point, type, options, two numbers.
// The mount point needs no unescaping: it holds no blank or backslash.
QString UsbStick::mountOptions()
{
    QFile table(SystemRoot::map(mountTable));
    if (!table.open(QIODevice::ReadOnly | QIODevice::Text))
        return QString();
    QString options;
    for (const QByteArray& line : table.readAll().split('\n')) {
        const QList<QByteArray> fields = line.split(' ');
        // A later matching line replaces an earlier one, so the mount listed last on the mount
        // point gives the options.
        if (fields.size() >= 4 && QString::fromLocal8Bit(fields.at(1)) == mountPoint)
            options = QString::fromLocal8Bit(fields.at(3));
    }
    return options;
}
