#pragma once

#include "SysrootFixture.h"

#include <QString>

#include <map>
#include <string>

// A scratch board with the USB stick's mount point, for tests of a copy to
// the stick through the usb-stick stand-in: a stick is inserted by making
// its device folder, whose files are then the stick's.
class UsbStickFixture : public SysrootFixture
{
protected:
    static inline const QString stickDevice = QStringLiteral("/dev/sda1");
    static inline const QString mountPoint = QStringLiteral("/media/sda1");

    void SetUp() override;

    void insertStick() const;

    // Entries with their content, each under its path (folders end in "/"),
    // readable in a failure message.
    using Tree = std::map<std::string, std::string>;

    // The entries below a board folder, relative to it.
    Tree tree(const QString& boardFolder) const;

    // Everything under the root but the stick itself and the stand-ins'
    // own records (their logs under var/ and the mount table they keep),
    // relative to the root.
    Tree boardFiles() const;

    // The mount point is back to an empty folder of the board.
    void expectUnmounted() const;
};
