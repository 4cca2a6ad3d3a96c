/*
 * Tests the firing log manager against files under a test root, going by what it writes. The
 * fixture's helpers take board paths such as /usr/html, and rooted gives the path that QDir and
 * QFile open. Most tests first write a chart template to /usr/html/jsChart.html, then call
 * initializeFiringLog once and updateFiringLog once per row, sometimes followed by renameFiringLog
 * or finalizeTxtLog. They then read back the text log and the chart page, both named from
 * getCurrentFiringLogTitle. The cases cover value texts, key order, title stamping and cutting,
 * where chart points land in the template, how points thin out on long firings, failed writes and
 * unsafe titles.
 */
#include "SysrootFixture.h"

#include "constants/ConfigConstants.h"
#include "engine/firingLogManager.h"
#include "storage/PathUtils.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QRegularExpression>

#include <algorithm>
#include <cmath>

namespace {

namespace keys = ConfigConstants;

// "yyyyMMdd_hhmmss_" before the schedule title.
constexpr int stampLength = 16;

// Adds helpers that find a log's two files from its current title, so they still find the right
// files after a rename.
class FiringLogManagerTest : public SysrootFixture
{
protected:
    // Lists only plain files, sorted by name, so folders made by a failed-write block never show
    // up; tests compare whole lists, so any extra file fails them.
    QStringList filesIn(const QString& boardDir) const
    {
        return QDir(rooted(boardDir)).entryList(QDir::Files, QDir::Name);
    }

    // Reads the chart page, /usr/html/<current title>.html.
    QByteArray page(const firingLogManager& log) const
    {
        return readFile(QStringLiteral("/usr/html/") + log.getCurrentFiringLogTitle() + QStringLiteral(".html"));
    }

