#include "engine/firingLogManager.h"

#include "constants/ConfigConstants.h"
#include "storage/PathUtils.h"
#include "storage/fileIO.h"
#include "storage/utilities.h"

#include <QDateTime>
#include <QFile>

#include <algorithm>

namespace {

const QString htmlDir = PathUtils::htmlLogsDir();
const QString htmlSuffix = QStringLiteral(".html");
const QString firingLogsDir = PathUtils::firingLogsDir();
const QString txtSuffix = QStringLiteral(".txt");
const QString titleStampFormat = QStringLiteral("yyyyMMdd_hhmmss");
// The stamp and the "_" after it.
const int titlePrefixLength = titleStampFormat.size() + 1;

// The points of the "Actual" series go right after its opening line.
const QString markerText = QStringLiteral("dataPoints:");
constexpr int noMarker = -1;
// The first and the newest point are always on the page.
constexpr int minPagePoints = 2;

constexpr int significantDigits = 6;
constexpr int secondsPerHour = 3600;
constexpr int secondsPerMinute = 60;
constexpr int minutesPerHour = 60;

const QString columnSeparator = QStringLiteral(",");

QString htmlPathOf(const QString& title)
{
    return htmlDir + QLatin1Char('/') + title + htmlSuffix;
}

QString txtFileOf(const QString& title)
{
    return firingLogsDir + QLatin1Char('/') + title + txtSuffix;
}

QString txtLocationOf(const QString& title)
{
    return PathUtils::firingLogsDirPath() + QLatin1Char('/') + title + txtSuffix;
}

QString scheduleOf(const QJsonObject& data)
{
    return data.value(ConfigConstants::scheduleTitleKey).toString();
}

// Whole seconds; a fraction would only come from a hand-made object.
int elapsedSecondsOf(const QJsonObject& data)
{
    return static_cast<int>(data.value(ConfigConstants::elapsedTimeKey).toDouble());
}

QString pointLine(int hours, int minutes, int seconds, const QJsonValue& temperature)
{
    return QStringLiteral("{ x: new Date(0,0,0,%1,%2,%3), y: %4 },")
        .arg(hours)
        .arg(minutes)
        .arg(seconds)
        .arg(firingLogManager::valueText(temperature));
}

QString pointLineOf(const QJsonObject& data)
{
    const int elapsed = elapsedSecondsOf(data);
    return pointLine(elapsed / secondsPerHour, (elapsed / secondsPerMinute) % minutesPerHour,
                     elapsed % secondsPerMinute, data.value(ConfigConstants::zone1TempKey));
}

// The longest start of the text whose UTF-8 form fits the bytes, cut
// between characters, never inside one.
QString utf8Prefix(const QString& text, int maxBytes)
{
    int bytes = 0;
    int end = 0;
    while (end < text.size()) {
        const bool pair = text.at(end).isHighSurrogate() && end + 1 < text.size()
            && text.at(end + 1).isLowSurrogate();
        const int units = pair ? 2 : 1;
        bytes += text.midRef(end, units).toUtf8().size();
        if (bytes > maxBytes)
            break;
        end += units;
    }
    return text.left(end);
}

// Every title a schedule may have gives a log title within the file-name
// check's limit: the stamp takes its place from the end of a long schedule
// title. The full title is still the log's first line.
QString logTitleOf(const QString& prefix, const QString& scheduleTitle)
{
    return prefix + utf8Prefix(scheduleTitle, PathUtils::maxTitleBytes - prefix.toUtf8().size());
}

int markerLineOf(const QStringList& lines)
{
    for (int i = 0; i < lines.size(); ++i) {
        if (lines.at(i).contains(markerText, Qt::CaseInsensitive))
            return i;
    }
    return noMarker;
}

// The k-th of `count` indices spread evenly, rounded, over 0 .. last: the
// first is 0, the final one is last, and each is above the one before
// whenever count - 1 <= last.
int spreadIndex(int k, int count, int last)
{
    const qint64 span = count - 1;
    return static_cast<int>((k * qint64(last) + span / 2) / span);
}

}  // namespace

firingLogManager::firingLogManager(QObject* parent, int maxPagePoints)
    : QObject(parent)
    , maxPoints(std::max(minPagePoints, maxPagePoints))
{
}

bool firingLogManager::initializeFiringLog(const QJsonObject& data)
{
    firingLogTitle = formatLogTitle(scheduleOf(data));
    const bool pageWritten = initializeHtmlFiringLog(data);
    const bool txtWritten = initializeTxtFiringLog(data);
    return pageWritten && txtWritten;
}

bool firingLogManager::updateFiringLog(const QJsonObject& data)
{
    const bool pageWritten = updateHtmlFiringLog(data);
    const bool txtWritten = updateTxtFiringLog(data);
    return pageWritten && txtWritten;
}

bool firingLogManager::finalizeTxtLog(const QJsonObject& data)
{
    return appendToTxtLog({getObjectValues(data).join(columnSeparator),
                           utilities::formatTime(elapsedSecondsOf(data)),
                           utilities::formatCost(data.value(ConfigConstants::cumCostKey).toDouble())});
}

