#pragma once

#include <QString>
#include <QStringList>

#include <functional>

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

    // Runs one command of a copy to or from the stick; true when it ended
    // well within the command limit. The copies run on the writer thread, so
    // a stick that hangs must end its copy, not hold up every write behind it.
    static bool run(const QString& program, const QStringList& arguments);

    // The limit of each command, 120 s; tests shorten it.
    static int commandLimitMs();
    static void setCommandLimitMs(int limitMs);

    // Mounts the stick, runs the copy onto it and, when the copy succeeded,
    // flushes the stick; once mounted, the stick is unmounted again whatever
    // happened. The copy returns an empty text when it succeeded, else what
    // failed in words for the user; so does this, for every step.
    static QString withMountedStick(const std::function<QString()>& copy);

    // A stick is anyone's: a link among the entries a copy writes could
    // point the writes back onto the board. The refusal naming the first of
    // these entries (relative to the stick's top) that is a symbolic link;
    // empty when none is.
    static QString linkRefusal(const QStringList& entries);

private:
    // The options of the topmost mount on the mount point; empty when the
    // mount point is not mounted.
    static QString mountOptions();
};
