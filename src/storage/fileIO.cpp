#include "storage/fileIO.h"

#include "storage/SystemRoot.h"
#include "storage/utilities.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTextStream>

const QString fileIO::readError = QStringLiteral("Read Error");

fileIO::fileIO(QObject* parent)
    : QObject(parent)
    , prefix(SystemRoot::prefix())
{
}

QString fileIO::absolutePath(const QString& relative) const
{
    return prefix + QStringLiteral("/usr/") + relative;
}

QStringList fileIO::readFileList(const QString& dir) const
{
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
    QDir().mkpath(QFileInfo(path).absolutePath());
    if (!writeLines(path, lines))
        return false;
    utilities::fsSync();
    return true;
}

bool fileIO::appendToFile(const QString& file, const QString& line) const
{
    QStringList lines = readFile(file);
    if (lines == QStringList{readError})
        lines.clear();
    lines << line;
    return writeFile(file, lines);
}

bool fileIO::writeFileAsString(const QString& file, const QString& text) const
{
    QFile f(absolutePath(file));
    const bool written = f.open(QIODevice::WriteOnly | QIODevice::Truncate)
        && f.write(text.toUtf8()) >= 0;
    f.close();
    utilities::fsSync();
    return written;
}

bool fileIO::writeSystemFile(const QString& absolutePath, const QStringList& lines) const
{
    const bool written = writeLines(SystemRoot::map(absolutePath), lines);
    utilities::fsSync();
    return written;
}

bool fileIO::deleteFile(const QString& dir, const QString& name) const
{
    const bool removed = removeFile(absolutePath(dir), name);
    utilities::fsSync();
    return removed;
}

void fileIO::deleteSystemFile(const QString& absoluteDir, const QString& name) const
{
    removeFile(SystemRoot::map(absoluteDir), name);
    utilities::fsSync();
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
    const bool opened = f.open(QIODevice::ReadOnly);
    if (ok)
        *ok = opened;
    if (!opened)
        return readError;
    return QString::fromUtf8(f.readAll());
}

bool fileIO::writeLines(const QString& absolute, const QStringList& lines)
{
    QFile f(absolute);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text))
        return false;
    QTextStream out(&f);
    out.setCodec("UTF-8");
    for (const QString& line : lines)
        out << line << '\n';
    out.flush();
    f.close();
    return out.status() == QTextStream::Ok && f.error() == QFileDevice::NoError;
}

bool fileIO::removeFile(const QString& absoluteDir, const QString& name)
{
    QDir dir(absoluteDir);
    dir.setFilter(QDir::Files);
    if (!dir.exists(name) || !QFileInfo(dir.filePath(name)).isFile())
        return false;
    return dir.remove(name);
}
