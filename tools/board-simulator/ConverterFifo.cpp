#include "ConverterFifo.h"

#include "BoardTree.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <pthread.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// A FIFO that cannot be opened (being replaced) is tried again after this.
constexpr std::chrono::milliseconds reopenDelay(10);

}  // namespace

// The next FIFO is made beside the file, hidden, so the rename that puts it
// in place stays within one folder.
ConverterFifo::ConverterFifo(const QString& path, int fullScale, unsigned seed)
    : path(path),
      nextPath(QFileInfo(path).absolutePath() + QStringLiteral("/.") + QFileInfo(path).fileName()
               + QStringLiteral(".next")),
      fullScale(fullScale),
      encoder(0.0, seed)
{
}

ConverterFifo::~ConverterFifo()
{
    stop();
}

bool ConverterFifo::start(QString* error)
{
    if (writer.joinable())
        return true;
    const QFileInfo info(path);
    if (info.isDir())
        QDir(path).removeRecursively();
    else if (info.exists() || info.isSymLink())
        QFile::remove(path);
    if (::mkfifo(QFile::encodeName(path).constData(), 0644) != 0) {
        *error = QStringLiteral("cannot make the FIFO %1").arg(path);
        return false;
    }
    stopping = false;
    writer = std::thread(&ConverterFifo::run, this);
    return true;
}

void ConverterFifo::stop()
{
    if (!writer.joinable())
        return;
    stopping = true;
    // A reader of our own lets a writer that waits for one go on and see
    // that it is to stop; held open until then, so it cannot be missed.
    const int reader = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    writer.join();
    if (reader >= 0)
        ::close(reader);
    int last = 0;
    {
        std::lock_guard<std::mutex> lock(mutex);
        last = std::clamp(int(code), 0, fullScale);
    }
    BoardTree::replace(path, QByteArray::number(last) + '\n');
}

void ConverterFifo::serveAround(double newCode)
{
    std::lock_guard<std::mutex> lock(mutex);
    code = newCode;
    dithered = true;
}

void ConverterFifo::serveExactly(int newCode)
{
    std::lock_guard<std::mutex> lock(mutex);
    code = newCode;
    dithered = false;
}

void ConverterFifo::run()
{
    // A reader that leaves before its code is written makes the write fail
    // with EPIPE; the signal would end the whole process.
    sigset_t brokenPipe;
    sigemptyset(&brokenPipe);
    sigaddset(&brokenPipe, SIGPIPE);
    pthread_sigmask(SIG_BLOCK, &brokenPipe, nullptr);

    const QByteArray file = QFile::encodeName(path);
    while (!stopping) {
        const int fd = ::open(file.constData(), O_WRONLY | O_CLOEXEC);  // waits for a reader
        if (fd < 0) {
            if (errno != EINTR)
                std::this_thread::sleep_for(reopenDelay);
            continue;
        }
        if (!stopping)
            renew();
        const QByteArray line = nextLine();
        const ssize_t written = ::write(fd, line.constData(), size_t(line.size()));
        static_cast<void>(written);  // a reader that has left needs no code
        ::close(fd);
    }
}

// One code per open, then the end of the file, as a sysfs value reads. The
// reader that woke the writer keeps the FIFO it opened; a new FIFO takes its
// place, so the next open waits for a code of its own instead of finding
// this writer still there and reading the end of the file with no code.
void ConverterFifo::renew() const
{
    const QByteArray next = QFile::encodeName(nextPath);
    ::unlink(next.constData());
    if (::mkfifo(next.constData(), 0644) == 0)
        ::rename(next.constData(), QFile::encodeName(path).constData());
}

QByteArray ConverterFifo::nextLine()
{
    std::lock_guard<std::mutex> lock(mutex);
    const int value = dithered ? encoder.dithered(code) : int(code);
    return QByteArray::number(std::clamp(value, 0, fullScale)) + '\n';
}
