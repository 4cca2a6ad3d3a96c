/*
 * Tests AtomicFile's whole-file rewrite, checked rewrite, in-place append and removal of leftover
 * temporary files, each against a scratch folder from ScratchFolderFixture. Most tests read the
 * result back with content() and then check entries() to show that the folder holds only the
 * target, so no temporary copy is left behind. The fixture adds mode() and inode(), which read the
 * permission bits and the inode number through stat(). Full-disk cases run the writer in a forked
 * child under a file size cap through runWithFileSizeLimit, so the cap never touches the test
 * process itself.
 */
#include "FileSizeLimit.h"
#include "ScratchFolderFixture.h"

#include "storage/AtomicFile.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <string>
#include <sys/stat.h>

namespace {

class AtomicFileTest : public ScratchFolderFixture
{
protected:
    // Gives the permission bits, or -1 when stat fails, so a missing file never matches an
    // expected mode such as 0644.
    int mode(const QString& name) const
    {
        struct stat info {};
        if (::stat(QFile::encodeName(path(name)).constData(), &info) != 0)
            return -1;
        // The mask drops the file-type bits of st_mode: a regular file reported as 0100644 comes
        // out as 0644.
        return int(info.st_mode & 07777);
    }

    // Gives 0 when stat fails, so a missing file shows up as a changed inode.
    ino_t inode(const QString& name) const
    {
        struct stat info {};
        return ::stat(QFile::encodeName(path(name)).constData(), &info) == 0 ? info.st_ino : 0;
    }
};

TEST_F(AtomicFileTest, ReplacesTheWholeContentAndLeavesNoTemporaryFile)
{
    ASSERT_TRUE(dir.isValid());
    // The long first content matters: an overwrite in place without truncation would turn it into
    // "shortg first content\n" on the next write, not "short".
    ASSERT_TRUE(AtomicFile::write(path("config.json"), "a long first content\n"));
    EXPECT_EQ(content("config.json"), QByteArray("a long first content\n"));

    ASSERT_TRUE(AtomicFile::write(path("config.json"), "short"));
    EXPECT_EQ(content("config.json"), QByteArray("short"));

    // The length is passed explicitly because the literal holds a NUL; built from the pointer
    // alone the array would end at the first NUL and hold just "a".
    const QByteArray binary("a\0b\r\n\xff", 6);
    ASSERT_TRUE(AtomicFile::write(path("config.json"), binary));
    EXPECT_EQ(content("config.json"), binary);

    ASSERT_TRUE(AtomicFile::write(path("config.json"), QByteArray()));
    EXPECT_EQ(content("config.json"), QByteArray());

    // Only the target may remain after four rewrites, so every temporary copy was renamed or
    // removed.
    EXPECT_EQ(entries(), QStringList{QStringLiteral("config.json")});
}

TEST_F(AtomicFileTest, CacheOnlyWritesTheSameContent)
{
    ASSERT_TRUE(dir.isValid());
    // The second write is shorter and has a stricter mode, so the check covers both truncation and
    // mode under CacheOnly.
    ASSERT_TRUE(AtomicFile::write(path("bench.json"), "old old old", 0644, AtomicFile::CacheOnly));
    ASSERT_TRUE(AtomicFile::write(path("bench.json"), "new", 0600, AtomicFile::CacheOnly));
    EXPECT_EQ(content("bench.json"), QByteArray("new"));
    EXPECT_EQ(mode("bench.json"), 0600);
    EXPECT_EQ(entries(), QStringList{QStringLiteral("bench.json")});
}

// The mode is applied whatever the umask is and whatever mode the replaced
// file had: a file of secrets stays 0600 even where the old one was 0644.
class AtomicFileMode : public AtomicFileTest, public ::testing::WithParamInterface<int> {};

TEST_P(AtomicFileMode, AppliesTheGivenMode)
{
    ASSERT_TRUE(dir.isValid());
    // A umask of 077 would strip the group and other bits from a plainly created file. The mask is
    // restored before the ASSERT, because a failing ASSERT returns early and would leave the umask
    // changed for later tests.
    const mode_t savedMask = ::umask(077);
    const bool created = AtomicFile::write(path("new"), "x", GetParam());
    ::umask(savedMask);
    ASSERT_TRUE(created);
    EXPECT_EQ(mode("new"), GetParam());

    ASSERT_TRUE(QFile(path("old")).open(QIODevice::WriteOnly));
    // The old file gets the opposite mode: 0644 when the parameter is 0600, otherwise 0600, so it
    // differs from the requested mode in every case.
    ASSERT_EQ(::chmod(QFile::encodeName(path("old")).constData(), GetParam() == 0600 ? 0644 : 0600), 0);
    ASSERT_TRUE(AtomicFile::write(path("old"), "y", GetParam()));
    EXPECT_EQ(mode("old"), GetParam());
}

// 0444 also checks that a file can be written with a read-only mode, and that a read-only target
// can be replaced.
INSTANTIATE_TEST_SUITE_P(Modes, AtomicFileMode, ::testing::Values(0600, 0644, 0640, 0444),
                         [](const ::testing::TestParamInfo<int>& info) {
                             // Spells the mode in octal digits for the test name: 0640 is 416, and
                             // 416/64 = 6, 416/8%8 = 4, 416%8 = 0, which gives "Mode0640".
                             return "Mode0" + std::to_string(info.param / 64) + std::to_string(info.param / 8 % 8)
                                 + std::to_string(info.param % 8);
                         });

TEST_F(AtomicFileTest, DefaultModeIs0644)
{
    ASSERT_TRUE(dir.isValid());
    ASSERT_TRUE(AtomicFile::write(path("plain"), "x"));
    EXPECT_EQ(mode("plain"), 0644);
}

TEST_F(AtomicFileTest, FailsWhenTheFolderDoesNotExist)
{
    ASSERT_TRUE(dir.isValid());
    // A missing parent folder makes the write fail, and the folder is not created along the way.
    EXPECT_FALSE(AtomicFile::write(path("missing/config.json"), "x"));
    EXPECT_FALSE(QDir(path("missing")).exists());
    EXPECT_TRUE(entries().isEmpty());
}

TEST_F(AtomicFileTest, FailedRenameLeavesTargetAndNoTemporaryFile)
{
    // A non-empty folder stands at the target path: the rename over it fails.
    ASSERT_TRUE(dir.isValid());
    // The folder is left non-empty, because a rename may replace an empty folder.
    ASSERT_TRUE(QDir().mkpath(path("target/inside")));
    EXPECT_FALSE(AtomicFile::write(path("target"), "x"));
    EXPECT_TRUE(QDir(path("target/inside")).exists());
    // The folder survives, and the temporary copy made before the failed rename has been removed.
    EXPECT_EQ(entries(), QStringList{QStringLiteral("target")});
}

// A name of NAME_MAX bytes leaves no room for the marker: the temporary
// file's name is shortened, not the write refused.
TEST_F(AtomicFileTest, WritesAFileWhoseNameIsAsLongAsAllowed)
{
    ASSERT_TRUE(dir.isValid());
    // 255 bytes is the usual NAME_MAX, so any prefix or marker added to this name for the copy
    // would be too long without shortening.
    const QString name(255, QLatin1Char('n'));
    ASSERT_TRUE(AtomicFile::write(path(name), "x"));
    EXPECT_EQ(content(name), QByteArray("x"));
    EXPECT_EQ(entries(), QStringList{name});
}

// The check sees the whole flushed copy under its temporary name beside the
// target; only its yes lets the copy take the target's place.
TEST_F(AtomicFileTest, CheckedWriteReplacesTheTargetOnlyWhenTheCopyIsAccepted)
{
    ASSERT_TRUE(dir.isValid());
    plant("program", "old program");
    // The refused pass runs first, so it can check that the old content survives; in the other
    // order, the accepted pass would already have replaced it.
    for (const bool accepted : {false, true}) {
        SCOPED_TRACE(accepted ? "accepted" : "refused");
        QString checked;
        QByteArray seen;
        const bool written = AtomicFile::writeChecked(path("program"), "new program", 0755, [&](const QString& copy) {
            checked = copy;
            QFile file(copy);
            seen = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
            return accepted;
        });
        EXPECT_EQ(written, accepted);
        // The copy sits in the target's own folder, so the final rename never crosses a file
        // system.
        EXPECT_EQ(QFileInfo(checked).absolutePath(), QFileInfo(path("program")).absolutePath());
        // The copy carries a name that isUnfinished accepts, so removeUnfinished would treat it as
        // one of its own.
        EXPECT_TRUE(AtomicFile::isUnfinished(QFileInfo(checked).fileName()));
        EXPECT_EQ(seen, QByteArray("new program"));
        EXPECT_EQ(content("program"), accepted ? QByteArray("new program") : QByteArray("old program"));
        EXPECT_EQ(entries(), QStringList{QStringLiteral("program")});
    }
    // The 0755 given to the accepted write is applied to the target.
    EXPECT_EQ(mode("program"), 0755);
}

// ---------------------------------------------------------------- append

TEST_F(AtomicFileTest, AppendAddsToTheSameFile)
{
    ASSERT_TRUE(dir.isValid());
    plant("log", "first\n");
    // An unchanged inode shows the bytes were added to the existing file rather than written to a
    // new file and renamed over it.
    const ino_t before = inode("log");
    ASSERT_TRUE(AtomicFile::append(path("log"), "second\n"));
    ASSERT_TRUE(AtomicFile::append(path("log"), "third\n"));
    EXPECT_EQ(content("log"), QByteArray("first\nsecond\nthird\n"));
    EXPECT_EQ(inode("log"), before) << "an append must not rewrite the file";
    EXPECT_EQ(entries(), QStringList{QStringLiteral("log")});
}

// The last byte is read from the open file: a last line without its line
// end gets one before the new lines; an empty file gets none.
struct LineEndCase {
    // Becomes the test name suffix.
    const char* name;
    // Content planted before the append.
    QByteArray before;
    // Expected content after appending "x\n".
    QByteArray after;
};

class AtomicFileLineEnd : public AtomicFileTest, public ::testing::WithParamInterface<LineEndCase> {};

TEST_P(AtomicFileLineEnd, AppendStartsOnANewLine)
{
    ASSERT_TRUE(dir.isValid());
    plant("log", GetParam().before);
    ASSERT_TRUE(AtomicFile::append(path("log"), "x\n"));
    EXPECT_EQ(content("log"), GetParam().after);
}

INSTANTIATE_TEST_SUITE_P(Table, AtomicFileLineEnd,
                         ::testing::Values(LineEndCase{"Empty", "", "x\n"},
                                           LineEndCase{"EndsOnALineEnd", "a\n", "a\nx\n"},
                                           LineEndCase{"EndsMidLine", "a\nb", "a\nb\nx\n"}),
                         [](const ::testing::TestParamInfo<LineEndCase>& info) { return std::string(info.param.name); });

TEST_F(AtomicFileTest, AppendToAMissingFileCreatesItWithTheMode)
{
    ASSERT_TRUE(dir.isValid());
    // With a 077 umask, 0644 can only appear if the mode is applied after creation. The mask is
    // restored before the ASSERT, as in AppliesTheGivenMode.
    const mode_t savedMask = ::umask(077);
    const bool created = AtomicFile::append(path("new"), "line\n", 0644);
    ::umask(savedMask);
    ASSERT_TRUE(created);
    EXPECT_EQ(content("new"), QByteArray("line\n"));
    EXPECT_EQ(mode("new"), 0644);
    // A missing folder fails the append, as it does a rewrite.
    EXPECT_FALSE(AtomicFile::append(path("missing/new"), "line\n"));
}

// A disk that fills up part-way through a write: an append is cut back to
// the file's former end, a rewrite leaves the old file, both report it.
struct FullDiskCase {
    const char* name;
    // The writer to run in the child; its bool becomes the child's exit code, 0 or 1.
    bool (*change)(const QString& path);
};

class AtomicFileFullDisk : public AtomicFileTest, public ::testing::WithParamInterface<FullDiskCase> {};

TEST_P(AtomicFileFullDisk, LeavesTheFileAsItWasAndFails)
{
    ASSERT_TRUE(dir.isValid());
    const QByteArray old = "first line\n";
    plant("log", old);
    const QString target = path("log");
    // The cap is 11 + 10 = 21 bytes. The append would grow the file to 11 + 101 = 112 bytes, and
    // the rewrite's 101-byte copy also exceeds 21. Both writes therefore hit EFBIG and return
    // false, which runWithFileSizeLimit reports as 1.
    EXPECT_EQ(runWithFileSizeLimit(old.size() + 10, [&] { return GetParam().change(target); }), 1);
    // The append was cut back to the old 11 bytes; the rewrite never replaced the file.
    EXPECT_EQ(content("log"), old);
    EXPECT_EQ(entries(), QStringList{QStringLiteral("log")});
}

INSTANTIATE_TEST_SUITE_P(
    Writers, AtomicFileFullDisk,
    ::testing::Values(FullDiskCase{"Append",
                                   [](const QString& path) {
                                       return AtomicFile::append(path, QByteArray(100, 'x') + '\n');
                                   }},
                      FullDiskCase{"Rewrite",
                                   [](const QString& path) {
                                       return AtomicFile::write(path, QByteArray(100, 'x') + '\n');
                                   }}),
    [](const ::testing::TestParamInfo<FullDiskCase>& info) { return std::string(info.param.name); });

// The limit itself lets a small append through: the failures above come
// from the full disk, not from the set-up.
TEST_F(AtomicFileTest, AppendWithinTheFileSizeLimitSucceeds)
{
    ASSERT_TRUE(dir.isValid());
    plant("log", "first line\n");
    const QString target = path("log");
    // 11 + 7 = 18 bytes stays within the 21-byte cap, so work returns true and the result is 0.
    EXPECT_EQ(runWithFileSizeLimit(21, [&] { return AtomicFile::append(target, "second\n"); }), 0);
    EXPECT_EQ(content("log"), QByteArray("first line\nsecond\n"));
}

// ---------------------------------------------------------------- unfinished rewrites

// Only a hidden name with the marker and mkstemp's six characters is a
// temporary file; a schedule may well have a title that looks like one.
TEST_F(AtomicFileTest, RemoveUnfinishedRemovesOnlyTemporaryFiles)
{
    ASSERT_TRUE(dir.isValid());
    // A space in the name is allowed; only the hidden dot, the marker and the six-character tail
    // decide.
    const QStringList temporaries{QStringLiteral(".config.json.unfinished-a1B2c3"),
                                  QStringLiteral(".Glaze 04.txt.unfinished-ZZZZZZ")};
    // Each kept name breaks one rule: no marker; nothing before the marker; five or seven
    // characters after it; an underscore among the six; no leading dot; the marker not at the end;
    // or a plain name.
    const QStringList kept{QStringLiteral(".advancedSettings.txt"),       QStringLiteral(".unfinished-a1B2c3"),
                           QStringLiteral(".x.unfinished-a1B2c"),         QStringLiteral(".x.unfinished-a1B2c3d"),
                           QStringLiteral(".x.unfinished-a1B2c_"),        QStringLiteral("Glaze.txt.unfinished-a1B2c3"),
                           QStringLiteral("Glaze.unfinished-a1B2c3.txt"), QStringLiteral("config.json")};
    for (const QString& name : temporaries + kept)
        plant(name, "x");
    // A folder with a temporary-looking name is kept: only files are removed.
    ASSERT_TRUE(QDir().mkpath(path(".folder.unfinished-a1B2c3")));
    ASSERT_TRUE(QDir().mkpath(path("sub")));
    plant("sub/.inside.unfinished-a1B2c3", "x");

    // The result is the number of files removed, here the two temporaries.
    EXPECT_EQ(AtomicFile::removeUnfinished(dir.path()), 2);
    QStringList expected = kept + QStringList{QStringLiteral(".folder.unfinished-a1B2c3"), QStringLiteral("sub")};
    expected.sort();
    EXPECT_EQ(entries(), expected);
    EXPECT_TRUE(QFileInfo::exists(path("sub/.inside.unfinished-a1B2c3"))) << "subfolders are not searched";
    // A missing folder removes nothing and gives 0.
    EXPECT_EQ(AtomicFile::removeUnfinished(path("missing")), 0);
}

}  // namespace
