#include "engine/logsManager.h"

#include "constants/ConfigConstants.h"
#include "storage/CommandRunner.h"
#include "storage/LogCategories.h"
#include "storage/PathUtils.h"
#include "storage/fileIO.h"
#include "storage/utilities.h"

#include <QDateTime>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTextStream>

namespace {

const QString firingLogsKey = QStringLiteral("firingLogs");
const QString firingLogsSubDir = PathUtils::firingLogsDir() + QLatin1Char('/');
const QString txtSuffix = QStringLiteral(".txt");
const QString contentFileName = QStringLiteral("content.txt");
const QString archiveStampFormat = QStringLiteral("yyyy-MM-dd_hh-mm-ss");
const QString archiveSuffix = QStringLiteral("_Tovik_Logs.tar");
const QString archiver = QStringLiteral("tar");
constexpr int archiverTimeoutMs = 30000;

const QString createFolderError = QStringLiteral("Could not create a temp Offload Logs folder");
const QString noSubfolderError = QStringLiteral("Could not generate a temp subfolder for copying log files");
const QString noLogsError = QStringLiteral("There is no one log file");
const QString contentFileError = QStringLiteral("Could not create a content file for Offload Logs");
const QString archiverError = QStringLiteral("An error occurred when zipping log files");

const QString firingLogWriteText = QStringLiteral(
    "The logs of this firing could not be written. The disk may be full: delete old firing logs once the firing "
    "has ended.");
const QString firingLogWriteLine = QStringLiteral("The firing log %1 could not be written in full. The disk may be full.");
const QString errorLogWriteTitle = QStringLiteral("Log Error");
const QString errorLogWriteText = QStringLiteral(
    "The error log could not be written. The disk may be full: delete old firing logs.");

bool fail(QString& error, const QString& text)
{
    error = text;
    return false;
}

// A firing-log file name goes into the archiver's name list, one per line:
// its title must pass the same check as every title made into a path, so a
// line break cannot split it into a second line that tar would read.
bool isArchivableFiringLog(const QString& name)
{
    const QString title = name.endsWith(txtSuffix) ? name.chopped(txtSuffix.size()) : name;
    return PathUtils::isSafeTitle(title);
}

}  // namespace

logsManager::logsManager(QObject* parent)
    : QObject(parent)
    , errorLog(new errorLogManager(this))
{
    connect(errorLog, qOverload<QStringList>(&errorLogManager::errorLogUpdated), this,
            qOverload<QStringList>(&logsManager::errorLogUpdated));
    connect(errorLog, qOverload<>(&errorLogManager::errorLogUpdated), this,
            qOverload<>(&logsManager::errorLogUpdated));
    connect(this, &logsManager::clearErrorLog, errorLog, &errorLogManager::clearErrorLog);
    connect(errorLog, &errorLogManager::fileWritten, this, &logsManager::errorLogWritten);
}

logsManager::~logsManager() = default;

errorLogManager* logsManager::getErrorLogManager() const
{
    return errorLog;
}

QJsonObject logsManager::getData()
{
    const std::lock_guard<std::mutex> lock(mutex);
    const QString title = currentFiringLog ? currentFiringLog->getCurrentFiringLogTitle() : QString();
    return {{ConfigConstants::currentFiringLogTitleKey, title}};
}

QString logsManager::runningLogTitle()
{
    return getData().value(ConfigConstants::currentFiringLogTitleKey).toString();
}

QJsonObject logsManager::getFiringLogTitles()
{
    const QStringList titles = fileIO().readFiringLogList();
    emit firingLogTitlesUpdated(titles);
    return {{firingLogsKey, titles.join(QLatin1Char(';'))}};
}

// The list is announced after the lock is released: its receivers may call
// back into this manager.
void logsManager::initializeFiringLog(const QJsonObject& data)
{
    openFiringReport();
    QString title;
    bool written = false;
    {
        const std::lock_guard<std::mutex> lock(mutex);
        currentFiringLog = std::make_unique<firingLogManager>();
        connect(currentFiringLog.get(), &firingLogManager::firingScheduleLogTitleGenerated, this,
                &logsManager::firingScheduleLogTitleGenerated, Qt::DirectConnection);
        written = currentFiringLog->initializeFiringLog(data);
        title = currentFiringLog->getCurrentFiringLogTitle();
    }
    emit firingLogOpened(title);
    if (!written)
        firingLogFailed(title);
    announceFiringLogs();
}

