#pragma once

#include <QString>

// The one place that reads CONTROLLER_SYSROOT. When it is set, every
// absolute system path of the program (/usr, /opt/controller, /etc, /sys,
// /dev, /media) lies under that folder instead, so the program can run
// against a scratch tree and the board simulator. Unset, paths are the
// board's own.
class SystemRoot
{
public:
    // The prefix without a trailing slash; empty on the board.
    static QString prefix();

    // An absolute path moved under the prefix. Relative paths, resource
    // paths and paths already under the prefix come back unchanged.
    static QString map(const QString& path);
};
