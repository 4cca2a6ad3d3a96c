/*
 * Streams a download into a temporary file beside the target and renames it over the target only
 * after the data has been flushed. The calls go open, then write as often as needed, then finish,
 * then place. The destructor closes the file and unlinks the temporary file unless place renamed
 * it.
 */
#include "storage/StreamedFile.h"

#include "storage/AtomicFile.h"

#include <QFileInfo>

#include <cstdio>
#include <sys/stat.h>
#include <unistd.h>

StreamedFile::StreamedFile(const QString& path)
    : target(path)
{
}

StreamedFile::~StreamedFile()
{
    if (!placed)
        discard();
}

bool StreamedFile::open()
{
    const int fd = AtomicFile::createUnfinished(target, temporary);
    if (fd < 0) {
        temporary.clear();
        return false;
    }
    // Unbuffered, so each write goes straight to the descriptor; AutoCloseHandle makes the QFile
    // the owner of fd.
    if (file.open(fd, QIODevice::WriteOnly | QIODevice::Unbuffered, QFileDevice::AutoCloseHandle))
        return true;
    ::close(fd);
    discard();
    return false;
}

bool StreamedFile::write(const QByteArray& piece)
{
    return file.isOpen() && file.write(piece) == piece.size();
}

bool StreamedFile::finish(int mode)
{
    if (!file.isOpen())
        return false;
    const bool ok = ::fchmod(file.handle(), mode_t(mode)) == 0 && ::fsync(file.handle()) == 0;
    file.close();
    return ok && file.error() == QFileDevice::NoError;
}

bool StreamedFile::place()
{
    // place needs a file that open created and finish has already closed.
    if (temporary.isEmpty() || file.isOpen())
        return false;
    if (::rename(temporary.constData(), QFile::encodeName(target).constData()) != 0)
        return false;
    // Set as soon as the rename succeeds, whatever the folder flush returns, so the destructor no
    // longer treats the file as unfinished.
    placed = true;
    return AtomicFile::syncFolder(QFileInfo(target).absolutePath());
}

void StreamedFile::discard()
{
    file.close();
    if (!temporary.isEmpty())
        ::unlink(temporary.constData());
    temporary.clear();
}