// Each step stops at the first failed copy, so a file is never left without
// its content; the new title is announced only when both files have moved.
void firingLogManager::renameFiringLog(const QString& newSchedule)
{
    const QString newTitle = logTitleOf(firingLogTitle.left(titlePrefixLength), newSchedule);
    if (!PathUtils::isSafeTitle(firingLogTitle) || !PathUtils::isSafeTitle(newTitle))
        return;
    if (!QFile::copy(htmlLocation, PathUtils::homeDirPath() + htmlPathOf(newTitle)))
        return;
    const fileIO io;
    io.deleteFile(htmlDir, firingLogTitle + htmlSuffix);
    replaceScheduleLine(newSchedule);
    if (!QFile::copy(txtLocationOf(firingLogTitle), txtLocationOf(newTitle)))
        return;
    io.deleteFile(firingLogsDir, firingLogTitle + txtSuffix);
    adoptTitle(newSchedule, newTitle);
    emit firingScheduleLogTitleGenerated(firingLogTitle);
}

QString firingLogManager::getCurrentFiringLogTitle() const
{
    return firingLogTitle;
}

// One reading of the clock, so that a start at midnight cannot mix two days.
QString firingLogManager::formatLogTitle(const QString& scheduleTitle)
{
    return logTitleOf(utilities::dateTimeText(QDateTime::currentDateTime(), titleStampFormat) + QLatin1Char('_'),
                      scheduleTitle);
}

// A JSON object keeps its keys in ascending order, so the values follow the
// header's columns.
QStringList firingLogManager::getObjectValues(const QJsonObject& data)
{
    QStringList values;
    values.reserve(data.size());
    for (auto it = data.constBegin(); it != data.constEnd(); ++it)
        values << valueText(it.value());
    return values;
}

QString firingLogManager::valueText(const QJsonValue& value)
{
    switch (value.type()) {
    case QJsonValue::Double:
        return QString::number(value.toDouble(), 'g', significantDigits);
    case QJsonValue::Bool:
        return value.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    case QJsonValue::String:
        return value.toString();
    default:
        return QStringLiteral("Null");
    }
}

bool firingLogManager::initializeHtmlFiringLog(const QJsonObject& data)
{
    scheduleTitle = scheduleOf(data);
    htmlPath = htmlPathOf(firingLogTitle);
    htmlLocation = PathUtils::homeDirPath() + htmlPath;
    splitTemplate(fileIO().readDefaultFiringLog());
    points = QStringList{pointLine(0, 0, 0, data.value(ConfigConstants::zone1TempKey))};
    return writePage();
}

bool firingLogManager::initializeTxtFiringLog(const QJsonObject& data)
{
    return appendToTxtLog({scheduleTitle, data.keys().join(columnSeparator)});
}

bool firingLogManager::updateHtmlFiringLog(const QJsonObject& data)
{
    points << pointLineOf(data);
    return writePage();
}

bool firingLogManager::updateTxtFiringLog(const QJsonObject& data)
{
    return appendToTxtLog({getObjectValues(data).join(columnSeparator)});
}

// The marker is looked for once per firing; without one the points stand at
// the top of the page.
void firingLogManager::splitTemplate(const QStringList& templateLines)
{
    const int pointsAt = markerLineOf(templateLines) + 1;
    pageHead = templateLines.mid(0, pointsAt);
    pageTail = templateLines.mid(pointsAt);
}

// Every point while they fit, else maxPoints of them spread evenly over the
// firing, in time order.
QStringList firingLogManager::pageLines() const
{
    const int shown = std::min(points.size(), maxPoints);
    QStringList lines;
    lines.reserve(pageHead.size() + shown + pageTail.size());
    lines << pageHead;
    if (shown == points.size()) {
        lines << points;
    } else {
        for (int k = 0; k < shown; ++k)
            lines << points.at(spreadIndex(k, shown, points.size() - 1));
    }
    lines << pageTail;
    return lines;
}

// The file layer writes any relative path it is given: the title is checked here.
bool firingLogManager::writePage() const
{
    return PathUtils::isSafeTitle(firingLogTitle) && fileIO().writeHtmlFiringLog(htmlPath, pageLines());
}

bool firingLogManager::appendToTxtLog(const QStringList& lines) const
{
    return fileIO().writeFiringLog(firingLogTitle, lines);
}

// A missing log keeps its absence (the copy that follows then stops the
// rename); an empty one gets the title as its only line.
void firingLogManager::replaceScheduleLine(const QString& newSchedule) const
{
    const fileIO io;
    QStringList lines = io.readFiringLog(firingLogTitle);
    if (lines == QStringList{fileIO::readError})
        return;
    if (lines.isEmpty())
        lines << newSchedule;
    else
        lines[0] = newSchedule;
    io.writeFile(txtFileOf(firingLogTitle), lines);
}

void firingLogManager::adoptTitle(const QString& newSchedule, const QString& newTitle)
{
    scheduleTitle = newSchedule;
    htmlPath = htmlPathOf(newTitle);
    firingLogTitle = newTitle;
    htmlLocation = PathUtils::homeDirPath() + htmlPath;
}
