// The saved-schedule editor opened as the window opens it (from the schedule
// list, or from the live firing page at the firing's step), on schedules
// stored in a scratch data root. Cells are touched with real presses where
// the passed steps of a firing must ignore them.

#include "ModalDriver.h"
#include "QStringPrinting.h"
#include "ScheduleRecord.h"
#include "StepTableDriver.h"
#include "StallLimit.h"
#include "SysrootFixture.h"
#include "WrittenFiles.h"

#include "constants/ConfigConstants.h"
#include "screens/schedules/editSchedule.h"
#include "storage/fileIO.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QJsonObject>
#include <QLabel>
#include <QPushButton>
#include <QSet>
#include <QSignalSpy>
#include <QTableWidget>
#include <QTest>

#include <chrono>
#include <functional>
#include <memory>

namespace {

namespace cc = ConfigConstants;
using Answer = StepTableDriver::Answer;

// Column order of the step table. stepColumn holds the row's number, and the seven columns after
// it match a stored Step's seven fields in the same order.
enum Column { stepColumn, rampColumn, setpointColumn, holdColumn, setpointAlertColumn, holdAlertColumn, aux1Column, aux2Column };

// Passed to settingsWith as tempFormat or maxTemp, it makes that key absent from the settings.
constexpr int missing = -1;
// Upper bound, in milliseconds, for each eventually wait on disk work.
constexpr int writeLimitMs = 10000;

// A step as stored: ramp, setpoint, hold, the four switches.
using Step = QStringList;

// bisqueStep has ordinary values. afapStep holds 9999 in ramp and hold; the load rows show its
// ramp as AFAP while its hold still reads 9999.
const Step bisqueStep{"300", "1000", "2.30", "Yes", "No", "Yes", "No"};
const Step afapStep{"9999", "1832", "9999", "No", "Yes", "No", "Yes"};

// All three switches default to on. The add-step test turns alerts and aux 2 off to see the new
// row's cells for them already filled with No.
struct Switches
{
    bool alerts = true;
    bool aux1 = true;
    bool aux2 = true;
};

// The settings the engine host pushes; a field given as missing is left out.
QJsonObject settingsWith(int tempFormat, Switches switches = {}, int maxTemp = 2300, int fireMode = cc::glassMode)
{
    // Alerts, both relays and fire mode are always present; only tempFormat and maxTemp can be
    // dropped, to test how the page reads an absent key.
    QJsonObject settings{{cc::alertsEnableKey, switches.alerts},
                         {cc::aux1RelayEnableKey, switches.aux1},
                         {cc::aux2RelayEnableKey, switches.aux2},
                         {cc::fireModeKey, fireMode}};
    if (tempFormat != missing)
        settings[cc::tempFormatKey] = tempFormat;
    if (maxTemp != missing)
        settings[cc::maxTempKey] = maxTemp;
    return settings;
}

class EditScheduleTest : public SysrootFixture
{
protected:
    void SetUp() override
    {
        // The base set-up runs before the page exists, so the page is built inside the prepared
        // data root.
        SysrootFixture::SetUp();
        page = std::make_unique<editSchedule>();
        page->initialize();
        page->show();
        driver = std::make_unique<StepTableDriver>(page.get());
        // The spies are made before any open, so they count every signal the test's actions cause.
        left = std::make_unique<QSignalSpy>(page.get(), &editSchedule::leaveScheduleEditor);
        saved = std::make_unique<QSignalSpy>(page.get(), &editSchedule::scheduleUpdated);
        firingSaved = std::make_unique<QSignalSpy>(page.get(), &editSchedule::firingScheduleUpdated);
    }

    void TearDown() override
    {
        // Spies are released before the page they watch, and the page before the base tear-down
        // runs.
        left.reset();
        saved.reset();
        firingSaved.reset();
        page.reset();
        SysrootFixture::TearDown();
    }

    static void store(const QString& title, const QList<Step>& steps)
    {
        // A failed write stops the helper with a fatal failure recorded, but the calling test
        // keeps running.
        ASSERT_TRUE(fileIO().writeSchedule(scheduleRecord(title, steps)));
    }

    // As the window opens the page: from the schedule list or the selector
    // (step 0, not firing), or from the live firing page at the firing's step.
    void open(const QString& title, const QJsonObject& settings, int step = 0, bool firing = false)
    {
        // Settings come first so units and limits are known when the table is filled. setEditable
        // runs last, after populateSchedule has made the rows it locks.
        page->updateSettings(settings);
        page->initializeGUI();
        page->updateFiringSchedule(title);
        page->populateSchedule();
        page->setEditable(step, firing);
    }

    QTableWidget* table() const { return driver->table(); }

    QList<QStringList> rows() const
    {
        QList<QStringList> texts;
        for (int row = 0; row < table()->rowCount(); ++row)
            texts << driver->row(row);
        return texts;
    }

    // A finger on the cell: a disabled cell ignores it.
    void touch(int row, int column) const
    {
        // Scrolling first keeps the cell's centre inside the viewport. The press and release go to
        // the viewport, where the view takes its mouse input.
        QTableWidgetItem* item = table()->item(row, column);
        ASSERT_NE(item, nullptr);
        table()->scrollToItem(item);
        const QPoint centre = table()->visualItemRect(item).center();
        QTest::mousePress(table()->viewport(), Qt::LeftButton, {}, centre);
        QTest::mouseRelease(table()->viewport(), Qt::LeftButton, {}, centre);
    }

    // Press, release, then the second press that the platform turns into a
    // double-click.
    void doubleTouch(int row, int column) const
    {
        touch(row, column);
        // The centre is looked up again after touch, because touch may have scrolled the table.
        const QPoint centre = table()->visualItemRect(table()->item(row, column)).center();
        QTest::mouseDClick(table()->viewport(), Qt::LeftButton, {}, centre);
        QTest::mouseRelease(table()->viewport(), Qt::LeftButton, {}, centre);
    }