    // Reads the text log, /usr/firingLogs/<current title>.txt.
    QByteArray txtLog(const firingLogManager& log) const
    {
        return readFile(QStringLiteral("/usr/firingLogs/") + log.getCurrentFiringLogTitle() + QStringLiteral(".txt"));
    }
};

// ------------------------------------------------------------- value texts

struct ValueCase {
    // Becomes the gtest parameter name, so each entry must be unique and a usable test name.
    const char* name;
    QJsonValue value;
    QString text;
};

class FiringLogValueText : public ::testing::TestWithParam<ValueCase>
{
};

// valueText is static, so each JSON type is checked without any files.
TEST_P(FiringLogValueText, WritesTheValueAsTheLogShowsIt)
{
    EXPECT_EQ(firingLogManager::valueText(GetParam().value), GetParam().text);
}

// Numbers keep six significant digits, so 72.123456 becomes 72.1235 and 3141592.6 becomes
// 3.14159e+06, while 999999 stays plain. Booleans print as True or False, and arrays, objects and
// null all print as Null.
INSTANTIATE_TEST_SUITE_P(
    ByJsonType, FiringLogValueText,
    ::testing::Values(
        ValueCase{"wholeNumber", 1500, QStringLiteral("1500")},
        ValueCase{"fraction", 0.25, QStringLiteral("0.25")},
        ValueCase{"failedThermocouple", -9999, QStringLiteral("-9999")},
        ValueCase{"sixDigitsStayPlain", 999999, QStringLiteral("999999")},
        ValueCase{"millionTakesExponent", 3141592.6, QStringLiteral("3.14159e+06")},
        ValueCase{"roundedToSixDigits", 72.123456, QStringLiteral("72.1235")},
        ValueCase{"true", true, QStringLiteral("True")},
        ValueCase{"false", false, QStringLiteral("False")},
        ValueCase{"presetEmptyString", QStringLiteral(""), QStringLiteral("")},
        ValueCase{"stringWithCommaUnescaped", QStringLiteral("a,\"b\""), QStringLiteral("a,\"b\"")},
        ValueCase{"null", QJsonValue(QJsonValue::Null), QStringLiteral("Null")},
        ValueCase{"array", QJsonArray{1}, QStringLiteral("Null")},
        ValueCase{"object", QJsonObject{{QStringLiteral("a"), 1}}, QStringLiteral("Null")}),
    [](const ::testing::TestParamInfo<ValueCase>& info) { return std::string(info.param.name); });

// Capital letters sort before small ones, so "Alpha" < "Zeta" < "alpha".
TEST_F(FiringLogManagerTest, HeaderAndRowsFollowTheKeysInCodeUnitOrder)
{
    // The template holds only the marker line; points go after it and nothing else is checked
    // here.
    writeFile(QStringLiteral("/usr/html/jsChart.html"), "dataPoints: [\n");
    // QJsonObject keeps its keys sorted by code unit whatever the insertion order, so the header
    // reads Alpha, Zeta, alpha and then the schedule key.
    const QJsonObject data{{QStringLiteral("alpha"), 3}, {QStringLiteral("Zeta"), true}, {QStringLiteral("Alpha"), QStringLiteral("x")},
                           {keys::scheduleTitleKey, QStringLiteral("Glass, slow")}};
    firingLogManager log;
    // initializeFiringLog writes the title line and the header, and updateFiringLog adds the
    // single value row that the expected text shows.
    log.initializeFiringLog(data);
    log.updateFiringLog(data);

    // getObjectValues follows the same key order as the header, so each value lines up with its
    // column.
    EXPECT_EQ(firingLogManager::getObjectValues(data),
              (QStringList{QStringLiteral("x"), QStringLiteral("True"), QStringLiteral("3"), QStringLiteral("Glass, slow")}));
    // The comma in the title adds a field to every row: nothing is escaped.
    EXPECT_EQ(txtLog(log), QByteArray("Glass, slow\n"
                                      "Alpha,Zeta,alpha,currentFiringSchedule\n"
                                      "x,True,3,Glass, slow\n"));
}

// ------------------------------------------------------------------- title

TEST_F(FiringLogManagerTest, TitleIsTheStartDateAndTimeThenTheScheduleTitleUnchanged)
{
    // The stamp must fall between these two readings.
    const QDateTime before = QDateTime::currentDateTime();
    const QString title = firingLogManager::formatLogTitle(QStringLiteral("Bisque 04"));
    const QDateTime after = QDateTime::currentDateTime();

    // The title is eight digits, an underscore, six digits, an underscore and then the schedule
    // title as given.
    const QRegularExpressionMatch match = QRegularExpression(QStringLiteral("^(\\d{8}_\\d{6})_Bisque 04$")).match(title);
    ASSERT_TRUE(match.hasMatch()) << title.toStdString();
    const QDateTime stamp = QDateTime::fromString(match.captured(1), QStringLiteral("yyyyMMdd_hhmmss"));
    // The stamp has no milliseconds, so the lower bound is cut to its whole second; without this,
    // a stamp from the same second would compare as earlier.
    EXPECT_GE(stamp, before.addMSecs(-before.time().msec()));
    EXPECT_LE(stamp, after);
}

// Every title a schedule may have (PathUtils::isSafeTitle, up to its byte
// limit) gives a log title that passes the same check: the end of a long
// schedule title gives way to the stamp, cut between characters.
TEST_F(FiringLogManagerTest, LongScheduleTitlesAreCutToFitBetweenCharacters)
{
    const QString eAcute = QString::fromUtf8("\xc3\xa9");                // two bytes
    const QString flame = QString::fromUtf8("\xf0\x9f\x94\xa5");       // four bytes, two UTF-16 units
    // The stamp is 16 ASCII characters and so 16 bytes; room is what is left for the schedule
    // part.
    const int room = PathUtils::maxTitleBytes - stampLength;
    const struct {
        const char* name;
        QString schedule;
        int keptBytes;
    } cases[] = {
        {"fits", QString(room, QLatin1Char('a')), room},
        {"one byte over", QString(room + 1, QLatin1Char('a')), room},
        {"longest schedule title", QString(PathUtils::maxTitleBytes, QLatin1Char('a')), room},
        {"two-byte characters", eAcute.repeated(PathUtils::maxTitleBytes / 2), room},
        {"two-byte characters off the boundary", QLatin1Char('a') + eAcute.repeated(99), room - 1},
        {"four-byte characters", flame.repeated(PathUtils::maxTitleBytes / 4), room},
        {"four-byte characters off the boundary", QStringLiteral("ab") + flame.repeated(49), room - 2},
    };
    // Keeping room - 1 and room - 2 bytes in the off-boundary cases shows the cut stops before a
    // character that would cross room, leaving those bytes unused rather than splitting the
    // character.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each input must itself be a valid schedule title, or the case would prove nothing about
        // the titles a schedule may have.
        ASSERT_TRUE(PathUtils::isSafeTitle(c.schedule));
        const QString title = firingLogManager::formatLogTitle(c.schedule);
        EXPECT_TRUE(PathUtils::isSafeTitle(title));
        // Drops the stamp, leaving the part of the schedule title that was kept.
        const QString kept = title.mid(stampLength);
        EXPECT_TRUE(c.schedule.startsWith(kept));
        EXPECT_EQ(kept.toUtf8().size(), c.keptBytes);
        // A cut inside a surrogate pair would leave a lone UTF-16 unit, which UTF-8 cannot carry,
        // so this round trip would then differ.
        EXPECT_EQ(QString::fromUtf8(kept.toUtf8()), kept) << "no character is split";
    }
}

