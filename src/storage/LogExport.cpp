#include "storage/LogExport.h"

#include "storage/CommandRunner.h"
#include "storage/PathUtils.h"
#include "storage/SystemRoot.h"
#include "storage/UsbStick.h"

#include <QFileInfo>

const QString LogExport::folderName = QStringLiteral("_Logs");
const QStringList LogExport::logFolders{PathUtils::scheduleLogDir(), PathUtils::errorLogDir(),
                                        PathUtils::firingLogsDir(), PathUtils::generalLogDir(),
                                        PathUtils::htmlLogsDir()};

namespace {

const QString noStickText = QStringLiteral("No USB stick could be mounted. Insert a stick and try again.");
const QString linkedFolderText = QStringLiteral("The stick's _Logs is a symbolic link. Nothing was copied.");
const QString notFolderText = QStringLiteral("The stick's _Logs is not a folder. Nothing was copied.");
const QString folderText = QStringLiteral("The folder _Logs could not be made on the stick.");
const QString removeText = QStringLiteral("The old copy of %1 could not be removed from the stick.");
const QString copyText = QStringLiteral("The folder %1 could not be copied to the stick.");
const QString syncText = QStringLiteral("The stick could not be flushed.");
const QString unmountText = QStringLiteral("The stick could not be unmounted: do not remove it yet.");

}  // namespace

QString LogExport::toUsbStick()
{
    if (!UsbStick::mount())
        return noStickText;
    const QString failure = copyOntoMountedStick();
    if (!UsbStick::unmount())
        return failure.isEmpty() ? unmountText : failure + QLatin1Char(' ') + unmountText;
    return failure;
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
    if (!succeeds(QStringLiteral("sync"), {}))
        return syncText;
    return QString();
}

// A stick is anyone's: a _Logs that links elsewhere would point every copy
// back onto the board.
QString LogExport::prepareFolder()
{
    const QFileInfo folder(SystemRoot::map(UsbStick::path(folderName)));
    if (folder.isSymLink())
        return linkedFolderText;
    if (folder.exists() && !folder.isDir())
        return notFolderText;
    if (!folder.exists() && !succeeds(QStringLiteral("mkdir"), {UsbStick::path(folderName)}))
        return folderText;
    return QString();
}

// The old copy goes first: rm removes a link planted in its place without
// following it, so the new copy cannot be redirected off the stick. A log
// folder the controller has not made yet has nothing to copy.
QString LogExport::copyLogFolder(const QString& name)
{
    const QString source = PathUtils::homeDirPath() + name;
    if (!QFileInfo(source).isDir())
        return QString();
    const QString target = UsbStick::path(folderName + QLatin1Char('/') + name);
    if (!succeeds(QStringLiteral("rm"), {QStringLiteral("-rf"), target}))
        return removeText.arg(name);
    if (!succeeds(QStringLiteral("cp"), {QStringLiteral("-R"), source, target}))
        return copyText.arg(name);
    return QString();
}

bool LogExport::succeeds(const QString& program, const QStringList& arguments)
{
    return CommandRunner::execute(program, arguments) == 0;
}