void logsManager::updateFiringLog(const QJsonObject& data)
{
    QString title;
    {
        const std::lock_guard<std::mutex> lock(mutex);
        if (!currentFiringLog || currentFiringLog->updateFiringLog(withLogTitle(data)))
            return;
        title = currentFiringLog->getCurrentFiringLogTitle();
    }
    firingLogFailed(title);
}

QJsonObject logsManager::withLogTitle(QJsonObject data) const
{
    if (data.contains(ConfigConstants::currentFiringLogTitleKey))
        data.insert(ConfigConstants::currentFiringLogTitleKey, currentFiringLog->getCurrentFiringLogTitle());
    return data;
}

// The firing log manager is deleted at once: nothing else holds it, and a
// row queued before the end finds no log under the lock.
void logsManager::finalizeFiringLog(const QJsonObject& data)
{
    QString title;
    bool written = false;
    {
        const std::lock_guard<std::mutex> lock(mutex);
        if (!currentFiringLog)
            return;
        written = currentFiringLog->finalizeTxtLog(withLogTitle(data));
        title = currentFiringLog->getCurrentFiringLogTitle();
        currentFiringLog.reset();
    }
    if (!written)
        firingLogFailed(title);
    closeFiringReport();
}

// A moved log is announced, so that no list keeps a name whose files are gone.
void logsManager::renameFiringLog(const QString& newSchedule)
{
    {
        const std::lock_guard<std::mutex> lock(mutex);
        if (!currentFiringLog)
            return;
        const QString before = currentFiringLog->getCurrentFiringLogTitle();
        currentFiringLog->renameFiringLog(newSchedule);
        if (currentFiringLog->getCurrentFiringLogTitle() == before)
            return;
    }
    announceFiringLogs();
}

// The running firing's log stays: the firing goes on appending to it.
void logsManager::clearFiringLog(int index)
{
    fileIO().clearFiringLog(index, runningLogTitle());
    announceFiringLogs();
}

void logsManager::deleteFiringLog(const QString& title)
{
    if (title != runningLogTitle())
        fileIO().deleteFiringLog(title);
    announceFiringLogs();
}

void logsManager::deleteAllLogs()
{
    fileIO().clearFiringLog(-1, runningLogTitle());
    announceFiringLogs();
    emit clearErrorLog();
}

void logsManager::firingLogsUpdatedFromNetwork()
{
    announceFiringLogs();
}

void logsManager::errorLogUpdatedFromNetwork()
{
    errorLog->initializeErrorLog();
    emit errorLogUpdated(errorLog->getLines());
    emit errorLogUpdated();
}

void logsManager::updateErrorLog(const QString& message, int elapsedSeconds)
{
    errorLog->updateErrorLog(message.arg(utilities::formatTime(elapsedSeconds)));
}

// On this thread the error log manager appends at once, so errorLogWritten
// hears of this line while the flag is up.
void logsManager::updateErrorLogOfReport(const QString& message)
{
    const auto appendHere = [this, message] {
        setWritingLineOfReport(true);
        errorLog->updateErrorLog(message);
        setWritingLineOfReport(false);
    };
    QMetaObject::invokeMethod(this, appendHere, Qt::AutoConnection);
}

bool logsManager::zipOffloadLogs(QString& archivePath, QString& error)
{
    qCDebug(engineLog) << "zipOffloadLogs";
    QString subDir;
    if (!makeOffloadSubDir(subDir, error))
        return false;
    QStringList copies;
    {
        const std::lock_guard<std::mutex> lock(mutex);
        copyOffloadLogsToTempDir(subDir, copies, error);
    }
    if (copies.isEmpty()) {
        removeDir(subDir);
        return fail(error, noLogsError);
    }
    if (!writeContentFile(subDir, copies)) {
        removeDir(subDir);
        return fail(error, contentFileError);
    }
    const bool archived = archive(subDir, archivePath);
    removeDir(subDir);
    if (!archived)
        return fail(error, archiverError);
    return true;
}

// The error and general logs are listed even when their copy failed, so that
// the archiver reports the missing member; a firing log only once copied.
bool logsManager::copyOffloadLogsToTempDir(const QString& subDir, QStringList& copies, [[maybe_unused]] QString& error)
{
    for (const QString& log : {PathUtils::errorLogFilePath(), PathUtils::generalLogFilePath()}) {
        if (!QFileInfo::exists(log))
            continue;
        const QString copy = subDir + QFileInfo(log).fileName();
        QFile::copy(log, copy);
        copies << copy;
    }
    const QString firingCopies = subDir + firingLogsSubDir;
    QDir().mkdir(firingCopies);
    const QDir firingLogs(PathUtils::firingLogsDirPath());
    for (const QString& name : firingLogs.entryList(QDir::Files, QDir::Name)) {
        if (!isArchivableFiringLog(name)) {
            qCWarning(engineLog) << "zipOffloadLogs: left out the firing log" << name;
            continue;
        }
        const QString copy = firingCopies + name;
        if (QFile::copy(firingLogs.filePath(name), copy))
            copies << copy;
    }
    return true;
}

