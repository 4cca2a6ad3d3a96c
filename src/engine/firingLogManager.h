#pragma once

#include <QJsonObject>
#include <QJsonValue>
#include <QObject>
#include <QString>
#include <QStringList>

// The two logs of one firing: the comma-separated text log that receives the
// whole firing data object per row, and the chart page that receives one
// zone-1 point per row. One per firing; the log manager serialises the calls.
class firingLogManager : public QObject
{
    Q_OBJECT

public:
    explicit firingLogManager(QObject* parent = nullptr);

    // Opens both logs: the page with its start point, the text log with the
    // schedule title and the header of the object's keys.
    void initializeFiringLog(const QJsonObject& data);
    // One point on the page, then one value row in the text log.
    void updateFiringLog(const QJsonObject& data);
    // The last value row, the elapsed time and the cost; the page is left as is.
    void finalizeTxtLog(const QJsonObject& data);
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
    void initializeHtmlFiringLog(const QJsonObject& data);
    void initializeTxtFiringLog(const QJsonObject& data);
    void updateHtmlFiringLog(const QJsonObject& data);
    void updateTxtFiringLog(const QJsonObject& data);

    void insertPoint(const QString& pointLine);
    void writePage() const;
    void appendToTxtLog(const QStringList& lines) const;
    void replaceScheduleLine(const QString& newSchedule) const;
    void adoptTitle(const QString& newSchedule, const QString& newTitle);

    QString htmlPath;
    QString scheduleTitle;
    QString firingLogTitle;
    QStringList htmlLines;
    QString htmlLocation;
    int pointCount = 0;
};
