/*
 * Tests logsManager against a private system root provided by SysrootFixture, whose helpers read,
 * write and snapshot files by board path, with rooted() giving the real path for direct Qt file
 * calls. SetUp seeds the chart template and creates a fresh manager, and TearDown destroys it
 * before the root goes. The tests drive the manager's public requests: starting, updating, ending
 * and renaming a firing log, listing and deleting stored logs, writing the error log, building the
 * offload archive and removing a folder. They check the resulting files, the signals and the order
 * of those signals. Write failures come from a file placed where a log's folder belongs, and a
 * full disk comes from a helper process run on a small tmpfs in a private mount namespace.
 */
#include "SysrootFixture.h"

#include "constants/ConfigConstants.h"
#include "engine/logsManager.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QStandardPaths>

#include <functional>
#include <memory>
#include <thread>

namespace {

namespace keys = ConfigConstants;

// Board path of the chart template. SetUp writes it, so every listing of /usr/html below ends with
// jsChart.html.
const QString templatePath = QStringLiteral("/usr/html/jsChart.html");
// An archive name is a date and a time in digits, joined by an underscore, followed by a fixed
// suffix and .tar.
const QString archiveNamePattern = QStringLiteral("^\\d{4}-\\d\\d-\\d\\d_\\d\\d-\\d\\d-\\d\\d_Tovik_Logs\\.tar$");

// Reads an expected file from GOLDEN_DIR, a directory fixed at build time. A missing file gives an
// empty array, so the comparison fails instead of the test crashing.
QByteArray goldenText(const QString& name)
{
    QFile file(QStringLiteral(GOLDEN_DIR "/") + name);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Reads a file such as a Qt resource path. It returns an empty array when the file cannot be
// opened.
QByteArray resourceText(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The keys of the firing data object; the ones a run never sets keep their
// preset empty string.
const QStringList firingDataKeys{
    keys::firingCompleteKey, keys::scheduleTitleKey, keys::currentStepKey, keys::totalStepsKey,
    keys::delayStartKey, keys::delayStartRemainingKey, keys::isDelayStartCompleteKey, keys::rampRateKey,
    keys::setpointKey, keys::holdTimeKey, keys::holdTimeRemainingKey, keys::isHoldActiveKey,
    keys::setpointAlertKey, keys::holdTimeAlertKey, keys::elapsedTimeKey, keys::zone1TempKey,
    keys::zone2TempKey, keys::zone3TempKey, keys::previousZone1TempKey, keys::previousZone2TempKey,
    keys::previousZone3TempKey, keys::boardTempKey, keys::interimSetpointKey, keys::relay1PositionKey,
    keys::relay2PositionKey, keys::relay3PositionKey, keys::relay4PositionKey, keys::relay5PositionKey,
    keys::relay6PositionKey, keys::relay1ActualPositionKey, keys::relay2ActualPositionKey,
    keys::relay3ActualPositionKey, keys::relay4ActualPositionKey, keys::relay5ActualPositionKey,
    keys::relay6ActualPositionKey, keys::relay1CumOnKey, keys::relay2CumOnKey, keys::relay3CumOnKey,
    keys::relay4CumOnKey, keys::relay5CumOnKey, keys::relay6CumOnKey, keys::zone1CostKey, keys::zone2CostKey,
    keys::zone3CostKey, keys::cumCostKey, keys::kpKey, keys::kiKey, keys::kdKey, keys::periodKey,
    keys::antiWindupHighKey, keys::antiWindupLowKey, keys::zone1DeltaTKey, keys::zone2DeltaTKey,
    keys::zone3DeltaTKey, keys::zone1IntegralKey, keys::zone2IntegralKey, keys::zone3IntegralKey,
    keys::zone1DerivativeKey, keys::zone2DerivativeKey, keys::zone3DerivativeKey, keys::zone1OutputKey,
    keys::zone2OutputKey, keys::zone3OutputKey, keys::currentFiringLogTitleKey};

// Works on its own copy of data, adding or overwriting each key of changes. The caller's object is
// untouched, so each script row can be built from the one before.
QJsonObject changed(QJsonObject data, const QJsonObject& changes)
{
    for (auto it = changes.begin(); it != changes.end(); ++it)
        data.insert(it.key(), it.value());
    return data;
}

// A two-zone firing at its start.
QJsonObject firingDataObject(const QString& schedule)
{
    // Every key starts as an empty string, so every row has one column per key even where the run
    // sets no value.
    QJsonObject data;
    for (const QString& key : firingDataKeys)
        data.insert(key, QString());
    return changed(data, {
        {keys::scheduleTitleKey, schedule}, {keys::firingCompleteKey, false}, {keys::currentStepKey, 1},
        {keys::totalStepsKey, 3}, {keys::delayStartKey, 0}, {keys::delayStartRemainingKey, 0},
        {keys::isDelayStartCompleteKey, true}, {keys::rampRateKey, 300}, {keys::setpointKey, 1000},
        {keys::holdTimeKey, 600}, {keys::holdTimeRemainingKey, 600}, {keys::isHoldActiveKey, false},
        {keys::setpointAlertKey, true}, {keys::holdTimeAlertKey, false}, {keys::elapsedTimeKey, 0},
        {keys::zone1TempKey, 72.5}, {keys::zone2TempKey, 71}, {keys::zone3TempKey, -9999},
        {keys::previousZone1TempKey, 72.5}, {keys::previousZone2TempKey, 71}, {keys::previousZone3TempKey, -9999},
        {keys::boardTempKey, 85.1}, {keys::interimSetpointKey, 72.5}, {keys::relay1PositionKey, false},
        {keys::relay2PositionKey, false}, {keys::relay3PositionKey, false}, {keys::relay4PositionKey, false},
        {keys::relay5PositionKey, false}, {keys::relay6PositionKey, false}, {keys::zone1CostKey, 0},
        {keys::cumCostKey, 0}, {keys::kpKey, 6}, {keys::kiKey, 0.025}, {keys::kdKey, 0}, {keys::periodKey, 4},
        {keys::antiWindupHighKey, 16}, {keys::antiWindupLowKey, -16}});
}

// The rows of one firing: its start, a minute in, a change of step with a
// failed zone-1 thermocouple, and the second day.
QList<QJsonObject> firingScript()
{
    // Each row is built from the previous one, so a change made in one row carries into all later
    // rows.
    const QJsonObject start = firingDataObject(QStringLiteral("Bisque 04"));
    const QJsonObject minute = changed(start, {{keys::elapsedTimeKey, 60}, {keys::zone1TempKey, 80.25},
                                               {keys::interimSetpointKey, 74}, {keys::relay1PositionKey, true},
                                               {keys::zone1OutputKey, 2.5}, {keys::zone1CostKey, 0.0125},
                                               {keys::cumCostKey, 0.0125}});
    const QJsonObject step = changed(minute, {{keys::elapsedTimeKey, 3725}, {keys::currentStepKey, 2},
                                              {keys::zone1TempKey, -9999}, {keys::setpointKey, 1500},
                                              {keys::isHoldActiveKey, true}, {keys::relay1PositionKey, false}});
    // 90000 seconds is 25 hours, which takes the firing past its first day. The large integral and
    // cost values exercise number formatting in the golden files.
    const QJsonObject secondDay = changed(step, {{keys::elapsedTimeKey, 90000}, {keys::zone1TempKey, 1500},
                                                 {keys::zone1IntegralKey, 3141592.6}, {keys::zone1CostKey, 12.345},
                                                 {keys::cumCostKey, 12.345}});
    return {start, minute, step, secondDay};
}

// Gives each test a fresh root holding the chart template, plus a manager created after the
// template exists. It also provides path and counting helpers for the files a firing leaves.
class LogsManagerTest : public SysrootFixture
{
protected:
    void SetUp() override
    {
        // The base fixture runs first so the root exists before the template is written into it.
        SysrootFixture::SetUp();
        writeFile(templatePath, resourceText(QStringLiteral(":/resources/updateFiles/jsChart.html")));
        logs = std::make_unique<logsManager>();
    }

    void TearDown() override
    {
        // The manager is destroyed before the root is removed, so nothing it runs outlives the
        // files it works on.
        logs.reset();
        SysrootFixture::TearDown();
    }

    QString title() const
    {
        // The title lives in the manager's data under the title key. It is empty when no firing
        // log is open, as the ignored-requests test checks.
        return logs->getData().value(keys::currentFiringLogTitleKey).toString();
    }

    QString txtPath(const QString& logTitle) const
    {
        return QStringLiteral("/usr/firingLogs/") + logTitle + QStringLiteral(".txt");
    }

    QString htmlPath(const QString& logTitle) const
    {
        return QStringLiteral("/usr/html/") + logTitle + QStringLiteral(".html");
    }

    QStringList txtLines(const QString& logTitle) const
    {
        // Skipping empty parts keeps the final newline from counting as a line. Any blank lines in
        // the log vanish as well.
        return QString::fromUtf8(readFile(txtPath(logTitle))).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }

    int pointsOnPage(const QString& logTitle) const
    {
        // Each chart point on a page carries one "{ x: new Date(" marker. The tests imply that
        // starting a log writes one point and each row adds one more.
        return QString::fromUtf8(readFile(htmlPath(logTitle))).count(QStringLiteral("{ x: new Date("));
    }

    QStringList filesIn(const QString& boardDir) const
    {
        // Only files, in name order. entriesIn also lists folders, which is what the offload tests
        // need.
        return QDir(rooted(boardDir)).entryList(QDir::Files, QDir::Name);
    }

    QStringList entriesIn(const QString& boardDir) const
    {
        return QDir(rooted(boardDir)).entryList(QDir::AllEntries | QDir::NoDotAndDotDot, QDir::Name);
    }

    void makeFiringLog(const QString& logTitle) const
    {
        // A stored log made without the manager: its text holds only its title line and its page
        // is an empty stub. This is enough for listing, thinning, deletion and archiving.
        writeFile(txtPath(logTitle), logTitle.toUtf8() + '\n');
        writeFile(htmlPath(logTitle), "<html></html>\n");
    }

    // The names tar lists in an archive, in its order.
    static QStringList archiveMembers(const QString& archive)
    {
        // Runs the system tar to list the archive's members, waiting for it with QProcess's
        // default timeout.
        QProcess tar;
        tar.start(QStringLiteral("tar"), {QStringLiteral("-tf"), archive});
        tar.waitForFinished();
        return QString::fromUtf8(tar.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }

    std::unique_ptr<logsManager> logs;
};

// ------------------------------------------------------------- one firing

TEST_F(LogsManagerTest, ScriptedFiringWritesTheGoldenTextLogAndPage)
{
    // The first row opens the log, then every row, the first one included, is written as an
    // update.
    const QList<QJsonObject> script = firingScript();
    logs->initializeFiringLog(script.first());
    const QString logTitle = title();
    // A title is a start-time stamp followed by an underscore and the schedule name.
    ASSERT_TRUE(logTitle.endsWith(QStringLiteral("_Bisque 04"))) << logTitle.toStdString();
    // As the firing manager does, the rows carry the title it was given.
    const QJsonObject titled{{keys::currentFiringLogTitleKey, logTitle}};
    for (const QJsonObject& row : script)
        logs->updateFiringLog(changed(row, titled));
    logs->finalizeFiringLog(changed(script.last(), titled));

    const QByteArray text = readFile(txtPath(logTitle));
    // The title includes the start time, which changes on each run, so it is replaced by a
    // placeholder before the comparison.
    EXPECT_EQ(QString::fromUtf8(text).replace(logTitle, QStringLiteral("{title}")).toUtf8(),
              goldenText(QStringLiteral("firing.txt")));
    EXPECT_EQ(readFile(htmlPath(logTitle)), goldenText(QStringLiteral("firing.html")));

    const QStringList lines = txtLines(logTitle);
    // Starting writes two lines, the schedule name and the key header. Each update adds one row,
    // and the end adds three lines. With four rows this gives 9 lines.
    ASSERT_EQ(lines.size(), 2 + script.size() + 3);
    for (int i = 1; i < 2 + script.size() + 1; ++i)
        EXPECT_EQ(lines.at(i).split(QLatin1Char(',')).size(), firingDataKeys.size()) << "line " << i + 1;
}

TEST_F(LogsManagerTest, StartAnnouncesTheListWithTheNewLog)
{
    QSignalSpy titles(logs.get(), &logsManager::firingLogTitlesUpdated);
    QSignalSpy listChanged(logs.get(), &logsManager::firingLogListUpdated);
    logs->initializeFiringLog(firingDataObject(QStringLiteral("A")));

    // The root starts with no logs, so the single announcement lists only the new log's text file.
    ASSERT_EQ(titles.count(), 1);
    EXPECT_EQ(titles.at(0).at(0).toStringList(), QStringList{title() + QStringLiteral(".txt")});
    EXPECT_EQ(listChanged.count(), 1);
}

// The firing's rows are queued to the log's thread before the title has
// reached the firing data: the log tells the title when it opens and writes
// its own title into every row, the last one too.
TEST_F(LogsManagerTest, StartTellsItsTitleAndEveryRowCarriesIt)
{
    QSignalSpy opened(logs.get(), &logsManager::firingLogOpened);
    const QJsonObject withoutTitle = firingDataObject(QStringLiteral("A"));
    logs->initializeFiringLog(withoutTitle);
    logs->updateFiringLog(withoutTitle);
    logs->finalizeFiringLog(withoutTitle);

    ASSERT_EQ(opened.count(), 1);
    const QString logTitle = opened.at(0).at(0).toString();
    EXPECT_TRUE(logTitle.endsWith(QStringLiteral("_A")));
    const QStringList lines = txtLines(logTitle);
    ASSERT_EQ(lines.size(), 6);
    // The title's column is located by its key in the header line, which is the second line.
    const int column = lines.at(1).split(QLatin1Char(',')).indexOf(keys::currentFiringLogTitleKey);
    ASSERT_GE(column, 0);
    // Index 2 is the row written by the update and index 3 is the final row. Both carry the title
    // even though the data sent with them had it empty.
    EXPECT_EQ(lines.at(2).split(QLatin1Char(',')).value(column), logTitle);
    EXPECT_EQ(lines.at(3).split(QLatin1Char(',')).value(column), logTitle);
}

// A row queued before the end, or any request without a running firing,
// finds no log and touches no file.
TEST_F(LogsManagerTest, RequestsWithoutAnOpenLogAreIgnored)
{
    // Before any start, every request must leave the files exactly as they were and the data
    // holding only an empty title.
    const auto before = snapshot();
    logs->updateFiringLog(firingDataObject(QStringLiteral("A")));
    logs->finalizeFiringLog(firingDataObject(QStringLiteral("A")));
    logs->renameFiringLog(QStringLiteral("B"));
    EXPECT_EQ(snapshot(), before);
    EXPECT_EQ(logs->getData(), (QJsonObject{{keys::currentFiringLogTitleKey, QString()}}));

    logs->initializeFiringLog(firingDataObject(QStringLiteral("A")));
    const QString ended = title();
    logs->finalizeFiringLog(firingDataObject(QStringLiteral("A")));
    const auto afterEnd = snapshot();
    logs->updateFiringLog(firingDataObject(QStringLiteral("A")));
    logs->renameFiringLog(QStringLiteral("B"));
    EXPECT_EQ(snapshot(), afterEnd);
    // Ending the firing clears the title, so later rows and renames find no log. The ended log
    // keeps its two start lines and three end lines.
    EXPECT_EQ(title(), QString());
    EXPECT_EQ(txtLines(ended).size(), 2 + 3);
}

// Titles begin with the start time: a thousand older logs make room for it,
// the oldest going first with their pages, before every write.
TEST_F(LogsManagerTest, EveryWriteThinsTheStoredLogsToAThousand)
{
    // The 1999 stamps sort before any title stamped now, so all the stored logs are older than the
    // new one.
    constexpr int stored = 1001;
    for (int i = 0; i < stored; ++i)
        makeFiringLog(QStringLiteral("19990101_000000_old%1").arg(i, 4, 10, QLatin1Char('0')));

    logs->initializeFiringLog(firingDataObject(QStringLiteral("A")));
    EXPECT_FALSE(QFileInfo::exists(rooted(txtPath(QStringLiteral("19990101_000000_old0000")))));
    EXPECT_FALSE(QFileInfo::exists(rooted(htmlPath(QStringLiteral("19990101_000000_old0000")))));
    // Start removes one log, bringing the count to 1000, then adds its own: 1001 - 1 + 1 = 1001.
    EXPECT_EQ(filesIn(QStringLiteral("/usr/firingLogs")).size(), stored);

    logs->updateFiringLog(firingDataObject(QStringLiteral("A")));
    const QStringList left = filesIn(QStringLiteral("/usr/firingLogs"));
    // The update thins again, removing old0001 before writing, which leaves 1000 files with
    // old0002 as the first.
    EXPECT_EQ(left.size(), stored - 1);
    EXPECT_EQ(left.first(), QStringLiteral("19990101_000000_old0002.txt"));
    EXPECT_EQ(left.last(), title() + QStringLiteral(".txt"));
    EXPECT_FALSE(QFileInfo::exists(rooted(htmlPath(QStringLiteral("19990101_000000_old0001")))));
    EXPECT_EQ(txtLines(title()).size(), 3);
}

// A clock set back gives the running firing's log the oldest name: the
// thinning passes over it instead of deleting its rows.
TEST_F(LogsManagerTest, ThinningKeepsTheRunningLogWhenItsNameIsTheOldest)
{
    // The 2999 stamps sort after the new title, which makes the running log the oldest in the
    // folder.
    constexpr int stored = 1001;
    for (int i = 0; i < stored; ++i)
        makeFiringLog(QStringLiteral("29990101_000000_new%1").arg(i, 4, 10, QLatin1Char('0')));

    logs->initializeFiringLog(firingDataObject(QStringLiteral("A")));
    logs->updateFiringLog(firingDataObject(QStringLiteral("A")));
    const QStringList left = filesIn(QStringLiteral("/usr/firingLogs"));
    EXPECT_EQ(left.size(), stored - 1);
    // The update passes over the running log and removes new0001 instead. New0000 already went at
    // start, before the new log existed.
    EXPECT_EQ(left.first(), title() + QStringLiteral(".txt"));
    EXPECT_EQ(left.at(1), QStringLiteral("29990101_000000_new0002.txt"));
    EXPECT_EQ(txtLines(title()).size(), 3);
}

// ------------------------------------------------------------------ rename

TEST_F(LogsManagerTest, RenameMovesBothLogsAndAnnouncesTheNewTitle)
{
    QStringList announced;
    QObject::connect(logs.get(), &logsManager::firingScheduleLogTitleGenerated,
                     [&announced](const QString& newTitle) { announced << newTitle; });
    QList<QStringList> lists;
    QObject::connect(logs.get(), &logsManager::firingLogTitlesUpdated,
                     [&lists](const QStringList& titles) { lists << titles; });
    logs->initializeFiringLog(firingDataObject(QStringLiteral("A")));
    const QString first = title();
    logs->updateFiringLog(firingDataObject(QStringLiteral("A")));
    const QStringList original = txtLines(first);

    logs->renameFiringLog(QStringLiteral("Bb"));
    const QString second = title();
    // chopped(1) drops the schedule "A", so the renamed title keeps the start stamp and only the
    // schedule part changes.
    EXPECT_EQ(second, first.chopped(1) + QStringLiteral("Bb"));
    EXPECT_EQ(filesIn(QStringLiteral("/usr/firingLogs")), QStringList{second + QStringLiteral(".txt")});
    // Names sort with digits before letters, so the moved page comes before the template.
    EXPECT_EQ(filesIn(QStringLiteral("/usr/html")), (QStringList{second + QStringLiteral(".html"), QStringLiteral("jsChart.html")}));
    // Only the first line, the schedule name, is rewritten. The header and rows move unchanged.
    EXPECT_EQ(txtLines(second), QStringList{QStringLiteral("Bb")} + original.mid(1));

    // Later points and rows go to the files under their new name.
    logs->updateFiringLog(firingDataObject(QStringLiteral("Bb")));
    // Three points: one from start, one from the first row and one from the row written after the
    // rename.
    EXPECT_EQ(pointsOnPage(second), 3);
    EXPECT_EQ(txtLines(second).size(), 4);

    logs->renameFiringLog(QStringLiteral("A"));
    EXPECT_EQ(title(), first);
    EXPECT_EQ(filesIn(QStringLiteral("/usr/firingLogs")), QStringList{first + QStringLiteral(".txt")});
    EXPECT_EQ(txtLines(first).first(), QStringLiteral("A"));
    EXPECT_EQ(pointsOnPage(first), 3);
    // The title is announced once per rename, giving the new title each time.
    EXPECT_EQ(announced, (QStringList{second, first}));
    // The stored list follows each move, so no page keeps a name whose files have gone.
    EXPECT_EQ(lists, (QList<QStringList>{{first + QStringLiteral(".txt")},
                                         {second + QStringLiteral(".txt")},
                                         {first + QStringLiteral(".txt")}}));
}

// One refused rename: name is the test name's suffix, and pageMissing removes the page before
// renaming.
struct RefusedRename {
    const char* name;
    QString newSchedule;
    bool pageMissing;
};

class LogsManagerRefusedRename : public LogsManagerTest, public ::testing::WithParamInterface<RefusedRename>
{
};

TEST_P(LogsManagerRefusedRename, LeavesFilesAndTitleAsTheyWere)
{
    QSignalSpy announced(logs.get(), &logsManager::firingScheduleLogTitleGenerated);
    logs->initializeFiringLog(firingDataObject(QStringLiteral("A")));
    const QString logTitle = title();
    // With no page to move, the rename is expected to do nothing at all.
    if (GetParam().pageMissing)
        QFile::remove(rooted(htmlPath(logTitle)));
    const auto before = snapshot();

    logs->renameFiringLog(GetParam().newSchedule);
    // A refused rename must change no file, keep the title and announce nothing.
    EXPECT_EQ(snapshot(), before);
    EXPECT_EQ(title(), logTitle);
    EXPECT_EQ(announced.count(), 0);
}

// The refused cases are a missing page, a schedule name with parent-folder parts, one containing a
// line break, and a rename to the schedule already in use.
INSTANTIATE_TEST_SUITE_P(
    Cases, LogsManagerRefusedRename,
    ::testing::Values(RefusedRename{"pageMissing", QStringLiteral("Bb"), true},
                      RefusedRename{"titleLeavesItsFolder", QStringLiteral("../../etc/passwd"), false},
                      RefusedRename{"titleWithLineBreak", QStringLiteral("B\n--checkpoint-action=exec=touch x"), false},
                      RefusedRename{"sameSchedule", QStringLiteral("A"), false}),
    [](const ::testing::TestParamInfo<RefusedRename>& info) { return std::string(info.param.name); });

// The page has moved when the text log's copy fails: the manager keeps its
// old names, so the next point writes the page again under the old name.
TEST_F(LogsManagerTest, RenameWithTheTextLogMissingKeepsTheOldTitle)
{
    QSignalSpy announced(logs.get(), &logsManager::firingScheduleLogTitleGenerated);
    logs->initializeFiringLog(firingDataObject(QStringLiteral("A")));
    const QString logTitle = title();
    // Removing the text log makes its copy fail after the page has already moved.
    QFile::remove(rooted(txtPath(logTitle)));

    logs->renameFiringLog(QStringLiteral("Bb"));
    EXPECT_EQ(title(), logTitle);
    EXPECT_EQ(announced.count(), 0);
    const QString moved = logTitle.chopped(1) + QStringLiteral("Bb");
    // The moved page stays under the new name. No step puts it back.
    EXPECT_EQ(filesIn(QStringLiteral("/usr/html")), (QStringList{moved + QStringLiteral(".html"), QStringLiteral("jsChart.html")}));

    logs->updateFiringLog(firingDataObject(QStringLiteral("A")));
    // The page under the old name is written again and holds two points, the start's and this
    // row's.
    EXPECT_EQ(pointsOnPage(logTitle), 2);
}

// Rows, renames and the end of one firing never interleave: whatever the
// order the threads ran in, the files hold every row once under one title.
TEST_F(LogsManagerTest, RowsAndRenamesFromTwoThreadsKeepOneWholeLog)
{
    constexpr int rows = 12;
    constexpr int renames = 6;
    // The log is opened before the threads start, so every row and rename has an open log to act
    // on.
    logs->initializeFiringLog(firingDataObject(QStringLiteral("A")));
    std::thread rowThread([this] {
        for (int i = 0; i < rows; ++i)
            logs->updateFiringLog(changed(firingDataObject(QStringLiteral("A")), {{keys::elapsedTimeKey, 60 * i}}));
    });
    std::thread renameThread([this] {
        for (int i = 0; i < renames; ++i)
            logs->renameFiringLog(i % 2 == 0 ? QStringLiteral("Bb") : QStringLiteral("A"));
    });
    rowThread.join();
    renameThread.join();
    logs->finalizeFiringLog(firingDataObject(QStringLiteral("A")));

    const QStringList logFiles = filesIn(QStringLiteral("/usr/firingLogs"));
    ASSERT_EQ(logFiles.size(), 1);
    const QString logTitle = logFiles.first().chopped(4);
    EXPECT_TRUE(logTitle.endsWith(QStringLiteral("_A")));
    EXPECT_EQ(filesIn(QStringLiteral("/usr/html")), (QStringList{logTitle + QStringLiteral(".html"), QStringLiteral("jsChart.html")}));
    const QStringList lines = txtLines(logTitle);
    // Each of the 12 rows appears exactly once: 2 start lines + 12 rows + 3 end lines = 17. The
    // page has 1 + 12 points.
    EXPECT_EQ(lines.size(), 2 + rows + 3);
    EXPECT_EQ(lines.value(0), QStringLiteral("A"));
    EXPECT_EQ(pointsOnPage(logTitle), 1 + rows);
}

// ------------------------------------------------------ listing and deletion

TEST_F(LogsManagerTest, TitlesListTheStoredLogsInNameOrder)
{
    QSignalSpy titles(logs.get(), &logsManager::firingLogTitlesUpdated);
    // With no logs the list value is an empty string. Each call also emits the titles signal, so
    // the spy sees one emission per call.
    EXPECT_EQ(logs->getFiringLogTitles(), (QJsonObject{{QStringLiteral("firingLogs"), QString()}}));
    ASSERT_EQ(titles.count(), 1);
    EXPECT_EQ(titles.at(0).at(0).toStringList(), QStringList());

    makeFiringLog(QStringLiteral("20240302_140307_b"));
    makeFiringLog(QStringLiteral("20240301_090000_A"));
    // Names are sorted and joined with semicolons, so the March 1 log comes first even though it
    // was written second.
    EXPECT_EQ(logs->getFiringLogTitles(),
              (QJsonObject{{QStringLiteral("firingLogs"), QStringLiteral("20240301_090000_A.txt;20240302_140307_b.txt")}}));
    ASSERT_EQ(titles.count(), 2);
    EXPECT_EQ(titles.at(1).at(0).toStringList(),
              (QStringList{QStringLiteral("20240301_090000_A.txt"), QStringLiteral("20240302_140307_b.txt")}));
}

// One deletion request: the call to make and the titles whose text and page should be left.
struct DeletionCase {
    const char* name;
    std::function<void(logsManager&)> request;
    QStringList left;
};

class LogsManagerDeletion : public LogsManagerTest, public ::testing::WithParamInterface<DeletionCase>
{
};

// Each deletion announces the list: the names to the pages, then the change
// to the cloud client.
TEST_P(LogsManagerDeletion, RemovesTextLogsWithTheirPagesAndAnnouncesTheList)
{
    makeFiringLog(QStringLiteral("20240301_090000_A"));
    makeFiringLog(QStringLiteral("20240302_140307_b"));
    QStringList events;
    QObject::connect(logs.get(), &logsManager::firingLogTitlesUpdated,
                     [&events](const QStringList& names) { events << QStringLiteral("titles:") + names.join(QLatin1Char(';')); });
    QObject::connect(logs.get(), &logsManager::firingLogListUpdated, [&events] { events << QStringLiteral("list"); });

    // Every request, including the refused one and the network notice that deletes nothing, must
    // announce the list exactly once.
    GetParam().request(*logs);

    QStringList txt;
    QStringList html;
    for (const QString& logTitle : GetParam().left) {
        txt << logTitle + QStringLiteral(".txt");
        html << logTitle + QStringLiteral(".html");
    }
    EXPECT_EQ(filesIn(QStringLiteral("/usr/firingLogs")), txt);
    // The template is never deleted, so it ends every page listing.
    EXPECT_EQ(filesIn(QStringLiteral("/usr/html")), html << QStringLiteral("jsChart.html"));
    // The titles go out before the list change, and the titles are the files left after the
    // request.
    EXPECT_EQ(events, (QStringList{QStringLiteral("titles:") + txt.join(QLatin1Char(';')), QStringLiteral("list")}));
}

INSTANTIATE_TEST_SUITE_P(
    Requests, LogsManagerDeletion,
    ::testing::Values(
        DeletionCase{"clearFirstRow", [](logsManager& logs) { logs.clearFiringLog(0); },
                     {QStringLiteral("20240302_140307_b")}},
        DeletionCase{"clearEveryRow", [](logsManager& logs) { logs.clearFiringLog(-1); }, {}},
        DeletionCase{"deleteByTitle", [](logsManager& logs) { logs.deleteFiringLog(QStringLiteral("20240302_140307_b")); },
                     {QStringLiteral("20240301_090000_A")}},
        DeletionCase{"deleteOutsideItsFolderRefused",
                     [](logsManager& logs) { logs.deleteFiringLog(QStringLiteral("../html/jsChart")); },
                     {QStringLiteral("20240301_090000_A"), QStringLiteral("20240302_140307_b")}},
        DeletionCase{"changedFromNetwork", [](logsManager& logs) { logs.firingLogsUpdatedFromNetwork(); },
                     {QStringLiteral("20240301_090000_A"), QStringLiteral("20240302_140307_b")}}),
    [](const ::testing::TestParamInfo<DeletionCase>& info) { return std::string(info.param.name); });

TEST_F(LogsManagerTest, DeleteAllLogsClearsTheFiringLogsThenTheErrorLog)
{
    makeFiringLog(QStringLiteral("20240301_090000_A"));
    // The old lines must not survive: after clearing, the error log holds only the clearing line.
    writeFile(QStringLiteral("/usr/errorLog/errorLog.txt"), "old 1\nold 2\n");
    QStringList events;
    QObject::connect(logs.get(), &logsManager::firingLogTitlesUpdated,
                     [&events](const QStringList& names) { events << QStringLiteral("titles:") + names.join(QLatin1Char(';')); });
    QObject::connect(logs.get(), &logsManager::firingLogListUpdated, [&events] { events << QStringLiteral("list"); });
    QObject::connect(logs.get(), qOverload<QStringList>(&logsManager::errorLogUpdated),
                     [&events](const QStringList& lines) { events << QStringLiteral("errorLines:") + lines.join(QLatin1Char(';')); });
    QObject::connect(logs.get(), qOverload<>(&logsManager::errorLogUpdated), [&events] { events << QStringLiteral("errorLog"); });

    logs->deleteAllLogs();

    EXPECT_EQ(filesIn(QStringLiteral("/usr/firingLogs")), QStringList());
    EXPECT_EQ(filesIn(QStringLiteral("/usr/html")), QStringList{QStringLiteral("jsChart.html")});
    const QStringList errorLines = QString::fromUtf8(readFile(QStringLiteral("/usr/errorLog/errorLog.txt"))).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    ASSERT_EQ(errorLines.size(), 1);
    // Each error log line starts with a bracketed stamp, and the clearing line reads "Log cleared"
    // after it.
    EXPECT_TRUE(errorLines.first().endsWith(QStringLiteral("] Log cleared")));
    // The firing-log announcements come first, then the error log's lines, then its change notice.
    EXPECT_EQ(events, (QStringList{QStringLiteral("titles:"), QStringLiteral("list"),
                                   QStringLiteral("errorLines:") + errorLines.first(), QStringLiteral("errorLog")}));
}

// ---------------------------------------------------------------- error log

TEST_F(LogsManagerTest, ErrorLineTakesTheElapsedTimeAndIsRelayed)
{
    QSignalSpy lines(logs.get(), qOverload<QStringList>(&logsManager::errorLogUpdated));
    QSignalSpy changed(logs.get(), qOverload<>(&logsManager::errorLogUpdated));
    // The elapsed seconds fill %1 as hours, minutes and seconds: 3725 s is 1 h 2 min 5 s, which
    // gives 01:02:05. %2 stays as written.
    logs->updateErrorLog(QStringLiteral("Aborted at %1 in %2"), 3725);

    const QStringList fileLines = QString::fromUtf8(readFile(QStringLiteral("/usr/errorLog/errorLog.txt"))).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    ASSERT_EQ(fileLines.size(), 1);
    EXPECT_TRUE(fileLines.first().endsWith(QStringLiteral("] Aborted at 01:02:05 in %2"))) << fileLines.first().toStdString();
    ASSERT_EQ(lines.count(), 1);
    EXPECT_EQ(lines.at(0).at(0).toStringList().last(), fileLines.first());
    EXPECT_EQ(changed.count(), 1);
    // The error log manager's lines must end with the same line the file ends with.
    EXPECT_EQ(logs->getErrorLogManager()->getLines().last(), fileLines.first());
}

TEST_F(LogsManagerTest, ErrorLogChangedFromNetworkIsReadAgainAndAnnounced)
{
    QSignalSpy lines(logs.get(), qOverload<QStringList>(&logsManager::errorLogUpdated));
    QSignalSpy changed(logs.get(), qOverload<>(&logsManager::errorLogUpdated));
    writeFile(QStringLiteral("/usr/errorLog/errorLog.txt"), "x\ny\n");

    // The file was changed behind the manager's back. The network notice makes it read the file
    // again and emit both signals.
    logs->errorLogUpdatedFromNetwork();
    ASSERT_EQ(lines.count(), 1);
    EXPECT_EQ(lines.at(0).at(0).toStringList(), (QStringList{QStringLiteral("x"), QStringLiteral("y")}));
    EXPECT_EQ(changed.count(), 1);
}

// ---------------------------------------------------------- offload archive

TEST_F(LogsManagerTest, OffloadWithoutLogsFailsAndLeavesNoSubfolder)
{
    // The root's /usr exists, so the failure can come only from having no logs to pack.
    QDir().mkpath(rooted(QStringLiteral("/usr")));
    QString archive;
    QString error;
    EXPECT_FALSE(logs->zipOffloadLogs(archive, error));
    EXPECT_EQ(error, QStringLiteral("There is no one log file"));
    EXPECT_EQ(archive, QString());
    // No copy folder is left behind when the offload fails.
    EXPECT_EQ(entriesIn(QStringLiteral("/usr/tempOffloadLogs")), QStringList());
}

// Names that look like options of tar are archived as names; a name that
// would split its line of tar's name list into more lines is left out.
TEST_F(LogsManagerTest, OffloadArchivesTheLogsAndKeepsHostileNamesHarmless)
{
    // Names that begin with dashes and look like tar options must be archived as plain names.
    const QString hostile = QStringLiteral("--checkpoint=1 --checkpoint-action=exec=touch pwned");
    const QString splitting = QStringLiteral("x\n--checkpoint=1\n--checkpoint-action=exec=touch pwned");
    writeFile(QStringLiteral("/usr/errorLog/errorLog.txt"), "error line\n");
    writeFile(QStringLiteral("/usr/generalLog/generalLog.txt"), "general line\n");
    // The schedule log is written, but the archive's expected members leave it out, as they leave
    // out the pages and the nested folder.
    writeFile(QStringLiteral("/usr/scheduleLog/scheduleLog.txt"), "schedule line\n");
    makeFiringLog(QStringLiteral("20240301_090000_A"));
    makeFiringLog(QStringLiteral("-rf"));
    makeFiringLog(hostile);
    writeFile(txtPath(splitting), "split\n");
    QDir().mkpath(rooted(QStringLiteral("/usr/firingLogs/nested")));

    QString archive;
    QString error;
    ASSERT_TRUE(logs->zipOffloadLogs(archive, error)) << error.toStdString();

    const QFileInfo archiveFile(archive);
    // The archive sits directly in tempOffloadLogs, and the copy subfolder is gone afterwards.
    EXPECT_EQ(archiveFile.absolutePath(), QDir(rooted(QStringLiteral("/usr/tempOffloadLogs"))).absolutePath());
    EXPECT_TRUE(QRegularExpression(archiveNamePattern).match(archiveFile.fileName()).hasMatch()) << archive.toStdString();
    EXPECT_EQ(entriesIn(QStringLiteral("/usr/tempOffloadLogs")), QStringList{archiveFile.fileName()});
    // Members list the error and general logs, then the firing logs in name order. The dash names
    // sort before the digit-stamped one, and the name with line breaks is missing.
    EXPECT_EQ(archiveMembers(archive),
              (QStringList{QStringLiteral("errorLog.txt"), QStringLiteral("generalLog.txt"),
                           QStringLiteral("firingLogs/") + hostile + QStringLiteral(".txt"),
                           QStringLiteral("firingLogs/-rf.txt"), QStringLiteral("firingLogs/20240301_090000_A.txt")}));

    QProcess extract;
    // The "--" stops tar from reading "-rf" as options. The extracted text must be the title line
    // that makeFiringLog wrote.
    extract.start(QStringLiteral("tar"), {QStringLiteral("-xOf"), archive, QStringLiteral("--"), QStringLiteral("firingLogs/-rf.txt")});
    extract.waitForFinished();
    EXPECT_EQ(extract.readAllStandardOutput(), QByteArray("-rf\n"));
}

// A subfolder left by an earlier run is neither used nor removed.
TEST_F(LogsManagerTest, OffloadCopiesIntoTheFirstFreeSubfolder)
{
    // The stale subfolder is named 0. The offload has to copy into another subfolder and leave
    // this one alone.
    writeFile(QStringLiteral("/usr/tempOffloadLogs/0/stale.txt"), "stale\n");
    writeFile(QStringLiteral("/usr/errorLog/errorLog.txt"), "error line\n");

    QString archive;
    QString error;
    ASSERT_TRUE(logs->zipOffloadLogs(archive, error)) << error.toStdString();
    EXPECT_EQ(archiveMembers(archive), QStringList{QStringLiteral("errorLog.txt")});
    EXPECT_EQ(readFile(QStringLiteral("/usr/tempOffloadLogs/0/stale.txt")), QByteArray("stale\n"));
    // Only the stale folder and the archive remain, so the offload removed its own copy folder.
    EXPECT_EQ(entriesIn(QStringLiteral("/usr/tempOffloadLogs")), (QStringList{QStringLiteral("0"), QFileInfo(archive).fileName()}));
}

// An error log that exists but cannot be copied is still listed, so the
// archiver fails instead of sending an archive without it.
TEST_F(LogsManagerTest, OffloadFailsWhenTheArchiverFailsAndLeavesNothing)
{
    // A folder named errorLog.txt exists but cannot be copied as a file. Because it is still
    // listed, the archiver fails.
    QDir().mkpath(rooted(QStringLiteral("/usr/errorLog/errorLog.txt")));
    makeFiringLog(QStringLiteral("20240301_090000_A"));

    QString archive;
    QString error;
    EXPECT_FALSE(logs->zipOffloadLogs(archive, error));
    EXPECT_EQ(error, QStringLiteral("An error occurred when zipping log files"));
    EXPECT_EQ(archive, QString());
    // After the archiver fails, neither an archive nor the copy folder remains.
    EXPECT_EQ(entriesIn(QStringLiteral("/usr/tempOffloadLogs")), QStringList());
}

// ---------------------------------------------------------- failed writes

const QString firingReportText = QStringLiteral(
    "The logs of this firing could not be written. The disk may be full: delete old firing logs once the firing "
    "has ended.");
const QString idleReportText = QStringLiteral(
    "The error log could not be written. The disk may be full: delete old firing logs.");
// Text of the line the error log gains for each firing log that could not be written.
const QString failedLogLineText = QStringLiteral("could not be written in full. The disk may be full.");

// Steps a report case can take. The break steps replace a log folder with a file, and mendErrorLog
// removes that file.
enum class Step {
    startFiring, row, errorLine, reportLine, endFiring, clearErrorLog,
    breakTextLog, breakPage, breakErrorLog, mendErrorLog
};

// Expected counts for one sequence of steps: reports per firing, reports while idle, and lines
// naming a failed firing log.
struct ReportCase {
    const char* name;
    QList<Step> steps;
    int firingReports;
    int idleReports;
    // Lines in the error log that name a firing log that failed.
    int failedLogLines;
};

class LogsManagerWriteReport : public LogsManagerTest, public ::testing::WithParamInterface<ReportCase>
{
protected:
    // A file where a log's folder belongs makes its writes fail, even for root.
    void breakFolder(const QString& boardDir) const
    {
        QDir(rooted(boardDir)).removeRecursively();
        // Writing at the folder's own path leaves an empty file where the folder was.
        writeFile(boardDir, QByteArray());
    }

    void run(Step step)
    {
        // Every step advances the counter, including steps that write nothing, so each row gets a
        // later elapsed time of 60 seconds per step.
        const QJsonObject row = changed(firingDataObject(QStringLiteral("A")), {{keys::elapsedTimeKey, 60 * ++rows}});
        switch (step) {
        case Step::startFiring: logs->initializeFiringLog(row); break;
        case Step::row: logs->updateFiringLog(row); break;
        case Step::errorLine: logs->updateErrorLog(QStringLiteral("Aborted at %1"), rows); break;
        case Step::reportLine: logs->updateErrorLogOfReport(QStringLiteral("A failure told by its own box")); break;
        case Step::endFiring: logs->finalizeFiringLog(row); break;
        case Step::clearErrorLog: logs->clearErrorLog(); break;
        case Step::breakTextLog: breakFolder(QStringLiteral("/usr/firingLogs")); break;
        case Step::breakPage: breakFolder(QStringLiteral("/usr/html")); break;
        case Step::breakErrorLog: breakFolder(QStringLiteral("/usr/errorLog")); break;
        // Only the blocking file goes. The following error line is expected to write, and that
        // success makes the idle report due again.
        case Step::mendErrorLog: QFile::remove(rooted(QStringLiteral("/usr/errorLog"))); break;
        }
    }

    int rows = 0;
};

// The report is signalled on the log's own thread and queued from there: it
// is counted here as it is emitted.
TEST_P(LogsManagerWriteReport, ReportsOncePerFiringAndOnceWhileTheErrorLogFails)
{
    QSignalSpy firing(logs.get(), &logsManager::firingLogWriteFailed);
    QSignalSpy idle(logs.get(), &logsManager::errorLogWriteFailed);
    // The spies count emissions in order, so each report is counted once as it is emitted.
    for (Step step : GetParam().steps)
        run(step);

    EXPECT_EQ(firing.count(), GetParam().firingReports);
    for (const QList<QVariant>& report : firing)
        EXPECT_EQ(report.at(0).toString(), firingReportText);
    EXPECT_EQ(idle.count(), GetParam().idleReports);
    for (const QList<QVariant>& report : idle)
        EXPECT_EQ(report, (QList<QVariant>{QStringLiteral("Log Error"), idleReportText}));
    const QString errorLog = QString::fromUtf8(readFile(QStringLiteral("/usr/errorLog/errorLog.txt")));
    // Only the page or text log failing adds these lines. When the error log itself fails, nothing
    // can be added.
    EXPECT_EQ(errorLog.count(failedLogLineText), GetParam().failedLogLines) << errorLog.toStdString();
}

// In textLogFailsInTwoFirings each firing reports once however many rows fail, and each adds one
// failed-log line. In idleErrorLogFailsUntilAWriteSucceeds the first failure while idle reports,
// later failures are silent until the mended write succeeds, and the next failure reports again.
// An error log failing during a firing counts as a firing report. After that firing ends, the idle
// report is still due once, as firingReportLeavesTheIdleOneDue shows. Report lines whose failure
// was already shown elsewhere never raise a report.
INSTANTIATE_TEST_SUITE_P(
    Cases, LogsManagerWriteReport,
    ::testing::Values(
        ReportCase{"everyWriteSucceeds",
                   {Step::startFiring, Step::row, Step::errorLine, Step::reportLine, Step::endFiring,
                    Step::clearErrorLog},
                   0, 0, 0},
        ReportCase{"clearingAnErrorLogNotYetWritten", {Step::clearErrorLog}, 0, 0, 0},
        ReportCase{"textLogFailsInTwoFirings",
                   {Step::breakTextLog, Step::startFiring, Step::row, Step::row, Step::endFiring,
                    Step::startFiring, Step::row, Step::endFiring},
                   2, 0, 2},
        ReportCase{"pageFails", {Step::breakPage, Step::startFiring, Step::row, Step::endFiring}, 1, 0, 1},
        ReportCase{"errorLogFailsInAFiring",
                   {Step::breakErrorLog, Step::startFiring, Step::row, Step::errorLine, Step::errorLine,
                    Step::endFiring},
                   1, 0, 0},
        ReportCase{"everyLogFails",
                   {Step::breakTextLog, Step::breakErrorLog, Step::startFiring, Step::row, Step::errorLine,
                    Step::endFiring},
                   1, 0, 0},
        ReportCase{"idleErrorLogFailsUntilAWriteSucceeds",
                   {Step::breakErrorLog, Step::clearErrorLog, Step::errorLine, Step::clearErrorLog,
                    Step::mendErrorLog, Step::errorLine, Step::breakErrorLog, Step::errorLine},
                   0, 2, 0},
        ReportCase{"lineOfAToldFailureIsNotToldAgain",
                   {Step::breakErrorLog, Step::reportLine, Step::startFiring, Step::reportLine, Step::endFiring,
                    Step::errorLine},
                   0, 1, 0},
        ReportCase{"firingReportLeavesTheIdleOneDue",
                   {Step::breakErrorLog, Step::startFiring, Step::errorLine, Step::endFiring, Step::errorLine,
                    Step::errorLine},
                   1, 1, 0}),
    [](const ::testing::TestParamInfo<ReportCase>& info) { return std::string(info.param.name); });

// The data root is a 1 MB tmpfs filled to the last block, in a mount
// namespace of the helper's own: each firing's failed writes are reported
// once, the abort line that cannot be written leaves the earlier error log
// whole, and the disk check raises its alert.
class LogsManagerFullDisk : public LogsManagerTest
{
protected:
    // The limit for both the namespace probe and the helper, in milliseconds.
    static constexpr int runMs = 60000;

    // Whole lines ending 8 bytes short of three 4 KiB blocks: an append
    // that is cut where the disk runs out would end mid-line.
    static QByteArray earlierErrorLog()
    {
        QByteArray log;
        // 122 lines of 99 bytes plus a newline make 12200 bytes, and the last line adds 80 more:
        // 12280 = 3 × 4096 − 8.
        for (int i = 0; i < 122; ++i)
            log += QStringLiteral("[2026-January-01 00:00] Earlier fault %1").arg(i, 3, 10, QLatin1Char('0')).toUtf8()
                       .leftJustified(99, '.') + '\n';
        return log + QByteArray("[2026-January-01 00:00] Last earlier fault").leftJustified(79, '.') + '\n';
    }

    // A tmpfs can be mounted in a private mount namespace here.
    bool namespacesAllowed(const QString& unshare, const QString& mount) const
    {
        // The probe succeeds only where an unprivileged user namespace with its own mount
        // namespace can mount a tmpfs.
        const QString point = rooted(QStringLiteral("/probe"));
        QDir().mkpath(point);
        QProcess probe;
        probe.start(unshare, {QStringLiteral("-rm"), mount, QStringLiteral("-t"), QStringLiteral("tmpfs"),
                              QStringLiteral("tmpfs"), point});
        return probe.waitForFinished(runMs) && probe.exitStatus() == QProcess::NormalExit && probe.exitCode() == 0;
    }
};

TEST_F(LogsManagerFullDisk, FailedWritesAreReportedAndTheErrorLogStaysWhole)
{
    const QString unshare = QStandardPaths::findExecutable(QStringLiteral("unshare"));
    const QString mount = QStandardPaths::findExecutable(
        QStringLiteral("mount"), {QStringLiteral("/usr/bin"), QStringLiteral("/bin"), QStringLiteral("/usr/sbin"),
                                  QStringLiteral("/sbin")});
    // Without unshare, mount or namespace support, the test is skipped instead of failing.
    if (unshare.isEmpty() || mount.isEmpty() || !namespacesAllowed(unshare, mount))
        GTEST_SKIP() << "no private mount namespace here (unshare -rm) to mount a small tmpfs in";

    const QByteArray earlier = earlierErrorLog();
    ASSERT_EQ(earlier.size(), 3 * 4096 - 8);
    writeFile(QStringLiteral("/seed/html/jsChart.html"), resourceText(QStringLiteral(":/resources/updateFiles/jsChart.html")));
    // The seed is kept outside /usr because the tmpfs mounted over /usr would hide it. The script
    // copies it in after mounting.
    writeFile(QStringLiteral("/seed/errorLog/errorLog.txt"), earlier);
    // /usr is emptied so it serves only as the mount point.
    QDir(rooted(QStringLiteral("/usr"))).removeRecursively();
    ASSERT_TRUE(QDir().mkpath(rooted(QStringLiteral("/usr"))));

    // $1 is the root, $2 the helper and $3 mount. The error log is copied out of the tmpfs at the
    // end because the tmpfs vanishes with the namespace.
    const QString script = QStringLiteral(
        "\"$3\" -t tmpfs -o size=1m tmpfs \"$1/usr\" && cp -R \"$1/seed/.\" \"$1/usr/\" && \"$2\" && "
        "cp \"$1/usr/errorLog/errorLog.txt\" \"$1/errorLogAfter.txt\"");
    QProcess helper;
    // The "sh" after the script fills $0, so the root, helper and mount arrive as $1, $2 and $3.
    helper.start(unshare, {QStringLiteral("-rm"), QStringLiteral("sh"), QStringLiteral("-c"), script,
                           QStringLiteral("sh"), root->path(), QStringLiteral(FULL_DISK_LOGGER), mount});
    ASSERT_TRUE(helper.waitForFinished(runMs));
    const QStringList events = QString::fromUtf8(helper.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    ASSERT_EQ(helper.exitCode(), 0) << helper.readAllStandardError().toStdString();

    const QString report = QStringLiteral("firingReport\t") + firingReportText;
    const QString ended = QStringLiteral("firingEnded");
    // Seven events: filled, alert, one report and one end for each of the two firings, then done.
    ASSERT_EQ(events.size(), 7) << events.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(events.at(1).startsWith(QStringLiteral("alert\tOnly 0.0 MB is free on the disk"))) << events.at(1).toStdString();
    // Each firing's report must come once and before that firing ends.
    EXPECT_EQ(QStringList(events).mid(2), (QStringList{report, ended, report, ended, QStringLiteral("done")}));
    EXPECT_EQ(events.at(0), QStringLiteral("filled"));
    // The abort line could not be written, and the error log must match the earlier bytes exactly,
    // with no partial line appended.
    EXPECT_EQ(readFile(QStringLiteral("/errorLogAfter.txt")), earlier);
}

// ------------------------------------------------------------ remove folder

TEST_F(LogsManagerTest, RemoveDirRemovesEverythingButFollowsNoLink)
{
    writeFile(QStringLiteral("/usr/tmp/victim/.hidden"), "h");
    writeFile(QStringLiteral("/usr/tmp/victim/sub/deeper/file"), "f");
    writeFile(QStringLiteral("/usr/keep/precious"), "p");
    // A link inside the folder points at a folder outside it that must survive.
    ASSERT_TRUE(QFile::link(rooted(QStringLiteral("/usr/keep")), rooted(QStringLiteral("/usr/tmp/victim/link"))));

    // Hidden files and nested folders must all go. The link is removed without following it.
    EXPECT_TRUE(logs->removeDir(rooted(QStringLiteral("/usr/tmp/victim"))));
    EXPECT_FALSE(QFileInfo::exists(rooted(QStringLiteral("/usr/tmp/victim"))));
    EXPECT_EQ(readFile(QStringLiteral("/usr/keep/precious")), QByteArray("p"));
    // Removing a folder that is already gone still reports success.
    EXPECT_TRUE(logs->removeDir(rooted(QStringLiteral("/usr/tmp/victim"))));
}

}  // namespace
