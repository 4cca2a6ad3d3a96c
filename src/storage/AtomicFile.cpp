/*
 * Replaces files whole through a hidden temporary in the same folder, and appends lines in place.
 * replace creates the temporary with createUnfinished, writes it, sets its mode, optionally syncs
 * it and lets a caller check it. It then renames the temporary over the target, so readers see
 * either the old file or the new one, and syncFolder makes the rename durable. append adds to an
 * existing file and rolls back a partial write. isUnfinished and removeUnfinished find and delete
 * temporaries left behind.
 */
#include "storage/AtomicFile.h"

#include "storage/LogCategories.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <cerrno>
#include <climits>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const QByteArray unfinishedMarker = QByteArrayLiteral(".unfinished-");
const QByteArray mkstempSuffix = QByteArrayLiteral("XXXXXX");

// Hidden, so that folder listings (schedule titles, firing logs) never show
// one, and recognisable by its marker and mkstemp's six characters. The name
// part is shortened where the whole would pass NAME_MAX.
QByteArray temporaryPath(const QString& path)
{
    const QFileInfo target(path);
    // Leaves room for the leading dot, the marker and the six characters. Worked: "log.txt" in
    // /data becomes /data/.log.txt.unfinished-XXXXXX.
    const int room = NAME_MAX - 1 - unfinishedMarker.size() - mkstempSuffix.size();
    const QByteArray name = QFile::encodeName(target.fileName()).left(room);
    return QFile::encodeName(target.absolutePath()) + "/." + name + unfinishedMarker + mkstempSuffix;
}

bool writeAll(int fd, const QByteArray& content)
{
    const char* data = content.constData();
    qint64 left = content.size();
    while (left > 0) {
        // Loops because write may take only part of the buffer, and retries a call interrupted by
        // a signal. Any other error returns false, possibly with part of the content already
        // written.
        const ssize_t written = ::write(fd, data, size_t(left));
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        data += written;
        left -= written;
    }
    return true;
}

bool replace(const QString& path, const QByteArray& content, int mode, AtomicFile::Durability durability,
             const std::function<bool(const QString&)>& accept)
{
    const QString folder = QFileInfo(path).absolutePath();
    QByteArray tempName;
    const int fd = AtomicFile::createUnfinished(path, tempName);
    if (fd < 0)
        return false;
    // fchmod sets the mode before the name becomes visible, so the target never appears with
    // mkstemp's owner-only mode.
    bool ok = writeAll(fd, content) && ::fchmod(fd, mode_t(mode)) == 0;
    if (ok && durability == AtomicFile::Durable)
        ok = ::fsync(fd) == 0;
    // close runs before ok is tested, so the descriptor is closed on every path. A failed close
    // also fails the replace.
    ok = (::close(fd) == 0) && ok;
    // The checker sees the finished temporary at its own path before anything is replaced; a
    // refusal leaves the target untouched.
    if (ok && accept)
        ok = accept(QFile::decodeName(tempName));
    if (ok)
        ok = ::rename(tempName.constData(), QFile::encodeName(path).constData()) == 0;
    // On any failure the temporary is removed and the target keeps its old content.
    if (!ok) {
        ::unlink(tempName.constData());
        return false;
    }
    // CacheOnly skips the folder sync; any other durability returns the result of syncing the
    // folder.
    return durability == AtomicFile::CacheOnly || AtomicFile::syncFolder(folder);
}

// The last byte is read through the descriptor the append writes with.
bool endsMidLine(int fd, off_t size)
{
    char last = '\n';
    // Returns false for an empty file or a failed read, so no newline is added then.
    return size > 0 && ::pread(fd, &last, 1, size - 1) == 1 && last != '\n';
}

}  // namespace

bool AtomicFile::write(const QString& path, const QByteArray& content, int mode,
                       Durability durability)
{
    return replace(path, content, mode, durability, nullptr);
}

bool AtomicFile::writeChecked(const QString& path, const QByteArray& content, int mode,
                              const std::function<bool(const QString&)>& accept)
{
    return replace(path, content, mode, Durable, accept);
}

// A new file is made whole by a rewrite, so that a cut never leaves it empty.
bool AtomicFile::append(const QString& path, const QByteArray& lines, int mode)
{
    const QByteArray name = QFile::encodeName(path);
    const int fd = ::open(name.constData(), O_RDWR | O_APPEND | O_CLOEXEC);
    // Only a missing file falls back to a full write; any other open error returns false.
    if (fd < 0)
        return errno == ENOENT && write(path, lines, mode);
    struct stat before {};
    const bool measured = ::fstat(fd, &before) == 0;
    // Worked: a file ending in "abc" gets "\n" before the new lines, so they start on a line of
    // their own.
    const QByteArray content = measured && endsMidLine(fd, before.st_size) ? '\n' + lines : lines;
    bool ok = measured && writeAll(fd, content) && ::fdatasync(fd) == 0;
    // A disk that filled up part-way must not leave half a line behind.
    if (!ok && measured && ::ftruncate(fd, before.st_size) == 0)
        ::fdatasync(fd);
    // close is always attempted, and a failed close fails the append.
    return (::close(fd) == 0) && ok;
}

int AtomicFile::createUnfinished(const QString& path, QByteArray& temporary)
{
    temporary = temporaryPath(path);
    // mkstemp fills in the six characters in place, so temporary holds the real name for the
    // caller. -1 means nothing was created.
    const int fd = ::mkstemp(temporary.data());
    if (fd < 0)
        qCWarning(storageLog) << "Cannot create a temporary file in" << QFileInfo(path).absolutePath();
    return fd;
}

bool AtomicFile::syncFolder(const QString& folder)
{
    // A folder's entries, including a rename in it, are made durable by fsync on the folder
    // itself.
    const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY);
    if (fd < 0)
        return false;
    const bool synced = ::fsync(fd) == 0;
    return (::close(fd) == 0) && synced;
}

int AtomicFile::modeOf(const QString& path, int fallback)
{
    struct stat status {};
    if (::stat(QFile::encodeName(path).constData(), &status) != 0)
        return fallback;
    // Keeps the permission bits plus the setuid, setgid and sticky bits, and drops the file-type
    // bits.
    return int(status.st_mode & 07777);
}

bool AtomicFile::isUnfinished(const QString& fileName)
{
    // Static, so it is built once. Worked: ".log.txt.unfinished-a1B2c3" matches.
    // DotMatchesEverythingOption lets the name part hold any character.
    static const QRegularExpression pattern(
        QStringLiteral("\\A\\..+") + QRegularExpression::escape(QString::fromLatin1(unfinishedMarker))
            + QStringLiteral("[A-Za-z0-9]{6}\\z"),
        QRegularExpression::DotMatchesEverythingOption);
    return pattern.match(fileName).hasMatch();
}

int AtomicFile::removeUnfinished(const QString& folder)
{
    const QDir dir(folder);
    int removed = 0;
    // Hidden is needed because every temporary name starts with a dot.
    for (const QString& name : dir.entryList(QDir::Files | QDir::Hidden | QDir::System)) {
        // A temporary still being written by a running replace would also be removed, and that
        // replace's rename would then fail.
        if (isUnfinished(name) && QFileInfo(dir.filePath(name)).isFile() && QFile::remove(dir.filePath(name)))
            ++removed;
    }
    return removed;
}
