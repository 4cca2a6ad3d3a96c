#include "QStringPrinting.h"
#include "SysrootFixture.h"

#include "engine/errorLogManager.h"

#include <QDateTime>
#include <QFile>
#include <QLocale>
#include <QRegularExpression>

#include <sys/stat.h>
#include <thread>
#include <utility>

namespace {

const QString errorLogPath = QStringLiteral("/usr/errorLog/errorLog.txt");
const QString stampFormat = QStringLiteral("yyyy-MMMM-dd hh:mm");

// Appends stamped at a fixed moment.
class pinnedClockErrorLog : public errorLogManager
{
public:
    explicit pinnedClockErrorLog(const QDateTime& moment)
        : moment(moment)
    {
    }

protected:
    QDateTime now() const override { return moment; }

private:
    QDateTime moment;
};

QStringList numberedLines(int count)
{
    QStringList lines;
    for (int i = 1; i <= count; ++i)
        lines << QStringLiteral("[2024-March-02 14:03] fault %1").arg(i);
    return lines;
}

class ErrorLogManagerTest : public SysrootFixture
{
protected:
    QStringList fileLines() const
    {
        return QString::fromUtf8(readFile(errorLogPath)).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }

    // Both change signals in the order they arrive, the list one with the
    // lines it carried.
    void record(errorLogManager& log)
    {
        QObject::connect(&log, QOverload<QStringList>::of(&errorLogManager::errorLogUpdated),
                         [this](const QStringList& lines) { events << QStringLiteral("lines"); announcedLines = lines; });
        QObject::connect(&log, QOverload<>::of(&errorLogManager::errorLogUpdated),
                         [this] { events << QStringLiteral("updated"); });
    }

    QStringList events;
    QStringList announcedLines;
};

const QStringList bothSignals{QStringLiteral("lines"), QStringLiteral("updated")};

TEST_F(ErrorLogManagerTest, AppendStampsTheLineInTheCLocaleAddsItToListAndFileThenSignals)
{
    const QString earlier = QStringLiteral("[2024-March-02 14:03] earlier fault");
    writeFile(errorLogPath, fileContent({earlier}));
    pinnedClockErrorLog log(QDateTime(QDate(2025, 1, 7), QTime(9, 5, 42)));
    record(log);

    log.updateErrorLog(QStringLiteral("A"));

    // Run under a German locale: a localised stamp would read "Januar".
    const QStringList expected{earlier, QStringLiteral("[2025-January-07 09:05] A")};
    EXPECT_EQ(log.getLines(), expected);
    EXPECT_EQ(fileLines(), expected);
    EXPECT_EQ(events, bothSignals);
    EXPECT_EQ(announcedLines, expected);
}

TEST_F(ErrorLogManagerTest, ClearLeavesOnlyTheLogClearedLineInFileAndList)
{
    writeFile(errorLogPath, fileContent(numberedLines(3)));
    errorLogManager log;
    record(log);

    const QDateTime before = QDateTime::currentDateTime();
    log.clearErrorLog();
    const QDateTime after = QDateTime::currentDateTime();

    const QStringList lines = fileLines();
    ASSERT_EQ(lines.size(), 1);
    const QStringList possible{QStringLiteral("[%1] Log cleared").arg(QLocale::c().toString(before, stampFormat)),
                               QStringLiteral("[%1] Log cleared").arg(QLocale::c().toString(after, stampFormat))};
    EXPECT_TRUE(possible.contains(lines.first())) << lines.first().toStdString();
    EXPECT_EQ(log.getLines(), lines);
    EXPECT_EQ(events, bothSignals);
    EXPECT_EQ(announcedLines, lines);
}

// What each append wrote to the file, told from the file itself: a file
// that kept its inode was appended to, one with a new inode was rewritten
// whole.
class WriteTally
{
public:
    explicit WriteTally(QString path)
        : path(std::move(path))
    {
        last = status();
    }

    void noteAppend()
    {
        const struct stat now = status();
        const bool rewritten = now.st_ino != last.st_ino;
        rewrites += rewritten ? 1 : 0;
        bytes += rewritten ? now.st_size : now.st_size - last.st_size;
        last = now;
    }

    int rewrites = 0;
    qint64 bytes = 0;

private:
    struct stat status() const
    {
        struct stat info {};
        ::stat(QFile::encodeName(path).constData(), &info);
        return info;
    }

