/*
 * Resolves names relative to the data root into paths under the system-root prefix, and routes
 * every read, write and delete of fileIO through a few private helpers. Reads go through readLines
 * or readWhole, which turn a file that will not open into the readError sentinel. Whole-file
 * writes go through rewrite and appends through appendLines; both sync only after AtomicFile
 * reports success. Deletes go through removeFile, which removes only regular files. The folder
 * lists below feed removeUnfinishedWrites.
 */
#include "storage/fileIO.h"

#include "storage/AtomicFile.h"
#include "storage/PathUtils.h"
#include "storage/SystemRoot.h"
#include "storage/utilities.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTextStream>

// A file whose text equals this sentinel reads the same as one that failed to open;
// readFileAsString with ok tells them apart.
const QString fileIO::readError = QStringLiteral("Read Error");

namespace {

// Every folder the program rewrites files in: under the data root, the
// configuration folder and the system folders.
const QStringList rewrittenDataFolders{QString(),
                                       QStringLiteral("schedules"),
                                       PathUtils::firingLogsDir(),
                                       PathUtils::htmlLogsDir(),
                                       PathUtils::errorLogDir(),
                                       PathUtils::generalLogDir(),
                                       PathUtils::scheduleLogDir(),
                                       QStringLiteral("settings"),
                                       QStringLiteral("network"),
                                       QStringLiteral("calibration"),
                                       QStringLiteral("diagnostics"),
                                       QStringLiteral("swUpdate")};
// These are absolute, so they are mapped through SystemRoot::map rather than placed under the data
// root.
const QStringList rewrittenSystemFolders{QStringLiteral("/etc"), QStringLiteral("/opt/controller")};

// Passed to AtomicFile::append, and to AtomicFile::modeOf as the default when rewrite has no mode
// to keep.
constexpr int newFileMode = 0644;

// Every line, the last included, ends in a newline: ["a","b"] gives "a\nb\n" and an empty list
// gives empty content, so appended content stays on lines of its own.
QByteArray linesContent(const QStringList& lines)
{
    QByteArray content;
    for (const QString& line : lines)
        content += line.toUtf8() + '\n';
    return content;
}

}  // namespace

fileIO::fileIO(QObject* parent)
    : QObject(parent)
    , prefix(SystemRoot::prefix())
{
}

// With prefix P, "settings/x.txt" becomes P + "/usr/settings/x.txt"; prefix is read once, in the
// constructor.
QString fileIO::absolutePath(const QString& relative) const
{
    return prefix + QStringLiteral("/usr/") + relative;
}

QStringList fileIO::readFileList(const QString& dir) const
{
    // Only regular files, sorted by name without regard to case; a missing folder gives an empty
    // list.
    return QDir(absolutePath(dir)).entryList(QDir::Files, QDir::Name | QDir::IgnoreCase);
}

QStringList fileIO::readFile(const QString& file) const
{
    return readLines(absolutePath(file));
}

QString fileIO::readFileAsString(const QString& file) const
{
    return readWhole(absolutePath(file), nullptr);
}

QString fileIO::readFileAsString(const QString& file, bool* ok) const
{
    return readWhole(absolutePath(file), ok);
}

QByteArray fileIO::readFileAsByteArray(const QString& file) const
{
    QFile f(absolutePath(file));
    // Unlike the text readers, a file that will not open reads as an empty array, not the
    // sentinel.
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll();
}

QStringList fileIO::readResource(const QString& path) const
{
    return readLines(SystemRoot::map(path));
}

QString fileIO::readResourceAsString(const QString& path) const
{
    return readWhole(SystemRoot::map(path), nullptr);
}

QString fileIO::readStylesheet(const QString& theme) const
{
    return readResourceAsString(QStringLiteral(":/qss/") + theme + QStringLiteral(".qss"));
}

bool fileIO::writeFile(const QString& file, const QStringList& lines) const
{
    const QString path = absolutePath(file);
    // Parent folders are made first; writeFileAsString and writeSystemFile skip this, so their
    // folder must already exist.
    QDir().mkpath(QFileInfo(path).absolutePath());
    return rewrite(path, linesContent(lines));
}

bool fileIO::appendToFile(const QString& file, const QString& line) const
{
    return appendLines(file, {line});
}

bool fileIO::writeFileAsString(const QString& file, const QString& text) const
{
    return rewrite(absolutePath(file), text.toUtf8());
}

bool fileIO::writeSystemFile(const QString& absolutePath, const QStringList& lines) const
{
    return rewrite(SystemRoot::map(absolutePath), linesContent(lines));
}

bool fileIO::deleteFile(const QString& dir, const QString& name) const
{
    const bool removed = removeFile(absolutePath(dir), name);
    // The sync runs whether or not anything was removed.
    utilities::fsSync();
    return removed;
}

void fileIO::deleteSystemFile(const QString& absoluteDir, const QString& name) const
{
    removeFile(SystemRoot::map(absoluteDir), name);
    utilities::fsSync();
}

int fileIO::removeUnfinishedWrites() const
{
    // The configuration folder lies outside the data root, so it is swept on its own.
    int removed = AtomicFile::removeUnfinished(PathUtils::configDirPath());
    for (const QString& folder : rewrittenDataFolders)
        removed += AtomicFile::removeUnfinished(absolutePath(folder));
    for (const QString& folder : rewrittenSystemFolders)
        removed += AtomicFile::removeUnfinished(SystemRoot::map(folder));
    return removed;
}

bool fileIO::fileExists(const QString& file) const
{
    return QFileInfo(absolutePath(file)).isFile();
}

bool fileIO::dirExists(const QString& dir) const
{
    return QFileInfo(absolutePath(dir)).isDir();
}

void fileIO::createDir(const QString& dir) const
{
    QDir().mkdir(absolutePath(dir));
}

QStringList fileIO::readLines(const QString& absolute)
{
    QFile f(absolute);
    // Text mode turns "\r\n" into "\n"; a failed open gives a one-element list, so callers test
    // first() against readError.
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text))
        return {readError};
    QTextStream in(&f);
    in.setCodec("UTF-8");
    QStringList lines;
    while (!in.atEnd())
        lines << in.readLine();
    return lines;
}

QString fileIO::readWhole(const QString& absolute, bool* ok)
{
    QFile f(absolute);
    // Read without Text mode, so line endings come back as stored.
    const bool opened = f.open(QIODevice::ReadOnly);
    if (ok)
        *ok = opened;
    if (!opened)
        return readError;
    return QString::fromUtf8(f.readAll());
}

bool fileIO::appendLines(const QString& file, const QStringList& lines) const
{
    const QString path = absolutePath(file);
    QDir().mkpath(QFileInfo(path).absolutePath());
    // On failure no sync runs and the caller gets false.
    if (!AtomicFile::append(path, linesContent(lines), newFileMode))
        return false;
    utilities::fsSync();
    return true;
}

// A rewrite keeps the file's mode: some hold what only their owner may read.
bool fileIO::rewrite(const QString& absolute, const QByteArray& content)
{
    if (!AtomicFile::write(absolute, content, AtomicFile::modeOf(absolute, newFileMode)))
        return false;
    utilities::fsSync();
    return true;
}

bool fileIO::removeFile(const QString& absoluteDir, const QString& name)
{
    QDir dir(absoluteDir);
    dir.setFilter(QDir::Files);
    // exists() alone also matches a folder, so isFile() makes a folder of that name fail instead
    // of reaching remove.
    if (!dir.exists(name) || !QFileInfo(dir.filePath(name)).isFile())
        return false;
    return dir.remove(name);
}
