#include "storage/AtomicFile.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

bool writeAll(int fd, const QByteArray& content)
{
    const char* data = content.constData();
    qint64 left = content.size();
    while (left > 0) {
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

void syncFolder(const QString& folder)
{
    const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY);
    if (fd < 0)
        return;
    ::fsync(fd);
    ::close(fd);
}

}  // namespace

bool AtomicFile::write(const QString& path, const QByteArray& content, int mode,
                       Durability durability)
{
    const QString folder = QFileInfo(path).absolutePath();
    QByteArray tempName = QFile::encodeName(path) + ".XXXXXX";
    const int fd = ::mkstemp(tempName.data());
    if (fd < 0) {
        qWarning() << "Cannot create a temporary file in" << folder;
        return false;
    }
    bool ok = writeAll(fd, content) && ::fchmod(fd, mode_t(mode)) == 0;
    if (ok && durability == Durable)
        ok = ::fsync(fd) == 0;
    ok = (::close(fd) == 0) && ok;
    if (ok)
        ok = ::rename(tempName.constData(), QFile::encodeName(path).constData()) == 0;
    if (!ok) {
        ::unlink(tempName.constData());
        return false;
    }
    if (durability == Durable)
        syncFolder(folder);
    return true;
}