// The longest title the editor saves still gets both logs, and a rename to
// another long title keeps the start stamp.
TEST_F(FiringLogManagerTest, LongestScheduleTitleGetsBothLogsAndKeepsThemOnRename)
{
    // The closing line follows the marker, so the page keeps its form around the points.
    writeFile(QStringLiteral("/usr/html/jsChart.html"), "dataPoints: [\n]\n");
    // A schedule title of the full byte limit makes the log title too long, so the log title must
    // be cut.
    const QString schedule = QString(PathUtils::maxTitleBytes, QLatin1Char('a'));
    firingLogManager log;
    QJsonObject data{{keys::scheduleTitleKey, schedule}, {keys::zone1TempKey, 72}};
    log.initializeFiringLog(data);
    log.updateFiringLog(data);
    const QString title = log.getCurrentFiringLogTitle();

    EXPECT_EQ(filesIn(QStringLiteral("/usr/firingLogs")), QStringList{title + QStringLiteral(".txt")});
    EXPECT_EQ(filesIn(QStringLiteral("/usr/html")),
              (QStringList{title + QStringLiteral(".html"), QStringLiteral("jsChart.html")}));
    // The text log's first line keeps the uncut schedule title, while only the file name is cut.
    EXPECT_TRUE(txtLog(log).startsWith(schedule.toUtf8() + "\n")) << "the whole title heads the text log";

    const QString renamed = QString(PathUtils::maxTitleBytes, QLatin1Char('b'));
    // After the rename, the old files must be gone; the lists below allow exactly one log file and
    // the template.
    log.renameFiringLog(renamed);
    const QString newTitle = log.getCurrentFiringLogTitle();
    // The start stamp stays, and the new title takes as many characters as the old one kept after
    // the stamp; both titles are ASCII, so characters equal bytes here.
    EXPECT_EQ(newTitle, title.left(stampLength) + renamed.left(title.size() - stampLength));
    EXPECT_EQ(filesIn(QStringLiteral("/usr/firingLogs")), QStringList{newTitle + QStringLiteral(".txt")});
    EXPECT_EQ(filesIn(QStringLiteral("/usr/html")),
              (QStringList{newTitle + QStringLiteral(".html"), QStringLiteral("jsChart.html")}));
    EXPECT_TRUE(txtLog(log).startsWith(renamed.toUtf8() + "\n"));
}

// -------------------------------------------------------------- chart page

struct PageCase {
    const char* name;
    QByteArray templateText;  // empty: no template file
    QStringList page;         // after the start (tc1 72) and one row (3725 s, tc1 -9999)
};

class FiringLogPage : public FiringLogManagerTest, public ::testing::WithParamInterface<PageCase>
{
};

// Points are written as Date(0,0,0,h,m,s). The start sits at zero even though initialize got 61 s,
// and 3725 s becomes 1 h 2 min 5 s.
const QString startPoint = QStringLiteral("{ x: new Date(0,0,0,0,0,0), y: 72 },");
const QString rowPoint = QStringLiteral("{ x: new Date(0,0,0,1,2,5), y: -9999 },");

// The start point stands at zero time even when the firing data says otherwise.
TEST_P(FiringLogPage, PointsFollowTheFirstMarkerLineInOrder)
{
    // An empty templateText leaves no template file, which is the missing-template case.
    if (!GetParam().templateText.isEmpty())
        writeFile(QStringLiteral("/usr/html/jsChart.html"), GetParam().templateText);
    firingLogManager log;
    log.initializeFiringLog({{keys::elapsedTimeKey, 61}, {keys::zone1TempKey, 72}});
    log.updateFiringLog({{keys::elapsedTimeKey, 3725}, {keys::zone1TempKey, -9999}});

    EXPECT_EQ(page(log), fileContent(GetParam().page));
}