    QSet<int> highlightedRows() const
    {
        QSet<int> highlighted;
        // selectedIndexes lists one entry for each selected cell, so the set collapses a row's
        // cells into one row number.
        for (const QModelIndex& index : table()->selectionModel()->selectedIndexes())
            highlighted << index.row();
        return highlighted;
    }

    void click(const QString& buttonName) const
    {
        auto* button = page->findChild<QPushButton*>(buttonName);
        ASSERT_NE(button, nullptr) << buttonName.toStdString();
        // click emits clicked synchronously, so the slot's work, and any modal box it opens, runs
        // before click returns; boxes are answered by handlers set up beforehand.
        button->click();
    }

    // Whether the action showed a message box; one that shows is closed
    // unanswered (its escape button), so the action always returns.
    static bool boxShownDuring(const std::function<void()>& action)
    {
        bool shown = false;
        // The timer fires every 10 ms inside whatever event loop a modal box runs, so it can close
        // a box that the action is blocked on.
        QTimer watch;
        QObject::connect(&watch, &QTimer::timeout, [&shown] {
            const QList<QMessageBox*> boxes = ModalDriver::visibleBoxes();
            if (!boxes.isEmpty()) {
                shown = true;
                // Only the top box is closed on each tick; a box under it is found on a later
                // tick.
                boxes.last()->close();
            }
        });
        watch.start(10);
        action();
        return shown;
    }

    QByteArray storedFile(const QString& title) const
    {
        // A schedule is looked for as /usr/schedules/<title>.txt, so a save under a new title
        // shows up as a second file.
        return readFile(QStringLiteral("/usr/schedules/") + title + QStringLiteral(".txt"));
    }

    static QByteArray fileOf(const QString& title, const QList<Step>& steps)
    {
        // Built with the same record helpers that store uses, so a match means the page wrote
        // exactly what an untouched schedule holds.
        return fileContent(scheduleRecord(title, steps));
    }

