// A copy onto the mounted USB stick, run against the stick stand-in under
// the scratch root: which commands run around the copy, in which order, and
// the words for each step that fails.

#include "storage/UsbStick.h"

#include "UsbStickFixture.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QFile>

#include <string>

namespace {

struct MountedCopyCase
{
    const char* name;
    bool stick;
    const char* failingCommand;  // a command that fails, or none
    const char* copyFailure;  // what the copy returns
    bool copyRuns;
    const char* result;
    QStringList commands;
};

void PrintTo(const MountedCopyCase& c, std::ostream* os)
{
    *os << c.name;
}

class MountedCopy : public UsbStickFixture, public ::testing::WithParamInterface<MountedCopyCase>
{
protected:
    // Puts first on PATH a command that records itself as the stand-ins do
    // and fails.
    void makeFail(const QString& command) { putFirst(command, "exit 32\n"); }

    // Puts first on PATH a command that records itself and never ends, as
    // on a stick that hangs.
    void makeHang(const QString& command) { putFirst(command, "exec sleep 600\n"); }

    void putFirst(const QString& command, const char* tail)
    {
        const QString path = QStringLiteral("/tmp/failing/") + command;
        writeFile(path, QByteArray("#!/bin/sh\nprintf '%s\\n' \"${0##*/}\" >> \"$CONTROLLER_SYSROOT/var/log/commands.log\"\n")
                            + tail);
        ASSERT_TRUE(QFile::setPermissions(rooted(path), QFile::ReadOwner | QFile::ExeOwner));
        qputenv("PATH", QFile::encodeName(rooted(QStringLiteral("/tmp/failing"))) + ':' + qgetenv("PATH"));
    }

    QStringList commandNames() const
    {
        QStringList names;
        for (const QStringList& command : recordedCommands())
            names << command.value(0);
        return names;
    }
};

// The copy runs on the mounted stick; a flush only after a copy that
// succeeded; an unmount after every mount, its failure added to the copy's.
TEST_P(MountedCopy, RunsTheCopyBetweenMountAndUnmountAndSaysWhatFailed)
{
    const MountedCopyCase& c = GetParam();
    if (c.stick)
        insertStick();
    if (*c.failingCommand)
        makeFail(QString::fromLatin1(c.failingCommand));
    int copies = 0;
    bool mountedForCopy = false;

    const QString result = UsbStick::withMountedStick([&] {
        ++copies;
        mountedForCopy = UsbStick::isMountedSafely();
        return QString::fromLatin1(c.copyFailure);
    });

    EXPECT_EQ(result.toStdString(), c.result);
    EXPECT_EQ(copies, c.copyRuns ? 1 : 0);
    EXPECT_EQ(mountedForCopy, c.copyRuns);
    EXPECT_EQ(commandNames(), c.commands);
    if (std::string(c.failingCommand) != "umount")
        expectUnmounted();
}

INSTANTIATE_TEST_SUITE_P(
    Steps, MountedCopy,
    ::testing::Values(
        MountedCopyCase{"Copied", true, "", "", true, "", {"mount", "sync", "umount"}},
        MountedCopyCase{"NoStick", false, "", "", false,
                        "No USB stick could be mounted. Insert a stick and try again.", {"mount"}},
        MountedCopyCase{"CopyFails", true, "", "The copy failed.", true, "The copy failed.", {"mount", "umount"}},
        MountedCopyCase{"FlushFails", true, "sync", "", true, "The stick could not be flushed.",
                        {"mount", "sync", "umount"}},
        MountedCopyCase{"UnmountFails", true, "umount", "", true,
                        "The stick could not be unmounted: do not remove it yet.", {"mount", "sync", "umount"}},
        MountedCopyCase{"CopyAndUnmountFail", true, "umount", "The copy failed.", true,
                        "The copy failed. The stick could not be unmounted: do not remove it yet.",
                        {"mount", "umount"}}),
    [](const ::testing::TestParamInfo<MountedCopyCase>& info) { return std::string(info.param.name); });

// A stick that hangs in any step ends the copy at the command limit with
// the words for that step, and is unmounted again once mounted.
class HangingStick : public MountedCopy
{
protected:
    void SetUp() override
    {
        MountedCopy::SetUp();
        UsbStick::setCommandLimitMs(shortLimitMs);
    }

    void TearDown() override
    {
        UsbStick::setCommandLimitMs(savedLimitMs);
        MountedCopy::TearDown();
    }

    // Long enough for the stand-ins of the other steps on a loaded machine.
    static constexpr int shortLimitMs = 5000;
    const int savedLimitMs = UsbStick::commandLimitMs();
};

TEST_P(HangingStick, EndsTheStepAtTheCommandLimit)
{
    const MountedCopyCase& c = GetParam();
    insertStick();
    makeHang(QString::fromLatin1(c.failingCommand));
    QElapsedTimer clock;
    clock.start();

    const QString result = UsbStick::withMountedStick([] { return QString(); });

    // Far below the hanging command's 600 s: each step was ended.
    EXPECT_LT(clock.elapsed(), 60000);
    EXPECT_EQ(result.toStdString(), c.result);
    // The hanging command may be ended before it has recorded itself.
    QStringList others = commandNames();
    others.removeAll(QString::fromLatin1(c.failingCommand));
    EXPECT_EQ(others, c.commands);
}

INSTANTIATE_TEST_SUITE_P(
    Steps, HangingStick,
    ::testing::Values(MountedCopyCase{"MountHangs", true, "mount", "", false,
                                      "No USB stick could be mounted. Insert a stick and try again.", {}},
                      MountedCopyCase{"FlushHangs", true, "sync", "", true, "The stick could not be flushed.",
                                      {"mount", "umount"}}),
    [](const ::testing::TestParamInfo<MountedCopyCase>& info) { return std::string(info.param.name); });

}  // namespace
