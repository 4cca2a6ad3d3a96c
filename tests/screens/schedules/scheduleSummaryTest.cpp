// The schedule summary read from schedule files in a scratch data root, as
// the window loads it just before showing it.

#include "QStringPrinting.h"
#include "ScheduleRecord.h"
#include "SysrootFixture.h"

#include "screens/schedules/scheduleSummary.h"
#include "constants/ConfigConstants.h"
#include "storage/fileIO.h"

#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableWidget>

#include <vector>

namespace {

namespace cc = ConfigConstants;

using Rows = QList<QStringList>;

// Eight cells per row: the step number the table adds, then the seven values stored for each step.
constexpr int columnCount = 8;

// In the cases below, the first value is the ramp and the second the setpoint; both are converted
// for °C. The other five are shown as stored.
const QStringList firstStep{"100", "1000", "2.45", "Yes", "No", "Yes", "No"};
// A ramp of 9999 is shown as "AFAP" in both units, while the 9999 in the third value stays as
// stored.
const QStringList afapStep{"9999", "70", "9999", "No", "Yes", "No", "Yes"};

// Starts from all three switches on, temperature format 0 and fire mode 0, then lets each key
// given replace its default. An empty object therefore gives the defaults unchanged.
QJsonObject settingsWith(const QJsonObject& values)
{
    QJsonObject settings{{cc::alertsEnableKey, true}, {cc::aux1RelayEnableKey, true}, {cc::aux2RelayEnableKey, true}, {cc::tempFormatKey, 0}, {cc::fireModeKey, 0}};
    for (auto it = values.begin(); it != values.end(); ++it)
        settings[it.key()] = it.value();
    return settings;
}

// The page as the window holds it: initialized once, given the settings.
class ScheduleSummaryTest : public SysrootFixture
{
protected:
    // The page is initialized before it gets settings, in the same order the window uses. Tests
    // that change a setting call updateSettings again before updateSummary.
    void SetUp() override
    {
        SysrootFixture::SetUp();
        page.initialize();
        page.updateSettings(settingsWith({}));
    }

    void writeSchedule(const QString& title, const QStringList& lines) const
    {
        // Writes the raw lines straight into the scratch root as "<title>.txt", without going
        // through fileIO's own writer. This lets a test plant a damaged record.
        writeFile(QStringLiteral("/usr/schedules/") + title + QStringLiteral(".txt"), fileContent(lines));
    }

    // Widgets are looked up by object name on every call. If a name changes on the page, the
    // lookup gives null and the test crashes instead of failing.
    QTableWidget* table() const { return page.findChild<QTableWidget*>(QStringLiteral("tableWidget")); }

    QString shownTitle() const { return page.findChild<QLabel*>(QStringLiteral("scheduleTitle"))->text(); }

    QString breadcrumb() const { return page.findChild<QLabel*>(QStringLiteral("breadcrumb"))->text(); }

    Rows shownRows() const
    {
        Rows rows;
        for (int row = 0; row < table()->rowCount(); ++row) {
            QStringList cells;
            for (int column = 0; column < columnCount; ++column)
                cells << (table()->item(row, column) ? table()->item(row, column)->text() : QStringLiteral("<none>"));
            rows << cells;
        }
        return rows;
    }

