#include "engine/errorLogManager.h"

#include "storage/PathUtils.h"
#include "storage/fileIO.h"
#include "storage/utilities.h"

#include <QFileInfo>

namespace {

const QString stampFormat = QStringLiteral("yyyy-MMMM-dd hh:mm");
const QString errorLogsKey = QStringLiteral("errorLogs");
const QString lineSeparator = QStringLiteral(";");

}  // namespace

errorLogManager::errorLogManager(QObject* parent)
    : QObject(parent)
{
    initializeErrorLog();
}

void errorLogManager::initializeErrorLog()
{
    std::lock_guard<std::mutex> fileLock(fileMutex);
    const QStringList fromFile = fileIO().readErrorLog();
    std::lock_guard<std::mutex> lock(mutex);
    lines = fromFile;
}

void errorLogManager::updateErrorLog(const QString& message)
{
    const QString line = QStringLiteral("[") + utilities::dateTimeText(now(), stampFormat) + QStringLiteral("] ") + message;
    // At once on this manager's thread, queued from any other.
    QMetaObject::invokeMethod(this, [this, line] { appendLine(line); }, Qt::AutoConnection);
}

// The list passes the file's cap when the file trims itself, or earlier when
// it holds a line the file lacks (the "Read Error" of a missing file, a line
// whose write failed): either way it takes the file's lines again, so it
// stays as long as the file and what the cloud is posted stays bounded.
void errorLogManager::appendLine(const QString& line)
{
    bool written = false;
    {
        std::lock_guard<std::mutex> fileLock(fileMutex);
        bool pastCap = false;
        {
            std::lock_guard<std::mutex> lock(mutex);
            lines << line;
            pastCap = lines.size() > fileIO::maxLogLines;
        }
        const fileIO io;
        written = io.writeErrorLog(line, false);
        if (pastCap) {
            const QStringList fromFile = io.readErrorLog();
            std::lock_guard<std::mutex> lock(mutex);
            lines = fromFile;
        }
    }
    emit fileWritten(written);
    announce();
}

QJsonObject errorLogManager::getErrorLog()
{
    std::lock_guard<std::mutex> lock(mutex);
    return QJsonObject{{errorLogsKey, lines.join(lineSeparator)}};
}

QStringList errorLogManager::getLines()
{
    std::lock_guard<std::mutex> lock(mutex);
    return lines;
}

bool errorLogManager::clearErrorLog()
{
    bool written = false;
    {
        std::lock_guard<std::mutex> fileLock(fileMutex);
        const fileIO io;
        const bool existed = QFileInfo::exists(PathUtils::errorLogFilePath());
        // Clearing a log that was not there counts as failed, though its
        // new line may have been written: then the file is there now.
        written = io.clearErrorLog() || (!existed && QFileInfo::exists(PathUtils::errorLogFilePath()));
        const QStringList fromFile = io.readErrorLog();
        std::lock_guard<std::mutex> lock(mutex);
        lines = fromFile;
    }
    emit fileWritten(written);
    announce();
    return written;
}

QDateTime errorLogManager::now() const
{
    return QDateTime::currentDateTime();
}

void errorLogManager::announce()
{
    emit errorLogUpdated(getLines());
    emit errorLogUpdated();
}
