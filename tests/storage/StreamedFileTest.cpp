#include "FileSizeLimit.h"
#include "ScratchFolderFixture.h"

#include "storage/AtomicFile.h"
#include "storage/StreamedFile.h"

#include <gtest/gtest.h>

#include <QFileInfo>

namespace {

using StreamedFileTest = ScratchFolderFixture;

// Until it is placed the pieces lie in one hidden unfinished file beside
// the target, which stays as it was; placed, they are the target's content.
TEST_F(StreamedFileTest, PiecesTakeTheTargetsPlaceOnlyWhenPlaced)
{
    plant(QStringLiteral("update"), "the old program");
    StreamedFile file(path(QStringLiteral("update")));
    ASSERT_TRUE(file.open());
    const QByteArray pieces[] = {QByteArray("first "), QByteArray(100000, '\0'), QByteArray(" last")};
    for (const QByteArray& piece : pieces)
        ASSERT_TRUE(file.write(piece));
    ASSERT_TRUE(file.finish(0755));

    const QStringList during = entries();
    ASSERT_EQ(during.size(), 2);
    EXPECT_TRUE(AtomicFile::isUnfinished(during.first())) << during.first().toStdString();
    EXPECT_EQ(content(QStringLiteral("update")), QByteArray("the old program"));

    ASSERT_TRUE(file.place());
    EXPECT_EQ(content(QStringLiteral("update")), pieces[0] + pieces[1] + pieces[2]);
    EXPECT_TRUE(QFileInfo(path(QStringLiteral("update"))).isExecutable());
    EXPECT_EQ(entries(), QStringList{QStringLiteral("update")});
}

// Given up at any point before place(), it leaves the folder as it was.
TEST_F(StreamedFileTest, FileNotPlacedLeavesNothingBehind)
{
    plant(QStringLiteral("update"), "the old program");
    const struct
    {
        const char* name;
        bool finish;
    } cases[] = {{"while pieces come", false}, {"finished, not placed", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        {
            StreamedFile file(path(QStringLiteral("update")));
            ASSERT_TRUE(file.open());
            ASSERT_TRUE(file.write("part"));
            if (c.finish) {
                ASSERT_TRUE(file.finish(0644));
            }
        }
        EXPECT_EQ(entries(), QStringList{QStringLiteral("update")});
        EXPECT_EQ(content(QStringLiteral("update")), QByteArray("the old program"));
    }
}

// A disk that fills up fails the write, and the part goes with the file.
TEST_F(StreamedFileTest, WriteFailsOnAFullDisk)
{
    const QString target = path(QStringLiteral("update"));
    const int result = runWithFileSizeLimit(4096, [&target] {
        StreamedFile file(target);
        return file.open() && file.write(QByteArray(1024, 'a')) && !file.write(QByteArray(8192, 'b'));
    });
    EXPECT_EQ(result, 0);
    EXPECT_TRUE(entries().isEmpty());
}

}  // namespace
