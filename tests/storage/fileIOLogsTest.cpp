/*
 * Checks the log storage of fileIO against the scratch root of SysrootFixture: the three capped
 * text logs, firing logs with their chart pages, the chart template resource, and refusal of
 * unsafe firing-log titles. FileIOLogsTest adds helpers that map board paths such as "/usr/html"
 * into that root. The parameterised suites FileIOTextLog, FileIOAppend and FileIOUnsafeLogTitle
 * run one test body over a table of cases, reaching fileIO through member pointers or lambdas.
 * Each test plants files, calls fileIO, then compares contents, inode numbers, modes and folder
 * listings, so an in-place append can be told apart from a whole rewrite.
 */
#include "FileSizeLimit.h"
#include "SysrootFixture.h"

#include "storage/fileIO.h"

#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QLocale>
#include <QMap>

#include <functional>
#include <string>
#include <sys/stat.h>

namespace {

// The list the readers return in place of content when a file cannot be read, as the missing-log
// and missing-title cases expect.
const QStringList readErrorList{QStringLiteral("Read Error")};

QStringList numberedLines(int count)
{
    QStringList lines;
    for (int i = 1; i <= count; ++i)
        lines << QStringLiteral("line %1").arg(i);
    return lines;
}

// Fixture shared by every suite in this file; its helpers take board paths and pass them through
// rooted before touching the disk.
class FileIOLogsTest : public SysrootFixture
{
protected:
    bool isFile(const QString& boardPath) const { return QFileInfo(rooted(boardPath)).isFile(); }

    // Lists plain files, hidden ones included, in name order, so comparisons with fixed lists and
    // first/last checks are stable; subfolders are left out.
    QStringList filesIn(const QString& boardDir) const
    {
        return QDir(rooted(boardDir)).entryList(QDir::Files | QDir::Hidden, QDir::Name);
    }

    // The result of stat is ignored: for a missing path the zero-initialised record comes back, so
    // st_ino and st_mode read as 0.
    struct stat status(const QString& boardPath) const
    {
        struct stat info {};
        ::stat(QFile::encodeName(rooted(boardPath)).constData(), &info);
        return info;
    }

    // A firing log with its chart page, as the firing-log manager leaves them.
    void makeFiringLog(const QString& title) const
    {
        // The log and its page share the title and differ only in folder and suffix; the cap and
        // delete tests depend on that pairing.
        writeFile(QStringLiteral("/usr/firingLogs/") + title + QStringLiteral(".txt"), "log\n");
        writeFile(QStringLiteral("/usr/html/") + title + QStringLiteral(".html"), "<html></html>\n");
    }

};

// ---------------------------------------------------------------- text logs

// The three text logs behave alike, each on its own file.
struct TextLogCase {
    // Becomes the suffix of the generated test name through the name generator of the suite
    // instantiation.
    const char* name;
    QString boardPath;
    // Member pointers to the log's writer, clearer and reader; the bool passed to the writer asks
    // for a fresh start, as FreshAppendStartsTheLogOver shows.
    bool (fileIO::*append)(const QString&, bool) const;
    bool (fileIO::*clear)() const;
    QStringList (fileIO::*read)() const;
};

class FileIOTextLog : public FileIOLogsTest, public ::testing::WithParamInterface<TextLogCase>
{
protected:
    // A file layer made before SetUp would miss the scratch root: make one per call.
    bool append(const QString& line, bool fresh = false) const { return (fileIO().*GetParam().append)(line, fresh); }
    bool clear() const { return (fileIO().*GetParam().clear)(); }
    QStringList read() const { return (fileIO().*GetParam().read)(); }
    // Writes the lines in the log's own file layout through fileContent, so a test can start from
    // any line count without calling append.
    void plant(const QStringList& lines) const { writeFile(GetParam().boardPath, fileContent(lines)); }
    QByteArray content() const { return readFile(GetParam().boardPath); }

