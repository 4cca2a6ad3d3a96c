#include "storage/diskMgr.h"

#include "storage/LogCategories.h"
#include "storage/PathUtils.h"

#include <QDebug>
#include <QFile>

#include <sys/statvfs.h>

namespace {

constexpr qint64 kibibyte = 1024;
constexpr qint64 mebibyte = 1024 * kibibyte;
constexpr double bytesPerMegabyte = 1024.0 * 1024.0;

const QString alertTitle = QStringLiteral("Low Disk Space");
const QString alertText = QStringLiteral(
    "Only %1 MB is free on the disk, and the logs of a long firing need %2 MB. "
    "Delete old firing logs before the next firing.");

QString megabytes(qint64 bytes)
{
    return QString::number(double(bytes) / bytesPerMegabyte, 'f', 1);
}

}  // namespace

// A 50 h firing writes a text-log row a minute: 3000 rows. A real
// three-zone row measures 328 bytes; with every column filled and longer
// titles 512, so 1.5 MiB. The chart page keeps about 1000 points of 45 bytes
// and its atomic rewrite holds a second copy: 96 KiB. The error log keeps
// 1000 lines of up to 256 bytes and its rewrite may need a second copy:
// 256 KiB. That is about 1.9 MiB; doubled, for the other logs, the
// configuration's rewrites and each file's last part-filled block, 4 MiB.
const qint64 diskMgr::requiredBytes = 4 * mebibyte;

diskMgr::diskMgr(QObject* parent)
    : QObject(parent)
{
}

void diskMgr::checkAvailableSpace()
{
    const qint64 free = freeBytes();
    if (free < 0) {
        qCWarning(storageLog).noquote() << QStringLiteral("checkAvailableSpace: cannot measure the free space of ")
                + PathUtils::homeDirPath();
        return;
    }
    if (free < requiredBytes)
        emit diskSpaceAlert(alertTitle, alertText.arg(megabytes(free), megabytes(requiredBytes)));
}

qint64 diskMgr::freeBytes() const
{
    return freeBytesOf(PathUtils::homeDirPath());
}

qint64 diskMgr::freeBytesOf(const QString& path)
{
    struct statvfs space {};
    if (statvfs(QFile::encodeName(path).constData(), &space) != 0)
        return -1;
    return qint64(space.f_bavail) * qint64(space.f_frsize);
}
