// The step table both schedule editors share: its columns by the settings,
// the entry of each cell with its checks and messages, the title entry, the
// check before saving, the display unit and the page's time-outs. A small
// editor that answers every hook with the table's own behaviour stands in
// for the two pages.

#include "screens/schedules/ScheduleEditor.h"

#include "QStringPrinting.h"
#include "StepTableDriver.h"
#include "constants/ConfigConstants.h"
#include "data/scheduleData.h"
#include "screens/common/PageConventions.h"
#include "storage/utilities.h"

#include <gtest/gtest.h>

#include <QHeaderView>
#include <QJsonObject>
#include <QTableWidget>

namespace {

using Answer = StepTableDriver::Answer;
using ShownBox = StepTableDriver::ShownBox;

// Every refusal box begins with this same centred heading, so each expected box text below is this
// heading followed by its own column- or title-specific lines; a box that loses or changes the
// heading fails every refusal test at once.
const QString invalidHeading = QStringLiteral("<p align='center'><b>INVALID INPUT</b>");
const QString rampRateBox = invalidHeading + QStringLiteral("<br>Please enter a temperature ramp in degrees per hour<br>"
                                                            "<br>Acceptable Input: 1 - 2500, 9999</p>");
const QString setpointBox = invalidHeading + QStringLiteral("<br>Please enter setpoint temperature<br>"
                                                            "<br>Acceptable Input: 70 - Max Temp</p>");
const QString holdTimeBox = invalidHeading + QStringLiteral("<br>Please enter hold time duration<br>"
                                                            "<br>Acceptable Input: XXX.XX or 9999</p>");
const QString titleBox =
    invalidHeading + QStringLiteral("<br>Please enter a valid schedule title<br>"
                                    "<br><br>Acceptable Input: Up to 32 Numbers, Letters, and Spaces</p>");
const QString blankBox = invalidHeading + QStringLiteral("<br>Please ensure no blanks are attempting to be saved<br>"
                                                         "<br>All schedule parameters must be filled in.</p>");

// Each step list holds the seven cells from ramp rate to Aux 2 in column order, without the step
// number, which the editor fills in itself. The second step uses "AFAP" and "Yes" so that tests
// can see these texts kept as loaded.
const QStringList firstStep = {"100", "1000", "10", "No", "No", "No", "No"};
const QStringList secondStep = {"AFAP", "1500", "2.30", "Yes", "No", "Yes", "No"};

// Builds the three switches that decide which optional columns appear; ColumnWidthTest walks all
// eight combinations of them.
QJsonObject switches(bool alerts, bool aux1, bool aux2)
{
    return {{ConfigConstants::alertsEnableKey, alerts},
            {ConfigConstants::aux1RelayEnableKey, aux1},
            {ConfigConstants::aux2RelayEnableKey, aux2}};
}

// An editor with the table's own behaviour at every hook, opened on steps
// the test gives.
class TableEditor : public ScheduleEditor
{
public:
    TableEditor()
        : ScheduleEditor(QStringLiteral("tableEditor"), QStringLiteral("savePushButton"),
                         QStringLiteral("leavePushButton"), nullptr)
    {
    }

    // Settings are applied before the table is formatted, so the layout checked in ColumnWidthTest
    // follows the switches just given. Rows are cleared first because SetUp has already opened the
    // editor once and some tests open it again. Cells are filled from the ramp-rate column up to
    // columnCount, reading the step list at column minus rampRateColumn, so entry 0 lands in the
    // ramp-rate column. Steps are renumbered and triggers armed only after all cells exist.
    void open(const QJsonObject& settingsObject, const QString& titleText, const QList<QStringList>& steps)
    {
        updateSettings(settingsObject);
        formatTable();
        scheduleTitle->setText(titleText);
        tableWidget->setRowCount(0);
        for (const QStringList& step : steps) {
            const int row = tableWidget->rowCount();
            tableWidget->insertRow(row);
            for (int column = rampRateColumn; column < columnCount; ++column)
                tableWidget->setItem(row, column, centredItem(step.at(column - rampRateColumn)));
        }
        renumberSteps();
        armTriggers();
    }

