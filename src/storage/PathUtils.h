#pragma once

#include <QString>

// Absolute paths under the data root /usr/ (moved under the system root
// when one is set), and the one check for titles that become file names.
class PathUtils
{
public:
    static QString homeDirPath();
    static QString configDirPath();
    static QString configFilePath();
    static QString tempConfigFilePath();
    static QString rev70RunOncePath();
    static QString firingLogsDirPath();
    static QString htmlLogsDirPath();
    static QString errorLogFilePath();
    static QString generalLogFilePath();
    static QString scheduleLogFilePath();
    static QString tempOffloadLogsDirPath();

    // The logs' folders and files relative to the data root, the form the
    // file layer (fileIO) takes; the ...Path() forms above are these under
    // homeDirPath().
    static QString firingLogsDir();
    static QString htmlLogsDir();
    static QString errorLogDir();
    static QString generalLogDir();
    static QString scheduleLogDir();
    static QString errorLogFile();
    static QString generalLogFile();
    static QString scheduleLogFile();

    // The marker of the start-up step that carries the older software's
    // files into the configuration, relative to the data root. Removing it
    // makes the next start rebuild the configuration.
    static constexpr char rev70RunOnceMarker[] = "rev70RunOnce.txt";

    // Sets out to base + N + "/" for the first N from 0 whose folder base + N
    // does not exist; creates nothing. False when every N is taken.
    static bool generateUniqueSubDir(const QString& base, QString& out);

    // A schedule or firing-log title becomes a file name: refuse anything
    // that could leave its folder or hide the file. Callers touch no file
    // and report failure when this is false.
    static bool isSafeTitle(const QString& title);

    // The title of a schedule or firing-log file as listed in its folder:
    // the name without the ".txt" the file layer adds, and only that, so a
    // title may hold dots of its own ("Cone 6.5"). Only for names read from
    // a folder: a title is never passed through it ("x.txt" is a title).
    static QString titleOfListedFile(const QString& fileName);

    // Longest title, in UTF-8 bytes, that still leaves room for the longest
    // suffix (".html") within a file name's 255 bytes.
    static constexpr int maxTitleBytes = 200;
};
