// The logs' export to a USB stick, run against the stick stand-in under the
// scratch root: which folders land in _Logs, a second export over the first,
// and the failures that stop it.

#include "storage/LogExport.h"

#include "UsbStickFixture.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>

#include <string>

namespace {

const QString onStickLogs = QStringLiteral("/dev/sda1/_Logs");

// A board with a stick inserted.
class LogExportTest : public UsbStickFixture
{
protected:
    void SetUp() override
    {
        UsbStickFixture::SetUp();
        insertStick();
    }
};

// Folders the controller has not made yet have nothing to copy, which is
// no failure; the stick gets no folder in their place.
TEST_F(LogExportTest, CopiesOnlyTheLogFoldersThatExist)
{
    writeFile(QStringLiteral("/usr/errorLog/errorLog.txt"), "[2026-March-02 14:03] Thermocouple 1 open\n");
    writeFile(QStringLiteral("/usr/firingLogs/Bisque.txt"), "Bisque\n");

    EXPECT_EQ(LogExport::toUsbStick(), QString());

    EXPECT_EQ(tree(onStickLogs), (Tree{{"errorLog/", ""},
                                       {"errorLog/errorLog.txt", "[2026-March-02 14:03] Thermocouple 1 open\n"},
                                       {"firingLogs/", ""},
                                       {"firingLogs/Bisque.txt", "Bisque\n"}}));
    expectUnmounted();
}

// A second export replaces each copy with the board's folder as it is now:
// a plain "cp -R" into the old copy would nest the folder inside itself and
// keep logs the board has since deleted.
TEST_F(LogExportTest, ASecondExportReplacesTheFirstCopy)
{
    writeFile(QStringLiteral("/usr/firingLogs/Bisque.txt"), "Bisque\n");
    writeFile(QStringLiteral("/usr/firingLogs/Glaze.txt"), "Glaze\n");
    ASSERT_EQ(LogExport::toUsbStick(), QString());
    ASSERT_TRUE(QFile::remove(rooted(QStringLiteral("/usr/firingLogs/Glaze.txt"))));
    writeFile(QStringLiteral("/usr/firingLogs/Bisque.txt"), "Bisque, refired\n");

    EXPECT_EQ(LogExport::toUsbStick(), QString());

    EXPECT_EQ(tree(onStickLogs), tree(QStringLiteral("/usr")));
    expectUnmounted();
}

// How the stick is spoilt before the export.
enum class Spoilt { LogsAFile, LogsADanglingLink, LogsRefusesWrites };

struct FailureCase
{
    const char* name;
    Spoilt spoilt;
    const char* failure;
};

void PrintTo(const FailureCase& c, std::ostream* os)
{
    *os << c.name;
}

class LogExportFailures : public LogExportTest, public ::testing::WithParamInterface<FailureCase>
{
protected:
    // False when this file system cannot set the case up.
    bool spoil(Spoilt spoilt)
    {
        switch (spoilt) {
        case Spoilt::LogsAFile:
            writeFile(onStickLogs, "not a folder\n");
            return true;
        case Spoilt::LogsADanglingLink:
            return QFile::link(rooted(QStringLiteral("/usr/missing")), rooted(onStickLogs));
        case Spoilt::LogsRefusesWrites:
            return makeReadOnly(onStickLogs);
        }
        return false;
    }
};

// What the page's tests cannot show through the stick alone: a _Logs that
// is not a folder or links nowhere, and a copy the stick refuses.
TEST_P(LogExportFailures, SayWhatFailedAndUnmountTheStick)
{
    writeFile(QStringLiteral("/usr/errorLog/errorLog.txt"), "line\n");
    writeFile(QStringLiteral("/usr/firingLogs/Bisque.txt"), "Bisque\n");
    if (!spoil(GetParam().spoilt))
        GTEST_SKIP() << "the file system cannot make a folder refuse changes";
    const Tree board = tree(QStringLiteral("/usr"));

    EXPECT_EQ(LogExport::toUsbStick(), QString::fromLatin1(GetParam().failure));

    EXPECT_EQ(tree(QStringLiteral("/usr")), board);
    EXPECT_FALSE(QFileInfo::exists(rooted(onStickLogs + QStringLiteral("/firingLogs"))));
    expectUnmounted();
}

INSTANTIATE_TEST_SUITE_P(
    Failures, LogExportFailures,
    ::testing::Values(
        FailureCase{"LogsAFile", Spoilt::LogsAFile, "The stick's _Logs is not a folder. Nothing was copied."},
        FailureCase{"LogsADanglingLink", Spoilt::LogsADanglingLink,
                    "The stick's _Logs is a symbolic link. Nothing was copied."},
        // The copies go in order, errorLog the first folder the board has.
        FailureCase{"LogsRefusesWrites", Spoilt::LogsRefusesWrites,
                    "The folder errorLog could not be copied to the stick."}),
    [](const ::testing::TestParamInfo<FailureCase>& info) { return std::string(info.param.name); });

}  // namespace