// Symbolic links are removed as links: their targets lie outside the folder.
bool logsManager::removeDir(const QString& path) const
{
    const QDir dir(path);
    if (!dir.exists())
        return true;
    const QFileInfoList entries = dir.entryInfoList(
        QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::DirsFirst);
    for (const QFileInfo& entry : entries) {
        const bool removed = entry.isDir() && !entry.isSymLink() ? removeDir(entry.absoluteFilePath())
                                                                 : QFile::remove(entry.absoluteFilePath());
        if (!removed)
            return false;
    }
    return QDir().rmdir(path);
}

// A failed write's report leaves this thread as a queued signal: the firing,
// the readings and the relays never wait for it.
void logsManager::openFiringReport()
{
    const std::lock_guard<std::mutex> lock(reportMutex);
    firingOpen = true;
    firingReported = false;
}

void logsManager::closeFiringReport()
{
    const std::lock_guard<std::mutex> lock(reportMutex);
    firingOpen = false;
}

// The error-log line is written after the report is taken: when it fails
// too, errorLogWritten finds the firing reported already.
void logsManager::firingLogFailed(const QString& logTitle)
{
    if (!takeFiringReport())
        return;
    emit firingLogWriteFailed(firingLogWriteText);
    errorLog->updateErrorLog(firingLogWriteLine.arg(logTitle));
}

void logsManager::errorLogWritten(bool written)
{
    bool reportFiring = false;
    bool reportIdle = false;
    {
        const std::lock_guard<std::mutex> lock(reportMutex);
        // A line about a failure told already is not told again.
        if (!written && writingLineOfReport)
            return;
        if (written) {
            idleReported = false;
        } else if (firingOpen) {
            reportFiring = !firingReported;
            firingReported = true;
        } else {
            reportIdle = !idleReported;
            idleReported = true;
        }
    }
    if (reportFiring)
        emit firingLogWriteFailed(firingLogWriteText);
    if (reportIdle)
        emit errorLogWriteFailed(errorLogWriteTitle, errorLogWriteText);
}

void logsManager::setWritingLineOfReport(bool writing)
{
    const std::lock_guard<std::mutex> lock(reportMutex);
    writingLineOfReport = writing;
}

bool logsManager::takeFiringReport()
{
    const std::lock_guard<std::mutex> lock(reportMutex);
    const bool first = !firingReported;
    firingReported = true;
    return first;
}

void logsManager::announceFiringLogs()
{
    emit firingLogTitlesUpdated(fileIO().readFiringLogList());
    emit firingLogListUpdated();
}

bool logsManager::makeOffloadSubDir(QString& subDir, QString& error) const
{
    const QString base = PathUtils::tempOffloadLogsDirPath();
    if (!QDir(base).exists() && !QDir().mkdir(base))
        return fail(error, createFolderError);
    if (!PathUtils::generateUniqueSubDir(base, subDir))
        return fail(error, noSubfolderError);
    if (!QDir().mkdir(subDir))
        return fail(error, createFolderError);
    return true;
}

bool logsManager::writeContentFile(const QString& subDir, const QStringList& copies) const
{
    QFile content(subDir + contentFileName);
    if (!content.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text))
        return false;
    QTextStream out(&content);
    out.setCodec("UTF-8");
    const QDir root(subDir);
    for (const QString& copy : copies)
        out << root.relativeFilePath(copy) << '\n';
    return true;
}

// --verbatim-files-from makes every line of the name list a name, even one
// that starts with "-": a log title can never become an option of tar.
// A run that fails or overruns leaves no archive behind.
bool logsManager::archive(const QString& subDir, QString& archivePath) const
{
    const QString path = PathUtils::tempOffloadLogsDirPath()
        + utilities::dateTimeText(QDateTime::currentDateTime(), archiveStampFormat) + archiveSuffix;
    const QStringList arguments{QStringLiteral("-C"), subDir, QStringLiteral("-cf"), path,
                                QStringLiteral("--verbatim-files-from"), QStringLiteral("-T"),
                                subDir + contentFileName};
    if (CommandRunner::run(archiver, arguments, archiverTimeoutMs) != 0) {
        QFile::remove(path);
        return false;
    }
    archivePath = path;
    return true;
}
