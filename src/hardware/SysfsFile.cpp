#include "hardware/SysfsFile.h"

#include "storage/SystemRoot.h"

#include <QFile>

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
