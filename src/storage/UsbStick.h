#pragma once

#include <QString>

// The board's USB stick: /dev/sda1 on /media/sda1. A stick is untrusted, so
// it is mounted only with nosuid, nodev and noexec, and counted as mounted
// only when the kernel's mount table lists it with those options: a mount
// that failed would otherwise leave the mount point a folder on the board's
// own flash, and a copy "to the stick" would fill that instead.
class UsbStick
{
public:
    static const QString device;
    static const QString mountPoint;

    // The board path of an entry on the stick, relative to its top.
    static QString path(const QString& relative);

    // Runs mount and checks the mount table. A stick that mounted without
    // the options is unmounted again. True only when it is mounted as asked.
    static bool mount();

    // Runs umount; true when it ended well.
    static bool unmount();

    // The mount table (/proc/mounts) lists the mount point, its topmost
    // mount with nosuid, nodev and noexec in effect.
    static bool isMountedSafely();

private:
    // The options of the topmost mount on the mount point; empty when the
    // mount point is not mounted.
    static QString mountOptions();
};
