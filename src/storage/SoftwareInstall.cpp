#include "storage/SoftwareInstall.h"

#include "storage/AtomicFile.h"

#include <QCryptographicHash>
#include <QFile>

#include <fcntl.h>

namespace {

constexpr int fallbackMode = 0755;

QByteArray digestOf(const QByteArray& content)
{
    return QCryptographicHash::hash(content, QCryptographicHash::Md5);
}

// The flushed copy's cached pages are dropped first, so that it is read back
// from the card rather than from memory.
QByteArray digestOfFile(const QString& path)
{
    QFile file(path);
    QCryptographicHash hash(QCryptographicHash::Md5);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    ::posix_fadvise(file.handle(), 0, 0, POSIX_FADV_DONTNEED);
    if (!hash.addData(&file))
        return {};
    return hash.result();
}

// The whole source or nothing: a file that shrinks or fails while it is read
// would otherwise install a cut-off program that matches its own copy.
bool readWhole(const QString& path, QByteArray& content)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const qint64 size = file.size();
    content = file.readAll();
    return file.error() == QFileDevice::NoError && content.size() == size;
}

// The program takes the update file's own permission bits.
int programMode(const QString& source)
{
    return AtomicFile::modeOf(source, fallbackMode);
}

}  // namespace

SoftwareInstall::Result SoftwareInstall::install(const QString& source, const QString& target)
{
    QByteArray content;
    if (!readWhole(source, content))
        return Result::UnreadableSource;
    if (content.isEmpty())
        return Result::EmptySource;
    const QByteArray digest = digestOf(content);
    const int mode = programMode(source);
    bool mismatched = false;
    for (int attempt = 0; attempt < attempts; ++attempt) {
        mismatched = false;
        const bool written = AtomicFile::writeChecked(target, content, mode, [&](const QString& copy) {
            mismatched = digestOfFile(copy) != digest;
            return !mismatched;
        });
        if (written)
            return Result::Installed;
    }
    return mismatched ? Result::Mismatch : Result::NotWritten;
}
