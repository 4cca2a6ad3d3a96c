#include "storage/fileIO.h"

#include "storage/PathUtils.h"
#include "storage/utilities.h"

#include <QDateTime>

namespace {

// Caps that bound the cost of every append: each rewrites the whole file.
constexpr int maxLogLines = 1000;
constexpr int maxFiringLogs = 1000;

const QString firingLogsDir = QStringLiteral("firingLogs");
const QString htmlDir = QStringLiteral("html");
const QString firingLogSuffix = QStringLiteral(".txt");
const QString htmlSuffix = QStringLiteral(".html");

struct TextLog {
    QString dir;
    QString name;

    QString file() const { return dir + QLatin1Char('/') + name; }
};

const TextLog errorLog{QStringLiteral("errorLog"), QStringLiteral("errorLog.txt")};
const TextLog generalLog{QStringLiteral("generalLog"), QStringLiteral("generalLog.txt")};
const TextLog scheduleLog{QStringLiteral("scheduleLog"), QStringLiteral("scheduleLog.txt")};

bool appendLogLine(const fileIO& io, const TextLog& log, const QString& line, bool fresh)
{
    QStringList lines;
    if (!fresh) {
        lines = io.readFile(log.file());
        if (lines == QStringList{fileIO::readError})
            lines.clear();
    }
    lines << line;
    if (lines.size() > maxLogLines)
        lines.erase(lines.begin(), lines.end() - maxLogLines);
    return io.writeFile(log.file(), lines);
}

bool clearLog(const fileIO& io, const TextLog& log)
{
    const bool removed = io.deleteFile(log.dir, log.name);
    const QString stamp = utilities::dateTimeText(QDateTime::currentDateTime(), QStringLiteral("yyyy-MMMM-dd hh:mm"));
    const bool written = appendLogLine(io, log, QStringLiteral("[") + stamp + QStringLiteral("] Log cleared"), true);
    return removed && written;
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
void thinFiringLogs(const fileIO& io)
{
    const QStringList names = io.readFiringLogList();
    for (int i = 0; i < names.size() - maxFiringLogs; ++i) {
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
    return readFile(errorLog.file());
}

QStringList fileIO::readGeneralLog() const
{
    return readFile(generalLog.file());
}

QStringList fileIO::readScheduleLog() const
{
    return readFile(scheduleLog.file());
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
    thinFiringLogs(*this);
    const QString file = firingLogFile(title);
    if (!fileExists(file))
        return writeFile(file, lines);
    for (const QString& line : lines) {
        if (!appendToFile(file, line))
            return false;
    }
    return true;
}

bool fileIO::deleteFiringLog(const QString& title) const
{
    if (!PathUtils::isSafeTitle(title))
        return false;
    const bool textRemoved = deleteFile(firingLogsDir, title + firingLogSuffix);
    const bool pageRemoved = deleteFile(htmlDir, title + htmlSuffix);
    return textRemoved && pageRemoved;
}

bool fileIO::clearFiringLog(int index) const
{
    const QStringList names = readFiringLogList();
    if (index == -1) {
        bool allRemoved = true;
        for (const QString& name : names)
            allRemoved = deleteFiringLog(titleOfListedLog(name)) && allRemoved;
        return allRemoved;
    }
    if (index < 0 || index >= names.size())
        return false;
    return deleteFiringLog(titleOfListedLog(names.at(index)));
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
