/*
 * Installs board files and converts legacy data in a fixed series of steps, each guarded by a
 * marker file in the home folder so that it runs once. runAll calls every step in order. Each step
 * hands a marker name, a reboot flag and a work function to runOnce. runOnce skips the work when
 * the marker exists, writes the marker only when the work succeeds, and then reports whether a
 * reboot is wanted. The work functions use small helpers that map board paths through SystemRoot,
 * create parent folders, copy compiled-in resources and run chmod; each helper logs its own
 * failure and returns false.
 */
#include "app/FirstStartInstaller.h"

#include "data/DataConverter.h"
#include "storage/AtomicFile.h"
#include "storage/CommandRunner.h"
#include "storage/LogCategories.h"
#include "storage/PathUtils.h"
#include "storage/SystemRoot.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <functional>

#include <sys/stat.h>

namespace {

// Prefix of the compiled-in files; each resource name given to the installers is appended to it.
const QString updateFiles = QStringLiteral(":/resources/updateFiles/");
// Named because two steps use it: r71UpdateRunOnce writes this marker and r70UpdateRunOnce checks
// it.
const char rev71RunOnceMarker[] = "rev71RunOnce.txt";

// writeLaunchScript writes these lines, each ending in a newline. The script runs from its own
// folder and starts the controller at nice -20, and alarm, ipAddress and linkQuality in the
// background.
const QStringList launchScript = {
    QStringLiteral("#! /bin/sh"),
    QStringLiteral("cd \"$(dirname \"$0\")\""),
    QStringLiteral("echo \"$(dirname \"$0\")\""),
    QStringLiteral("export TSLIB_CALIBFILE='/etc/pointercal'"),
    QStringLiteral("export TSLIB_CONFFILE='/etc/ts.conf'"),
    QStringLiteral("export TSLIB_PLUGINDIR='/usr/lib/ts'"),
    QStringLiteral("export TSLIB_TSDEVICE=`cat /etc/ts.dev 2>/dev/null`"),
    QStringLiteral("if [ \"${TSLIB_TSDEVICE}\" ]; then"),
    QStringLiteral("export QWS_MOUSE_PROTO=Tslib:${TSLIB_TSDEVICE}"),
    QStringLiteral("else"),
    QStringLiteral("export QWS_MOUSE_PROTO=IntelliMouse:/dev/mouse0"),
    QStringLiteral("fi"),
    QStringLiteral("export LD_LIBRARY_PATH=$LD_LIBRARY_PATH:/usr/lib/ts"),
    QStringLiteral("nice -n -20 ./controller -qws 2>/dev/null &"),
    QStringLiteral("./alarm 2>/dev/null &"),
    QStringLiteral("nice -n 15 ./ipAddress 2>/dev/null &"),
    QStringLiteral("nice -n 15 ./linkQuality 2>/dev/null &"),
};

bool makeFolder(const QString& folder)
{
    // mkpath also returns true when the folder already exists, so repeated runs succeed.
    if (QDir().mkpath(folder))
        return true;
    qCWarning(windowLog) << "Cannot create the folder" << folder;
    return false;
}

bool makeParentFolder(const QString& path)
{
    return makeFolder(QFileInfo(path).absolutePath());
}

// Replaces the board file with the compiled-in one.
bool installResource(const QString& name, const QString& boardPath)
{
    // The board path goes through SystemRoot::map, and every file operation below uses the mapped
    // path.
    const QString path = SystemRoot::map(boardPath);
    if (!makeParentFolder(path))
        return false;
    // QFile::copy does not overwrite an existing file, so the old one is removed first; if the
    // copy then fails, the file is gone.
    QFile::remove(path);
    if (QFile::copy(updateFiles + name, path))
        return true;
    qCWarning(windowLog) << "Cannot install" << name << "as" << path;
    return false;
}

// Puts the compiled-in file in place only where the board has none yet.
bool copyResourceKeepingExisting(const QString& name, const QString& boardPath)
{
    const QString path = SystemRoot::map(boardPath);
    if (!makeParentFolder(path))
        return false;
    // An existing file counts as success and is left as it is, even when it differs from the
    // resource.
    if (QFileInfo::exists(path) || QFile::copy(updateFiles + name, path))
        return true;
    qCWarning(windowLog) << "Cannot copy" << name << "to" << path;
    return false;
}

bool makeExecutable(const QString& boardPath)
{
    // Only exit code 0 counts as success; any other code is logged.
    const int code = CommandRunner::execute(QStringLiteral("chmod"), {QStringLiteral("+x"), boardPath});
    if (code == 0)
        return true;
    qCWarning(windowLog) << "chmod +x" << boardPath << "failed:" << code;
    return false;
}

// The launch script keeps whatever permissions the board gave it; a
// replacement by rename would otherwise drop them.
bool writeLaunchScript()
{
    const QString path = SystemRoot::map(QStringLiteral("/opt/controller/controller.sh"));
    if (!makeParentFolder(path))
        return false;
    // If stat fails, for example because the script does not exist yet, the mode falls back to
    // 0644. Masking with 07777 keeps the permission, set-id and sticky bits and drops the
    // file-type bits, so an st_mode of 0100755 gives 0755.
    struct stat status {};
    const int mode = ::stat(QFile::encodeName(path).constData(), &status) == 0 ? int(status.st_mode & 07777) : 0644;
    QByteArray text;
    for (const QString& line : launchScript)
        text += line.toUtf8() + '\n';
    if (AtomicFile::write(path, text, mode))
        return true;
    qCWarning(windowLog) << "Cannot write the launch script" << path;
    return false;
}

// A step is done once its marker exists.
bool hasRun(const char* marker)
{
    return QFileInfo(PathUtils::homeDirPath() + QLatin1String(marker)).isFile();
}

// The marker is written only after all of the step's work succeeded, so a
// step that failed is done again at the next start; a failed step asks for
// no reboot, so that a step that keeps failing cannot keep the board
// rebooting.
bool runOnce(const char* marker, bool needsReboot, const std::function<bool()>& work)
{
    // An already-done step returns false, never needsReboot, so a finished step cannot ask for a
    // reboot again.
    if (hasRun(marker))
        return false;
    const QString path = PathUtils::homeDirPath() + QLatin1String(marker);
    if (!work()) {
        qCWarning(windowLog) << "Start-up step" << marker << "failed; it runs again at the next start";
        return false;
    }
    // A failed marker write still lets the step ask for its reboot, because the work itself was
    // done.
    if (!AtomicFile::write(path, QByteArrayLiteral("DONE")))
        qCWarning(windowLog) << "Cannot write the start-up marker" << path << "; the step runs again at the next start";
    return needsReboot;
}

}  // namespace

