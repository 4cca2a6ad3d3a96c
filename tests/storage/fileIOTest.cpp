/*
 * Tests fileIO's general readers, writers, deletes, existence checks and start-up sweep against a
 * scratch system root. Relative paths resolve under the data root, while resource and system paths
 * are absolute board paths placed under the scratch root. Readers give a sentinel or an empty
 * value on failure and never sync. Writers return success, and each successful write, and each
 * delete, ends in one disk sync with no external command. Parameter tables cover line splitting,
 * sync counts per operation, and a disk whose sync stalls until a gate file is removed.
 */
#include "Eventually.h"
#include "SysrootFixture.h"

#include "storage/fileIO.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <chrono>
#include <functional>
#include <future>
#include <memory>
#include <string>

namespace {

// The one-entry list that the line readers return for an unreadable file.
const QStringList readErrorList{QStringLiteral("Read Error")};

// A scratch system root whose data root is <root>/usr/.
class FileIOTest : public SysrootFixture
{
protected:
    // ASSERT_TRUE inside a helper aborts only this helper, so the calling test keeps running after
    // a failed mkpath.
    void makeDir(const QString& boardPath) const { ASSERT_TRUE(QDir().mkpath(rooted(boardPath))); }
    bool isFile(const QString& boardPath) const { return QFileInfo(rooted(boardPath)).isFile(); }
    bool isDir(const QString& boardPath) const { return QFileInfo(rooted(boardPath)).isDir(); }
};

// ---------------------------------------------------------------- readers

TEST_F(FileIOTest, MissingFileReadsAsTheSentinel)
{
    const fileIO io;
    // Each reader has its own failure form: the line and string readers return the sentinel, and
    // ok is set to false.
    EXPECT_EQ(io.readFile(QStringLiteral("settings/none.txt")), readErrorList);
    EXPECT_EQ(io.readFileAsString(QStringLiteral("settings/none.txt")), QStringLiteral("Read Error"));
    bool ok = true;
    EXPECT_EQ(io.readFileAsString(QStringLiteral("settings/none.txt"), &ok), QStringLiteral("Read Error"));
    EXPECT_FALSE(ok);
    // The byte-array reader has no sentinel; a missing file gives an empty array.
    EXPECT_TRUE(io.readFileAsByteArray(QStringLiteral("settings/none.txt")).isEmpty());
    EXPECT_EQ(io.readResource(QStringLiteral("/opt/controller/none.txt")), readErrorList);
    EXPECT_EQ(io.readResourceAsString(QStringLiteral("/opt/controller/none.txt")),
              QStringLiteral("Read Error"));
}

TEST_F(FileIOTest, EmptyFileReadsAsEmptyNotTheSentinel)
{
    // An empty file must not be confused with a missing one: readers give empty values, and ok
    // comes back true to tell the two apart.
    writeFile(QStringLiteral("/usr/empty.txt"), QByteArray());
    writeFile(QStringLiteral("/opt/controller/empty.txt"), QByteArray());
    const fileIO io;
    EXPECT_EQ(io.readFile(QStringLiteral("empty.txt")), QStringList());
    bool ok = false;
    EXPECT_EQ(io.readFileAsString(QStringLiteral("empty.txt"), &ok), QString());
    EXPECT_TRUE(ok);
    EXPECT_EQ(io.readResource(QStringLiteral("/opt/controller/empty.txt")), QStringList());
    EXPECT_EQ(io.readResourceAsString(QStringLiteral("/opt/controller/empty.txt")), QString());
}

// Both kinds of reader decode UTF-8.
TEST_F(FileIOTest, LineReadersDropCarriageReturnsWholeTextReadersKeepThem)
{
    // The content holds CRLF line ends and a two-byte UTF-8 sequence, so both decoding and
    // line-end handling are tested.
    const QByteArray content("a\r\nGl\xc3\xa4sur\r\n");
    writeFile(QStringLiteral("/usr/crlf.txt"), content);
    writeFile(QStringLiteral("/opt/controller/crlf.txt"), content);
    const fileIO io;
    const QStringList lines{QStringLiteral("a"), QString::fromUtf8("Gl\xc3\xa4sur")};
    const QString whole = QString::fromUtf8(content);
    // The line readers strip the '\r' before each line feed, while the whole-text readers and the
    // byte reader keep the content as it is.
    EXPECT_EQ(io.readFile(QStringLiteral("crlf.txt")), lines);
    EXPECT_EQ(io.readResource(QStringLiteral("/opt/controller/crlf.txt")), lines);
    EXPECT_EQ(io.readFileAsString(QStringLiteral("crlf.txt")), whole);
    EXPECT_EQ(io.readResourceAsString(QStringLiteral("/opt/controller/crlf.txt")), whole);
    EXPECT_EQ(io.readFileAsByteArray(QStringLiteral("crlf.txt")), content);
}

struct LinesCase {
    const char* name;
    QByteArray content;
    QStringList lines;
};

// Each case writes raw bytes to /usr/lines.txt and expects the line list exactly.
class FileIOReadLines : public FileIOTest, public ::testing::WithParamInterface<LinesCase> {};

TEST_P(FileIOReadLines, SplitsAtLineEnds)
{
    writeFile(QStringLiteral("/usr/lines.txt"), GetParam().content);
    EXPECT_EQ(fileIO().readFile(QStringLiteral("lines.txt")), GetParam().lines);
}

// Only the final line end is dropped. "a\n\nb\n\n" keeps its last blank line as one empty string,
// and "\n" alone gives a single empty line rather than no lines.
INSTANTIATE_TEST_SUITE_P(
    Table, FileIOReadLines,
    ::testing::Values(
        LinesCase{"FinalLineEnd", "a\nb\n", {QStringLiteral("a"), QStringLiteral("b")}},
        LinesCase{"NoFinalLineEnd", "a\nb", {QStringLiteral("a"), QStringLiteral("b")}},
        LinesCase{"BlankLines", "a\n\nb\n\n", {QStringLiteral("a"), QString(), QStringLiteral("b"), QString()}},
        LinesCase{"OnlyALineEnd", "\n", {QString()}}),
    [](const ::testing::TestParamInfo<LinesCase>& info) { return std::string(info.param.name); });

// Resource paths are absolute board paths placed under the scratch root rather than under the data
// root.
TEST_F(FileIOTest, ReadResourceMapsAbsolutePathsUnderTheSystemRootOnce)
{
    writeFile(QStringLiteral("/opt/controller/table.txt"), "1\n2\n");
    const fileIO io;
    const QStringList lines{QStringLiteral("1"), QStringLiteral("2")};
    EXPECT_EQ(io.readResource(QStringLiteral("/opt/controller/table.txt")), lines);
    // A path already under the root is not moved again.
    EXPECT_EQ(io.readResource(rooted(QStringLiteral("/opt/controller/table.txt"))), lines);
    // Resource readers do not resolve against the data root.
    writeFile(QStringLiteral("/usr/only-data.txt"), "x\n");
    // "/only-data.txt" exists only under /usr, so the resource reader, which does not look in the
    // data root, reports the sentinel.
    EXPECT_EQ(io.readResource(QStringLiteral("/only-data.txt")), readErrorList);
}

// The hidden file and the subfolder (with its inner file) must be left out; the listing is not
// recursive.
TEST_F(FileIOTest, ReadFileListGivesVisibleFilesSortedIgnoringCase)
{
    writeFile(QStringLiteral("/usr/schedules/b.txt"), "b");
    writeFile(QStringLiteral("/usr/schedules/A.txt"), "a");
    writeFile(QStringLiteral("/usr/schedules/C.txt"), "c");
    writeFile(QStringLiteral("/usr/schedules/.hidden"), "h");
    makeDir(QStringLiteral("/usr/schedules/sub"));
    writeFile(QStringLiteral("/usr/schedules/sub/inner.txt"), "i");

    const fileIO io;
    EXPECT_EQ(io.readFileList(QStringLiteral("schedules")),
              (QStringList{QStringLiteral("A.txt"), QStringLiteral("b.txt"), QStringLiteral("C.txt")}));
    // A missing folder lists as empty, not as the sentinel.
    EXPECT_EQ(io.readFileList(QStringLiteral("missing")), QStringList());
}

// ---------------------------------------------------------------- writers

TEST_F(FileIOTest, WriteFileWritesEachLineWithALineFeedAndMakesTheFolderChain)
{
    const fileIO io;
    // Neither a nor a/b exists beforehand, so writeFile has to create the folder chain.
    ASSERT_TRUE(io.writeFile(QStringLiteral("a/b/c.txt"), {QStringLiteral("a"), QStringLiteral("b")}));
    EXPECT_EQ(readFile(QStringLiteral("/usr/a/b/c.txt")), QByteArray("a\nb\n"));

    // UTF-8 on disk; an existing longer content is truncated.
    ASSERT_TRUE(io.writeFile(QStringLiteral("a/b/c.txt"), {QString::fromUtf8("\xc3\xa4")}));
    EXPECT_EQ(readFile(QStringLiteral("/usr/a/b/c.txt")), QByteArray("\xc3\xa4\n"));

    // An empty list still leaves the file in place, now truncated to zero bytes.
    ASSERT_TRUE(io.writeFile(QStringLiteral("a/b/c.txt"), {}));
    EXPECT_TRUE(isFile(QStringLiteral("/usr/a/b/c.txt")));
    EXPECT_EQ(readFile(QStringLiteral("/usr/a/b/c.txt")), QByteArray());
}

TEST_F(FileIOTest, WriteFileThatCannotOpenLeavesThingsAsTheyWere)
{
    const fileIO io;
    // The target is a folder.
    makeDir(QStringLiteral("/usr/taken.txt"));
    EXPECT_FALSE(io.writeFile(QStringLiteral("taken.txt"), {QStringLiteral("x")}));
    EXPECT_TRUE(isDir(QStringLiteral("/usr/taken.txt")));
    // A file stands where the folder chain would go.
    writeFile(QStringLiteral("/usr/blocker"), "keep");
    // Making the folder "blocker" is impossible because a file has that name; the write fails and
    // the file's bytes stay.
    EXPECT_FALSE(io.writeFile(QStringLiteral("blocker/x.txt"), {QStringLiteral("x")}));
    EXPECT_EQ(readFile(QStringLiteral("/usr/blocker")), QByteArray("keep"));
}

TEST_F(FileIOTest, AppendToFileAddsOneLine)
{
    const fileIO io;
    // The errorLog folder does not exist yet, so appending also creates the missing folder and the
    // file.
    ASSERT_TRUE(io.appendToFile(QStringLiteral("errorLog/errorLog.txt"), QStringLiteral("first")));
    EXPECT_EQ(readFile(QStringLiteral("/usr/errorLog/errorLog.txt")), QByteArray("first\n"));
    ASSERT_TRUE(io.appendToFile(QStringLiteral("errorLog/errorLog.txt"), QStringLiteral("second")));
    EXPECT_EQ(readFile(QStringLiteral("/usr/errorLog/errorLog.txt")), QByteArray("first\nsecond\n"));

    // A last line without its line end gets one.
    writeFile(QStringLiteral("/usr/partial.txt"), "a");
    ASSERT_TRUE(io.appendToFile(QStringLiteral("partial.txt"), QStringLiteral("b")));
    EXPECT_EQ(readFile(QStringLiteral("/usr/partial.txt")), QByteArray("a\nb\n"));
}

TEST_F(FileIOTest, WriteFileAsStringWritesTheTextUnchanged)
{
    writeFile(QStringLiteral("/usr/network/bssid.txt"), "a much longer old content\n");
    const fileIO io;
    // The text is written exactly as given: its CRLF stays, no final line feed is added, and the
    // longer old content is truncated.
    ASSERT_TRUE(io.writeFileAsString(QStringLiteral("network/bssid.txt"), QStringLiteral("a\r\nb")));
    EXPECT_EQ(readFile(QStringLiteral("/usr/network/bssid.txt")), QByteArray("a\r\nb"));
}

TEST_F(FileIOTest, WriteFileAsStringMakesNoFolder)
{
    // Unlike writeFile, this writer creates no folder, so a missing parent makes it fail.
    EXPECT_FALSE(fileIO().writeFileAsString(QStringLiteral("newDir/x.txt"), QStringLiteral("x")));
    EXPECT_FALSE(isDir(QStringLiteral("/usr/newDir")));
}

TEST_F(FileIOTest, WriteSystemFileWritesUnderTheSystemRoot)
{
    writeFile(QStringLiteral("/etc/wpa_supplicant.conf"), "old content that is longer\n");
    const fileIO io;
    // The absolute path is placed under the scratch root at /etc, replacing the longer old
    // content.
    ASSERT_TRUE(io.writeSystemFile(QStringLiteral("/etc/wpa_supplicant.conf"),
                                   {QStringLiteral("network={"), QStringLiteral("}")}));
    EXPECT_EQ(readFile(QStringLiteral("/etc/wpa_supplicant.conf")), QByteArray("network={\n}\n"));
    // Not under the data root.
    EXPECT_FALSE(isFile(QStringLiteral("/usr/etc/wpa_supplicant.conf")));
}

TEST_F(FileIOTest, WriteSystemFileMakesNoFolder)
{
    // The scratch root has no /etc, and writeSystemFile does not create it.
    EXPECT_FALSE(fileIO().writeSystemFile(QStringLiteral("/etc/pointercal"), {QStringLiteral("1")}));
    EXPECT_FALSE(isDir(QStringLiteral("/etc")));
}

// The start-up sweep: the temporary files of cut rewrites go from every
// folder the program rewrites in, the configuration folder and the system
// folders included; real files stay, hidden ones and look-alikes too.
TEST_F(FileIOTest, RemoveUnfinishedWritesClearsEveryRewrittenFolder)
{
    // Each temporary is a hidden file named "." + target name + ".unfinished-" + six letters or
    // digits, placed in the folder of the file it would replace, including /etc and
    // /opt/controller.
    const QStringList temporaries{
        QStringLiteral("/usr/.favorites.txt.unfinished-a1B2c3"),
        QStringLiteral("/usr/schedules/.Glaze.txt.unfinished-Zz09Aa"),
        QStringLiteral("/usr/html/.20240305_140700_Glaze.html.unfinished-qwerty"),
        QStringLiteral("/usr/errorLog/.errorLog.txt.unfinished-123456"),
        QStringLiteral("/usr/settings/.lastDate.txt.unfinished-abcdef"),
        QStringLiteral("/usr/swUpdate/.20230115_Tovik_controller_R72.unfinished-a1b2c3"),
        QStringLiteral("/usr/configs/.tovik.tovikconfig.unfinished-ABCDEF"),
        QStringLiteral("/etc/.wpa_supplicant.conf.unfinished-a1b2c3"),
        QStringLiteral("/opt/controller/.controller.sh.unfinished-a1b2c3"),
    };
    // The look-alike carries the marker in the middle of a visible name, and the hidden settings
    // file lacks the marker; neither may be removed.
    const QStringList kept{
        QStringLiteral("/usr/favorites.txt"),
        QStringLiteral("/usr/schedules/Glaze.txt"),
        QStringLiteral("/usr/schedules/Glaze.unfinished-a1B2c3.txt"),
        QStringLiteral("/usr/settings/.advancedSettings.txt"),
        QStringLiteral("/usr/configs/tovik.tovikconfig"),
        QStringLiteral("/etc/wpa_supplicant.conf"),
    };
    for (const QString& path : temporaries + kept)
        writeFile(path, "x");

    // The return value counts the removed files: nine here, one per temporary.
    EXPECT_EQ(fileIO().removeUnfinishedWrites(), temporaries.size());
    for (const QString& path : temporaries)
        EXPECT_FALSE(isFile(path)) << path.toStdString();
    for (const QString& path : kept)
        EXPECT_TRUE(isFile(path)) << path.toStdString();
    // The look-alike survives and is still listed as a schedule.
    EXPECT_EQ(fileIO().readScheduleTitles(),
              (QStringList{QStringLiteral("Glaze.txt"), QStringLiteral("Glaze.unfinished-a1B2c3.txt")}));
}

// ---------------------------------------------------------------- delete

TEST_F(FileIOTest, DeleteFileRemovesOnlyAFileOfThatName)
{
    writeFile(QStringLiteral("/usr/schedules/Bisque 04.txt"), "x");
    writeFile(QStringLiteral("/usr/schedules/other.txt"), "y");
    makeDir(QStringLiteral("/usr/schedules/folder"));
    const fileIO io;

    // The folder argument ends with '/' and the name is passed separately; names containing spaces
    // work.
    EXPECT_TRUE(io.deleteFile(QStringLiteral("schedules/"), QStringLiteral("Bisque 04.txt")));
    EXPECT_FALSE(isFile(QStringLiteral("/usr/schedules/Bisque 04.txt")));
    EXPECT_TRUE(isFile(QStringLiteral("/usr/schedules/other.txt")));

    // The file is already gone, so the delete fails; a folder of that name and a missing folder
    // also give false, and the folder is kept.
    EXPECT_FALSE(io.deleteFile(QStringLiteral("schedules/"), QStringLiteral("Bisque 04.txt")));
    EXPECT_FALSE(io.deleteFile(QStringLiteral("schedules/"), QStringLiteral("folder")));
    EXPECT_TRUE(isDir(QStringLiteral("/usr/schedules/folder")));
    EXPECT_FALSE(io.deleteFile(QStringLiteral("missingDir/"), QStringLiteral("x.txt")));
}

TEST_F(FileIOTest, DeleteSystemFileRemovesUnderTheSystemRoot)
{
    writeFile(QStringLiteral("/etc/pointercal"), "1 2 3");
    writeFile(QStringLiteral("/usr/etc/pointercal"), "data root copy");
    // deleteSystemFile returns nothing. It resolves against the scratch root, so the copy under
    // the data root stays.
    fileIO().deleteSystemFile(QStringLiteral("/etc/"), QStringLiteral("pointercal"));
    EXPECT_FALSE(isFile(QStringLiteral("/etc/pointercal")));
    EXPECT_TRUE(isFile(QStringLiteral("/usr/etc/pointercal")));
}

// ---------------------------------------------------------------- sync

// Every write that succeeded and every delete, whether or not it found its
// file, ends with one blocking flush of the disk, a call that runs no
// process (not one a row on the writer thread). A write that failed changed
// nothing and syncs nothing. Readers never sync.
struct SyncCase {
    const char* name;
    // Entries ending in '/' are made as folders, the rest as files holding "content\n".
    QStringList existingFiles;  // board paths made before the operation
    // Returns the operation's result, so writes and deletes share one test body.
    std::function<bool(const fileIO&)> operation;
    bool result;
    int syncs;
};

class FileIOSync : public FileIOTest, public ::testing::WithParamInterface<SyncCase> {};

TEST_P(FileIOSync, SyncsAfterEveryWriteAndDeleteWithoutRunningACommand)
{
    for (const QString& path : GetParam().existingFiles) {
        if (path.endsWith(QLatin1Char('/')))
            makeDir(path);
        else
            writeFile(path, "content\n");
    }
    // Cleared so that syncs and commands caused by seeding do not count.
    clearRecordedCommands();
    EXPECT_EQ(GetParam().operation(fileIO()), GetParam().result);
    EXPECT_EQ(countSyncs(), GetParam().syncs);
    // The sync must be done in-process; any recorded external command fails this check.
    EXPECT_EQ(recordedCommands(), QList<QStringList>()) << "no command is run";
}

// Serves both as a path relative to the data root and as the written text.
const QString x = QStringLiteral("x");

// Each write that fails, whether blocked by a folder at /usr/x or missing its parent folder, gives
// no sync. DeleteMissingFile returns false yet still syncs once. The system deletes return
// nothing, so their lambdas return true. The readers case lists the data root, which holds one
// file, and expects no sync.
INSTANTIATE_TEST_SUITE_P(
    Table, FileIOSync,
    ::testing::Values(
        SyncCase{"WriteFile", {}, [](const fileIO& io) { return io.writeFile(x, {x}); }, true, 1},
        SyncCase{"WriteFileOpenFails", {QStringLiteral("/usr/x/")},
                 [](const fileIO& io) { return io.writeFile(x, {x}); }, false, 0},
        SyncCase{"AppendToFile", {QStringLiteral("/usr/x")},
                 [](const fileIO& io) { return io.appendToFile(x, x); }, true, 1},
        SyncCase{"AppendToMissingFile", {}, [](const fileIO& io) { return io.appendToFile(x, x); }, true, 1},
        SyncCase{"AppendToFileOpenFails", {QStringLiteral("/usr/x/")},
                 [](const fileIO& io) { return io.appendToFile(x, x); }, false, 0},
        SyncCase{"WriteFileAsString", {QStringLiteral("/usr/")},
                 [](const fileIO& io) { return io.writeFileAsString(x, x); }, true, 1},
        SyncCase{"WriteFileAsStringOpenFails", {QStringLiteral("/usr/")},
                 [](const fileIO& io) { return io.writeFileAsString(QStringLiteral("no/x"), x); }, false, 0},
        SyncCase{"WriteSystemFile", {QStringLiteral("/etc/")},
                 [](const fileIO& io) { return io.writeSystemFile(QStringLiteral("/etc/x"), {x}); }, true, 1},
        SyncCase{"WriteSystemFileOpenFails", {},
                 [](const fileIO& io) { return io.writeSystemFile(QStringLiteral("/etc/x"), {x}); }, false, 0},
        SyncCase{"DeleteFile", {QStringLiteral("/usr/d/x")},
                 [](const fileIO& io) { return io.deleteFile(QStringLiteral("d/"), x); }, true, 1},
        SyncCase{"DeleteMissingFile", {QStringLiteral("/usr/d/")},
                 [](const fileIO& io) { return io.deleteFile(QStringLiteral("d/"), x); }, false, 1},
        SyncCase{"DeleteSystemFile", {QStringLiteral("/etc/x")},
                 [](const fileIO& io) { io.deleteSystemFile(QStringLiteral("/etc/"), x); return true; }, true, 1},
        SyncCase{"DeleteMissingSystemFile", {},
                 [](const fileIO& io) { io.deleteSystemFile(QStringLiteral("/etc/"), x); return true; }, true, 1},
        SyncCase{"Readers", {QStringLiteral("/usr/x")},
                 [](const fileIO& io) {
                     return io.readFile(x).size() == 1 && io.readFileAsString(x) == QStringLiteral("content\n")
                         && !io.readFileAsByteArray(x).isEmpty() && io.readFileList(QString()).size() == 1
                         && io.fileExists(x);
                 },
                 true, 0}),
    [](const ::testing::TestParamInfo<SyncCase>& info) { return std::string(info.param.name); });

// A stalled disk holds a write up in its flush, with the file already
// changed, until the disk answers.
struct StalledWriteCase {
    const char* name;
    // A write that both changes /usr/x and then syncs.
    std::function<bool(const fileIO&)> write;
};

class FileIOStalledDisk : public FileIOTest, public ::testing::WithParamInterface<StalledWriteCase> {};

TEST_P(FileIOStalledDisk, WriteWaitsInItsSyncUntilTheDiskAnswers)
{
    writeFile(QStringLiteral("/usr/x"), "old\n");
    // The returned gate is a file whose removal lets the stalled sync finish.
    const QString gate = stallSync();
    // GetParam is static, so the lambda needs no capture to run the write on another thread.
    std::future<bool> written = std::async(std::launch::async, [] { return GetParam().write(fileIO()); });
    // Let the disk answer on every way out, before the future waits for the write.
    const std::unique_ptr<void, std::function<void(void*)>> answer(&written, [&](void*) { QFile::remove(gate); });
    // "old\nx\n" after the append and "x\n" after the rewrite both end in "x\n", which shows the
    // file changed before the sync.
    ASSERT_TRUE(eventually([&] { return readFile(QStringLiteral("/usr/x")).endsWith("x\n"); }, 10000));
    // The write still has not returned after 300 ms, so it is held in its sync.
    EXPECT_EQ(written.wait_for(std::chrono::milliseconds(300)), std::future_status::timeout)
        << "returned while the disk stalls";
    // A sync held at the gate is not yet counted.
    EXPECT_EQ(countSyncs(), 0);
    QFile::remove(gate);
    // Once the gate is removed the write finishes, reports success and counts its one sync.
    EXPECT_TRUE(written.get());
    EXPECT_EQ(countSyncs(), 1);
    EXPECT_EQ(recordedCommands(), QList<QStringList>());
}

INSTANTIATE_TEST_SUITE_P(
    Table, FileIOStalledDisk,
    ::testing::Values(StalledWriteCase{"Append", [](const fileIO& io) { return io.appendToFile(x, x); }},
                      StalledWriteCase{"Rewrite", [](const fileIO& io) { return io.writeFile(x, {x}); }}),
    [](const ::testing::TestParamInfo<StalledWriteCase>& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------- existence

TEST_F(FileIOTest, FileExistsAndDirExistsTellFilesFromFolders)
{
    // A file and a folder in the data root let each check be seen rejecting the other kind.
    writeFile(QStringLiteral("/usr/recoveryCount"), "1");
    makeDir(QStringLiteral("/usr/firingLogs"));
    const fileIO io;
    EXPECT_TRUE(io.fileExists(QStringLiteral("recoveryCount")));
    EXPECT_FALSE(io.dirExists(QStringLiteral("recoveryCount")));
    EXPECT_TRUE(io.dirExists(QStringLiteral("firingLogs")));
    EXPECT_FALSE(io.fileExists(QStringLiteral("firingLogs")));
    EXPECT_FALSE(io.fileExists(QStringLiteral("missing")));
    EXPECT_FALSE(io.dirExists(QStringLiteral("missing")));
}

TEST_F(FileIOTest, CreateDirMakesOneLevelOnly)
{
    // /usr exists first, so one level is enough for swUpdate; "a/b" fails because a is missing and
    // createDir makes no parent.
    makeDir(QStringLiteral("/usr"));
    const fileIO io;
    io.createDir(QStringLiteral("swUpdate"));
    EXPECT_TRUE(isDir(QStringLiteral("/usr/swUpdate")));
    io.createDir(QStringLiteral("a/b"));
    EXPECT_FALSE(isDir(QStringLiteral("/usr/a")));
}

}  // namespace
