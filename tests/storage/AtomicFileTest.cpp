#include "storage/AtomicFile.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <string>
#include <sys/stat.h>

namespace {

class AtomicFileTest : public ::testing::Test
{
protected:
    QString path(const QString& name) const { return dir.filePath(name); }

    QByteArray content(const QString& name) const
    {
        QFile file(path(name));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
    }

    int mode(const QString& name) const
    {
        struct stat info {};
        if (::stat(QFile::encodeName(path(name)).constData(), &info) != 0)
            return -1;
        return int(info.st_mode & 07777);
    }

    QStringList entries() const
    {
        return QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System
                                              | QDir::NoDotAndDotDot,
                                          QDir::Name);
    }

    QTemporaryDir dir;
};

TEST_F(AtomicFileTest, ReplacesTheWholeContentAndLeavesNoTemporaryFile)
{
    ASSERT_TRUE(dir.isValid());
    ASSERT_TRUE(AtomicFile::write(path("config.json"), "a long first content\n"));
    EXPECT_EQ(content("config.json"), QByteArray("a long first content\n"));

    ASSERT_TRUE(AtomicFile::write(path("config.json"), "short"));
    EXPECT_EQ(content("config.json"), QByteArray("short"));

    const QByteArray binary("a\0b\r\n\xff", 6);
    ASSERT_TRUE(AtomicFile::write(path("config.json"), binary));
    EXPECT_EQ(content("config.json"), binary);

    ASSERT_TRUE(AtomicFile::write(path("config.json"), QByteArray()));
    EXPECT_EQ(content("config.json"), QByteArray());

    EXPECT_EQ(entries(), QStringList{QStringLiteral("config.json")});
}

TEST_F(AtomicFileTest, CacheOnlyWritesTheSameContent)
{
    ASSERT_TRUE(dir.isValid());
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
    const mode_t savedMask = ::umask(077);
    const bool created = AtomicFile::write(path("new"), "x", GetParam());
    ::umask(savedMask);
    ASSERT_TRUE(created);
    EXPECT_EQ(mode("new"), GetParam());

    ASSERT_TRUE(QFile(path("old")).open(QIODevice::WriteOnly));
    ASSERT_EQ(::chmod(QFile::encodeName(path("old")).constData(), GetParam() == 0600 ? 0644 : 0600), 0);
    ASSERT_TRUE(AtomicFile::write(path("old"), "y", GetParam()));
    EXPECT_EQ(mode("old"), GetParam());
}

INSTANTIATE_TEST_SUITE_P(Modes, AtomicFileMode, ::testing::Values(0600, 0644, 0640, 0444),
                         [](const ::testing::TestParamInfo<int>& info) {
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
    EXPECT_FALSE(AtomicFile::write(path("missing/config.json"), "x"));
    EXPECT_FALSE(QDir(path("missing")).exists());
    EXPECT_TRUE(entries().isEmpty());
}

TEST_F(AtomicFileTest, FailedRenameLeavesTargetAndNoTemporaryFile)
{
    // A non-empty folder stands at the target path: the rename over it fails.
    ASSERT_TRUE(dir.isValid());
    ASSERT_TRUE(QDir().mkpath(path("target/inside")));
    EXPECT_FALSE(AtomicFile::write(path("target"), "x"));
    EXPECT_TRUE(QDir(path("target/inside")).exists());
    EXPECT_EQ(entries(), QStringList{QStringLiteral("target")});
}

}  // namespace