    scheduleSummary page;
};

// ---------------------------------------------------------------------------
// Units: ramps and setpoints in the display unit, cut to one decimal.

struct UnitCase
{
    const char* name;
    QJsonValue tempFormat;
    Rows expected;
};

class ScheduleSummaryUnitTest : public ScheduleSummaryTest, public ::testing::WithParamInterface<UnitCase>
{
};

// These settings replace the defaults set in SetUp, so only the temperature format differs from
// the other tests.
TEST_P(ScheduleSummaryUnitTest, ShowsRampsAndSetpointsInTheDisplayUnitAndTheRestAsStored)
{
    writeSchedule(QStringLiteral("Slump"), scheduleRecord(QStringLiteral("Slump"), {firstStep, afapStep}));
    page.updateSettings(settingsWith({{cc::tempFormatKey, GetParam().tempFormat}}));

    page.updateSummary(QStringLiteral("Slump"));

    EXPECT_EQ(shownTitle(), QStringLiteral("Slump"));
    EXPECT_EQ(shownRows(), GetParam().expected);
}

// Converted values are cut, not rounded. For example, 100 °F/h × 5/9 = 55.55… shows as 55.5, 1000
// °F gives (1000 − 32) × 5/9 = 537.77… shown as 537.7, and 70 °F gives 21.11… shown as 21.1.
INSTANTIATE_TEST_SUITE_P(
    Units, ScheduleSummaryUnitTest,
    ::testing::Values(
        UnitCase{"Fahrenheit", 0, {{"1", "100", "1000", "2.45", "Yes", "No", "Yes", "No"}, {"2", "AFAP", "70", "9999", "No", "Yes", "No", "Yes"}}},
        UnitCase{"Celsius", 1, {{"1", "55.5", "537.7", "2.45", "Yes", "No", "Yes", "No"}, {"2", "AFAP", "21.1", "9999", "No", "Yes", "No", "Yes"}}},
        // Whatever is not 0 is taken as °C, as a whole-number read.
        UnitCase{"AnyOtherUnitIsCelsius", 2, {{"1", "55.5", "537.7", "2.45", "Yes", "No", "Yes", "No"}, {"2", "AFAP", "21.1", "9999", "No", "Yes", "No", "Yes"}}},
        UnitCase{"NullUnitIsFahrenheit", QJsonValue(), {{"1", "100", "1000", "2.45", "Yes", "No", "Yes", "No"}, {"2", "AFAP", "70", "9999", "No", "Yes", "No", "Yes"}}}),
    [](const ::testing::TestParamInfo<UnitCase>& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------------------
// Columns by the alerts and auxiliary output switches.

struct ColumnCase
{
    bool alerts;
    bool aux1;
    bool aux2;
    // One width per column. A width of 0 means the column must be hidden, and its width is then
    // not checked.
    std::vector<int> widths;
};

class ScheduleSummaryColumnTest : public ScheduleSummaryTest, public ::testing::WithParamInterface<ColumnCase>
{
};

TEST_P(ScheduleSummaryColumnTest, ShowsTheSwitchedColumnsAtTheirWidthsAndKeepsTheHiddenCells)
{
    const ColumnCase& c = GetParam();
    writeSchedule(QStringLiteral("Slump"), scheduleRecord(QStringLiteral("Slump"), {firstStep}));
    page.updateSettings(settingsWith({{cc::alertsEnableKey, c.alerts},
                                      {cc::aux1RelayEnableKey, c.aux1},
                                      {cc::aux2RelayEnableKey, c.aux2}}));

    page.updateSummary(QStringLiteral("Slump"));

    for (int column = 0; column < columnCount; ++column) {
        SCOPED_TRACE(column);
        // A column counts as hidden exactly when its expected width is 0.
        EXPECT_EQ(table()->isColumnHidden(column), c.widths.at(column) == 0);
        if (c.widths.at(column) > 0) {
            EXPECT_EQ(table()->columnWidth(column), c.widths.at(column));
        }
    }
    // Hidden columns still hold their text, so all eight cells compare equal in every case.
    EXPECT_EQ(shownRows(), Rows{QStringList{"1"} + firstStep});
}

// Columns 4 and 5 follow the alerts switch, 6 follows aux1 and 7 follows aux2. The remaining
// columns widen to fill the space, so the shown widths add up to 429–432 in every row, e.g.
// 35+70+70+73+66+66+50 = 430.
INSTANTIATE_TEST_SUITE_P(
    Switches, ScheduleSummaryColumnTest,
    ::testing::Values(ColumnCase{true, true, true, {35, 70, 70, 73, 54, 54, 38, 38}},
                      ColumnCase{true, true, false, {35, 70, 70, 73, 66, 66, 50, 0}},
                      ColumnCase{true, false, true, {35, 70, 70, 73, 66, 66, 0, 50}},
                      ColumnCase{true, false, false, {40, 79, 79, 82, 75, 75, 0, 0}},
                      ColumnCase{false, true, true, {40, 79, 79, 82, 0, 0, 75, 75}},
                      ColumnCase{false, true, false, {55, 94, 94, 97, 0, 0, 90, 0}},
                      ColumnCase{false, false, true, {55, 94, 94, 97, 0, 0, 0, 90}},
                      ColumnCase{false, false, false, {77, 116, 116, 120, 0, 0, 0, 0}}));

// ---------------------------------------------------------------------------
// Records that are not two lines plus seven per step: only whole steps show.

struct RecordCase
{
    const char* name;
    QString title;  // of the file written; empty: no file
    QStringList lines;
    QString shownTitle;
    Rows expected;
};

class ScheduleSummaryRecordTest : public ScheduleSummaryTest, public ::testing::WithParamInterface<RecordCase>
{
};

TEST_P(ScheduleSummaryRecordTest, ShowsOnlyTheCompleteStepsOfTheRecord)
{
    const RecordCase& c = GetParam();
    if (!c.title.isEmpty())
        writeSchedule(c.title, c.lines);

    // The title asked for is always "Damaged". In the MissingFile case no such file exists, so the
    // read fails.
    page.updateSummary(QStringLiteral("Damaged"));

    EXPECT_EQ(shownTitle(), c.shownTitle);
    EXPECT_EQ(shownRows(), c.expected);
}

const Rows firstStepOnly{QStringList{"1"} + firstStep};

// A two-step record has 2 + 14 = 16 lines, so taking the first 15 drops only the second step's
// last value. A one-step record has 9 lines, and taking the first 8 leaves its only step one
// short, so no rows are shown. An empty file shows an empty title instead of the read-error text.
INSTANTIATE_TEST_SUITE_P(
    Records, ScheduleSummaryRecordTest,
    ::testing::Values(
        RecordCase{"OneStringShort", "Damaged", scheduleRecord("Damaged", {firstStep, afapStep}).mid(0, 15), "Damaged", firstStepOnly},
        RecordCase{"OneStringOver", "Damaged", scheduleRecord("Damaged", {firstStep}) << "9999", "Damaged", firstStepOnly},
        RecordCase{"FirstStepShort", "Damaged", scheduleRecord("Damaged", {firstStep}).mid(0, 8), "Damaged", {}},
        RecordCase{"TitleAndZeroOnly", "Damaged", scheduleRecord("Damaged", QList<QStringList>{}), "Damaged", {}},
        RecordCase{"TitleOnly", "Damaged", {"Damaged"}, "Damaged", {}},
        RecordCase{"EmptyFile", "Damaged", {}, "", {}},
        RecordCase{"MissingFile", "", {}, "Read Error", {}}),
    [](const ::testing::TestParamInfo<RecordCase>& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------------------

TEST_F(ScheduleSummaryTest, ShowsATitleWithAPointWholeWithItsSteps)
{
    // This record is written through fileIO itself, so the file name is whatever fileIO builds
    // from "A.B". The test then checks that the summary finds that file by the full title.
    ASSERT_TRUE(fileIO().writeSchedule(scheduleRecord(QStringLiteral("A.B"), {firstStep})));

    page.updateSummary(QStringLiteral("A.B"));
    EXPECT_EQ(shownTitle(), QStringLiteral("A.B"));
    EXPECT_EQ(shownRows(), firstStepOnly);

    // The title cut at its point names no file.
    page.updateSummary(QStringLiteral("A"));
    EXPECT_EQ(shownTitle(), fileIO::readError);
    EXPECT_EQ(shownRows(), Rows());
}

TEST_F(ScheduleSummaryTest, ASecondScheduleReplacesTheRowsOfALongerOne)
{
    writeSchedule(QStringLiteral("Long"), scheduleRecord(QStringLiteral("Long"), {firstStep, afapStep, firstStep}));
    writeSchedule(QStringLiteral("Short"), scheduleRecord(QStringLiteral("Short"), {afapStep}));

    page.updateSummary(QStringLiteral("Long"));
    // This assertion makes the later check meaningful: the table must shrink from three rows to
    // one, not keep the two extra rows.
    ASSERT_EQ(table()->rowCount(), 3);
    page.updateSummary(QStringLiteral("Short"));

    EXPECT_EQ(shownTitle(), QStringLiteral("Short"));
    // The expected row is the step number, "AFAP" in place of the stored 9999, then the other six
    // values unchanged.
    const Rows afapStepOnly{QStringList{"1", "AFAP"} + afapStep.mid(1)};
    EXPECT_EQ(shownRows(), afapStepOnly);
}

// A touch only scrolls: no cell is enabled, selectable or editable in place.
TEST_F(ScheduleSummaryTest, NoCellReactsToATouch)
{
    writeSchedule(QStringLiteral("Slump"), scheduleRecord(QStringLiteral("Slump"), {firstStep, afapStep}));
    page.updateSummary(QStringLiteral("Slump"));

    EXPECT_EQ(table()->editTriggers(), QAbstractItemView::NoEditTriggers);
    EXPECT_EQ(table()->selectionMode(), QAbstractItemView::NoSelection);
    for (int row = 0; row < table()->rowCount(); ++row)
        for (int column = 0; column < columnCount; ++column)
            EXPECT_EQ(table()->item(row, column)->flags(), Qt::ItemIsEditable) << row << "," << column;
    EXPECT_EQ(table()->item(1, 0)->textAlignment(), int(Qt::AlignCenter));
}

TEST_F(ScheduleSummaryTest, BreadcrumbNamesRoastsAboveTheSimpleSetpointMode)
{
    writeSchedule(QStringLiteral("Slump"), scheduleRecord(QStringLiteral("Slump"), {firstStep}));
    // glassMode comes again at the end to show that the breadcrumb switches back after
    // roasterMode, rather than keeping the roast text.
    const std::vector<std::pair<int, QString>> cases{
        {cc::glassMode, QStringLiteral("SCHEDULE SUMMARY")},
        {cc::simpleSetpointMode, QStringLiteral("SCHEDULE SUMMARY")},
        {cc::roasterMode, QStringLiteral("ROAST SUMMARY")},
        {cc::glassMode, QStringLiteral("SCHEDULE SUMMARY")},
    };
    for (const auto& [fireMode, text] : cases) {
        // Each mode is applied through the settings and then the summary is reloaded, because the
        // breadcrumb is checked after updateSummary.
        page.updateSettings(settingsWith({{cc::fireModeKey, fireMode}}));
        page.updateSummary(QStringLiteral("Slump"));
        EXPECT_EQ(breadcrumb(), text) << "fire mode " << fireMode;
    }
}

TEST_F(ScheduleSummaryTest, BackAsksToReturnAndNothingElse)
{
    QSignalSpy back(&page, &scheduleSummary::returnFromScheduleSummary);
    // This spy is on the other page's signal, so the test can prove that the back button emits
    // nothing but the return signal.
    QSignalSpy graph(&page, &scheduleSummary::viewGraphical);

    page.findChild<QPushButton*>(QStringLiteral("scheduleSummaryGoBackPushButton"))->click();

    EXPECT_EQ(back.count(), 1);
    EXPECT_EQ(graph.count(), 0);
}

}  // namespace
