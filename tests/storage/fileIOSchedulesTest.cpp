/*
 * Tests the schedule and favourites part of fileIO against a scratch system root. Each test seeds
 * files through the fixture, calls a fileIO method, and then checks the bytes on disk, the number
 * of disk syncs and the value returned. Read and write take a schedule title, which lands in
 * /usr/schedules/<title>.txt, while delete takes the file name with its suffix. A parameterised
 * suite plants a file at the path that each unsafe title would reach, then checks that read, write
 * and delete all refuse it and leave the whole tree and the sync count unchanged.
 */
#include "SysrootFixture.h"

#include "storage/PathUtils.h"
#include "storage/fileIO.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QMap>

#include <string>

namespace {

// A missing or refused schedule reads as this one-entry list, so tests compare whole results
// against it.
const QStringList readErrorList{QStringLiteral("Read Error")};

// The tests rely only on index 0 being the title and on index 3 being editable; the meaning of the
// other fields belongs to fileIO.
QStringList oneStepRecord(const QString& title)
{
    return {title,
            QStringLiteral("0"),
            QStringLiteral("9999"),
            QStringLiteral("1000"),
            QStringLiteral("0.30"),
            QStringLiteral("Yes"),
            QStringLiteral("No"),
            QStringLiteral("No"),
            QStringLiteral("Yes")};
}

class FileIOSchedulesTest : public SysrootFixture
{
protected:
    // Only a regular file counts, so a folder made at the same board path reads as false.
    bool isFile(const QString& boardPath) const { return QFileInfo(rooted(boardPath)).isFile(); }

};

// ---------------------------------------------------------------- schedules

TEST_F(FileIOSchedulesTest, OneStepScheduleRoundTripsThroughItsFile)
{
    const fileIO io;
    const QStringList record = oneStepRecord(QStringLiteral("Glaze"));
    ASSERT_TRUE(io.writeSchedule(record));
    EXPECT_EQ(readFile(QStringLiteral("/usr/schedules/Glaze.txt")), fileContent(record));
    // One successful write ends in exactly one sync.
    EXPECT_EQ(countSyncs(), 1);
    EXPECT_EQ(io.readSchedule(QStringLiteral("Glaze")), record);
}

TEST_F(FileIOSchedulesTest, WritingReplacesTheWholeFileAndLeavesOtherTitlesAlone)
{
    QStringList twoSteps = oneStepRecord(QStringLiteral("Glaze"));
    // Appending mid(2) gives a longer record, so the later one-step write passes only if it
    // truncates the old content instead of overwriting its start.
    twoSteps += oneStepRecord(QStringLiteral("Glaze")).mid(2);
    writeFile(QStringLiteral("/usr/schedules/Glaze.txt"), fileContent(twoSteps));
    // A neighbouring title that the Glaze write must leave byte-for-byte intact.
    writeFile(QStringLiteral("/usr/schedules/Bisque.txt"), "Bisque\n");

    const QStringList oneStep = oneStepRecord(QStringLiteral("Glaze"));
    ASSERT_TRUE(fileIO().writeSchedule(oneStep));
    EXPECT_EQ(readFile(QStringLiteral("/usr/schedules/Glaze.txt")), fileContent(oneStep));
    EXPECT_EQ(readFile(QStringLiteral("/usr/schedules/Bisque.txt")), QByteArray("Bisque\n"));
}

TEST_F(FileIOSchedulesTest, MissingScheduleReadsAsTheSentinel)
{
    // Nothing was written, so the reader returns the sentinel rather than an empty list.
    EXPECT_EQ(fileIO().readSchedule(QStringLiteral("Glaze")), readErrorList);
}

TEST_F(FileIOSchedulesTest, WriteThatCannotOpenReportsFailureAndSyncsNothing)
{
    // A folder now occupies the file's path, so opening it for writing fails; a failed write must
    // not sync.
    ASSERT_TRUE(QDir().mkpath(rooted(QStringLiteral("/usr/schedules/Glaze.txt"))));
    EXPECT_FALSE(fileIO().writeSchedule(oneStepRecord(QStringLiteral("Glaze"))));
    EXPECT_EQ(countSyncs(), 0);
}

TEST_F(FileIOSchedulesTest, EmptyRecordIsNotWritten)
{
    // An empty record has no title to name a file, so the snapshot of the tree must come out
    // identical.
    const auto before = snapshot();
    EXPECT_FALSE(fileIO().writeSchedule({}));
    EXPECT_EQ(snapshot(), before);
}

TEST_F(FileIOSchedulesTest, TitlesAreListedWithTheirSuffixIgnoringCase)
{
    const fileIO io;
    // With no schedule files the list is empty, not the sentinel.
    EXPECT_EQ(io.readScheduleTitles(), QStringList());
    writeFile(QStringLiteral("/usr/schedules/Low.txt"), "Low\n");
    writeFile(QStringLiteral("/usr/schedules/glaze.txt"), "glaze\n");
    // Entries keep their ".txt" suffix and sort ignoring case, so "glaze.txt" comes before
    // "Low.txt" even though 'L' sorts before 'g' in plain byte order.
    EXPECT_EQ(io.readScheduleTitles(), (QStringList{QStringLiteral("glaze.txt"), QStringLiteral("Low.txt")}));
}

TEST_F(FileIOSchedulesTest, DeleteScheduleTakesTheFileName)
{
    writeFile(QStringLiteral("/usr/schedules/Glaze.txt"), "Glaze\n");
    const fileIO io;
    // A bare title without ".txt" names no file, so the delete fails and the file stays.
    EXPECT_FALSE(io.deleteSchedule(QStringLiteral("Glaze")));
    EXPECT_TRUE(isFile(QStringLiteral("/usr/schedules/Glaze.txt")));

    // Cleared so that the sync count below covers only this delete.
    clearRecordedCommands();
    EXPECT_TRUE(io.deleteSchedule(QStringLiteral("Glaze.txt")));
    EXPECT_FALSE(isFile(QStringLiteral("/usr/schedules/Glaze.txt")));
    EXPECT_EQ(countSyncs(), 1);

    // The file is already gone, so a second delete reports false.
    EXPECT_FALSE(io.deleteSchedule(QStringLiteral("Glaze.txt")));
}

// The suffix must not count against the title's length limit.
TEST_F(FileIOSchedulesTest, LongestTitleCanBeWrittenAndDeleted)
{
    const QString title(PathUtils::maxTitleBytes, QLatin1Char('t'));
    const fileIO io;
    ASSERT_TRUE(io.writeSchedule(oneStepRecord(title)));
    EXPECT_TRUE(io.deleteSchedule(title + QStringLiteral(".txt")));
    EXPECT_EQ(io.readScheduleTitles(), QStringList());
}

TEST_F(FileIOSchedulesTest, DeleteAllSchedulesRemovesEveryListedFile)
{
    const fileIO io;
    // With nothing to delete there is no sync; below, two removed files give two syncs, one per
    // file.
    io.deleteAllSchedules();
    EXPECT_EQ(countSyncs(), 0);

    writeFile(QStringLiteral("/usr/schedules/Glaze.txt"), "Glaze\n");
    writeFile(QStringLiteral("/usr/schedules/bisque.txt"), "bisque\n");
    io.deleteAllSchedules();
    EXPECT_EQ(io.readScheduleTitles(), QStringList());
    EXPECT_EQ(countSyncs(), 2);
}

// ---------------------------------------------------------------- unsafe titles

struct UnsafeTitleCase {
    const char* name;
    QString title;
    QString reachedFile;  // board path the title would reach, without ".txt"
};

class FileIOUnsafeScheduleTitle : public FileIOSchedulesTest,
                                  public ::testing::WithParamInterface<UnsafeTitleCase>
{
protected:
    // The planted file holds a valid record under the unsafe title, so a read that is not guarded
    // would succeed and a write or delete would change the tree. Recorded commands are cleared and
    // the snapshot taken only after seeding, so the test measures fileIO's own effects.
    void SetUp() override
    {
        FileIOSchedulesTest::SetUp();
        writeFile(GetParam().reachedFile + QStringLiteral(".txt"), fileContent(oneStepRecord(GetParam().title)));
        clearRecordedCommands();
        before = snapshot();
    }

    QMap<QString, QByteArray> before;
};

TEST_P(FileIOUnsafeScheduleTitle, IsRefusedWithoutTouchingAnyFile)
{
    const fileIO io;
    const QString& title = GetParam().title;
    EXPECT_EQ(io.readSchedule(title), readErrorList);
    QStringList edited = oneStepRecord(title);
    // The edited field makes any write that got through visible in the snapshot comparison.
    edited[3] = QStringLiteral("1200");
    EXPECT_FALSE(io.writeSchedule(edited));
    EXPECT_FALSE(io.deleteSchedule(title + QStringLiteral(".txt")));
    EXPECT_EQ(snapshot(), before);
    EXPECT_EQ(countSyncs(), 0);
}

// "../x" would escape to /usr/x.txt, the empty title would reach "/usr/schedules/.txt", and
// ".hidden" would make a hidden file. The name lambda turns each case's name into the test-name
// suffix.
INSTANTIATE_TEST_SUITE_P(
    Table, FileIOUnsafeScheduleTitle,
    ::testing::Values(
        UnsafeTitleCase{"ParentFolder", QStringLiteral("../x"), QStringLiteral("/usr/x")},
        UnsafeTitleCase{"Subfolder", QStringLiteral("a/b"), QStringLiteral("/usr/schedules/a/b")},
        UnsafeTitleCase{"Empty", QString(), QStringLiteral("/usr/schedules/")},
        UnsafeTitleCase{"Hidden", QStringLiteral(".hidden"), QStringLiteral("/usr/schedules/.hidden")},
        UnsafeTitleCase{"LineBreak", QStringLiteral("a\nb"), QStringLiteral("/usr/schedules/a\nb")}),
    [](const ::testing::TestParamInfo<UnsafeTitleCase>& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------- favourites

TEST_F(FileIOSchedulesTest, FavoritesRoundTripInOrder)
{
    const fileIO io;
    // Unlike schedules, a missing favourites file reads as an empty list.
    EXPECT_EQ(io.readFavorites(), QStringList());

    const QStringList favorites{QStringLiteral("B"), QStringLiteral("A")};
    ASSERT_TRUE(io.writeFavorites(favorites));
    // Entries keep their order, and each one ends with a line feed.
    EXPECT_EQ(readFile(QStringLiteral("/usr/favorites.txt")), QByteArray("B\nA\n"));
    EXPECT_EQ(countSyncs(), 1);
    EXPECT_EQ(io.readFavorites(), favorites);

    // An empty list still rewrites the file, leaving it present but empty.
    ASSERT_TRUE(io.writeFavorites({}));
    EXPECT_TRUE(isFile(QStringLiteral("/usr/favorites.txt")));
    EXPECT_EQ(io.readFavorites(), QStringList());
}

TEST_F(FileIOSchedulesTest, FavoritesStartingWithTheSentinelReadAsNone)
{
    // A first line equal to the sentinel text makes the whole file read as no favourites, even
    // when later lines follow.
    writeFile(QStringLiteral("/usr/favorites.txt"), "Read Error\nGlaze\n");
    EXPECT_EQ(fileIO().readFavorites(), QStringList());
}

}  // namespace