// Points go after the first marker line only, and the marker matches in any case. Without a
// marker, the points go on top. Without a template, the page is the points followed by a Read
// Error line.
INSTANTIATE_TEST_SUITE_P(
    Templates, FiringLogPage,
    ::testing::Values(
        PageCase{"twoSeriesFillsTheFirst", "<a>\n  dataPoints: [\n  ]\n  dataPoints: [\n  ]\n",
                 {QStringLiteral("<a>"), QStringLiteral("  dataPoints: ["), startPoint, rowPoint, QStringLiteral("  ]"),
                  QStringLiteral("  dataPoints: ["), QStringLiteral("  ]")}},
        PageCase{"markerInCapitals", "DATAPOINTS: [\n]\n",
                 {QStringLiteral("DATAPOINTS: ["), startPoint, rowPoint, QStringLiteral("]")}},
        PageCase{"noMarkerPutsPointsOnTop", "<a>\n</a>\n",
                 {startPoint, rowPoint, QStringLiteral("<a>"), QStringLiteral("</a>")}},
        PageCase{"missingTemplate", "",
                 {startPoint, rowPoint, QStringLiteral("Read Error")}}),
    [](const ::testing::TestParamInfo<PageCase>& info) { return std::string(info.param.name); });

// The page stays in memory: an edit on disk between rows is overwritten.
TEST_F(FiringLogManagerTest, EveryRowRewritesTheWholePageFromMemory)
{
    writeFile(QStringLiteral("/usr/html/jsChart.html"), "dataPoints: [\n]\n");
    firingLogManager log;
    log.initializeFiringLog({{keys::zone1TempKey, 72}});
    // Overwrites the page on disk; the next row must replace this text entirely.
    writeFile(QStringLiteral("/usr/html/") + log.getCurrentFiringLogTitle() + QStringLiteral(".html"), "edited\n");
    // 90000 s is 25 h, and the expected Date(0,0,0,25,0,0) shows hours are not wrapped at 24.
    log.updateFiringLog({{keys::elapsedTimeKey, 90000}, {keys::zone1TempKey, 1500}});

    EXPECT_EQ(page(log), fileContent({QStringLiteral("dataPoints: ["), startPoint,
                                      QStringLiteral("{ x: new Date(0,0,0,25,0,0), y: 1500 },"), QStringLiteral("]")}));
}

// ------------------------------------------------------------ long firings

// A small cap stands for the default one, so that a firing many times as
// long takes a few rows.
constexpr int pageCap = 5;

struct LongFiringCase {
    const char* name;
    int rows;  // after the start point
};

class FiringLogLongFiring : public FiringLogManagerTest, public ::testing::WithParamInterface<LongFiringCase>
{
protected:
    // The row of minute `row`: the zone-1 temperature tells the rows apart.
    static QJsonObject rowAt(int row)
    {
        // Row r sits at r minutes with temperature 100 + r, so a point's time names its row and
        // its y must match that row.
        return {{keys::scheduleTitleKey, QStringLiteral("Glaze")}, {keys::elapsedTimeKey, row * 60},
                {keys::zone1TempKey, 100 + row}};
    }

    static QStringList linesOf(const QByteArray& text)
    {
        // A trailing newline leaves an empty last piece, which is dropped so that line counts
        // compare.
        QStringList lines = QString::fromUtf8(text).split(QLatin1Char('\n'));
        if (lines.last().isEmpty())
            lines.removeLast();
        return lines;
    }
};

