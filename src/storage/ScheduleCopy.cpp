#include "storage/ScheduleCopy.h"

#include "storage/AtomicFile.h"
#include "storage/CommandRunner.h"
#include "storage/InstallationSettings.h"
#include "storage/SystemRoot.h"
#include "storage/UsbStick.h"
#include "storage/fileIO.h"

#include <QFileInfo>
#include <QRegularExpression>

namespace {

const QString markerFolder = QStringLiteral("softwareUpdate");
const QString markerFile = QStringLiteral("softwareUpdate/.md5.txt");
const QString schedulesFolder = QStringLiteral("schedules");
const QString controllerSchedules = QStringLiteral("/usr/schedules/");

const QString invalidMarkerText =
    QStringLiteral("This controller has no valid USB stick marker, so no stick can be prepared. Nothing was copied.");
const QString noStickText = QStringLiteral("No USB stick could be mounted. Insert a stick and try again.");
const QString linkedTargetText = QStringLiteral("The stick's %1 is a symbolic link. Nothing was copied.");
const QString markerFolderText = QStringLiteral("The folder softwareUpdate could not be made on the stick.");
const QString markerText = QStringLiteral("The stick marker could not be written to the stick.");
const QString copyText = QStringLiteral("The schedules could not be copied to the stick.");
const QString syncText = QStringLiteral("The stick could not be flushed.");
const QString unmountText = QStringLiteral("The stick could not be unmounted: do not remove it yet.");

}  // namespace

QString ScheduleCopy::toUsbStick()
{
    const QString marker = InstallationSettings::load().usbStickMarker;
    if (!isValidMarker(marker))
        return invalidMarkerText;
    if (!UsbStick::mount())
        return noStickText;
    const QString failure = copyOntoMountedStick(marker);
    if (!UsbStick::unmount())
        return failure.isEmpty() ? unmountText : failure + QLatin1Char(' ') + unmountText;
    return failure;
}

bool ScheduleCopy::isValidMarker(const QString& marker)
{
    static const QRegularExpression pattern(QStringLiteral("\\A[0-9a-f]{32}\\z"));
    return pattern.match(marker).hasMatch();
}

QString ScheduleCopy::copyOntoMountedStick(const QString& marker)
{
    const QString linked = linkedTarget();
    if (!linked.isEmpty())
        return linkedTargetText.arg(linked);
    if (!succeeds(QStringLiteral("mkdir"), {QStringLiteral("-p"), UsbStick::path(markerFolder)}))
        return markerFolderText;
    if (!writeMarker(marker))
        return markerText;
    if (!succeeds(QStringLiteral("mkdir"), {QStringLiteral("-p"), UsbStick::path(schedulesFolder)})
        || !succeeds(QStringLiteral("cp"), {QStringLiteral("-R"), controllerSchedules, UsbStick::mountPoint + QLatin1Char('/')}))
        return copyText;
    if (!succeeds(QStringLiteral("sync"), {}))
        return syncText;
    return QString();
}

// A stick is anyone's: a link among the entries the copy writes could point
// the writes back onto the board. Returns the first such entry, relative to
// the stick's top; empty when there is none.
QString ScheduleCopy::linkedTarget()
{
    QStringList targets{markerFolder, markerFile, schedulesFolder};
    for (const QString& name : fileIO().readScheduleTitles())
        targets << schedulesFolder + QLatin1Char('/') + name;
    for (const QString& target : targets) {
        if (QFileInfo(SystemRoot::map(UsbStick::path(target))).isSymLink())
            return target;
    }
    return QString();
}

// A FAT stick refuses a mode change that drops the execute bits it gives
// every file, so the marker takes the mode of its folder.
bool ScheduleCopy::writeMarker(const QString& marker)
{
    const QString folder = SystemRoot::map(UsbStick::path(markerFolder));
    const int mode = AtomicFile::modeOf(folder, 0755) & 0777;
    return AtomicFile::write(SystemRoot::map(UsbStick::path(markerFile)), marker.toLatin1() + '\n', mode);
}

bool ScheduleCopy::succeeds(const QString& program, const QStringList& arguments)
{
    return CommandRunner::execute(program, arguments) == 0;
}
