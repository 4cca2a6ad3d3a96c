/*
 * Stores each schedule as a text file in the schedules directory, named after its title plus
 * ".txt", and keeps the favorites as one list file. A schedule record's first entry is its title,
 * and each title is checked with PathUtils::isSafeTitle before it becomes part of a path. A failed
 * schedule read returns a one-entry list holding readError, while favorites turn that marker into
 * an empty list.
 */
#include "storage/fileIO.h"

#include "storage/PathUtils.h"

namespace {

const QString schedulesDir = QStringLiteral("schedules");
const QString scheduleSuffix = QStringLiteral(".txt");
const QString favoritesFile = QStringLiteral("favorites.txt");

// Relative path, e.g. "Quick.Bisque" gives "schedules/Quick.Bisque.txt"; callers check the title
// first.
QString scheduleFile(const QString& title)
{
    return schedulesDir + QLatin1Char('/') + title + scheduleSuffix;
}

}  // namespace

QStringList fileIO::readScheduleTitles() const
{
    return readFileList(schedulesDir);
}

QStringList fileIO::readSchedule(const QString& title) const
{
    // A refused title gives the same one-entry readError list as a failed read, so callers test a
    // single marker.
    if (!PathUtils::isSafeTitle(title))
        return {readError};
    return readFile(scheduleFile(title));
}

bool fileIO::writeSchedule(const QStringList& record) const
{
    // An empty record has no title, so it is refused before first() is reached.
    if (record.isEmpty() || !PathUtils::isSafeTitle(record.first()))
        return false;
    return writeFile(scheduleFile(record.first()), record);
}

bool fileIO::deleteSchedule(const QString& fileName) const
{
    // Check the title part, so that every title writeSchedule accepts can
    // also be deleted (the suffix would push a longest title over the limit).
    const QString title = fileName.endsWith(scheduleSuffix) ? fileName.chopped(scheduleSuffix.size()) : fileName;
    if (!PathUtils::isSafeTitle(title))
        return false;
    // The name goes on as the caller gave it, not the chopped title.
    return deleteFile(schedulesDir, fileName);
}

void fileIO::deleteAllSchedules() const
{
    // Each listed name is deleted without deleteSchedule's title check, and each result is
    // ignored.
    for (const QString& name : readScheduleTitles())
        deleteFile(schedulesDir, name);
}

QStringList fileIO::readFavorites() const
{
    const QStringList titles = readFile(favoritesFile);
    // An unreadable or missing favorites file reads as no favorites rather than as the error
    // entry.
    if (!titles.isEmpty() && titles.first() == readError)
        return {};
    return titles;
}

bool fileIO::writeFavorites(const QStringList& titles) const
{
    return writeFile(favoritesFile, titles);
}