    const QString path;
    struct stat last;
};

// 1100 lines: a full log of 1000, then 100 appends. Past the cap the file
// is trimmed to its last 900 lines once in a hundred lines, not rewritten at
// every line, its form unchanged; the list, and with it the error log
// object the cloud is posted, holds the file's lines.
TEST_F(ErrorLogManagerTest, PastTheCapFileIsTrimmedInBatchesAndTheListKeepsItsLines)
{
    const QStringList all = numberedLines(1100);
    writeFile(errorLogPath, fileContent(all.mid(0, 1000)));
    pinnedClockErrorLog log(QDateTime(QDate(2024, 3, 2), QTime(14, 3)));
    const auto listIsTheFile = [&](const QStringList& expected) {
        EXPECT_EQ(readFile(errorLogPath), fileContent(expected));
        EXPECT_EQ(log.getLines(), expected);
        EXPECT_EQ(log.getErrorLog(), QJsonObject({{QStringLiteral("errorLogs"), expected.join(QLatin1Char(';'))}}));
    };
    WriteTally pastTheCap(rooted(errorLogPath));

    log.updateErrorLog(QStringLiteral("fault 1001"));
    pastTheCap.noteAppend();
    listIsTheFile(all.mid(101, 900));

    for (int i = 1002; i <= 1100; ++i) {
        log.updateErrorLog(QStringLiteral("fault %1").arg(i));
        pastTheCap.noteAppend();
    }
    listIsTheFile(all.mid(101, 999));
    // A rewrite at every line would have written 100 whole files.
    EXPECT_EQ(pastTheCap.rewrites, 1);
    EXPECT_LE(pastTheCap.bytes, fileContent(all.mid(0, 1000)).size() + fileContent(all.mid(1000, 100)).size());
}

// A list that holds lines the file lacks (here "Read Error" and every line
// of a log that cannot be written) takes the file's lines again when it
// passes the cap, rather than growing with every line.
TEST_F(ErrorLogManagerTest, ListThatTheFileCannotFollowStaysWithinTheCap)
{
    // A plain file where the log folder belongs: the log cannot be written.
    writeFile(QStringLiteral("/usr/errorLog"), QByteArray("not a folder"));
    errorLogManager log;

    for (int i = 1; i <= 999; ++i)
        log.updateErrorLog(QStringLiteral("fault %1").arg(i));
    ASSERT_EQ(log.getLines().size(), 1000);
    log.updateErrorLog(QStringLiteral("fault 1000"));
    EXPECT_EQ(log.getLines(), QStringList{QStringLiteral("Read Error")});
}

TEST_F(ErrorLogManagerTest, ErrorLogObjectJoinsTheLinesWithSemicolons)
{
    writeFile(errorLogPath, fileContent({QStringLiteral("x"), QStringLiteral("y;z")}));
    errorLogManager twoLines;
    EXPECT_EQ(twoLines.getErrorLog(), QJsonObject({{QStringLiteral("errorLogs"), QStringLiteral("x;y;z")}}));

    writeFile(errorLogPath, QByteArray());
    errorLogManager empty;
    EXPECT_EQ(empty.getErrorLog(), QJsonObject({{QStringLiteral("errorLogs"), QString()}}));
}

TEST_F(ErrorLogManagerTest, MissingFileReadsAsReadErrorWhichNeverReachesTheFile)
{
    errorLogManager log;
    EXPECT_EQ(log.getLines(), QStringList{QStringLiteral("Read Error")});

    log.updateErrorLog(QStringLiteral("A"));

    EXPECT_EQ(log.getLines().first(), QStringLiteral("Read Error"));
    EXPECT_EQ(log.getLines().size(), 2);
    const QStringList file = fileLines();
    ASSERT_EQ(file.size(), 1);
    EXPECT_TRUE(file.first().endsWith(QStringLiteral("] A")));
    EXPECT_TRUE(log.getErrorLog().value(QStringLiteral("errorLogs")).toString().startsWith(QStringLiteral("Read Error;[")));
}

TEST_F(ErrorLogManagerTest, ReReadReplacesTheListWithoutSignals)
{
    writeFile(errorLogPath, fileContent(numberedLines(2)));
    errorLogManager log;
    log.updateErrorLog(QStringLiteral("A"));
    record(log);
    writeFile(errorLogPath, fileContent({QStringLiteral("cleared by the cloud")}));

    log.initializeErrorLog();

    EXPECT_EQ(log.getLines(), QStringList{QStringLiteral("cleared by the cloud")});
    EXPECT_TRUE(events.isEmpty());
}

TEST_F(ErrorLogManagerTest, FailedWriteStillAddsTheLineAndSignals)
{
    // A plain file where the log folder belongs: the log cannot be written.
    writeFile(QStringLiteral("/usr/errorLog"), QByteArray("not a folder"));
    errorLogManager log;
    record(log);

    log.updateErrorLog(QStringLiteral("A"));

    EXPECT_TRUE(log.getLines().last().endsWith(QStringLiteral("] A")));
    EXPECT_EQ(events, bothSignals);
}

TEST_F(ErrorLogManagerTest, AppendsFromTheFiringThreadKeepListAndFileAlikeAcrossClears)
{
    constexpr int appends = 40;
    constexpr int clears = 10;
    writeFile(errorLogPath, fileContent(numberedLines(5)));
    errorLogManager log;

    std::thread firing([&log] {
        for (int i = 0; i < appends; ++i)
            log.updateErrorLog(QStringLiteral("abort %1").arg(i));
    });
    for (int i = 0; i < clears; ++i) {
        log.clearErrorLog();
        log.getErrorLog();
    }
    firing.join();

    // The last clear came somewhere among the appends: its line, then the
    // appends made after it, in order.
    const QStringList list = log.getLines();
    EXPECT_EQ(list, fileLines());
    ASSERT_FALSE(list.isEmpty());
    EXPECT_TRUE(list.first().endsWith(QStringLiteral("] Log cleared")));
    for (int i = 1; i < list.size(); ++i)
        EXPECT_TRUE(list.at(i).endsWith(QStringLiteral("] abort %1").arg(appends - list.size() + i))) << list.at(i).toStdString();
}

}  // namespace
