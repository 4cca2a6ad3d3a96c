#pragma once

#include "constants/ConfigConstants.h"

#include <QByteArray>
#include <QMap>
#include <QObject>
#include <QString>
#include <QStringList>

// The file layer: every file the system keeps under the data root /usr/
// (apart from the configuration file) is read and written through it.
// Stateless; make one per call on any thread. A file that cannot be opened
// reads as the sentinel readError ("Read Error", or a one-line list of it).
// Every write goes through AtomicFile: a file is rewritten whole or appended
// to, so that a crash leaves its old content or its new one. Every write that
// succeeded and every delete is followed by the blocking utilities::fsSync,
// which also makes new folders and removed names last.
class fileIO : public QObject
{
    Q_OBJECT

public:
    static const QString readError;

    explicit fileIO(QObject* parent = nullptr);

    QStringList readFileList(const QString& dir) const;
    QStringList readFile(const QString& file) const;
    QString readFileAsString(const QString& file) const;
    QString readFileAsString(const QString& file, bool* ok) const;
    QByteArray readFileAsByteArray(const QString& file) const;
    QStringList readResource(const QString& path) const;
    QString readResourceAsString(const QString& path) const;
    QString readStylesheet(const QString& theme) const;

    // Writers return whether the file was written and flushed; one that
    // fails leaves the file as it was.
    bool writeFile(const QString& file, const QStringList& lines) const;
    bool appendToFile(const QString& file, const QString& line) const;
    bool writeFileAsString(const QString& file, const QString& text) const;
    bool writeSystemFile(const QString& absolutePath, const QStringList& lines) const;

    bool deleteFile(const QString& dir, const QString& name) const;
    void deleteSystemFile(const QString& absoluteDir, const QString& name) const;

    bool fileExists(const QString& file) const;
    bool dirExists(const QString& dir) const;
    void createDir(const QString& dir) const;

    // Removes the temporary files of rewrites cut short (see AtomicFile) from
    // every folder the program rewrites files in, the configuration folder
    // included; returns how many. Run it at start, before any writer.
    int removeUnfinishedWrites() const;

    // Schedules and favourites (fileIOSchedules.cpp). Titles go through
    // PathUtils::isSafeTitle: an unsafe title touches no file and fails.
    QStringList readScheduleTitles() const;
    QStringList readSchedule(const QString& title) const;
    bool writeSchedule(const QStringList& record) const;
    bool deleteSchedule(const QString& fileName) const;
    void deleteAllSchedules() const;
    QStringList readFavorites() const;
    bool writeFavorites(const QStringList& titles) const;

    // Text logs, firing logs and their chart pages (fileIOLogs.cpp). A line
    // goes to the end of its text log; the line that takes the log past
    // maxLogLines rewrites it with its last trimmedLogLines lines, so that
    // the rewrite comes once in a hundred lines rather than at every line
    // of a full log. A firing log's rows go to the end of its file.
    static constexpr int maxLogLines = 1000;
    static constexpr int trimmedLogLines = 900;
    bool writeErrorLog(const QString& line, bool fresh = false) const;
    bool writeGeneralLog(const QString& line, bool fresh = false) const;
    bool writeScheduleLog(const QString& line, bool fresh = false) const;
    bool clearErrorLog() const;
    bool clearGeneralLog() const;
    bool clearScheduleLog() const;
    QStringList readErrorLog() const;
    QStringList readGeneralLog() const;
    QStringList readScheduleLog() const;
    QStringList readFiringLogList() const;
    QStringList readFiringLog(const QString& title) const;
    bool writeFiringLog(const QString& title, const QStringList& lines) const;
    bool deleteFiringLog(const QString& title) const;
    // index is a row of the name-ordered list, or -1 for every log. The log
    // of keptTitle, the running firing's, is never removed: -1 passes over
    // it and its row fails.
    bool clearFiringLog(int index, const QString& keptTitle = QString()) const;
    bool writeHtmlFiringLog(const QString& file, const QStringList& lines) const;
    QString readHtmlFiringLogAsString(const QString& title) const;
    QString readHtmlFiringLogAsString(const QString& file, bool* ok) const;
    QStringList readDefaultFiringLog() const;

    // Legacy settings, calibration offsets and thermocouple tables
    // (fileIOLegacy.cpp).
    QMap<QString, QString> readSettings() const;
    bool writeSettings(const QMap<QString, QString>& settings) const;
    QStringList readAdvancedSettings() const;
    QString readSerial() const;
    QString readUID() const;
    QStringList readDiagnostics() const;
    int readTcOffset(int thermocouple, ConfigConstants::tcType type) const;
    QString readAmbientOffset() const;
    QStringList readTcLut(ConfigConstants::tcType type) const;
    QStringList readAmbientLut() const;

    // Network status, Wi-Fi configuration, update and system files
    // (fileIONetwork.cpp).
    double readQualityLink() const;
    QString readConnectedBssid() const;
    QStringList readNetworkList() const;
    // The output of a Wi-Fi scan, which readNetworkList reads back.
    bool writeNetworkList(const QByteArray& scan) const;
    bool writeNetworkConfig(const QString& ssid, const QString& passphrase, const QString& cipher) const;
    bool writeNetworkConfig(const QString& ssid, const QString& key, int keyIndex) const;
    bool writeNetworkConfig(const QString& ssid) const;
    QStringList readSoftwareTitles() const;
    // Whether a name is an update file's: the pattern readSoftwareTitles() lists.
    static bool isSoftwareTitle(const QString& name);
    QString readHashFile() const;
    QByteArray readUpdateFile(const QString& name) const;
    QByteArray readSoftwareUpdate(const QString& file) const;
    bool deleteDownload(const QString& name) const;
    int incrementRecoveryCount() const;
    bool resetRecoveryCount() const;
    QStringList readLastDate() const;
    bool writeLastDate(const QString& text) const;
    void deletePointerCal() const;

private:
    QString absolutePath(const QString& relative) const;
    static QStringList readLines(const QString& absolute);
    static QString readWhole(const QString& absolute, bool* ok);
    bool appendLines(const QString& file, const QStringList& lines) const;
    static bool rewrite(const QString& absolute, const QByteArray& content);
    static bool removeFile(const QString& absoluteDir, const QString& name);

    const QString prefix;
};
