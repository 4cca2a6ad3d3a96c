/*
 * Reads the system-root prefix from the environment on each call and moves absolute paths under
 * it.
 */
#include "storage/SystemRoot.h"

#include <QByteArray>

QString SystemRoot::prefix()
{
    QString root = QString::fromLocal8Bit(qgetenv("CONTROLLER_SYSROOT"));
    // "/tmp/sim//" becomes "/tmp/sim", and "/" alone becomes empty, the same as unset.
    while (root.endsWith(QLatin1Char('/')))
        root.chop(1);
    return root;
}

QString SystemRoot::map(const QString& path)
{
    const QString root = prefix();
    if (root.isEmpty() || !path.startsWith(QLatin1Char('/')))
        return path;
    // A path that already carries the prefix is returned as it is, so mapping twice is harmless,
    // while "/tmp/simx" still gets the prefix.
    if (path == root || path.startsWith(root + QLatin1Char('/')))
        return path;
    return root + path;
}