// The installed template, the rows of a long firing, then the page and the
// text log: the page keeps the template around at most the cap of points,
// spread evenly from the start to the newest row; the text log has them all.
TEST_P(FiringLogLongFiring, PageKeepsItsFormAndAnEvenShareOfThePointsTextLogKeepsEveryRow)
{
    // Uses the installed template from the Qt resources rather than a minimal one, so its real
    // layout is checked.
    QFile chartTemplate(QStringLiteral(":/resources/updateFiles/jsChart.html"));
    ASSERT_TRUE(chartTemplate.open(QIODevice::ReadOnly));
    const QByteArray templateText = chartTemplate.readAll();
    writeFile(QStringLiteral("/usr/html/jsChart.html"), templateText);
    const int rows = GetParam().rows;
    // pageCap, as the second argument, caps how many points the page holds.
    firingLogManager log(nullptr, pageCap);
    // The expected text log is built alongside: the title, the header from the keys every row
    // shares, then one line per update; initialize adds no value row.
    QStringList txtLines{QStringLiteral("Glaze"), rowAt(0).keys().join(QLatin1Char(','))};
    ASSERT_TRUE(log.initializeFiringLog(rowAt(0)));
    for (int row = 1; row <= rows; ++row) {
        ASSERT_TRUE(log.updateFiringLog(rowAt(row)));
        txtLines << firingLogManager::getObjectValues(rowAt(row)).join(QLatin1Char(','));
    }

    EXPECT_EQ(txtLog(log), fileContent(txtLines));

    const QStringList templateLines = linesOf(templateText);
    const QStringList pageLines = linesOf(page(log));
    // Points start on the line after the first dataPoints line; with no match, indexOf gives -1,
    // pointsAt becomes 0 and the assert stops the test.
    const int pointsAt = templateLines.indexOf(QRegularExpression(QStringLiteral(".*dataPoints:.*"))) + 1;
    ASSERT_GT(pointsAt, 0);
    // The page is the template plus one line per shown point, so the extra line count is the
    // number of points.
    const int shown = pageLines.size() - templateLines.size();
    // The start counts as a point: 3 rows show 4 points, and 42 rows show only 5.
    EXPECT_EQ(shown, std::min(rows + 1, pageCap));
    EXPECT_EQ(pageLines.mid(0, pointsAt), templateLines.mid(0, pointsAt));
    EXPECT_EQ(pageLines.mid(pointsAt + shown), templateLines.mid(pointsAt));

    const QRegularExpression pointForm(QStringLiteral("^\\{ x: new Date\\(0,0,0,(\\d+),(\\d+),(\\d+)\\), y: (\\d+) \\},$"));
    // The expected spacing between shown rows: 42 rows over 5 points gives 10.5, so each gap must
    // be 10 or 11. max keeps a single point from dividing by zero.
    const double step = double(rows) / std::max(1, shown - 1);
    QList<int> shownRows;
    for (const QString& point : pageLines.mid(pointsAt, shown)) {
        const QRegularExpressionMatch match = pointForm.match(point);
        ASSERT_TRUE(match.hasMatch()) << point.toStdString();
        const int seconds = match.captured(1).toInt() * 3600 + match.captured(2).toInt() * 60 + match.captured(3).toInt();
        // Rows fall on whole minutes, so whole seconds divided by 60 give the row.
        const int row = seconds / 60;
        EXPECT_EQ(match.captured(4).toInt(), 100 + row) << "the point is its row's";
        if (!shownRows.isEmpty()) {
            const int gap = row - shownRows.last();
            EXPECT_TRUE(gap == int(std::floor(step)) || gap == int(std::ceil(step)))
                << "gap " << gap << " after row " << shownRows.last();
        }
        shownRows << row;
    }
    ASSERT_FALSE(shownRows.isEmpty());
    // Thinning must keep both ends: the start and the newest row.
    EXPECT_EQ(shownRows.first(), 0);
    EXPECT_EQ(shownRows.last(), rows);
}

// With a cap of 5, these give 4 points, exactly 5, 6 thinned to 5, and 43 thinned to 5.
INSTANTIATE_TEST_SUITE_P(
    RowCounts, FiringLogLongFiring,
    ::testing::Values(LongFiringCase{"belowTheCap", pageCap - 2}, LongFiringCase{"atTheCap", pageCap - 1},
                      LongFiringCase{"oneOverTheCap", pageCap}, LongFiringCase{"manyTimesTheCap", 8 * pageCap + 2}),
    [](const ::testing::TestParamInfo<LongFiringCase>& info) { return std::string(info.param.name); });

// ----------------------------------------------------------- failed writes

struct FailedWriteCase {
    const char* name;
    // Before the start a file where the log's folder must go, after it a
    // folder where the log file must go; "%1" is the log title.
    QString blockedPath;
    // True blocks a folder before initialize; false blocks the log file itself after it, once the
    // title is known.
    bool blockedBeforeStart;
    // Says which file the block hits, so the other file's content is the one checked.
    bool pageFails;
};

