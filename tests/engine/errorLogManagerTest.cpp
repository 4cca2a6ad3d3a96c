#include "SysrootFixture.h"

#include "engine/errorLogManager.h"

#include <QDateTime>
#include <QLocale>
#include <QRegularExpression>

#include <thread>

// Readable texts in failure messages.
static void PrintTo(const QString& text, std::ostream* os)
{
    *os << '"' << text.toStdString() << '"';
}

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

TEST_F(ErrorLogManagerTest, FileKeepsItsLast1000LinesWhileTheListKeepsEveryAppend)
{
    writeFile(errorLogPath, fileContent(numberedLines(999)));
    errorLogManager log;

    log.updateErrorLog(QStringLiteral("x"));
    log.updateErrorLog(QStringLiteral("y"));

    const QStringList file = fileLines();
    ASSERT_EQ(file.size(), 1000);
    EXPECT_EQ(file.first(), numberedLines(2).last()) << "the file dropped its oldest line";
    EXPECT_TRUE(file.last().endsWith(QStringLiteral("] y")));

    const QStringList list = log.getLines();
    ASSERT_EQ(list.size(), 1001);
    EXPECT_EQ(list.first(), numberedLines(1).first()) << "the list kept it";
    EXPECT_EQ(list.mid(1), file);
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
