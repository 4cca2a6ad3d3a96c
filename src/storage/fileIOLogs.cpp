#include "storage/fileIO.h"

#include "storage/PathUtils.h"
#include "storage/utilities.h"

#include <QDateTime>

namespace {

// The cap on the number of stored firing logs (see thinFiringLogs).
constexpr int maxFiringLogs = 1000;

const QString firingLogsDir = PathUtils::firingLogsDir();
const QString htmlDir = PathUtils::htmlLogsDir();
const QString firingLogSuffix = QStringLiteral(".txt");
const QString htmlSuffix = QStringLiteral(".html");

const QString errorLog = PathUtils::errorLogFile();
const QString generalLog = PathUtils::generalLogFile();
const QString scheduleLog = PathUtils::scheduleLogFile();

// A missing log reads as the one-line sentinel, which is below the cap too.
bool appendLogLine(const fileIO& io, const QString& log, const QString& line, bool fresh)
{
    if (fresh)
        return io.writeFile(log, {line});
    const QStringList lines = io.readFile(log);
    if (lines.size() < fileIO::maxLogLines)
        return io.appendToFile(log, line);
    return io.writeFile(log, lines.mid(lines.size() - fileIO::trimmedLogLines + 1) << line);
}

// The dated line replaces the log in one rewrite, so that no cut leaves
// the log missing.
bool clearLog(const fileIO& io, const QString& log)
{
    const bool existed = io.fileExists(log);
    const QString stamp = utilities::dateTimeText(QDateTime::currentDateTime(), QStringLiteral("yyyy-MMMM-dd hh:mm"));
    const bool written = appendLogLine(io, log, QStringLiteral("[") + stamp + QStringLiteral("] Log cleared"), true);
    return existed && written;
}

// A listed firing-log file name's title is its part up to the first ".".
QString titleOfListedLog(const QString& fileName)
{
    return fileName.section(QLatin1Char('.'), 0, 0);
}

QString firingLogFile(const QString& title)
{
    return firingLogsDir + QLatin1Char('/') + title + firingLogSuffix;
}

// Oldest first: log titles begin with the firing's start date and time.
// The log being written is never one of them, even when a clock set back
// gives it the oldest name: deleting it would lose its rows.
void thinFiringLogs(const fileIO& io, const QString& writtenTitle)
{
    QStringList names = io.readFiringLogList();
    const int excess = names.size() - maxFiringLogs;
    names.removeOne(writtenTitle + firingLogSuffix);
    for (int i = 0; i < excess; ++i) {
        io.deleteFile(firingLogsDir, names.at(i));
        io.deleteFile(htmlDir, titleOfListedLog(names.at(i)) + htmlSuffix);
    }
}

}  // namespace

bool fileIO::writeErrorLog(const QString& line, bool fresh) const
{
    return appendLogLine(*this, errorLog, line, fresh);
}

bool fileIO::writeGeneralLog(const QString& line, bool fresh) const
{
    return appendLogLine(*this, generalLog, line, fresh);
}

bool fileIO::writeScheduleLog(const QString& line, bool fresh) const
{
    return appendLogLine(*this, scheduleLog, line, fresh);
}

bool fileIO::clearErrorLog() const
{
    return clearLog(*this, errorLog);
}

bool fileIO::clearGeneralLog() const
{
    return clearLog(*this, generalLog);
}

bool fileIO::clearScheduleLog() const
{
    return clearLog(*this, scheduleLog);
}

QStringList fileIO::readErrorLog() const
{
    return readFile(errorLog);
}

QStringList fileIO::readGeneralLog() const
{
    return readFile(generalLog);
}

QStringList fileIO::readScheduleLog() const
{
    return readFile(scheduleLog);
}

QStringList fileIO::readFiringLogList() const
{
    return readFileList(firingLogsDir);
}

QStringList fileIO::readFiringLog(const QString& title) const
{
    if (!PathUtils::isSafeTitle(title))
        return {readError};
    return readFile(firingLogFile(title));
}

bool fileIO::writeFiringLog(const QString& title, const QStringList& lines) const
{
    if (!PathUtils::isSafeTitle(title))
        return false;
    const QString file = firingLogFile(title);
    thinFiringLogs(*this, title);
    if (fileExists(file))
        return appendLines(file, lines);
    return writeFile(file, lines);
}

bool fileIO::deleteFiringLog(const QString& title) const
{
    if (!PathUtils::isSafeTitle(title))
        return false;
    const bool textRemoved = deleteFile(firingLogsDir, title + firingLogSuffix);
    const bool pageRemoved = deleteFile(htmlDir, title + htmlSuffix);
    return textRemoved && pageRemoved;
}

// A title may hold a dot ("Cone 6.5"): cut at the first one, it would name
// another log, or none.
bool fileIO::clearFiringLog(int index, const QString& keptTitle) const
{
    QStringList titles;
    for (const QString& name : readFiringLogList())
        titles << PathUtils::titleOfListedFile(name);
    if (index == -1) {
        bool allRemoved = true;
        for (const QString& title : titles) {
            if (title != keptTitle)
                allRemoved = deleteFiringLog(title) && allRemoved;
        }
        return allRemoved;
    }
    if (index < 0 || index >= titles.size() || titles.at(index) == keptTitle)
        return false;
    return deleteFiringLog(titles.at(index));
}

bool fileIO::writeHtmlFiringLog(const QString& file, const QStringList& lines) const
{
    return writeFile(file, lines);
}

QString fileIO::readHtmlFiringLogAsString(const QString& title) const
{
    if (!PathUtils::isSafeTitle(title))
        return readError;
    return readFileAsString(htmlDir + QLatin1Char('/') + title + htmlSuffix);
}

QString fileIO::readHtmlFiringLogAsString(const QString& file, bool* ok) const
{
    return readFileAsString(file, ok);
}

QStringList fileIO::readDefaultFiringLog() const
{
    return readFile(htmlDir + QStringLiteral("/jsChart.html"));
}
