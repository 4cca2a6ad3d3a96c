#pragma once

#include <QJsonObject>
#include <QJsonValue>
#include <QObject>
#include <QString>
#include <QStringList>

// The two logs of one firing: the comma-separated text log that receives the
// whole firing data object per row, and the chart page that receives one
// zone-1 point per row. One per firing; the log manager serialises the calls.
//
// The text log is the full record and gets every row. The page is drawn
// 480 px wide, where more than about a thousand points show nothing more, so
// past maxPagePoints it carries an evenly thinned subset of the points that
// keeps the first and the newest: each row's rewrite of the page then costs
// the same however long the firing runs.
class firingLogManager : public QObject
{
    Q_OBJECT

public:
    static constexpr int defaultMaxPagePoints = 1000;

    // A cap below two is raised to two: the first and the newest point.
    explicit firingLogManager(QObject* parent = nullptr, int maxPagePoints = defaultMaxPagePoints);

    // Each returns true only when every file write of the call succeeded; a
    // failed write does not keep the other file from being written.
    //
    // Opens both logs: the page with its start point, the text log with the
    // schedule title and the header of the object's keys.
    bool initializeFiringLog(const QJsonObject& data);
    // One point on the page, then one value row in the text log.
    bool updateFiringLog(const QJsonObject& data);
    // The last value row, the elapsed time and the cost; the page is left as is.
    bool finalizeTxtLog(const QJsonObject& data);
    // Moves both files to the title made with the new schedule title.
    void renameFiringLog(const QString& newSchedule);

    QString getCurrentFiringLogTitle() const;

    // "yyyyMMdd_hhmmss_" + the schedule title, from the local date and time;
    // a schedule title too long for the file name is cut at the end, between
    // characters, so that the log title passes PathUtils::isSafeTitle.
    static QString formatLogTitle(const QString& scheduleTitle);
    // The value texts of the object, in the order of its keys.
    static QStringList getObjectValues(const QJsonObject& data);
    static QString valueText(const QJsonValue& value);

signals:
    void firingScheduleLogTitleGenerated(const QString& title);

private:
    bool initializeHtmlFiringLog(const QJsonObject& data);
    bool initializeTxtFiringLog(const QJsonObject& data);
    bool updateHtmlFiringLog(const QJsonObject& data);
    bool updateTxtFiringLog(const QJsonObject& data);

    void splitTemplate(const QStringList& templateLines);
    QStringList pageLines() const;
    bool writePage() const;
    bool appendToTxtLog(const QStringList& lines) const;
    void replaceScheduleLine(const QString& newSchedule) const;
    void adoptTitle(const QString& newSchedule, const QString& newTitle);

    QString htmlPath;
    QString scheduleTitle;
    QString firingLogTitle;
    QString htmlLocation;
    // The template around the points: up to the marker line, and after it.
    QStringList pageHead;
    QStringList pageTail;
    // Every row's point, oldest first; the page takes at most maxPoints of them.
    QStringList points;
    int maxPoints;
};