    // Whether the log is the only file, hidden ones included, in its folder.
    bool aloneInItsFolder() const
    {
        const QFileInfo log(GetParam().boardPath);
        // Compares the whole listing, so any leftover temporary file beside the log, hidden or
        // not, makes this false.
        return filesIn(log.path()) == QStringList{log.fileName()};
    }
};

TEST_P(FileIOTextLog, AppendToAMissingLogCreatesItWithTheOneLine)
{
    // A missing log reads as the sentinel; the first append creates the file with just its line
    // and a line feed, and the second adds to it.
    EXPECT_EQ(read(), readErrorList);
    ASSERT_TRUE(append(QStringLiteral("first")));
    EXPECT_EQ(content(), QByteArray("first\n"));
    ASSERT_TRUE(append(QStringLiteral("second")));
    EXPECT_EQ(read(), (QStringList{QStringLiteral("first"), QStringLiteral("second")}));
}

// The line that takes a log past 1000 lines leaves its last 900, the new
// line last; one that is overfull already (written by an older version) is
// cut the same way.
TEST_P(FileIOTextLog, LogPastItsCapKeepsItsLast900Lines)
{
    for (const int planted : {1000, 1200}) {
        SCOPED_TRACE(planted);
        const QStringList lines = numberedLines(planted);
        plant(lines);
        ASSERT_TRUE(append(QStringLiteral("new")));
        EXPECT_EQ(read(), lines.mid(planted - 899) + QStringList{QStringLiteral("new")});
    }
}

// The trim is a rewrite of the kept lines: it keeps the log's mode and
// leaves no temporary file; below the cap, and after the trim until the
// cap is passed again, a line is a plain append.
TEST_P(FileIOTextLog, TrimAtTheCapRewritesTheLogKeepingItsMode)
{
    // 999 lines plus one append reach exactly 1000, the cap, which must not trigger a trim.
    plant(numberedLines(999));
    // A mode other than the default, so the check after the trim shows the mode was carried over
    // to the rewritten file.
    ASSERT_EQ(::chmod(QFile::encodeName(rooted(GetParam().boardPath)).constData(), 0600), 0);
    // The inode tells an in-place append, which keeps it, from a rewrite, which gives the log a
    // new one.
    const ino_t planted = status(GetParam().boardPath).st_ino;
    ASSERT_TRUE(append(QStringLiteral("last below the cap")));
    EXPECT_EQ(status(GetParam().boardPath).st_ino, planted) << "appended, not rewritten";

    ASSERT_TRUE(append(QStringLiteral("first past the cap")));
    const QStringList lines = read();
    ASSERT_EQ(lines.size(), 900);
    EXPECT_EQ(lines.first(), QStringLiteral("line 102"));
    EXPECT_EQ(lines.last(), QStringLiteral("first past the cap"));
    EXPECT_EQ(status(GetParam().boardPath).st_mode & 07777, 0600u);
    EXPECT_TRUE(aloneInItsFolder());

    const ino_t trimmed = status(GetParam().boardPath).st_ino;
    EXPECT_NE(trimmed, planted) << "rewritten";
    // The log now holds 900 lines, so this line is a plain append again and the inode stays.
    ASSERT_TRUE(append(QStringLiteral("after the trim")));
    EXPECT_EQ(status(GetParam().boardPath).st_ino, trimmed) << "appended, not rewritten";
}

// A disk that fills up during the write: the log stays as it was, with no
// cut line and no temporary file, and the writer reports the failure.
TEST_P(FileIOTextLog, LineThatDoesNotFitLeavesTheLogAsItWasAndFails)
{
    // 10 lines take the plain append path, 1000 the trim path, since the added line takes that log
    // past the cap.
    for (const int planted : {10, 1000}) {
        SCOPED_TRACE(planted == 10 ? "append" : "trim");
        plant(numberedLines(planted));
        const QByteArray before = content();
        // Resets the fixture's command record so countSyncs sees only what this append does.
        clearRecordedCommands();
        // Longer than the 101 lines that the trim drops.
        const QString line(2000, QLatin1Char('x'));
        EXPECT_EQ(runWithFileSizeLimit(before.size() + 20, [&] { return append(line); }), 1);
        EXPECT_EQ(content(), before);
        EXPECT_TRUE(aloneInItsFolder());
        // The failed write records no sync.
        EXPECT_EQ(countSyncs(), 0);
    }
}

TEST_P(FileIOTextLog, FreshAppendStartsTheLogOver)
{
    plant(numberedLines(500));
    // The true flag drops all 500 planted lines and leaves only the new one.
    ASSERT_TRUE(append(QStringLiteral("only"), true));
    EXPECT_EQ(content(), QByteArray("only\n"));
}

TEST_P(FileIOTextLog, AppendThatCannotWriteReportsFailure)
{
    // A file stands where the log's folder should be.
    writeFile(QFileInfo(GetParam().boardPath).path(), "blocker");
    // Both writer and clearer report false when the folder path is taken by a plain file.
    EXPECT_FALSE(append(QStringLiteral("line")));
    EXPECT_FALSE(clear());
}

// The test runs under a German locale: the month must still be English.
TEST_P(FileIOTextLog, ClearLeavesOneDatedLineAndTellsWhetherALogWasThere)
{
    // Builds the expected clear line in the C locale, so the month name is English whatever the
    // process locale: four-digit year, full month name, two-digit day, then hours and minutes.
    const auto stamp = [](const QDateTime& moment) {
        return QStringLiteral("[") + QLocale::c().toString(moment, QStringLiteral("yyyy-MMMM-dd hh:mm"))
            + QStringLiteral("] Log cleared");
    };
    plant(numberedLines(3));

    // The first pass clears the three planted lines, so clear returns true; the file is then
    // removed, so the second pass clears a missing log and returns false, yet both leave one stamp
    // line.
    for (const bool logExisted : {true, false}) {
        SCOPED_TRACE(logExisted ? "existing log" : "missing log");
        const QDateTime before = QDateTime::currentDateTime();
        EXPECT_EQ(clear(), logExisted);
        const QDateTime after = QDateTime::currentDateTime();

        const QStringList lines = read();
        ASSERT_EQ(lines.size(), 1);
        // The minute may roll over between the two clock readings, so the stamp may match either
        // one.
        EXPECT_TRUE(lines.first() == stamp(before) || lines.first() == stamp(after)) << lines.first().toStdString();
        // Removing the log sets up the missing-log pass and fails the test if clear left no file
        // behind.
        ASSERT_TRUE(QFile::remove(rooted(GetParam().boardPath)));
    }
}

// Runs every FileIOTextLog test once per log: the error, general and schedule logs, each with its
// own file under /usr.
INSTANTIATE_TEST_SUITE_P(
    Table, FileIOTextLog,
    ::testing::Values(TextLogCase{"ErrorLog", QStringLiteral("/usr/errorLog/errorLog.txt"), &fileIO::writeErrorLog,
                                  &fileIO::clearErrorLog, &fileIO::readErrorLog},
                      TextLogCase{"GeneralLog", QStringLiteral("/usr/generalLog/generalLog.txt"),
                                  &fileIO::writeGeneralLog, &fileIO::clearGeneralLog, &fileIO::readGeneralLog},
                      TextLogCase{"ScheduleLog", QStringLiteral("/usr/scheduleLog/scheduleLog.txt"),
                                  &fileIO::writeScheduleLog, &fileIO::clearScheduleLog, &fileIO::readScheduleLog}),
    [](const ::testing::TestParamInfo<TextLogCase>& info) { return std::string(info.param.name); });

// One fileIO writes a line to each log; each reader must return only its own line, so no two logs
// share a file.
TEST_F(FileIOLogsTest, TextLogsKeepToTheirOwnFiles)
{
    const fileIO io;
    ASSERT_TRUE(io.writeErrorLog(QStringLiteral("error")));
    ASSERT_TRUE(io.writeGeneralLog(QStringLiteral("general")));
    ASSERT_TRUE(io.writeScheduleLog(QStringLiteral("schedule")));
    EXPECT_EQ(io.readErrorLog(), QStringList{QStringLiteral("error")});
    EXPECT_EQ(io.readGeneralLog(), QStringList{QStringLiteral("general")});
    EXPECT_EQ(io.readScheduleLog(), QStringList{QStringLiteral("schedule")});
}

// ---------------------------------------------------------------- firing logs

TEST_F(FileIOLogsTest, WriteFiringLogCreatesThenAppends)
{
    const fileIO io;
    const QString title = QStringLiteral("20240305_140700_Glaze");
    // Two calls with the same title: the first creates the log, the second appends its rows after
    // the first call's rows.
    ASSERT_TRUE(io.writeFiringLog(title, {QStringLiteral("Glaze"), QStringLiteral("header")}));
    ASSERT_TRUE(io.writeFiringLog(title, {QStringLiteral("row 1"), QStringLiteral("row 2")}));
    EXPECT_EQ(readFile(QStringLiteral("/usr/firingLogs/20240305_140700_Glaze.txt")),
              QByteArray("Glaze\nheader\nrow 1\nrow 2\n"));
    EXPECT_EQ(io.readFiringLog(title),
              (QStringList{QStringLiteral("Glaze"), QStringLiteral("header"), QStringLiteral("row 1"),
                           QStringLiteral("row 2")}));
    // The list holds file names with their .txt suffix; an unknown title reads as the sentinel.
    EXPECT_EQ(io.readFiringLogList(), QStringList{title + QStringLiteral(".txt")});
    EXPECT_EQ(io.readFiringLog(QStringLiteral("20240305_150000_Other")), readErrorList);
}

// An append adds to the file it finds: the planted content and the file
// itself stay, however long the file has grown.
struct AppendCase {
    const char* name;
    QString boardPath;
    // Performs the append through the fileIO given, so one test body serves three different
    // writers.
    std::function<bool(const fileIO&)> append;
};

class FileIOAppend : public FileIOLogsTest, public ::testing::WithParamInterface<AppendCase> {};

TEST_P(FileIOAppend, AddsToTheSameFile)
{
    // 501 lines of planted content stay under the 1000-line cap of the text logs, so no trim
    // rewrites the general log here.
    const QByteArray planted = "planted by someone else\n" + QByteArray("row\n").repeated(500);
    writeFile(GetParam().boardPath, planted);
    // An unchanged inode afterwards shows the line was added in place, not written into a new
    // file.
    const ino_t before = status(GetParam().boardPath).st_ino;
    ASSERT_TRUE(GetParam().append(fileIO()));
    EXPECT_EQ(readFile(GetParam().boardPath), planted + "new\n");
    EXPECT_EQ(status(GetParam().boardPath).st_ino, before);
}

INSTANTIATE_TEST_SUITE_P(
    Table, FileIOAppend,
    ::testing::Values(
        AppendCase{"AppendToFile", QStringLiteral("/usr/notes/notes.txt"),
                   [](const fileIO& io) {
                       // appendToFile takes a path relative to the data root, which this case's
                       // boardPath places under /usr.
                       return io.appendToFile(QStringLiteral("notes/notes.txt"), QStringLiteral("new"));
                   }},
        AppendCase{"TextLog", QStringLiteral("/usr/generalLog/generalLog.txt"),
                   [](const fileIO& io) { return io.writeGeneralLog(QStringLiteral("new")); }},
        AppendCase{"FiringLogRow", QStringLiteral("/usr/firingLogs/20240305_140700_Glaze.txt"),
                   [](const fileIO& io) {
                       return io.writeFiringLog(QStringLiteral("20240305_140700_Glaze"), {QStringLiteral("new")});
                   }}),
    [](const ::testing::TestParamInfo<AppendCase>& info) { return std::string(info.param.name); });

// The rows of one call go in as one append.
TEST_F(FileIOLogsTest, FiringLogRowsThatDoNotFitLeaveTheLogAsItWasAndFail)
{
    const QString title = QStringLiteral("20240305_140700_Glaze");
    writeFile(QStringLiteral("/usr/firingLogs/20240305_140700_Glaze.txt"), "Glaze\nheader\n");
    const QByteArray before = readFile(QStringLiteral("/usr/firingLogs/20240305_140700_Glaze.txt"));
    // The limit leaves 20 bytes beyond the two header lines: "row 1\n" fits, the 100-character row
    // does not, so an unchanged file shows that neither row went in.
    EXPECT_EQ(runWithFileSizeLimit(before.size() + 20, [&] {
                  return fileIO().writeFiringLog(title, {QStringLiteral("row 1"), QString(100, QLatin1Char('x'))});
              }),
              1);
    EXPECT_EQ(readFile(QStringLiteral("/usr/firingLogs/20240305_140700_Glaze.txt")), before);
}

TEST_F(FileIOLogsTest, WriteBeyondTheCapDeletesTheOldestLogsWithTheirPages)
{
    // Zero-padded numbers make name order oldest first, 000000 to 001002, each log with its page.
    for (int i = 0; i < 1003; ++i)
        makeFiringLog(QStringLiteral("20240101_%1_Glaze").arg(i, 6, 10, QLatin1Char('0')));
    // The 1003 existing logs are 3 over the cap of 1000, so the oldest three, 000000 to 000002, go
    // with their pages; with the new log that leaves 1001 logs, and since the new log has no page,
    // 1000 pages.
    ASSERT_TRUE(fileIO().writeFiringLog(QStringLiteral("20240102_000000_Glaze"), {QStringLiteral("Glaze")}));

    const QStringList logs = filesIn(QStringLiteral("/usr/firingLogs"));
    EXPECT_EQ(logs.size(), 1001);
    EXPECT_EQ(logs.first(), QStringLiteral("20240101_000003_Glaze.txt"));
    EXPECT_EQ(logs.last(), QStringLiteral("20240102_000000_Glaze.txt"));
    const QStringList pages = filesIn(QStringLiteral("/usr/html"));
    EXPECT_EQ(pages.size(), 1000);
    EXPECT_EQ(pages.first(), QStringLiteral("20240101_000003_Glaze.html"));
}

// The page of a listed log is named by the file name's part before its
// first ".", also when the title itself holds one.
TEST_F(FileIOLogsTest, ThinnedLogsPageIsNamedByTheFileNameUpToItsFirstDot)
{
    // This dotted title sorts before "20240101_000001_Glaze.txt" at the last digit of the time, so
    // it is the oldest of the 1001 planted logs.
    writeFile(QStringLiteral("/usr/firingLogs/20240101_000000_Cone 6.5.txt"), "log\n");
    writeFile(QStringLiteral("/usr/html/20240101_000000_Cone 6.html"), "<html></html>\n");
    writeFile(QStringLiteral("/usr/html/20240101_000000_Cone 6.5.html"), "<html></html>\n");
    for (int i = 1; i <= 1000; ++i)
        makeFiringLog(QStringLiteral("20240101_%1_Glaze").arg(i, 6, 10, QLatin1Char('0')));

    // 1001 logs exist before the write, one over the cap, so only the oldest, the dotted title, is
    // removed; its page is looked up as "20240101_000000_Cone 6.html", so that page goes and the
    // one with the full title stays.
    ASSERT_TRUE(fileIO().writeFiringLog(QStringLiteral("20240102_000000_Glaze"), {QStringLiteral("Glaze")}));
    EXPECT_FALSE(isFile(QStringLiteral("/usr/firingLogs/20240101_000000_Cone 6.5.txt")));
    EXPECT_FALSE(isFile(QStringLiteral("/usr/html/20240101_000000_Cone 6.html")));
    EXPECT_TRUE(isFile(QStringLiteral("/usr/html/20240101_000000_Cone 6.5.html")));
}

TEST_F(FileIOLogsTest, WriteAtTheCapDeletesNothing)
{
    for (int i = 0; i < 1000; ++i)
        makeFiringLog(QStringLiteral("20240101_%1_Glaze").arg(i, 6, 10, QLatin1Char('0')));
    // Exactly 1000 logs is at the cap, not past it: the write only adds its log, giving 1001 logs
    // with the 1000 pages untouched.
    ASSERT_TRUE(fileIO().writeFiringLog(QStringLiteral("20240102_000000_Glaze"), {QStringLiteral("Glaze")}));
    EXPECT_EQ(filesIn(QStringLiteral("/usr/firingLogs")).size(), 1001);
    EXPECT_EQ(filesIn(QStringLiteral("/usr/html")).size(), 1000);
}

TEST_F(FileIOLogsTest, DeleteFiringLogNeedsBothFilesButRemovesEither)
{
    const fileIO io;
    makeFiringLog(QStringLiteral("both"));
    writeFile(QStringLiteral("/usr/firingLogs/textOnly.txt"), "log\n");
    writeFile(QStringLiteral("/usr/html/pageOnly.html"), "<html></html>\n");

    // deleteFiringLog returns true only when both the .txt and the .html went; with one missing it
    // returns false yet still removes the other, so both folders end empty.
    EXPECT_TRUE(io.deleteFiringLog(QStringLiteral("both")));
    EXPECT_FALSE(io.deleteFiringLog(QStringLiteral("textOnly")));
    EXPECT_FALSE(io.deleteFiringLog(QStringLiteral("pageOnly")));
    EXPECT_EQ(filesIn(QStringLiteral("/usr/firingLogs")), QStringList());
    EXPECT_EQ(filesIn(QStringLiteral("/usr/html")), QStringList());
}

TEST_F(FileIOLogsTest, ClearFiringLogByIndexFollowsNameOrderIgnoringCase)
{
    makeFiringLog(QStringLiteral("b_log"));
    makeFiringLog(QStringLiteral("A_log"));
    makeFiringLog(QStringLiteral("C_log"));
    const fileIO io;

    // Index order is the list sorted ignoring case: A_log, b_log, C_log. Index 0 removes A_log;
    // the list is then b_log, C_log, so index 1 removes C_log, each with its page.
    EXPECT_TRUE(io.clearFiringLog(0));
    EXPECT_EQ(io.readFiringLogList(), (QStringList{QStringLiteral("b_log.txt"), QStringLiteral("C_log.txt")}));
    EXPECT_TRUE(io.clearFiringLog(1));
    EXPECT_EQ(io.readFiringLogList(), QStringList{QStringLiteral("b_log.txt")});
    EXPECT_EQ(filesIn(QStringLiteral("/usr/html")), QStringList{QStringLiteral("b_log.html")});
}

TEST_F(FileIOLogsTest, ClearFiringLogOutsideTheListDeletesNothing)
{
    makeFiringLog(QStringLiteral("A_log"));
    makeFiringLog(QStringLiteral("B_log"));
    clearRecordedCommands();
    const auto before = snapshot();
    const fileIO io;
    // With two logs the valid indexes are 0, 1 and -1 for all; 2, -2 and 1000 must each return
    // false.
    for (const int index : {2, -2, 1000}) {
        SCOPED_TRACE(index);
        EXPECT_FALSE(io.clearFiringLog(index));
    }
    // The snapshot taken after planting must match exactly, so no file was added, changed or
    // removed.
    EXPECT_EQ(snapshot(), before);
}

TEST_F(FileIOLogsTest, ClearAllFiringLogsTellsWhetherEveryDeletionSucceeded)
{
    const fileIO io;
    // Index -1 clears every log; with none present nothing can fail and it returns true.
    EXPECT_TRUE(io.clearFiringLog(-1));

    makeFiringLog(QStringLiteral("A_log"));
    makeFiringLog(QStringLiteral("B_log"));
    EXPECT_TRUE(io.clearFiringLog(-1));
    EXPECT_EQ(filesIn(QStringLiteral("/usr/firingLogs")), QStringList());
    EXPECT_EQ(filesIn(QStringLiteral("/usr/html")), QStringList());

    // A log whose page is missing fails, but the walk goes on.
    writeFile(QStringLiteral("/usr/firingLogs/A_log.txt"), "log\n");
    makeFiringLog(QStringLiteral("B_log"));
    // A_log has no page, so its deletion fails and the result is false, but the walk still removes
    // A_log.txt and B_log with its page.
    EXPECT_FALSE(io.clearFiringLog(-1));
    EXPECT_EQ(filesIn(QStringLiteral("/usr/firingLogs")), QStringList());
    EXPECT_EQ(filesIn(QStringLiteral("/usr/html")), QStringList());
}

// Only the ".txt" comes off a listed name: cut at the title's own dot, the
// erase would hit the log named by the part before it.
TEST_F(FileIOLogsTest, ClearFiringLogErasesADottedTitleWhole)
{
    const QString dotted = QStringLiteral("20240101_000000_Cone 6.5");
    const QString cutAtTheDot = QStringLiteral("20240101_000000_Cone 6");
    makeFiringLog(dotted);
    makeFiringLog(cutAtTheDot);
    const fileIO io;
    // After the shared "Cone 6.", '5' sorts before 't', so "Cone 6.5.txt" is index 0.
    ASSERT_EQ(io.readFiringLogList().first(), dotted + QStringLiteral(".txt"));

    // Only the dotted title's log and page go; the log named by the part before its dot keeps both
    // files.
    EXPECT_TRUE(io.clearFiringLog(0));
    EXPECT_EQ(filesIn(QStringLiteral("/usr/firingLogs")), QStringList{cutAtTheDot + QStringLiteral(".txt")});
    EXPECT_EQ(filesIn(QStringLiteral("/usr/html")), QStringList{cutAtTheDot + QStringLiteral(".html")});

    makeFiringLog(dotted);
    // The clear-all walk must also take the dotted title whole, leaving both folders empty.
    EXPECT_TRUE(io.clearFiringLog(-1));
    EXPECT_EQ(filesIn(QStringLiteral("/usr/firingLogs")), QStringList());
    EXPECT_EQ(filesIn(QStringLiteral("/usr/html")), QStringList());
}

// ---------------------------------------------------------------- chart pages

TEST_F(FileIOLogsTest, HtmlFiringLogIsRewrittenWholeAndReadAsText)
{
    const fileIO io;
    const QString file = QStringLiteral("html/20240305_140700_Glaze.html");
    // writeHtmlFiringLog takes a path relative to the data root and replaces the whole page: the
    // second call's two lines are all that remain.
    ASSERT_TRUE(io.writeHtmlFiringLog(file, {QStringLiteral("<html>"), QStringLiteral("old"),
                                             QStringLiteral("</html>")}));
    ASSERT_TRUE(io.writeHtmlFiringLog(file, {QStringLiteral("<html>"), QStringLiteral("</html>")}));

    // Given a bare title, the reader finds the page in the html folder; given a relative path and
    // an ok flag, it reads that path; both return the lines joined with line feeds.
    EXPECT_EQ(io.readHtmlFiringLogAsString(QStringLiteral("20240305_140700_Glaze")),
              QStringLiteral("<html>\n</html>\n"));
    bool ok = false;
    EXPECT_EQ(io.readHtmlFiringLogAsString(file, &ok), QStringLiteral("<html>\n</html>\n"));
    EXPECT_TRUE(ok);

    // A missing page reads as the "Read Error" text, and the flag is set false.
    EXPECT_EQ(io.readHtmlFiringLogAsString(QStringLiteral("missing")), QStringLiteral("Read Error"));
    EXPECT_EQ(io.readHtmlFiringLogAsString(QStringLiteral("html/missing.html"), &ok), QStringLiteral("Read Error"));
    EXPECT_FALSE(ok);
}

TEST_F(FileIOLogsTest, DefaultFiringLogIsTheInstalledTemplate)
{
    const fileIO io;
    // readDefaultFiringLog reads the installed copy in /usr/html, not the built-in resource; until
    // that copy exists it returns the sentinel.
    EXPECT_EQ(io.readDefaultFiringLog(), readErrorList);
    const QStringList chartTemplate = io.readResource(QStringLiteral(":/resources/updateFiles/jsChart.html"));
    writeFile(QStringLiteral("/usr/html/jsChart.html"), fileContent(chartTemplate));
    EXPECT_EQ(io.readDefaultFiringLog(), chartTemplate);
}

// Each firing's page is this template with points inserted after the first
// line that matches "*dataPoints:*": that must be the "Actual" series.
TEST_F(FileIOLogsTest, ChartTemplateHasTheActualThenTheEstimatedSeriesWithEmptyPoints)
{
    const QStringList lines = fileIO().readResource(QStringLiteral(":/resources/updateFiles/jsChart.html"));
    ASSERT_NE(lines, readErrorList);

    QList<int> pointLines;
    // Finds every line naming dataPoints, case ignored; exactly two must exist, each an empty
    // array opened on its line and closed on the next.
    for (int i = 0; i < lines.size(); ++i) {
        if (lines.at(i).contains(QStringLiteral("dataPoints:"), Qt::CaseInsensitive))
            pointLines << i;
    }
    ASSERT_EQ(pointLines.size(), 2);
    for (const int i : pointLines) {
        EXPECT_EQ(lines.at(i).trimmed(), QStringLiteral("dataPoints: ["));
        EXPECT_EQ(lines.value(i + 1).trimmed(), QStringLiteral("]"));
    }

    // Joined into one text, the offsets fix the order: Actual name, its points, Estimated name,
    // its points.
    const QString page = lines.join(QLatin1Char('\n'));
    const int actual = page.indexOf(QStringLiteral("name: \"Actual\""));
    const int estimated = page.indexOf(QStringLiteral("name: \"Estimated\""));
    const int firstPoints = page.indexOf(QStringLiteral("dataPoints: ["));
    const int secondPoints = page.indexOf(QStringLiteral("dataPoints: ["), firstPoints + 1);
    ASSERT_GE(actual, 0);
    EXPECT_LT(actual, firstPoints);
    EXPECT_LT(firstPoints, estimated);
    EXPECT_LT(estimated, secondPoints);
    // Both series are drawn as splines, and their tooltips label them Actual and Expected.
    EXPECT_EQ(page.count(QStringLiteral("type: \"spline\"")), 2);
    EXPECT_TRUE(page.contains(QStringLiteral("\"<b>Actual:</b> <i>Time</i> {x} <i>Temp</i> {y}\"")));
    EXPECT_TRUE(page.contains(QStringLiteral("\"<b>Expected:</b> <i>Time</i> {x} <i>Temp</i> {y}\"")));
}

TEST_F(FileIOLogsTest, ChartTemplateLoadsItsScriptAndDrawsIntoItsContainer)
{
    // The page must load the chart script from the relative canvasJS folder and draw into the
    // chartContainer div once the window has loaded.
    const QString page = fileIO().readResourceAsString(QStringLiteral(":/resources/updateFiles/jsChart.html"));
    EXPECT_TRUE(page.contains(QStringLiteral("<script type=\"text/javascript\" src=\"canvasJS/canvasjs.min.js\">")));
    EXPECT_TRUE(page.contains(QStringLiteral("<div id=\"chartContainer\" style=\"height: 160px; width: 100%;\">")));
    EXPECT_TRUE(page.contains(QStringLiteral("window.onload = function")));
    EXPECT_TRUE(page.contains(QStringLiteral("new CanvasJS.Chart(\"chartContainer\"")));
}

// ---------------------------------------------------------------- unsafe titles

struct UnsafeTitleCase {
    const char* name;
    QString title;
    QString reachedLog;   // board paths the title would reach, without suffix
    QString reachedPage;
};

// Plants a file at each place the title would reach if taken as a path, then takes a snapshot, so
// any write or delete shows as a difference.
class FileIOUnsafeLogTitle : public FileIOLogsTest, public ::testing::WithParamInterface<UnsafeTitleCase>
{
protected:
    void SetUp() override
    {
        FileIOLogsTest::SetUp();
        writeFile(GetParam().reachedLog + QStringLiteral(".txt"), "planted log\n");
        writeFile(GetParam().reachedPage + QStringLiteral(".html"), "planted page\n");
        // Clears the command record after planting so countSyncs counts only what fileIO does.
        clearRecordedCommands();
        before = snapshot();
    }

