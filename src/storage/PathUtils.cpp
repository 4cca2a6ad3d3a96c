/*
 * Builds the program's paths and checks the titles that become file names. Every absolute path
 * starts from homeDirPath, the data root /usr/ moved under the system root, with a relative name
 * appended. The log file names are built from their folder names, so a file and its folder always
 * agree. The rest finds a free numbered subfolder and tells a title from the file name it was
 * listed under.
 */
#include "storage/PathUtils.h"

#include "storage/SystemRoot.h"

#include <QDir>

#include <climits>

// The root is mapped with its trailing slash kept, so each path below is a plain concatenation;
// with CONTROLLER_SYSROOT=/tmp/sim this gives /tmp/sim/usr/.
QString PathUtils::homeDirPath() { return SystemRoot::map(QDir::rootPath() + QStringLiteral("usr/")); }
QString PathUtils::configDirPath() { return homeDirPath() + QStringLiteral("configs/"); }
QString PathUtils::configFilePath() { return homeDirPath() + QStringLiteral("configs/tovik.tovikconfig"); }
QString PathUtils::tempConfigFilePath() { return homeDirPath() + QStringLiteral("configs/tovik.tovikconfig.temp"); }
QString PathUtils::rev70RunOncePath() { return homeDirPath() + QLatin1String(rev70RunOnceMarker); }
QString PathUtils::firingLogsDirPath() { return homeDirPath() + firingLogsDir(); }
QString PathUtils::htmlLogsDirPath() { return homeDirPath() + htmlLogsDir(); }
QString PathUtils::errorLogFilePath() { return homeDirPath() + errorLogFile(); }
QString PathUtils::generalLogFilePath() { return homeDirPath() + generalLogFile(); }
QString PathUtils::scheduleLogFilePath() { return homeDirPath() + scheduleLogFile(); }
QString PathUtils::tempOffloadLogsDirPath() { return homeDirPath() + QStringLiteral("tempOffloadLogs/"); }

QString PathUtils::firingLogsDir() { return QStringLiteral("firingLogs"); }
QString PathUtils::htmlLogsDir() { return QStringLiteral("html"); }
QString PathUtils::errorLogDir() { return QStringLiteral("errorLog"); }
QString PathUtils::generalLogDir() { return QStringLiteral("generalLog"); }
QString PathUtils::scheduleLogDir() { return QStringLiteral("scheduleLog"); }
QString PathUtils::errorLogFile() { return errorLogDir() + QStringLiteral("/errorLog.txt"); }
QString PathUtils::generalLogFile() { return generalLogDir() + QStringLiteral("/generalLog.txt"); }
QString PathUtils::scheduleLogFile() { return scheduleLogDir() + QStringLiteral("/scheduleLog.txt"); }

bool PathUtils::generateUniqueSubDir(const QString& base, QString& out)
{
    // Tries base0, base1 and so on, and stops at the first that is not an existing folder; with
    // /x/run0 and /x/run1 present, out becomes /x/run2/.
    for (int n = 0; n < INT_MAX; ++n) {
        const QString candidate = base + QString::number(n);
        if (!QDir(candidate).exists()) {
            out = candidate + QLatin1Char('/');
            return true;
        }
    }
    return false;
}

bool PathUtils::isSafeTitle(const QString& title)
{
    // An empty title names no file, and a leading dot would hide the file or turn the title into .
    // or ..
    if (title.isEmpty() || title.startsWith(QLatin1Char('.')))
        return false;
    // Bytes are counted, not characters: 70 three-byte characters make 210 bytes and are refused,
    // although they are only 70 characters.
    if (title.toUtf8().size() > maxTitleBytes)
        return false;
    for (const QChar c : title) {
        if (c == QLatin1Char('/') || c == QLatin1Char('\\'))
            return false;
        // NUL, line breaks, DEL, C1 controls, and the Unicode line separators.
        const QChar::Category category = c.category();
        if (category == QChar::Other_Control || category == QChar::Separator_Line
            || category == QChar::Separator_Paragraph)
            return false;
    }
    return true;
}

QString PathUtils::titleOfListedFile(const QString& fileName)
{
    const QString suffix = QStringLiteral(".txt");
    // Only one final suffix is removed, so "a.txt.txt" becomes "a.txt", and a name without the
    // suffix comes back whole.
    return fileName.endsWith(suffix) ? fileName.chopped(suffix.size()) : fileName;
}