    std::unique_ptr<editSchedule> page;
    std::unique_ptr<StepTableDriver> driver;
    std::unique_ptr<QSignalSpy> left;
    std::unique_ptr<QSignalSpy> saved;
    std::unique_ptr<QSignalSpy> firingSaved;
};

// ---- loading ---------------------------------------------------------------

struct LoadCase
{
    const char* name;
    int tempFormat;
    Step stored;
    // The step number first, then the seven stored fields as the page shows them.
    QStringList shown;
};

class EditScheduleLoadTest : public EditScheduleTest, public ::testing::WithParamInterface<LoadCase>
{
};

// Every cell of a schedule opened from the list must be centred and enabled; the lock tests check
// the opposite for a firing's passed rows.
TEST_P(EditScheduleLoadTest, ShowsTheStoredStepInTheDisplayUnitWithNoRowLocked)
{
    store(QStringLiteral("Bisque"), {GetParam().stored});
    open(QStringLiteral("Bisque"), settingsWith(GetParam().tempFormat));

    EXPECT_EQ(driver->title()->text(), QStringLiteral("Bisque"));
    EXPECT_EQ(page->findChild<QLabel*>(QStringLiteral("breadcrumb"))->text(), QStringLiteral("EDIT SCHEDULE"));
    ASSERT_EQ(table()->rowCount(), 1);
    EXPECT_EQ(driver->row(0), GetParam().shown);
    for (int column = 0; column < table()->columnCount(); ++column) {
        const QTableWidgetItem* item = table()->item(0, column);
        EXPECT_EQ(item->textAlignment(), int(Qt::AlignCenter)) << column;
        EXPECT_TRUE(item->flags().testFlag(Qt::ItemIsEnabled)) << column;
    }
}

// Worked numbers for Celsius: a ramp of 300 °F per hour shows 166.6, a rate scaled by 5/9 alone
// (300 × 5/9 = 166.66…), while a setpoint of 1000 °F shows 537.7, from (1000 − 32) × 5/9 =
// 537.77…; both are cut, not rounded. The 9999 ramp shows AFAP in either unit, and 1832 °F shows
// exactly 1000.
INSTANTIATE_TEST_SUITE_P(
    Units, EditScheduleLoadTest,
    ::testing::Values(
        LoadCase{"Fahrenheit", cc::fahrenheitFormat, bisqueStep, {"1", "300", "1000", "2.30", "Yes", "No", "Yes", "No"}},
        LoadCase{"Celsius", cc::celsiusFormat, bisqueStep, {"1", "166.6", "537.7", "2.30", "Yes", "No", "Yes", "No"}},
        LoadCase{"FormatMissingIsFahrenheit", missing, bisqueStep,
                 {"1", "300", "1000", "2.30", "Yes", "No", "Yes", "No"}},
        LoadCase{"AfapFahrenheit", cc::fahrenheitFormat, afapStep, {"1", "AFAP", "1832", "9999", "No", "Yes", "No", "Yes"}},
        LoadCase{"AfapCelsius", cc::celsiusFormat, afapStep, {"1", "AFAP", "1000", "9999", "No", "Yes", "No", "Yes"}}),
    [](const ::testing::TestParamInfo<LoadCase>& info) { return std::string(info.param.name); });

// Only the fire mode differs from a plain open, and the roaster mode alone changes the breadcrumb.
TEST_F(EditScheduleTest, RoastModeTitlesThePageEditRoast)
{
    store(QStringLiteral("Dark"), {bisqueStep});
    open(QStringLiteral("Dark"), settingsWith(cc::fahrenheitFormat, {}, 2300, cc::roasterMode));
    EXPECT_EQ(page->findChild<QLabel*>(QStringLiteral("breadcrumb"))->text(), QStringLiteral("EDIT ROAST"));
}

// ---- saving ----------------------------------------------------------------

struct SaveCase
{
    const char* name;
    int tempFormat;
    QList<Step> stored;
    // Ramp and setpoint as shown, step by step.
    QList<QStringList> shown;
    QList<Step> savedSteps;
};

class EditScheduleSaveTest : public EditScheduleTest, public ::testing::WithParamInterface<SaveCase>
{
};

// °C values are shown cut to tenths; a schedule saved unchanged keeps its
// stored values exactly in either unit.
TEST_P(EditScheduleSaveTest, SavedUnchangedWritesTheFileAndSignalsTheUpload)
{
    store(QStringLiteral("Glaze"), GetParam().stored);
    open(QStringLiteral("Glaze"), settingsWith(GetParam().tempFormat));
    // Checks what the page shows before saving, so a wrong conversion fails here rather than only
    // in the file.
    for (int row = 0; row < GetParam().shown.size(); ++row) {
        EXPECT_EQ(driver->cell(row, rampColumn), GetParam().shown.at(row).at(0));
        EXPECT_EQ(driver->cell(row, setpointColumn), GetParam().shown.at(row).at(1));
    }

    click(QStringLiteral("savePushButton"));
    // Clicking save returns before the disk work ends (the stalled-disk test shows this), so the
    // wait must end before the file is read.
    ASSERT_TRUE(queuedWritesAnswered());

    EXPECT_EQ(storedFile(QStringLiteral("Glaze")), fileOf(QStringLiteral("Glaze"), GetParam().savedSteps));
    ASSERT_EQ(saved->count(), 1);
    EXPECT_EQ(saved->at(0).at(0).toString(), QStringLiteral("Glaze"));
    EXPECT_EQ(left->count(), 1);
    EXPECT_EQ(firingSaved->count(), 0);
}

// Celsius display: ramp 100 shows 55.5 (100 × 5/9), setpoint 1000 shows 537.7 and setpoint 70
// shows 21.1 ((70 − 32) × 5/9 = 21.11…); saved unchanged, the file keeps 100, 1000 and 70 exactly.
INSTANTIATE_TEST_SUITE_P(
    Units, EditScheduleSaveTest,
    ::testing::Values(
        SaveCase{"Fahrenheit", cc::fahrenheitFormat,
                 {{"100", "1000", "2.30", "Yes", "No", "No", "No"}, {"9999", "70", "0", "No", "No", "No", "Yes"}},
                 {{"100", "1000"}, {"AFAP", "70"}},
                 {{"100", "1000", "2.30", "Yes", "No", "No", "No"}, {"9999", "70", "0", "No", "No", "No", "Yes"}}},
        SaveCase{"Celsius", cc::celsiusFormat,
                 {{"100", "1000", "2.30", "Yes", "No", "No", "No"}, {"9999", "70", "0", "No", "No", "No", "Yes"}},
                 {{"55.5", "537.7"}, {"AFAP", "21.1"}},
                 {{"100", "1000", "2.30", "Yes", "No", "No", "No"}, {"9999", "70", "0", "No", "No", "No", "Yes"}}}),
    [](const ::testing::TestParamInfo<SaveCase>& info) { return std::string(info.param.name); });

// Shown in °C, a ramp of 500 reads 277.7 and a setpoint of 250 reads 121.1;
// converted back they would be stored as 499.8 and 249.9, a little lower on
// every save. Only the cells the user changed are converted; a cell opened
// and left as it was (a blank entry) keeps its stored value.
TEST_F(EditScheduleTest, CelsiusSavesConvertOnlyTheCellsTheUserChanged)
{
    const Step first{"500", "250", "1", "No", "No", "No", "No"};
    const Step second{"250", "500", "0", "No", "No", "No", "No"};
    store(QStringLiteral("Glaze"), {first, second});
    // Two rounds: each open converts the stored file again, so a value that drifted on save would
    // already show as a changed file in the first round.
    for (int save = 1; save <= 2; ++save) {
        open(QStringLiteral("Glaze"), settingsWith(cc::celsiusFormat));
        ASSERT_EQ(rows().value(0).mid(rampColumn, 2), (QStringList{"277.7", "121.1"}));
        ASSERT_EQ(rows().value(1).mid(rampColumn, 2), (QStringList{"138.8", "260"}));
        click(QStringLiteral("savePushButton"));
        ASSERT_TRUE(queuedWritesAnswered());
        EXPECT_EQ(storedFile(QStringLiteral("Glaze")), fileOf(QStringLiteral("Glaze"), {first, second}))
            << "save " << save;
    }

    open(QStringLiteral("Glaze"), settingsWith(cc::celsiusFormat));
    // Row 0's ramp entered as 100 °C per hour is stored as 180 (100 × 9/5). Row 0's blank setpoint
    // entry keeps 250. Row 1's setpoint of 100 °C is stored as 212 (100 × 9/5 + 32). Every cell
    // left untouched keeps its stored value.
    touch(0, rampColumn);
    StepTableDriver::enterOnKeypad(driver->shownKeypad(), QStringLiteral("100"));
    touch(0, setpointColumn);
    StepTableDriver::enterOnKeypad(driver->shownKeypad(), QString());
    touch(1, setpointColumn);
    StepTableDriver::enterOnKeypad(driver->shownKeypad(), QStringLiteral("100"));
    click(QStringLiteral("savePushButton"));
    ASSERT_TRUE(queuedWritesAnswered());
    EXPECT_EQ(storedFile(QStringLiteral("Glaze")),
              fileOf(QStringLiteral("Glaze"), {{"180", "250", "1", "No", "No", "No", "No"},
                                               {"250", "212", "0", "No", "No", "No", "No"}}));
}

struct SignalCase
{
    const char* name;
    int step;
    bool fromFiringPage;
    QString newTitle;  // empty: saved under its own title
    bool reachesFiring;
};

class EditScheduleSignalTest : public EditScheduleTest, public ::testing::WithParamInterface<SignalCase>
{
};

// Every save goes to the cloud upload; only the running schedule, opened
// from the live firing page, reaches the firing (which re-reads its steps
// and, for a new title, renames its log).
TEST_P(EditScheduleSignalTest, OnlyTheRunningScheduleFromTheFiringPageReachesTheFiring)
{
    store(QStringLiteral("Slump"), {bisqueStep, afapStep});
    // Opened as step 2 from the firing page, row 0 is a passed step; the save must still write the
    // whole schedule.
    open(QStringLiteral("Slump"), settingsWith(cc::fahrenheitFormat), GetParam().step, GetParam().fromFiringPage);
    QString title = QStringLiteral("Slump");
    if (!GetParam().newTitle.isEmpty()) {
        title = GetParam().newTitle;
        driver->touchTitle();
        driver->enterOnKeyboard(title);
        ASSERT_EQ(driver->title()->text(), title);
    }

    click(QStringLiteral("savePushButton"));
    ASSERT_TRUE(queuedWritesAnswered());

    // Both files are checked: a renamed save writes the new title and leaves the old title's file
    // as it was.
    EXPECT_EQ(storedFile(title), fileOf(title, {bisqueStep, afapStep}));
    EXPECT_EQ(storedFile(QStringLiteral("Slump")), fileOf(QStringLiteral("Slump"), {bisqueStep, afapStep}));
    ASSERT_EQ(saved->count(), 1);
    EXPECT_EQ(saved->at(0).at(0).toString(), title);
    ASSERT_EQ(firingSaved->count(), GetParam().reachesFiring ? 1 : 0);
    if (GetParam().reachesFiring) {
        EXPECT_EQ(firingSaved->at(0).at(0).toString(), title);
    }
    EXPECT_EQ(left->count(), 1);
}

INSTANTIATE_TEST_SUITE_P(
    Openings, EditScheduleSignalTest,
    ::testing::Values(SignalCase{"AnotherScheduleFromTheListDuringAFiring", 0, false, QString(), false},
                      SignalCase{"RenamedFromTheList", 0, false, QStringLiteral("Slump Two"), false},
                      SignalCase{"RunningScheduleFromTheFiringPage", 2, true, QString(), true},
                      SignalCase{"RunningScheduleRenamedFromTheFiringPage", 2, true, QStringLiteral("Slump Two"), true}),
    [](const ::testing::TestParamInfo<SignalCase>& info) { return std::string(info.param.name); });

// Three ways to make a save be refused: a schedules folder that cannot be written, a title with a
// path part, and an added step left blank.
enum class Spoil { readOnlyFolder, unsafeTitle, unfilledStep };

// The running schedule's edit saved while "sync" stalls: the save returns at
// once with the page's buttons inert, the firing hears nothing while the
// disk holds the write, and once the disk answers the edit reaches the
// firing and the page leaves.
TEST_F(EditScheduleTest, ASaveOnAStalledDiskKeepsTheScreenFreeAndReachesTheFiringOnceWritten)
{
    store(QStringLiteral("Slump"), {bisqueStep, afapStep});
    open(QStringLiteral("Slump"), settingsWith(cc::fahrenheitFormat), 1, true);
    // stallSync makes the disk's sync wait for as long as the returned gate file exists; removing
    // that file lets the sync finish.
    const QString gate = stallSync();
    const StallLimit limit(gate, std::chrono::seconds(30));

    click(QStringLiteral("savePushButton"));

    ASSERT_TRUE(QFile::exists(gate)) << "the save returned only once the disk had answered";
    // The disabled save button ignores further presses while the write is pending.
    EXPECT_FALSE(page->findChild<QPushButton*>(QStringLiteral("savePushButton"))->isEnabled());
    ASSERT_TRUE(eventually([&] { return storedFile(QStringLiteral("Slump")) == fileOf(QStringLiteral("Slump"), {bisqueStep, afapStep}); },
                           writeLimitMs))
        << "the file is written; its sync waits";
    // A 200 ms wait gives a signal sent too early the time to arrive before the counts are read.
    QTest::qWait(200);
    EXPECT_EQ(firingSaved->count(), 0) << "nothing reaches the firing while the disk holds the write";
    EXPECT_EQ(left->count(), 0);
    ASSERT_TRUE(QFile::exists(gate));

    QFile::remove(gate);
    ASSERT_TRUE(eventually([&] { return left->count() == 1; }, writeLimitMs));
    ASSERT_EQ(firingSaved->count(), 1);
    EXPECT_EQ(firingSaved->at(0).at(0).toString(), QStringLiteral("Slump"));
    EXPECT_EQ(saved->count(), 1);
    // The button is enabled again once the write ends, so the page can be used for another save.
    EXPECT_TRUE(page->findChild<QPushButton*>(QStringLiteral("savePushButton"))->isEnabled());
}

// The window may load another schedule into the editor while a save waits
// on the disk (a firing's start does): the save still ends as one.
TEST_F(EditScheduleTest, ASaveEndsEvenWhenTheEditorsScheduleIsReplacedMeanwhile)
{
    store(QStringLiteral("Slump"), {bisqueStep, afapStep});
    open(QStringLiteral("Slump"), settingsWith(cc::fahrenheitFormat), 1, true);
    const QString gate = stallSync();
    const StallLimit limit(gate, std::chrono::seconds(30));

    click(QStringLiteral("savePushButton"));
    // Reloads the running schedule while the save is still held; the later checks show the pending
    // save still ends, reaching the firing once and enabling save again.
    page->updateFiringSchedule(QStringLiteral("Slump"));
    QFile::remove(gate);

    ASSERT_TRUE(eventually([&] { return left->count() == 1; }, writeLimitMs));
    EXPECT_EQ(firingSaved->count(), 1);
    EXPECT_TRUE(page->findChild<QPushButton*>(QStringLiteral("savePushButton"))->isEnabled());
}

struct RefusedSaveCase
{
    const char* name;
    Spoil spoil;
    QString boxText;
};

class EditScheduleRefusedSaveTest : public EditScheduleTest, public ::testing::WithParamInterface<RefusedSaveCase>
{
protected:
    void spoil(Spoil how)
    {
        switch (how) {
        case Spoil::readOnlyFolder:
            ASSERT_TRUE(makeReadOnly(QStringLiteral("/usr/schedules")));
            break;
        case Spoil::unsafeTitle:
            // Set straight on the label, skipping the keyboard's own title check, so the refusal
            // must come from the save.
            driver->title()->setText(QStringLiteral("../Glaze"));
            break;
        case Spoil::unfilledStep:
            // Opened at step 1, no row is locked. Touching row 1, the last row, and answering
            // After adds a blank third step.
            touch(1, stepColumn);
            // The answer is set up before the click, because the add-step box is modal and opens
            // inside the click.
            ModalDriver::answerNextBox(QStringLiteral("After"));
            click(QStringLiteral("addStepPushButton"));
            break;
        }
    }
};

// The page stays as it was for another try and tells no one of a save.
TEST_P(EditScheduleRefusedSaveTest, ShowsWhyAndStaysWithoutASignal)
{
    store(QStringLiteral("Glaze"), {bisqueStep, afapStep});
    open(QStringLiteral("Glaze"), settingsWith(cc::fahrenheitFormat), 1, true);
    spoil(GetParam().spoil);
    // The rows and the file snapshot are taken after spoiling, so they record the state the
    // refused save must leave unchanged.
    const QList<QStringList> before = rows();
    const auto files = snapshot();

    QList<StepTableDriver::ShownBox> seen;
    // One OK answer is queued, and seen records every box, so the test can require exactly one box
    // with exactly one button.
    driver->answerBoxes({Answer::Ok}, &seen);
    click(QStringLiteral("savePushButton"));
    ASSERT_TRUE(queuedWritesAnswered());

    ASSERT_EQ(seen.size(), 1);
    EXPECT_TRUE(seen.first().text.contains(GetParam().boxText)) << seen.first().text.toStdString();
    EXPECT_EQ(seen.first().buttons, QStringList{QStringLiteral("OK")});
    EXPECT_EQ(rows(), before);
    EXPECT_EQ(snapshot(), files);
    EXPECT_EQ(saved->count(), 0);
    EXPECT_EQ(firingSaved->count(), 0);
    EXPECT_EQ(left->count(), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Refusals, EditScheduleRefusedSaveTest,
    ::testing::Values(RefusedSaveCase{"ReadOnlySchedulesFolder", Spoil::readOnlyFolder,
                                      QStringLiteral("File Write Error")},
                      RefusedSaveCase{"TitleThatCannotNameAFile", Spoil::unsafeTitle,
                                      QStringLiteral("<br>Please enter a valid schedule title<br>")},
                      RefusedSaveCase{"AddedStepNotFilledIn", Spoil::unfilledStep,
                                      QStringLiteral("<br>Please ensure no blanks are attempting to be saved<br>")}),
    [](const ::testing::TestParamInfo<RefusedSaveCase>& info) { return std::string(info.param.name); });

// ---- a firing's passed steps -----------------------------------------------

class EditScheduleLockTest : public EditScheduleTest
{
protected:
    void SetUp() override
    {
        EditScheduleTest::SetUp();
        store(QStringLiteral("Slump"), {bisqueStep, bisqueStep, afapStep, afapStep});
        // Step 3 during a firing: rows 0 and 1 are passed and locked, row 2 holds the running step
        // and stays open, and so does row 3.
        open(QStringLiteral("Slump"), settingsWith(cc::fahrenheitFormat), 3, true);
    }

    bool isLocked(int row) const
    {
        for (int column = 0; column < table()->columnCount(); ++column) {
            // Locked means the flags are exactly ItemIsEditable, with no enabled or selectable
            // bit; any other set of flags counts as not locked.
            if (table()->item(row, column)->flags() != Qt::ItemIsEditable)
                return false;
        }
        return true;
    }
};

TEST_F(EditScheduleLockTest, PassedStepsIgnoreTouchesAndTheRunningStepOnOpens)
{
    EXPECT_TRUE(isLocked(0));
    EXPECT_TRUE(isLocked(1));
    EXPECT_FALSE(isLocked(2));
    EXPECT_FALSE(isLocked(3));

    // Every column of both passed rows is touched; none may open a box or a keypad, select a row
    // or make one current.
    for (int row : {0, 1}) {
        for (int column = stepColumn; column <= aux2Column; ++column) {
            EXPECT_FALSE(boxShownDuring([&] { touch(row, column); })) << row << "," << column;
            EXPECT_TRUE(driver->shownKeypads().isEmpty()) << row << "," << column;
        }
    }
    EXPECT_TRUE(highlightedRows().isEmpty());
    EXPECT_EQ(table()->currentRow(), -1);

    // The running step still takes an entry, so the lock ends right before row 2.
    touch(2, setpointColumn);
    ASSERT_EQ(driver->shownKeypads().size(), 1);
    StepTableDriver::enterOnKeypad(driver->shownKeypad(), QStringLiteral("1500"));
    EXPECT_EQ(driver->cell(2, setpointColumn), QStringLiteral("1500"));
}

TEST_F(EditScheduleLockTest, NoStepCanBeRemoved)
{
    const QList<QStringList> before = rows();
    for (int row = 0; row < 4; ++row)
        EXPECT_FALSE(boxShownDuring([&] { doubleTouch(row, stepColumn); })) << row;
    EXPECT_EQ(rows(), before);
}

TEST_F(EditScheduleLockTest, AStepAddedBeforeTheRunningStepMovesItDownAndKeepsThePassedStepsLocked)
{
    const QStringList running = driver->row(2);
    touch(2, stepColumn);
    QString asked;
    ModalDriver::onNextBox([&asked](QMessageBox* box) {
        asked = box->informativeText();
        ModalDriver::press(box, QStringLiteral("Before"));
    });
    click(QStringLiteral("addStepPushButton"));

    EXPECT_EQ(asked,
              QStringLiteral("<p align='center'>Do you want to add a new step<br><br>before or after step 3?</p>"));
    ASSERT_EQ(table()->rowCount(), 5);
    // With every switch on by default, the new step at row 2 is blank apart from its number, 3,
    // and it is not locked.
    EXPECT_EQ(driver->row(2), (QStringList{"3", "", "", "", "", "", "", ""}));
    QStringList moved = running;
    moved[stepColumn] = QStringLiteral("4");
    // The running step keeps its values and is renumbered 4, and the current row follows it to row
    // 3.
    EXPECT_EQ(driver->row(3), moved);
    EXPECT_TRUE(isLocked(0));
    EXPECT_TRUE(isLocked(1));
    EXPECT_FALSE(boxShownDuring([&] { touch(1, stepColumn); }));
    EXPECT_EQ(table()->currentRow(), 3);
}

// ---- adding, removing, highlighting ----------------------------------------

struct AddCase
{
    const char* name;
    int touchedRow;
    QString answer;  // a button, or "" for the box's time-out
    int newRow;      // -1: nothing added
};

class EditScheduleAddTest : public EditScheduleTest, public ::testing::WithParamInterface<AddCase>
{
};

// With alerts and aux 2 off, the new step already holds "No" for them; the
// rest waits to be filled in.
TEST_P(EditScheduleAddTest, AddsAnEmptyStepBeforeOrAfterTheTouchedOne)
{
    store(QStringLiteral("Glaze"), {bisqueStep, afapStep});
    // Alerts off, aux 1 on, aux 2 off: the new row's setpoint-alert, hold-alert and aux 2 cells
    // read No, and aux 1 stays blank.
    open(QStringLiteral("Glaze"), settingsWith(cc::fahrenheitFormat, {false, true, false}));
    const QList<QStringList> before = rows();
    touch(GetParam().touchedRow, stepColumn);

    QString asked;
    ModalDriver::onNextBox([this, &asked](QMessageBox* box) {
        asked = box->informativeText();
        if (GetParam().answer.isEmpty())
            ModalDriver::fireTimeout(page.get(), QStringLiteral("msgBoxTimer"));
        else
            ModalDriver::press(box, GetParam().answer);
    });
    click(QStringLiteral("addStepPushButton"));

    // The question names the touched row's 1-based step number.
    EXPECT_TRUE(asked.contains(QStringLiteral("before or after step %1?").arg(GetParam().touchedRow + 1)));
    QList<QStringList> expected = before;
    if (GetParam().newRow >= 0) {
        expected.insert(GetParam().newRow, {"", "", "", "", "No", "No", "", "No"});
        // After the insert, every expected step number is rewritten to row + 1; for BeforeTheFirst
        // the new row becomes 1 and the old rows 2 and 3.
        for (int row = 0; row < expected.size(); ++row)
            expected[row][stepColumn] = QString::number(row + 1);
    }
    EXPECT_EQ(rows(), expected);
}

INSTANTIATE_TEST_SUITE_P(Answers, EditScheduleAddTest,
                         ::testing::Values(AddCase{"BeforeTheFirst", 0, QStringLiteral("Before"), 0},
                                           AddCase{"AfterTheFirst", 0, QStringLiteral("After"), 1},
                                           AddCase{"AfterTheLast", 1, QStringLiteral("After"), 2},
                                           AddCase{"Cancel", 1, QStringLiteral("Cancel"), -1},
                                           AddCase{"TimeOutIsCancel", 0, QString(), -1}),
                         [](const ::testing::TestParamInfo<AddCase>& info) { return std::string(info.param.name); });

TEST_F(EditScheduleTest, AddStepBeforeAnyStepIsTouchedDoesNothing)
{
    store(QStringLiteral("Glaze"), {bisqueStep});
    open(QStringLiteral("Glaze"), settingsWith(cc::fahrenheitFormat));
    // With no step touched yet there is no row for the question to name, so no box appears and no
    // row is added.
    EXPECT_FALSE(boxShownDuring([this] { click(QStringLiteral("addStepPushButton")); }));
    EXPECT_EQ(table()->rowCount(), 1);
}

struct RemoveCase
{
    const char* name;
    Answer answer;
    QList<Step> remaining;
};

class EditScheduleRemoveTest : public EditScheduleTest, public ::testing::WithParamInterface<RemoveCase>
{
};

TEST_P(EditScheduleRemoveTest, DoubleTouchOnAStepNumberRemovesItOnlyWhenConfirmed)
{
    const Step middle{"500", "1500", "10", "No", "No", "No", "No"};
    store(QStringLiteral("Glaze"), {bisqueStep, middle, afapStep});
    open(QStringLiteral("Glaze"), settingsWith(cc::fahrenheitFormat));

    QList<StepTableDriver::ShownBox> seen;
    driver->answerBoxes({GetParam().answer}, &seen);
    // Only a double-touch on a step number asks; the three answers show that only Yes removes the
    // row, and the other rows are renumbered.
    doubleTouch(1, stepColumn);

    ASSERT_EQ(seen.size(), 1);
    EXPECT_EQ(seen.first().text, QStringLiteral("<b>Confirm Remove Step</b>"));
    EXPECT_EQ(seen.first().informativeText, QStringLiteral("Are you sure you want to remove this schedule step?"));
    // 480000 ms is eight minutes; the TimeOutIsNo row shows that an unanswered box keeps the step.
    EXPECT_EQ(seen.first().timeoutMs, 480000);
    ASSERT_EQ(table()->rowCount(), GetParam().remaining.size());
    for (int row = 0; row < table()->rowCount(); ++row) {
        EXPECT_EQ(driver->cell(row, stepColumn), QString::number(row + 1));
        EXPECT_EQ(driver->cell(row, setpointColumn), GetParam().remaining.at(row).at(1));
    }

    // A double-touch elsewhere than the step number removes nothing.
    EXPECT_FALSE(boxShownDuring([this] { emit table()->cellDoubleClicked(0, holdColumn); }));
}

INSTANTIATE_TEST_SUITE_P(
    Answers, EditScheduleRemoveTest,
    ::testing::Values(RemoveCase{"Yes", Answer::Yes, {bisqueStep, afapStep}},
                      RemoveCase{"No", Answer::No, {bisqueStep, {"500", "1500", "10", "No", "No", "No", "No"}, afapStep}},
                      RemoveCase{"TimeOutIsNo", Answer::TimeOut,
                                 {bisqueStep, {"500", "1500", "10", "No", "No", "No", "No"}, afapStep}}),
    [](const ::testing::TestParamInfo<RemoveCase>& info) { return std::string(info.param.name); });

TEST_F(EditScheduleTest, OneStepIsHighlightedAtATimeAndAddStepNamesTheLastTouched)
{
    store(QStringLiteral("Glaze"), {bisqueStep, bisqueStep, bisqueStep, bisqueStep});
    open(QStringLiteral("Glaze"), settingsWith(cc::fahrenheitFormat));

    touch(1, stepColumn);
    EXPECT_EQ(highlightedRows(), QSet<int>{1});
    touch(3, stepColumn);
    EXPECT_EQ(highlightedRows(), QSet<int>{3});
    // Back to row 1, so the highlighted row and the row touched last can differ.
    touch(1, stepColumn);

    touch(3, setpointColumn);
    StepTableDriver::enterOnKeypad(driver->shownKeypad(), QStringLiteral("1200"));
    // Editing row 3's setpoint leaves the highlight on row 1, yet add step then names step 4, the
    // row touched last in any column.
    EXPECT_EQ(highlightedRows(), QSet<int>{1});

    QString asked;
    ModalDriver::onNextBox([&asked](QMessageBox* box) {
        asked = box->informativeText();
        ModalDriver::press(box, QStringLiteral("Cancel"));
    });
    click(QStringLiteral("addStepPushButton"));
    EXPECT_TRUE(asked.contains(QStringLiteral("before or after step 4?"))) << asked.toStdString();
}

// ---- entries the saved editor answers its own way --------------------------

struct MaxTempCase
{
    const char* name;
    int tempFormat;
    int maxTemp;
    QString lastLine;
};

class EditScheduleSetpointTest : public EditScheduleTest, public ::testing::WithParamInterface<MaxTempCase>
{
};

// The setpoint is refused by its range alone; the box names the maximum
// temperature setting as stored (°F), and the keypad opens again on the
// earlier value, which a blank entry keeps.
TEST_P(EditScheduleSetpointTest, RefusedSetpointNamesTheMaxTempAndKeepsTheEarlierValue)
{
    store(QStringLiteral("Glaze"), {bisqueStep});
    // 69 lies just below the lower bound of 70 named in the box. With Celsius the box still names
    // the maximum as stored in °F, and with maxTemp absent it names 0.
    open(QStringLiteral("Glaze"), settingsWith(GetParam().tempFormat, {}, GetParam().maxTemp));
    const QString earlier = driver->cell(0, setpointColumn);

    touch(0, setpointColumn);
    EXPECT_EQ(StepTableDriver::keypadText(driver->shownKeypad()), earlier);
    QList<StepTableDriver::ShownBox> seen;
    driver->answerBoxes({Answer::Ok}, &seen);
    StepTableDriver::enterOnKeypad(driver->shownKeypad(), QStringLiteral("69"));

    ASSERT_EQ(seen.size(), 1);
    EXPECT_EQ(seen.first().text, QStringLiteral("<p align='center'><b>INVALID INPUT</b>"
                                                 "<br>Please enter setpoint temperature<br>")
                                     + GetParam().lastLine);
    EXPECT_EQ(seen.first().buttons, QStringList{QStringLiteral("OK")});
    EXPECT_EQ(driver->cell(0, setpointColumn), earlier);
    EXPECT_EQ(StepTableDriver::keypadText(driver->shownKeypad()), earlier);

    // A blank entry keeps the earlier value and closes the keypad.
    StepTableDriver::enterOnKeypad(driver->shownKeypad(), QString());
    EXPECT_EQ(driver->cell(0, setpointColumn), earlier);
    EXPECT_TRUE(driver->shownKeypads().isEmpty());
}

INSTANTIATE_TEST_SUITE_P(
    Settings, EditScheduleSetpointTest,
    ::testing::Values(
        MaxTempCase{"Fahrenheit", cc::fahrenheitFormat, 2300, QStringLiteral("<br>Acceptable Input: 70 - 2300</p>")},
        MaxTempCase{"CelsiusStillNamesTheStoredValue", cc::celsiusFormat, 1800,
                    QStringLiteral("<br>Acceptable Input: 70 - 1800</p>")},
        MaxTempCase{"MaxTempMissing", cc::fahrenheitFormat, missing, QStringLiteral("<br>Acceptable Input: 70 - 0</p>")}),
    [](const ::testing::TestParamInfo<MaxTempCase>& info) { return std::string(info.param.name); });

TEST_F(EditScheduleTest, RefusedTitleGetsTheStoredTitleBack)
{
    store(QStringLiteral("Glaze"), {bisqueStep});
    open(QStringLiteral("Glaze"), settingsWith(cc::fahrenheitFormat));

    driver->touchTitle();
    ASSERT_EQ(driver->shownKeyboards().size(), 1);
    // The keyboard opens holding the current title.
    EXPECT_EQ(driver->shownKeyboards().first()->findChild<QLineEdit*>(QStringLiteral("lineEdit"))->text(),
              QStringLiteral("Glaze"));
    QList<StepTableDriver::ShownBox> seen;
    driver->answerBoxes({Answer::Ok}, &seen);
    // Glaze-2 is refused; afterwards the title is back to Glaze, and touching it again shows
    // exactly one keyboard, so the refused one was closed.
    driver->enterOnKeyboard(QStringLiteral("Glaze-2"));

    ASSERT_EQ(seen.size(), 1);
    EXPECT_TRUE(seen.first().text.contains(QStringLiteral("<br>Please enter a valid schedule title<br>")));
    EXPECT_EQ(seen.first().buttons, QStringList{QStringLiteral("OK")});
    EXPECT_EQ(driver->title()->text(), QStringLiteral("Glaze"));
    driver->touchTitle();
    EXPECT_EQ(driver->shownKeyboards().size(), 1);
}

// ---- leaving and time-outs -------------------------------------------------

struct BackCase
{
    const char* name;
    Answer answer;
    bool leaves;
};

class EditScheduleBackTest : public EditScheduleTest, public ::testing::WithParamInterface<BackCase>
{
};

TEST_P(EditScheduleBackTest, BackLeavesWithoutWritingOnlyWhenConfirmed)
{
    store(QStringLiteral("Glaze"), {bisqueStep});
    open(QStringLiteral("Glaze"), settingsWith(cc::fahrenheitFormat));
    touch(0, rampColumn);
    // Makes an unsaved change, so Yes must discard it without writing, and No must keep it on
    // screen.
    StepTableDriver::enterOnKeypad(driver->shownKeypad(), QStringLiteral("500"));
    const auto files = snapshot();

    QList<StepTableDriver::ShownBox> seen;
    driver->answerBoxes({GetParam().answer}, &seen);
    click(QStringLiteral("editScheduleGoBackPushButton"));

    ASSERT_EQ(seen.size(), 1);
    EXPECT_EQ(seen.first().text, QStringLiteral("<b>Confirm Cancel</b>"));
    EXPECT_EQ(seen.first().informativeText, QStringLiteral("Are you sure you want to cancel this schedule modification?"));
    EXPECT_EQ(snapshot(), files);
    EXPECT_EQ(saved->count() + firingSaved->count(), 0);
    EXPECT_EQ(left->count(), GetParam().leaves ? 1 : 0);
    if (GetParam().leaves) {
        // Leaving empties the table and the title.
        EXPECT_EQ(table()->rowCount(), 0);
        EXPECT_TRUE(driver->title()->text().isEmpty());
        return;
    }
    EXPECT_EQ(driver->cell(0, rampColumn), QStringLiteral("500"));
    // The page that stayed still answers touches, opening a keypad on the hold cell.
    touch(0, holdColumn);
    EXPECT_EQ(driver->shownKeypads().size(), 1);
}

INSTANTIATE_TEST_SUITE_P(Answers, EditScheduleBackTest,
                         ::testing::Values(BackCase{"Yes", Answer::Yes, true}, BackCase{"No", Answer::No, false},
                                           BackCase{"TimeOutIsNo", Answer::TimeOut, false}),
                         [](const ::testing::TestParamInfo<BackCase>& info) { return std::string(info.param.name); });

TEST_F(EditScheduleTest, ForgottenKeypadClosesAndTheCellKeepsItsText)
{
    store(QStringLiteral("Glaze"), {bisqueStep});
    open(QStringLiteral("Glaze"), settingsWith(cc::fahrenheitFormat));

    touch(0, rampColumn);
    ASSERT_EQ(driver->shownKeypads().size(), 1);
    // Fired directly on the page's tableKeypadTimer instead of waiting for it.
    ModalDriver::fireTimeout(page.get(), QStringLiteral("tableKeypadTimer"));

    EXPECT_TRUE(driver->shownKeypads().isEmpty());
    // 300 is bisqueStep's stored ramp, shown unchanged in °F.
    EXPECT_EQ(driver->cell(0, rampColumn), QStringLiteral("300"));
    touch(0, rampColumn);
    EXPECT_EQ(driver->shownKeypads().size(), 1);
}

TEST_F(EditScheduleTest, ForgottenKeyboardClosesAndTheTitleStays)
{
    store(QStringLiteral("Glaze"), {bisqueStep});
    open(QStringLiteral("Glaze"), settingsWith(cc::fahrenheitFormat));

    driver->touchTitle();
    ASSERT_EQ(driver->shownKeyboards().size(), 1);
    ModalDriver::fireTimeout(page.get(), QStringLiteral("keyboardTimer"));

    EXPECT_TRUE(driver->shownKeyboards().isEmpty());
    EXPECT_EQ(driver->title()->text(), QStringLiteral("Glaze"));
    driver->touchTitle();
    EXPECT_EQ(driver->shownKeyboards().size(), 1);
}

TEST_F(EditScheduleTest, UnansweredSwitchQuestionAnswersNo)
{
    store(QStringLiteral("Glaze"), {bisqueStep});
    open(QStringLiteral("Glaze"), settingsWith(cc::fahrenheitFormat));
    ASSERT_EQ(driver->cell(0, setpointAlertColumn), QStringLiteral("Yes"));

    // Touching a switch cell asks a question; left to time out, it sets the cell to No, here from
    // Yes.
    driver->answerBoxes({Answer::TimeOut});
    touch(0, setpointAlertColumn);

    EXPECT_EQ(driver->cell(0, setpointAlertColumn), QStringLiteral("No"));
}

} // namespace
