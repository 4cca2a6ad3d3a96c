/*
 * Copies the controller's log folders onto the USB stick. toUsbStick hands copyOntoMountedStick to
 * UsbStick::withMountedStick, which mounts the stick, runs the copy, then flushes and unmounts it.
 * The copy first makes sure _Logs exists as a real folder, then replaces each log folder in turn.
 * The first failure stops the remaining steps, and its text is what the user sees.
 */
#include "storage/LogExport.h"

#include "storage/PathUtils.h"
#include "storage/SystemRoot.h"
#include "storage/UsbStick.h"

#include <QFileInfo>

const QString LogExport::folderName = QStringLiteral("_Logs");
// Names relative to the data root, copied in this order; copyLogFolder puts homeDirPath() in front
// of each one.
const QStringList LogExport::logFolders{PathUtils::scheduleLogDir(), PathUtils::errorLogDir(),
                                        PathUtils::firingLogsDir(), PathUtils::generalLogDir(),
                                        PathUtils::htmlLogsDir()};

namespace {

const QString notFolderText = QStringLiteral("The stick's _Logs is not a folder. Nothing was copied.");
const QString folderText = QStringLiteral("The folder _Logs could not be made on the stick.");
const QString removeText = QStringLiteral("The old copy of %1 could not be removed from the stick.");
const QString copyText = QStringLiteral("The folder %1 could not be copied to the stick.");

}  // namespace

QString LogExport::toUsbStick()
{
    return UsbStick::withMountedStick(copyOntoMountedStick);
}

QString LogExport::copyOntoMountedStick()
{
    const QString folderFailure = prepareFolder();
    if (!folderFailure.isEmpty())
        return folderFailure;
    for (const QString& name : logFolders) {
        const QString failure = copyLogFolder(name);
        if (!failure.isEmpty())
            return failure;
    }
    return QString();
}

QString LogExport::prepareFolder()
{
    // The refusal comes before any command touches the stick, so mkdir is never run through a link
    // named _Logs.
    const QString linked = UsbStick::linkRefusal({folderName});
    if (!linked.isEmpty())
        return linked;
    const QFileInfo folder(SystemRoot::map(UsbStick::path(folderName)));
    // A plain file named _Logs stops the export; it is never replaced.
    if (folder.exists() && !folder.isDir())
        return notFolderText;
    if (!folder.exists() && !UsbStick::run(QStringLiteral("mkdir"), {UsbStick::path(folderName)}))
        return folderText;
    return QString();
}

// The old copy goes first: rm removes a link planted in its place without
// following it, so the new copy cannot be redirected off the stick. A log
// folder the controller has not made yet has nothing to copy.
QString LogExport::copyLogFolder(const QString& name)
{
    // homeDirPath ends in a slash, so "errorLog" gives /usr/errorLog on the board.
    const QString source = PathUtils::homeDirPath() + name;
    if (!QFileInfo(source).isDir())
        return QString();
    const QString target = UsbStick::path(folderName + QLatin1Char('/') + name);
    if (!UsbStick::run(QStringLiteral("rm"), {QStringLiteral("-rf"), target}))
        return removeText.arg(name);
    // Because the target was just removed, cp -R makes the target a copy of the source folder
    // rather than nesting the source inside an existing target.
    if (!UsbStick::run(QStringLiteral("cp"), {QStringLiteral("-R"), source, target}))
        return copyText.arg(name);
    return QString();
}
