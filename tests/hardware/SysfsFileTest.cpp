/*
 * Exercises SysfsFile's static write, append and readLine helpers and its readInt member against
 * files that SysrootFixture places under a temporary root, so each absolute /sys path resolves
 * inside it. Each test seeds a file, calls the helper, then checks both the returned status and
 * the bytes left behind, including paths that were never created.
 */
#include "SysrootFixture.h"

#include "hardware/SysfsFile.h"

#include <QDir>

#include <optional>

namespace {

class SysfsFileTest : public SysrootFixture
{
};

const QString valuePath = QStringLiteral("/sys/class/gpio/pioB19/value");

}  // namespace

TEST_F(SysfsFileTest, WriteReplacesTheWholeValueUnderTheSystemRoot)
{
    // Seeding five bytes before writing one shows that write truncates; overwriting in place would
    // leave "0234\n".
    writeFile(valuePath, "1234\n");
    EXPECT_TRUE(SysfsFile::write(valuePath, QStringLiteral("0")));
    EXPECT_EQ(readFile(valuePath), QByteArray("0")) << "a shorter value must not leave the old tail";
}

TEST_F(SysfsFileTest, WriteNeedsAnExistingFile)
{
    // No pioZ9 folder exists under the root, so the false return shows that write does not create
    // the file.
    EXPECT_FALSE(SysfsFile::write(QStringLiteral("/sys/class/gpio/pioZ9/value"), QStringLiteral("1")));
}

TEST_F(SysfsFileTest, AppendAddsWithoutALineEnd)
{
    writeFile(QStringLiteral("/sys/class/gpio/export"), "51");
    bool opened = false;
    EXPECT_TRUE(SysfsFile::append(QStringLiteral("/sys/class/gpio/export"), QStringLiteral("52"), &opened));
    EXPECT_TRUE(opened);
    EXPECT_EQ(readFile(QStringLiteral("/sys/class/gpio/export")), QByteArray("5152"));
    EXPECT_FALSE(SysfsFile::append(QStringLiteral("/sys/class/nothing/export"), QStringLiteral("1"), &opened));
    EXPECT_FALSE(opened);
}

TEST_F(SysfsFileTest, ReadLineGivesTheFirstLineWithoutItsEnd)
{
    writeFile(valuePath, "1\n0\n");
    bool ok = false;
    EXPECT_EQ(SysfsFile::readLine(valuePath, &ok), QStringLiteral("1"));
    EXPECT_TRUE(ok);
    EXPECT_EQ(SysfsFile::readLine(QStringLiteral("/sys/missing"), &ok), QString());
    EXPECT_FALSE(ok);
}

// A converter's code: a number, nothing for a line without one, and a file
// that cannot be opened or read (missing, or a folder in its place) told
// apart from a line without a number.
TEST_F(SysfsFileTest, ReadIntTellsAFileThatCannotBeReadFromALineWithoutANumber)
{
    const QString codePath = QStringLiteral("/sys/bus/iio/devices/iio:device0/in_voltage1_raw");
    const QString folderPath = QStringLiteral("/sys/bus/iio/devices/iio:device0/in_voltage2_raw");
    writeFile(codePath, "2047\n");
    ASSERT_TRUE(QDir().mkpath(rooted(folderPath)));
    const struct {
        const char* name;
        QString path;
        std::optional<int> code;
        bool opened;
    } cases[] = {
        {"a code", codePath, 2047, true},
        {"missing", QStringLiteral("/sys/bus/iio/devices/iio:device0/in_voltage9_raw"), std::nullopt, false},
        {"a folder", folderPath, std::nullopt, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Starting from the opposite of the expected flag proves readInt sets it either way rather
        // than leaving it untouched.
        bool opened = !c.opened;
        EXPECT_EQ(SysfsFile(c.path).readInt(&opened), c.code);
        EXPECT_EQ(opened, c.opened);
    }
    writeFile(codePath, "none\n");
    bool opened = false;
    EXPECT_EQ(SysfsFile(codePath).readInt(&opened), std::nullopt);
    EXPECT_TRUE(opened);
}
