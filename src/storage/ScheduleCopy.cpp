#include "storage/ScheduleCopy.h"

#include "storage/AtomicFile.h"
#include "storage/InstallationSettings.h"
#include "storage/SystemRoot.h"
#include "storage/UsbStick.h"
#include "storage/fileIO.h"

#include <QRegularExpression>

namespace {

const QString markerFolder = QStringLiteral("softwareUpdate");
const QString markerFile = QStringLiteral("softwareUpdate/.md5.txt");
const QString schedulesFolder = QStringLiteral("schedules");
const QString controllerSchedules = QStringLiteral("/usr/schedules/");

const QString invalidMarkerText =
    QStringLiteral("This controller has no valid USB stick marker, so no stick can be prepared. Nothing was copied.");
const QString markerFolderText = QStringLiteral("The folder softwareUpdate could not be made on the stick.");
const QString markerText = QStringLiteral("The stick marker could not be written to the stick.");
const QString copyText = QStringLiteral("The schedules could not be copied to the stick.");

}  // namespace

QString ScheduleCopy::toUsbStick()
{
    const QString marker = InstallationSettings::load().usbStickMarker;
    if (!isValidMarker(marker))
        return invalidMarkerText;
    return UsbStick::withMountedStick([&marker] { return copyOntoMountedStick(marker); });
}

bool ScheduleCopy::isValidMarker(const QString& marker)
{
    static const QRegularExpression pattern(QStringLiteral("\\A[0-9a-f]{32}\\z"));
    return pattern.match(marker).hasMatch();
}

// Exactly the listed schedule files go, the ones whose stick entries were
// checked for links: a copy of the whole folder would also take its hidden
// entries, none of them checked.
QString ScheduleCopy::copyOntoMountedStick(const QString& marker)
{
    const QStringList names = fileIO().readScheduleTitles();
    const QString linked = UsbStick::linkRefusal(writtenEntries(names));
    if (!linked.isEmpty())
        return linked;
    if (!UsbStick::run(QStringLiteral("mkdir"), {QStringLiteral("-p"), UsbStick::path(markerFolder)}))
        return markerFolderText;
    if (!writeMarker(marker))
        return markerText;
    if (!UsbStick::run(QStringLiteral("mkdir"), {QStringLiteral("-p"), UsbStick::path(schedulesFolder)})
        || !copySchedules(names))
        return copyText;
    return QString();
}

// The entries of the stick the copy writes, relative to its top.
QStringList ScheduleCopy::writtenEntries(const QStringList& names)
{
    QStringList entries{markerFolder, markerFile, schedulesFolder};
    for (const QString& name : names)
        entries << schedulesFolder + QLatin1Char('/') + name;
    return entries;
}

bool ScheduleCopy::copySchedules(const QStringList& names)
{
    if (names.isEmpty())
        return true;
    QStringList arguments{QStringLiteral("--")};
    for (const QString& name : names)
        arguments << controllerSchedules + name;
    arguments << UsbStick::path(schedulesFolder) + QLatin1Char('/');
    return UsbStick::run(QStringLiteral("cp"), arguments);
}

// A FAT stick refuses a mode change that drops the execute bits it gives
// every file, so the marker takes the mode of its folder.
bool ScheduleCopy::writeMarker(const QString& marker)
{
    const QString folder = SystemRoot::map(UsbStick::path(markerFolder));
    const int mode = AtomicFile::modeOf(folder, 0755) & 0777;
    return AtomicFile::write(SystemRoot::map(UsbStick::path(markerFile)), marker.toLatin1() + '\n', mode);
}