    QMap<QString, QByteArray> before;
};

TEST_P(FileIOUnsafeLogTitle, IsRefusedWithoutTouchingAnyFile)
{
    const fileIO io;
    const QString& title = GetParam().title;
    // Readers must give the sentinel and writer and deleter false, with no file changed and no
    // sync.
    EXPECT_EQ(io.readFiringLog(title), readErrorList);
    EXPECT_EQ(io.readHtmlFiringLogAsString(title), QStringLiteral("Read Error"));
    EXPECT_FALSE(io.writeFiringLog(title, {QStringLiteral("row")}));
    EXPECT_FALSE(io.deleteFiringLog(title));
    EXPECT_EQ(snapshot(), before);
    EXPECT_EQ(countSyncs(), 0);
}

// The empty title would reach "/usr/firingLogs/.txt" and "/usr/html/.html"; the others reach a
// parent folder, a subfolder, a hidden name or a name holding a line break.
INSTANTIATE_TEST_SUITE_P(
    Table, FileIOUnsafeLogTitle,
    ::testing::Values(
        UnsafeTitleCase{"ParentFolder", QStringLiteral("../x"), QStringLiteral("/usr/x"), QStringLiteral("/usr/x")},
        UnsafeTitleCase{"Subfolder", QStringLiteral("a/b"), QStringLiteral("/usr/firingLogs/a/b"),
                        QStringLiteral("/usr/html/a/b")},
        UnsafeTitleCase{"Empty", QString(), QStringLiteral("/usr/firingLogs/"), QStringLiteral("/usr/html/")},
        UnsafeTitleCase{"Hidden", QStringLiteral(".hidden"), QStringLiteral("/usr/firingLogs/.hidden"),
                        QStringLiteral("/usr/html/.hidden")},
        UnsafeTitleCase{"LineBreak", QStringLiteral("a\nb"), QStringLiteral("/usr/firingLogs/a\nb"),
                        QStringLiteral("/usr/html/a\nb")}),
    [](const ::testing::TestParamInfo<UnsafeTitleCase>& info) { return std::string(info.param.name); });

}  // namespace
