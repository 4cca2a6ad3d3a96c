#include "storage/UsbStick.h"

#include "storage/CommandRunner.h"
#include "storage/SystemRoot.h"

#include <QFile>
#include <QStringList>

const QString UsbStick::device = QStringLiteral("/dev/sda1");
const QString UsbStick::mountPoint = QStringLiteral("/media/sda1");

namespace {

const QString mountTable = QStringLiteral("/proc/mounts");
const QStringList requiredOptions{QStringLiteral("nosuid"), QStringLiteral("nodev"), QStringLiteral("noexec")};

}  // namespace

QString UsbStick::path(const QString& relative)
{
    return mountPoint + QLatin1Char('/') + relative;
}

bool UsbStick::mount()
{
    const QStringList arguments{QStringLiteral("-o"), requiredOptions.join(QLatin1Char(',')), device, mountPoint};
    if (CommandRunner::execute(QStringLiteral("mount"), arguments) != 0)
        return false;
    if (isMountedSafely())
        return true;
    if (!mountOptions().isEmpty())
        unmount();
    return false;
}

bool UsbStick::unmount()
{
    return CommandRunner::execute(QStringLiteral("umount"), {mountPoint}) == 0;
}

bool UsbStick::isMountedSafely()
{
    const QStringList options = mountOptions().split(QLatin1Char(','));
    for (const QString& option : requiredOptions) {
        if (!options.contains(option))
            return false;
    }
    return true;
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
        if (fields.size() >= 4 && QString::fromLocal8Bit(fields.at(1)) == mountPoint)
            options = QString::fromLocal8Bit(fields.at(3));
    }
    return options;
}