class FiringLogFailedWrite : public FiringLogManagerTest, public ::testing::WithParamInterface<FailedWriteCase>
{
protected:
    // A file where a folder should be, or a folder where a file should be, makes that write fail.
    // Whatever already sits at the path is removed first so the block can take its place.
    void block(const QString& title) const
    {
        const QString boardPath = GetParam().blockedPath.arg(title);
        if (GetParam().blockedBeforeStart) {
            QDir(rooted(boardPath)).removeRecursively();
            writeFile(boardPath, "in the way\n");
        } else {
            QFile::remove(rooted(boardPath));
            QDir().mkpath(rooted(boardPath));
        }
    }
};

// Each call reports a failed write of either file, and still writes the other.
TEST_P(FiringLogFailedWrite, CallsReturnFalseWhenAWriteFails)
{
    const FailedWriteCase& c = GetParam();
    writeFile(QStringLiteral("/usr/html/jsChart.html"), "dataPoints: [\n]\n");
    const QJsonObject row{{keys::scheduleTitleKey, QStringLiteral("Glaze")}, {keys::zone1TempKey, 72}};
    firingLogManager log;
    if (c.blockedBeforeStart)
        block(QString());
    // Only a block before the start can make initialize fail.
    EXPECT_EQ(log.initializeFiringLog(row), !c.blockedBeforeStart);
    if (!c.blockedBeforeStart)
        block(log.getCurrentFiringLogTitle());

    // In every case, each update hits a blocked file.
    EXPECT_FALSE(log.updateFiringLog(row));
    // finalizeTxtLog still succeeds when only the page is blocked, so its result depends only on
    // the text log.
    EXPECT_EQ(log.finalizeTxtLog(row), c.pageFails);
    const QString values = firingLogManager::getObjectValues(row).join(QLatin1Char(','));
    // The text log holds the update row and the finalize row, then 00:00:00 and $0.00; the row has
    // no elapsed time. The page holds the start and one update point, both at zero time.
    if (c.pageFails)
        EXPECT_EQ(txtLog(log), fileContent({QStringLiteral("Glaze"), row.keys().join(QLatin1Char(',')), values, values,
                                            QStringLiteral("00:00:00"), QStringLiteral("$0.00")}));
    else
        EXPECT_EQ(page(log), fileContent({QStringLiteral("dataPoints: ["), startPoint, startPoint, QStringLiteral("]")}));
}

INSTANTIATE_TEST_SUITE_P(
    BlockedPaths, FiringLogFailedWrite,
    ::testing::Values(FailedWriteCase{"pageFolderIsAFile", QStringLiteral("/usr/html"), true, true},
                      FailedWriteCase{"textLogFolderIsAFile", QStringLiteral("/usr/firingLogs"), true, false},
                      FailedWriteCase{"pageIsAFolder", QStringLiteral("/usr/html/%1.html"), false, true},
                      FailedWriteCase{"textLogIsAFolder", QStringLiteral("/usr/firingLogs/%1.txt"), false, false}),
    [](const ::testing::TestParamInfo<FailedWriteCase>& info) { return std::string(info.param.name); });

// ---------------------------------------------------------- unsafe titles

// A schedule title that cannot be a file name writes neither log, and says so.
TEST_F(FiringLogManagerTest, UnsafeScheduleTitleWritesNoFile)
{
    writeFile(QStringLiteral("/usr/html/jsChart.html"), "dataPoints: [\n]\n");
    firingLogManager log;
    // The title climbs out of the log folders with dot-dot parts.
    const QJsonObject data{{keys::scheduleTitleKey, QStringLiteral("../../etc/x")}, {keys::zone1TempKey, 72}};
    EXPECT_FALSE(log.initializeFiringLog(data));
    EXPECT_FALSE(log.updateFiringLog(data));
    EXPECT_FALSE(log.finalizeTxtLog(data));

    // Only the template remains: no page was made, no text log folder was created, and nothing was
    // written outside the root.
    EXPECT_EQ(filesIn(QStringLiteral("/usr/html")), QStringList{QStringLiteral("jsChart.html")});
    EXPECT_FALSE(QDir(rooted(QStringLiteral("/usr/firingLogs"))).exists());
    EXPECT_FALSE(QDir(rooted(QStringLiteral("/etc"))).exists());
}

}  // namespace