    using ScheduleEditor::checkBeforeSaving;
    using ScheduleEditor::shownRecord;
};

class ScheduleEditorTest : public ::testing::Test
{
protected:
    // Initialisation, showing and opening run in this order before each test, so every test starts
    // on a visible editor titled "Glaze" with two steps and all switches on.
    void SetUp() override
    {
        editor.initialize();
        editor.show();
        editor.open(switches(true, true, true), QStringLiteral("Glaze"), {firstStep, secondStep});
    }

    // Runs after every test, whatever boxes, keypads or keyboards the test left behind.
    void TearDown() override { StepTableDriver::releaseDeleted(); }

    TableEditor editor;
    // Declared after the editor, so it is built once the editor exists and destroyed before it.
    StepTableDriver driver{&editor};
};

// ---------------------------------------------------------------- columns

struct WidthCase
{
    bool alerts;
    bool aux1;
    bool aux2;
    ScheduleEditor::ColumnWidths widths;
};

// One fixture instance per switch combination; GetParam supplies the expected width of each
// column, where zero means hidden.
class ColumnWidthTest : public ScheduleEditorTest, public ::testing::WithParamInterface<WidthCase>
{
};

TEST_P(ColumnWidthTest, ShowsTheSwitchedColumnsAtTheirWidths)
{
    const WidthCase& c = GetParam();
    // Only one step is loaded here, so the row check at the end covers a single row.
    editor.open(switches(c.alerts, c.aux1, c.aux2), QStringLiteral("Glaze"), {firstStep});
    QTableWidget* table = driver.table();
    for (int column = 0; column < ScheduleEditor::columnCount; ++column) {
        EXPECT_EQ(table->isColumnHidden(column), c.widths[column] == 0) << "column " << column;
        // The column is unhidden before its width is read, because Qt reports zero as the width of
        // a hidden column. The expected widths still hold afterwards, which shows that hiding
        // leaves the stored width alone.
        table->setColumnHidden(column, false);
        EXPECT_EQ(table->columnWidth(column), c.widths[column]) << "column " << column;
    }
    EXPECT_EQ(table->rowCount(), 1);
    EXPECT_EQ(driver.row(0), QStringList({"1", "100", "1000", "10", "No", "No", "No", "No"}))
        << "hidden columns keep their cells";
}

// In every combination the visible widths add up to between 429 and 432 pixels. For example, all
// on gives 35+70+70+73+54+54+38+38 = 432 and all off gives 77+116+116+120 = 429, so switching
// columns off widens the ones that stay.
INSTANTIATE_TEST_SUITE_P(
    Switches, ColumnWidthTest,
    ::testing::Values(WidthCase{true, true, true, {35, 70, 70, 73, 54, 54, 38, 38}},
                      WidthCase{true, true, false, {35, 70, 70, 73, 66, 66, 50, 0}},
                      WidthCase{true, false, true, {35, 70, 70, 73, 66, 66, 0, 50}},
                      WidthCase{true, false, false, {40, 79, 79, 82, 75, 75, 0, 0}},
                      WidthCase{false, true, true, {40, 79, 79, 82, 0, 0, 75, 75}},
                      WidthCase{false, true, false, {55, 94, 94, 97, 0, 0, 90, 0}},
                      WidthCase{false, false, true, {55, 94, 94, 97, 0, 0, 0, 90}},
                      WidthCase{false, false, false, {77, 116, 116, 120, 0, 0, 0, 0}}));

TEST_F(ScheduleEditorTest, TableIsReadOnlyWithTwoLineHeadersAndNoSelection)
{
    QTableWidget* table = driver.table();
    QStringList headers;
    for (int column = 0; column < table->columnCount(); ++column)
        headers << table->horizontalHeaderItem(column)->text();
    // Headers that are too wide for their columns are broken onto two lines with "\n"; "Setpoint"
    // in column 2 fits on one.
    EXPECT_EQ(headers, QStringList({"Step", "Ramp\nRate", "Setpoint", "Hold\nTime", "Setpoint\nAlert", "Hold\nAlert",
                                    "Aux 1", "Aux 2"}));
    EXPECT_TRUE(table->verticalHeader()->isHidden());
    EXPECT_EQ(table->horizontalHeader()->sectionResizeMode(1), QHeaderView::Fixed);
    EXPECT_EQ(table->selectionMode(), QAbstractItemView::NoSelection);
    EXPECT_EQ(table->editTriggers(), QAbstractItemView::NoEditTriggers);
    // The stylesheet is compared as an exact string, so even a change in spacing fails this check.
    EXPECT_EQ(table->styleSheet(), "border: 2px solid #000000;");
    EXPECT_EQ(editor.findChild<QLabel*>(QStringLiteral("scheduleTitleLabel"))->text(), "Title");
}

// ---------------------------------------------------------------- keypad entries

struct EntryCase
{
    int column;
    const char* typed;
    bool accepted;
    const char* shown; // the cell afterwards when accepted
};

class KeypadEntryTest : public ScheduleEditorTest, public ::testing::WithParamInterface<EntryCase>
{
};

// An accepted text stays in the cell; a refused one is explained by the
// column's box, the cell gets back its earlier text and the keypad opens
// again on it, primed with that text.
TEST_P(KeypadEntryTest, ColumnExpressionDecidesAndRefusalIsExplained)
{
    const EntryCase& c = GetParam();
    // The maximum temperature setting plays no part in the check.
    QJsonObject settings = switches(true, true, true);
    // The maximum temperature is set to 1000, yet the Setpoint cases accept 1500 and 3200 and
    // refuse only 3201. The check therefore uses fixed bounds and not this setting.
    settings.insert(ConfigConstants::maxTempKey, 1000);
    editor.open(settings, QStringLiteral("Glaze"), {firstStep, secondStep});
    const QString before = driver.cell(1, c.column);

    QList<ShownBox> boxes;
    // The refusal box is modal and appears inside enterOnKeypad, so its answer has to be queued
    // before the entry starts; accepted cases queue nothing.
    if (!c.accepted)
        driver.answerBoxes({Answer::Ok}, &boxes);
    driver.press(1, c.column);
    StepTableDriver::enterOnKeypad(driver.shownKeypad(), QString::fromLatin1(c.typed));

    if (c.accepted) {
        // An accepted entry closes the keypad and stops its timer. A ramp of 9999 is written back
        // as "AFAP", not as the digits typed.
        EXPECT_EQ(driver.cell(1, c.column), QString::fromLatin1(c.shown));
        EXPECT_TRUE(driver.shownKeypads().isEmpty());
        EXPECT_FALSE(driver.timer(QStringLiteral("tableKeypadTimer"))->isActive());
        return;
    }
    // The expected box text is picked by column: ramp rate, then setpoint, and every other column
    // falls to the hold-time text, which only the HoldTime cases reach.
    const QString expectedBox =
        c.column == ScheduleEditor::rampRateColumn ? rampRateBox
        : c.column == ScheduleEditor::setpointColumn ? setpointBox : holdTimeBox;
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_EQ(boxes[0].text, expectedBox);
    EXPECT_EQ(boxes[0].buttons, QStringList({"OK"}));
    EXPECT_EQ(boxes[0].timeoutMs, PageConventions::answerTimeoutMs);
    EXPECT_EQ(driver.cell(1, c.column), before);
    // After a refusal the editor opens a fresh keypad primed with the cell's earlier text and
    // restarts the keypad timer, so the user can correct the entry without pressing the cell
    // again.
    keypad* again = driver.shownKeypad();
    EXPECT_EQ(StepTableDriver::keypadText(again), before);
    EXPECT_TRUE(driver.timer(QStringLiteral("tableKeypadTimer"))->isActive());

    // A blank in the reopened keypad keeps the earlier, valid text.
    StepTableDriver::enterOnKeypad(again, QString());
    EXPECT_EQ(driver.cell(1, c.column), before);
    EXPECT_TRUE(driver.shownKeypads().isEmpty());
}

constexpr int ramp = ScheduleEditor::rampRateColumn;
constexpr int setpoint = ScheduleEditor::setpointColumn;
constexpr int hold = ScheduleEditor::holdTimeColumn;

// The ramp-rate rule is a range from 1 to 2500 in whole numbers, plus 9999. A leading zero ("05"),
// a decimal ("12.5"), 0, 2501 and five digits are all refused.
INSTANTIATE_TEST_SUITE_P(
    RampRate, KeypadEntryTest,
    ::testing::Values(EntryCase{ramp, "1", true, "1"}, EntryCase{ramp, "999", true, "999"},
                      EntryCase{ramp, "1000", true, "1000"}, EntryCase{ramp, "2499", true, "2499"},
                      EntryCase{ramp, "2500", true, "2500"}, EntryCase{ramp, "9999", true, "AFAP"},
                      EntryCase{ramp, "0", false, ""}, EntryCase{ramp, "05", false, ""},
                      EntryCase{ramp, "2501", false, ""}, EntryCase{ramp, "3000", false, ""},
                      EntryCase{ramp, "10000", false, ""}, EntryCase{ramp, "12.5", false, ""}));

// Setpoints run from 70 to 3200 in whole numbers. "070" is refused for its leading zero and
// "100.5" for its decimal point.
INSTANTIATE_TEST_SUITE_P(Setpoint, KeypadEntryTest,
                         ::testing::Values(EntryCase{setpoint, "70", true, "70"},
                                           EntryCase{setpoint, "3200", true, "3200"},
                                           EntryCase{setpoint, "1500", true, "1500"},
                                           EntryCase{setpoint, "69", false, ""}, EntryCase{setpoint, "3201", false, ""},
                                           EntryCase{setpoint, "070", false, ""},
                                           EntryCase{setpoint, "100.5", false, ""}));

// Hold times allow up to three whole digits with at most two decimals, or 9999. ".5" passes, but
// "2." (a point with no decimals), "2.456" (three decimals) and "1000" (four digits other than
// 9999) are refused.
INSTANTIATE_TEST_SUITE_P(
    HoldTime, KeypadEntryTest,
    ::testing::Values(EntryCase{hold, "0", true, "0"}, EntryCase{hold, "2.45", true, "2.45"},
                      EntryCase{hold, ".5", true, ".5"}, EntryCase{hold, "999.99", true, "999.99"},
                      EntryCase{hold, "1.75", true, "1.75"}, EntryCase{hold, "9999", true, "9999"},
                      EntryCase{hold, "1000", false, ""}, EntryCase{hold, "2.456", false, ""},
                      EntryCase{hold, "2.", false, ""}));

TEST_F(ScheduleEditorTest, KeypadNamesTheSegmentAndTheColumn)
{
    struct Expected
    {
        int column;
        QString title;
        QString details;
    };
    // The segment number is the row index plus one, so pressing row 1 asks for "Segment 2". The
    // details use "<br>" because the keypad shows them as rich text.
    const Expected expected[] = {
        {ramp, "Please Enter Segment 2 Ramp Rate Temperature",
         "Valid Entries: 1-2500,9999<br><br>Full power is 9999 = AFAP<br>Blank will abort step entry<br>"
         "Temperature should be entered in units defined in settings"},
        {setpoint, "Please Enter Segment 2 Setpoint Temperature",
         "Valid Entries: 70 - Max Temp<br>Blank will abort step entry<br>Max Temp is defined in settings"},
        {hold, "Please Enter Segment 2 Hold Time",
         "Valid Entries: Minutes or Hours.Minutes<br>For Example: 2.45 is equivalent to 2 hours and 45 minutes<br>"
         "9999 will perform indefinite hold<br>Blank will abort step entry"},
    };
    for (const Expected& e : expected) {
        driver.press(1, e.column);
        keypad* pad = driver.shownKeypad();
        EXPECT_EQ(StepTableDriver::keypadTitle(pad), e.title);
        EXPECT_EQ(StepTableDriver::keypadDetails(pad), e.details);
        EXPECT_EQ(StepTableDriver::keypadText(pad), driver.cell(1, e.column)) << "primed with the cell";
        EXPECT_EQ(driver.timer(QStringLiteral("tableKeypadTimer"))->interval(), PageConventions::answerTimeoutMs);
        // Each keypad is confirmed without typing, which tests that a primed, unchanged entry
        // passes the check again. This includes "AFAP" in the ramp column, which is not one of the
        // digit forms the ramp cases accept.
        StepTableDriver::confirmKeypad(pad);
    }
    EXPECT_EQ(driver.row(1), QStringList({"2", "AFAP", "1500", "2.30", "Yes", "No", "Yes", "No"}))
        << "an unchanged entry, \"AFAP\" included, stays";
}

TEST_F(ScheduleEditorTest, BlankEntryLeavesTheCellAsItWas)
{
    // A blank entry on a valid cell (100, 1000 and 10 in row 0) leaves the cell alone instead of
    // clearing it, as the keypad details promise with "Blank will abort step entry".
    for (const int column : {ramp, setpoint, hold}) {
        const QString before = driver.cell(0, column);
        driver.press(0, column);
        StepTableDriver::enterOnKeypad(driver.shownKeypad(), QString());
        EXPECT_EQ(driver.cell(0, column), before);
    }
}

TEST_F(ScheduleEditorTest, StepNumberOpensNoEntry)
{
    // The step column holds the renumbered index and cannot be edited; pressing it opens no keypad
    // and leaves "1" in place.
    driver.press(0, ScheduleEditor::stepColumn);
    EXPECT_TRUE(driver.shownKeypads().isEmpty());
    EXPECT_EQ(driver.cell(0, ScheduleEditor::stepColumn), "1");
}

// ---------------------------------------------------------------- switches

struct SwitchCase
{
    int column;
    QString title;
    QString question;
};

class SwitchEntryTest : public ScheduleEditorTest, public ::testing::WithParamInterface<SwitchCase>
{
};

// Yes writes "Yes"; No and an unanswered box write "No".
TEST_P(SwitchEntryTest, YesNoBoxWritesTheAnswer)
{
    const SwitchCase& c = GetParam();
    // The answers alternate so that each one changes the cell: Yes writes "Yes", No writes "No",
    // Yes writes "Yes" again, and a time-out writes "No". This shows that an unanswered box counts
    // as No and not as the earlier value.
    const QList<QPair<Answer, QString>> answers = {
        {Answer::Yes, "Yes"}, {Answer::No, "No"}, {Answer::Yes, "Yes"}, {Answer::TimeOut, "No"}};
    for (const auto& [answer, written] : answers) {
        QList<ShownBox> boxes;
        driver.answerBoxes({answer}, &boxes);
        driver.press(0, c.column);
        ASSERT_EQ(boxes.size(), 1);
        EXPECT_EQ(boxes[0].text, c.title);
        EXPECT_EQ(boxes[0].informativeText, c.question);
        EXPECT_EQ(boxes[0].buttons, QStringList({"Yes", "No"}));
        EXPECT_EQ(boxes[0].timeoutMs, PageConventions::answerTimeoutMs);
        EXPECT_EQ(driver.cell(0, c.column), written);
        // Once the box is answered or times out, its timer is stopped, so no stale time-out can
        // fire on the next press in the loop.
        EXPECT_FALSE(driver.timer(QStringLiteral("msgBoxTimer"))->isActive());
    }
}

INSTANTIATE_TEST_SUITE_P(
    Flags, SwitchEntryTest,
    ::testing::Values(
        SwitchCase{ScheduleEditor::setpointAlertColumn,
                   "<p align='center'><b>Setpoint Alert</b></p><p><br>Would you like to</p>",
                   "<p align='center'>add a setpoint alert?<br></p>"},
        SwitchCase{ScheduleEditor::holdAlertColumn,
                   "<p align='center'><b>Hold Time Alert</b></p><p><br>Would you like to</p>",
                   "<p align='center'>add a hold time alert?<br></p>"},
        SwitchCase{ScheduleEditor::aux1Column, "<p align='center'><b>Aux 1 Enable</b></p><p><br>Would you like to</p>",
                   "<p align='center'>enable auxiliary output 1?<br></p>"},
        SwitchCase{ScheduleEditor::aux2Column, "<p align='center'><b>Aux 2 Enable</b></p><p><br>Would you like to</p>",
                   "<p align='center'>enable auxiliary output 2?<br></p>"}));

// ---------------------------------------------------------------- title

struct TitleCase
{
    const char* name;
    QString typed;
    bool accepted;
};

class TitleEntryTest : public ScheduleEditorTest, public ::testing::WithParamInterface<TitleCase>
{
};

TEST_P(TitleEntryTest, TitleExpressionDecides)
{
    const TitleCase& c = GetParam();
    QList<ShownBox> boxes;
    if (!c.accepted)
        driver.answerBoxes({Answer::Close}, &boxes);
    // The first touch opens the keyboard and starts its timer. The second touch, made while the
    // keyboard is still open, must not open another, because opening the keyboard disarms the
    // field until entry ends.
    driver.touchTitle();
    ASSERT_EQ(driver.shownKeyboards().size(), 1);
    EXPECT_TRUE(driver.timer(QStringLiteral("keyboardTimer"))->isActive());
    driver.touchTitle();
    EXPECT_EQ(driver.shownKeyboards().size(), 1) << "the open keyboard disarms the field";
    driver.enterOnKeyboard(c.typed);

    EXPECT_FALSE(driver.timer(QStringLiteral("keyboardTimer"))->isActive());
    if (c.accepted) {
        EXPECT_TRUE(boxes.isEmpty());
        EXPECT_EQ(driver.title()->text(), c.typed);
    } else {
        ASSERT_EQ(boxes.size(), 1);
        EXPECT_EQ(boxes[0].text, titleBox);
        EXPECT_EQ(boxes[0].buttons, QStringList({"Close"}));
        // A refused title is emptied rather than restored, unlike a refused keypad entry, which
        // gets back its earlier text.
        EXPECT_EQ(driver.title()->text(), "") << "a refused title is emptied";
    }
    EXPECT_TRUE(driver.shownKeyboards().isEmpty());
    // Whether the title was accepted or refused, the field is armed again, so a single touch opens
    // exactly one keyboard.
    driver.touchTitle();
    EXPECT_EQ(driver.shownKeyboards().size(), 1) << "re-armed: the next touch opens a keyboard";
}

// 30 letters plus " 9" make 32 characters, the largest length accepted; 33 letters are refused.
// Hyphens, dots and slashes fall outside the letters, digits and spaces allowed, so "Cone-6" and
// "../Glaze" fail.
INSTANTIATE_TEST_SUITE_P(Titles, TitleEntryTest,
                         ::testing::Values(TitleCase{"ThirtyTwo", QString(30, 'a') + QStringLiteral(" 9"), true},
                                           TitleCase{"Spaces", QStringLiteral("Bisque 04 slow"), true},
                                           TitleCase{"ThirtyThree", QString(33, 'a'), false},
                                           TitleCase{"Empty", QString(), false},
                                           TitleCase{"Hyphen", QStringLiteral("Cone-6"), false},
                                           TitleCase{"Path", QStringLiteral("../Glaze"), false}),
                         [](const ::testing::TestParamInfo<TitleCase>& info) { return info.param.name; });

// ---------------------------------------------------------------- check before saving

struct SaveCheckCase
{
    const char* name;
    QString title;
    QList<QStringList> steps;
    // An empty box text marks a passing case. Close is used only for the title refusal, because
    // that box offers a Close button while the blank box offers OK.
    QString box; // empty when the check passes
    Answer answer = Answer::Ok;
};

class SaveCheckTest : public ScheduleEditorTest, public ::testing::WithParamInterface<SaveCheckCase>
{
};

TEST_P(SaveCheckTest, RefusesBlanksAndTitlesThatCannotNameAFile)
{
    const SaveCheckCase& c = GetParam();
    // Aux 2 is hidden, but its cell still counts.
    editor.open(switches(true, true, false), c.title, c.steps);
    QList<ShownBox> boxes;
    if (!c.box.isEmpty())
        driver.answerBoxes({c.answer}, &boxes);
    // checkBeforeSaving returns true exactly when no box is expected. A passing check must leave
    // no box visible at all.
    EXPECT_EQ(editor.checkBeforeSaving(), c.box.isEmpty());
    if (c.box.isEmpty()) {
        EXPECT_TRUE(ModalDriver::visibleBoxes().isEmpty());
        return;
    }
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_EQ(boxes[0].text, c.box);
    EXPECT_EQ(boxes[0].timeoutMs, PageConventions::answerTimeoutMs);
}

// Both rows are otherwise complete, so the blank box can only come from the one empty cell: the
// ramp rate in the first list and Aux 2 in the second.
const QStringList blankRamp = {"", "1000", "10", "No", "No", "No", "No"};
const QStringList blankHiddenAux2 = {"100", "1000", "10", "No", "No", "No", ""};

INSTANTIATE_TEST_SUITE_P(
    Save, SaveCheckTest,
    ::testing::Values(SaveCheckCase{"Complete", "Glaze", {firstStep, secondStep}, QString()},
                      SaveCheckCase{"EmptyTitle", "", {firstStep}, blankBox},
                      SaveCheckCase{"NoSteps", "Glaze", {}, blankBox},
                      SaveCheckCase{"BlankCell", "Glaze", {firstStep, blankRamp}, blankBox},
                      SaveCheckCase{"BlankHiddenCell", "Glaze", {blankHiddenAux2}, blankBox},
                      SaveCheckCase{"UnsafeTitle", "../Glaze", {firstStep}, titleBox, Answer::Close}),
    [](const ::testing::TestParamInfo<SaveCheckCase>& info) { return info.param.name; });

TEST_F(ScheduleEditorTest, RecordIsTitleZeroThenColumnsOneToSevenAsShown)
{
    // The record is the title, then "0", then each row's seven cells in column order without its
    // step number. Two steps therefore give 2 + 7 + 7 = 16 entries.
    EXPECT_EQ(editor.shownRecord(), QStringList({"Glaze", "0"}) + firstStep + secondStep);
}

// ---------------------------------------------------------------- display unit

struct UnitCase
{
    const char* name;
    QString stored;
    bool isRamp;
    QString shownInCelsius; // as loaded in °C mode
    QString storedAgain;    // the shown value entered again in °C mode
};

class DisplayUnitTest : public ::testing::TestWithParam<UnitCase>
{
};

// Loading converts with the shared helpers; a value entered in °C is
// converted back through the record's stored form, cut to one decimal.
TEST_P(DisplayUnitTest, CelsiusRoundTripCutsToOneDecimal)
{
    const UnitCase& c = GetParam();
    // A stored ramp of 9999 is shown as "AFAP" and skips conversion. Other ramps use the ramp
    // helper, which converts a rate of change with no 32-degree offset: 180 becomes 100.
    const QString shown = c.isRamp ? (c.stored == "9999" ? QStringLiteral("AFAP") : utilities::convertRampToC(c.stored))
                                   : utilities::convertToC(c.stored);
    EXPECT_EQ(shown, c.shownInCelsius);
    QStringList step = c.isRamp ? QStringList{shown, "100", "10", "No", "No", "No", "No"}
                                : QStringList{"100", shown, "10", "No", "No", "No", "No"};
    // formatSchedule is given a title "T", the "0" field and one step. The true flag turns the
    // record back from °C, and the checks then read index 2 for the ramp, 3 for the setpoint and 4
    // for the hold time.
    const QStringList stored = scheduleData::formatSchedule(QStringList({"T", "0"}) + step, true);
    EXPECT_EQ(stored.at(c.isRamp ? 2 : 3), c.storedAgain);
    EXPECT_EQ(stored.at(4), "10") << "hold times are never converted";
}

// Truncation, not rounding, explains the drift. 1000 °F is 537.77…, shown as 537.7, and 537.7 ×
// 9/5 + 32 = 999.86, stored as 999.8. In the same way 70 gives 21.1, and 21.1 × 9/5 + 32 = 69.98,
// stored as 69.9.
INSTANTIATE_TEST_SUITE_P(Celsius, DisplayUnitTest,
                         ::testing::Values(UnitCase{"Setpoint1000", "1000", false, "537.7", "999.8"},
                                           UnitCase{"Setpoint70", "70", false, "21.1", "69.9"},
                                           UnitCase{"RampAfap", "9999", true, "AFAP", "9999"},
                                           UnitCase{"Ramp180", "180", true, "100", "180"}),
                         [](const ::testing::TestParamInfo<UnitCase>& info) { return info.param.name; });

// ---------------------------------------------------------------- time-outs

TEST_F(ScheduleEditorTest, ForgottenKeypadClosesWithoutChangeAndOnePressOpensOneEntry)
{
    driver.press(0, setpoint);
    keypad* pad = driver.shownKeypad();
    // A digit is typed before the time-out, so the unchanged "1000" afterwards shows that a
    // timed-out keypad throws away its pending text instead of saving it.
    pad->findChild<QPushButton*>(QStringLiteral("Button5"))->click();
    ModalDriver::fireTimeout(&editor, QStringLiteral("tableKeypadTimer"));

    EXPECT_TRUE(driver.shownKeypads().isEmpty());
    EXPECT_FALSE(driver.timer(QStringLiteral("tableKeypadTimer"))->isActive());
    EXPECT_EQ(driver.cell(0, setpoint), "1000");
    // After the time-out a single press opens exactly one keypad, so no second keypad or leftover
    // trigger is waiting from the abandoned entry.
    driver.press(0, setpoint);
    EXPECT_EQ(driver.shownKeypads().size(), 1);
}

TEST_F(ScheduleEditorTest, ForgottenKeyboardClosesWithoutChangeAndTheFieldIsArmedAgain)
{
    driver.touchTitle();
    ASSERT_EQ(driver.shownKeyboards().size(), 1);
    // A keyboard that times out keeps the earlier title "Glaze" and arms the field again, unlike a
    // refused title, which is emptied.
    ModalDriver::fireTimeout(&editor, QStringLiteral("keyboardTimer"));

    EXPECT_TRUE(driver.shownKeyboards().isEmpty());
    EXPECT_FALSE(driver.timer(QStringLiteral("keyboardTimer"))->isActive());
    EXPECT_EQ(driver.title()->text(), "Glaze");
    driver.touchTitle();
    EXPECT_EQ(driver.shownKeyboards().size(), 1);
}

// The refusal box closed by its time-out leads on: the keypad opens again.
TEST_F(ScheduleEditorTest, UnansweredRefusalClosesAndTheKeypadOpensAgain)
{
    driver.answerBoxes({Answer::TimeOut});
    driver.press(0, hold);
    // "1000" fails the hold-time check. The refusal box is left to time out, which leads into the
    // reopened keypad just as an OK does, primed with the cell's earlier "10".
    StepTableDriver::enterOnKeypad(driver.shownKeypad(), QStringLiteral("1000"));
    EXPECT_TRUE(ModalDriver::visibleBoxes().isEmpty());
    EXPECT_EQ(driver.cell(0, hold), "10");
    EXPECT_EQ(StepTableDriver::keypadText(driver.shownKeypad()), "10");
}

} // namespace
