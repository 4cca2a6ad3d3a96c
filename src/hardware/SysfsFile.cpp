#include "hardware/SysfsFile.h"

#include "storage/SystemRoot.h"

#include <QFile>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <fcntl.h>
#include <unistd.h>

namespace {

// Longer than any code a converter gives; a first line that does not end
// within it holds no number.
constexpr int valueBytes = 64;

// The whole decimal number between begin and end, which are trimmed.
std::optional<int> wholeNumber(const char* begin, const char* end)
{
    if (begin == end || std::isspace(static_cast<unsigned char>(*begin)))
        return std::nullopt;
    char* parsedTo = nullptr;
    errno = 0;
    const long long value = std::strtoll(begin, &parsedTo, 10);
    if (parsedTo != end || errno == ERANGE || value < std::numeric_limits<int>::min()
        || value > std::numeric_limits<int>::max())
        return std::nullopt;
    return int(value);
}

// The number on the first line of what was read, cut at a NUL and
// trimmed. The text has room for a NUL after its length.
std::optional<int> firstLineNumber(char* text, int length)
{
    char* end = std::find_if(text, text + length, [](char c) { return c == '\n' || c == '\0'; });
    while (text < end && std::isspace(static_cast<unsigned char>(*text)))
        ++text;
    while (end > text && std::isspace(static_cast<unsigned char>(end[-1])))
        --end;
    *end = '\0';
    return wholeNumber(text, end);
}

}  // namespace

SysfsFile::SysfsFile(const QString& path)
    : localPath(QFile::encodeName(SystemRoot::map(path)))
{ }

std::optional<int> SysfsFile::readInt(bool* opened) const
{
    int fd = -1;
    do
        fd = ::open(localPath.constData(), O_RDONLY | O_CLOEXEC);
    while (fd < 0 && errno == EINTR);
    if (fd < 0) {
        if (opened)
            *opened = false;
        return std::nullopt;
    }
    char text[valueBytes + 1];
    ssize_t length = -1;
    do
        length = ::read(fd, text, valueBytes);
    while (length < 0 && errno == EINTR);
    ::close(fd);
    // A folder opens but cannot be read: that is a file that cannot be
    // read at all, not a line without a number.
    if (opened)
        *opened = length >= 0;
    if (length <= 0 || (length == valueBytes && !std::memchr(text, '\n', valueBytes)))
        return std::nullopt;
    return firstLineNumber(text, int(length));
}

bool SysfsFile::write(const QString& path, const QString& text)
{
    QFile file(SystemRoot::map(path));
    if (!file.open(QIODevice::ReadWrite | QIODevice::Truncate | QIODevice::Text))
        return false;
    file.seek(0);
    const QByteArray bytes = text.toUtf8();
    return file.write(bytes) == bytes.size();
}

bool SysfsFile::append(const QString& path, const QString& text, bool* opened)
{
    QFile file(SystemRoot::map(path));
    const bool open = file.open(QIODevice::WriteOnly | QIODevice::Append);
    if (opened)
        *opened = open;
    if (!open)
        return false;
    const QByteArray bytes = text.toUtf8();
    return file.write(bytes) == bytes.size() && file.flush();
}

QString SysfsFile::readLine(const QString& path, bool* ok)
{
    QFile file(SystemRoot::map(path));
    const bool open = file.open(QIODevice::ReadOnly | QIODevice::Text);
    if (ok)
        *ok = open;
    if (!open)
        return QString();
    // The simulator's converter files are FIFOs, which cannot seek.
    if (!file.isSequential())
        file.seek(0);
    QByteArray line = file.readLine();
    while (line.endsWith('\n') || line.endsWith('\r'))
        line.chop(1);
    return QString::fromUtf8(line);
}