bool FirstStartInstaller::runAll()
{
    // Each step is on the left of ||, so short-circuiting never skips a step, even after an
    // earlier one has asked for a reboot.
    bool rebootNeeded = false;
    for (bool (*step)() : {&runOnceControllerSh, &sysFileUpdateRunOnce, &r55UpdateRunOnce, &r61UpdateRunOnce,
                           &r63UpdateRunOnce, &r65UpdateRunOnce, &r70UpdateRunOnce, &r71UpdateRunOnce})
        rebootNeeded = step() || rebootNeeded;
    return rebootNeeded;
}

bool FirstStartInstaller::runOnceControllerSh()
{
    return runOnce("controllerShRunOnce.txt", true, [] {
        // Both parts are tried before the results are combined, so a failed script write does not
        // keep the network folder from being made.
        const bool script = writeLaunchScript();
        const bool network = makeFolder(PathUtils::homeDirPath() + QStringLiteral("network"));
        return script && network;
    });
}

bool FirstStartInstaller::sysFileUpdateRunOnce()
{
    return runOnce("rev5RunOnce.txt", true, [] {
        // ok sits on the right of each &&, so every install is tried even after an earlier one
        // failed, and the step succeeds only if all four did.
        bool ok = installResource(QStringLiteral("defaultSettings.txt"),
                                  QStringLiteral("/usr/settings/defaultSettings.txt"));
        ok = installResource(QStringLiteral("interfaces"), QStringLiteral("/etc/network/interfaces")) && ok;
        ok = installResource(QStringLiteral("software_offload.sh"),
                             QStringLiteral("/usr/softwareUpdate/software_offload.sh")) && ok;
        ok = installResource(QStringLiteral("usbverifier.sh"), QStringLiteral("/usr/softwareUpdate/usbverifier.sh"))
            && ok;
        // The legacy settings conversion runs whatever the installs did, and its outcome does not
        // change ok.
        DataConverter().convertLegacySettings();
        return ok;
    });
}

bool FirstStartInstaller::r55UpdateRunOnce()
{
    return runOnce("rev55RunOnce.txt", true, [] {
        return installResource(QStringLiteral("jsChart.html"), QStringLiteral("/usr/html/jsChart.html"));
    });
}

bool FirstStartInstaller::r61UpdateRunOnce()
{
    return runOnce("rev61RunOnce.txt", true, [] {
        bool ok = makeFolder(SystemRoot::map(QStringLiteral("/usr/scripts")));
        ok = installResource(QStringLiteral("software_offload.sh"),
                             QStringLiteral("/usr/softwareUpdate/software_offload.sh")) && ok;
        ok = copyResourceKeepingExisting(QStringLiteral("emailLogs.sh"), QStringLiteral("/usr/scripts/emailLogs.sh"))
            && ok;
        // chmod runs even when the copy failed; in either case the step reports failure and runs
        // again at the next start.
        ok = makeExecutable(QStringLiteral("/usr/scripts/emailLogs.sh")) && ok;
        ok = makeExecutable(QStringLiteral("/usr/softwareUpdate/software_offload.sh")) && ok;
        return ok;
    });
}

bool FirstStartInstaller::r63UpdateRunOnce()
{
    return runOnce("rev63RunOnce.txt", true, [] {
        bool ok = installResource(QStringLiteral("ipAddress"), QStringLiteral("/opt/controller/ipAddress"));
        ok = installResource(QStringLiteral("linkQuality"), QStringLiteral("/opt/controller/linkQuality")) && ok;
        ok = makeExecutable(QStringLiteral("/opt/controller/ipAddress")) && ok;
        ok = makeExecutable(QStringLiteral("/opt/controller/linkQuality")) && ok;
        return ok;
    });
}

bool FirstStartInstaller::r65UpdateRunOnce()
{
    return runOnce("rev65RunOnce.txt", true, [] {
        // Unlike r61UpdateRunOnce, this step replaces emailLogs.sh even when the file already
        // exists.
        const bool installed =
            installResource(QStringLiteral("emailLogs.sh"), QStringLiteral("/usr/scripts/emailLogs.sh"));
        return makeExecutable(QStringLiteral("/usr/scripts/emailLogs.sh")) && installed;
    });
}

// The step runs again after a damaged configuration was rebuilt, which
// takes its marker away. The next step's marker shows that it ran before and
// cleared the legacy error log then: the error log is this program's own,
// and tells of the rebuild and what came before it, so it stays.
bool FirstStartInstaller::r70UpdateRunOnce()
{
    return runOnce(PathUtils::rev70RunOnceMarker, false, [] {
        const bool ranBefore = hasRun(rev71RunOnceMarker);
        DataConverter converter;
        // The default configuration is set up first, and the three conversions then run on it in
        // this order.
        converter.initalizeDefaultTovikConfig();
        converter.convertLegacySettingsToTovikConfig();
        converter.convertLegacyConfigsToTovikConfig();
        converter.convertLegacyDiagnosticsToTovikConfig();
        if (!ranBefore)
            converter.clearLegacyErrorLogs();
        // The step succeeds whatever the converters did, so its marker is written once the work
        // has run.
        return true;
    });
}

bool FirstStartInstaller::r71UpdateRunOnce()
{
    return runOnce(rev71RunOnceMarker, false, [] {
        // The step always succeeds, so the marker that r70UpdateRunOnce checks is written at the
        // first run unless the write itself fails.
        DataConverter().updateKilnMfg();
        return true;
    });
}
