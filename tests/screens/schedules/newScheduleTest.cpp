// The new-schedule page: opening, adding a step field by field with its
// blanks, refusals and time-outs, changing and removing finished steps,
// cancel, and the save that writes the schedule file and announces it.

#include "screens/schedules/newSchedule.h"

#include "QStringPrinting.h"
#include "SysrootFixture.h"
#include "WrittenFiles.h"
#include "StepTableDriver.h"
#include "constants/ConfigConstants.h"
#include "screens/common/PageConventions.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QJsonObject>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableWidget>

#include <memory>

namespace {

using Answer = StepTableDriver::Answer;
using ShownBox = StepTableDriver::ShownBox;

// Compared for exact equality, so any change to the page's wording or markup fails the tests that
// use it.
const QString blankBox = QStringLiteral("<p align='center'><b>INVALID INPUT</b>"
                                        "<br>Please ensure no blanks are attempting to be saved<br>"
                                        "<br>All schedule parameters must be filled in.</p>");
// Shown when a setpoint below the range is entered; the refusal test enters 69.
const QString setpointBox = QStringLiteral("<p align='center'><b>INVALID INPUT</b>"
                                           "<br>Please enter setpoint temperature<br>"
                                           "<br>Acceptable Input: 70 - Max Temp</p>");

// tempFormat 0 is the default; SaveUnitTest shows it saves entries unconverted.
QJsonObject settings(bool alerts, bool aux1, bool aux2, int tempFormat = 0)
{
    return {{ConfigConstants::alertsEnableKey, alerts},
            {ConfigConstants::aux1RelayEnableKey, aux1},
            {ConfigConstants::aux2RelayEnableKey, aux2},
            {ConfigConstants::tempFormatKey, tempFormat}};
}

// Path of a title's schedule file in the form that the fixture's readFile and writeFile take.
QString scheduleFile(const QString& title)
{
    return QStringLiteral("/usr/schedules/") + title + QStringLiteral(".txt");
}

// The page as the window builds it, opened from the schedule list.
class NewScheduleTest : public SysrootFixture
{
protected:
    void SetUp() override
    {
        SysrootFixture::SetUp();
        // The driver is made on the page before initialize() and show(); the first open then has
        // every switch disabled, so a plain addStep raises no boxes.
        page = std::make_unique<newSchedule>();
        driver = std::make_unique<StepTableDriver>(page.get());
        page->initialize();
        page->show();
        open(settings(false, false, false));
        // Both signals are recorded in emission order under their names, so tests can check order
        // as well as presence.
        QObject::connect(page.get(), &newSchedule::scheduleUpdated, page.get(),
                         [this](const QString& title) { announced << QStringLiteral("scheduleUpdated ") + title; });
        QObject::connect(page.get(), &newSchedule::leaveNewSchedule_clicked, page.get(),
                         [this] { announced << QStringLiteral("leaveNewSchedule_clicked"); });
    }

    void TearDown() override
    {
        // Torn down in reverse order of building: driver, then page, then any objects the driver
        // deferred, and last the fixture.
        driver.reset();
        page.reset();
        StepTableDriver::releaseDeleted();
        SysrootFixture::TearDown();
    }

    void open(const QJsonObject& settingsObject)
    {
        // Settings are applied before initializeUI, which reads them; tests call open again to
        // reopen an already used page.
        page->updateSettings(settingsObject);
        page->initializeUI();
    }

    QPushButton* button(const char* name) const { return page->findChild<QPushButton*>(QString::fromLatin1(name)); }
    void click(const char* name) const { QTest::mouseClick(button(name), Qt::LeftButton); }
    QTableWidget* table() const { return driver->table(); }

    void typeTitle(const QString& title) const
    {
        driver->touchTitle();
        driver->enterOnKeyboard(title);
    }

    // Add Step, the three keypad entries, then the switch boxes answered
    // as given (an enabled switch's box follows the hold time's Enter).
    void addStep(const QString& ramp, const QString& setpoint, const QString& hold,
                 const QList<Answer>& switches = {}, QList<ShownBox>* boxes = nullptr) const
    {
        // Answers are queued before the hold keypad's Enter that raises them; with an empty list
        // and all switches off nothing is asked.
        click("addStepPushButton");
        StepTableDriver::enterOnKeypad(driver->shownKeypad(), ramp);
        StepTableDriver::enterOnKeypad(driver->shownKeypad(), setpoint);
        driver->answerBoxes(switches, boxes);
        StepTableDriver::enterOnKeypad(driver->shownKeypad(), hold);
    }

    QStringList rows() const
    {
        QStringList texts;
        // Each row becomes step|ramp|setpoint|hold followed by the four switch answers, for
        // example "1|100|1000|10|No|No|No|No".
        for (int row = 0; row < table()->rowCount(); ++row)
            texts << driver->row(row).join(QLatin1Char('|'));
        return texts;
    }

    std::unique_ptr<newSchedule> page;
    std::unique_ptr<StepTableDriver> driver;
    QStringList announced;
};

// ---------------------------------------------------------------- opening

TEST_F(NewScheduleTest, BuildsTheFormWithItsNamesAndImages)
{
    EXPECT_EQ(page->objectName(), "newSchedule");
    EXPECT_EQ(page->size(), QSize(480, 272));
    // The three buttons show images only: they must have an icon, no text and no focus.
    for (const char* name : {"addStepPushButton", "saveNewSchedulePushButton", "cancelNewSchedulePushButton"}) {
        ASSERT_NE(button(name), nullptr) << name;
        EXPECT_FALSE(button(name)->icon().isNull()) << name;
        EXPECT_EQ(button(name)->text(), "") << name;
        EXPECT_EQ(button(name)->focusPolicy(), Qt::NoFocus) << name;
    }
}

TEST_F(NewScheduleTest, OpeningNamesThePageByFireModeAndStartsEmpty)
{
    const struct
    {
        QJsonValue fireMode;
        QString title;
    } cases[] = {{QJsonValue(), "NEW SCHEDULE"}, {5, "NEW SCHEDULE"}, {6, "NEW ROAST"}, {6.5, "NEW SCHEDULE"}};
    for (const auto& c : cases) {
        // Each case first leaves a step and a title behind, so the reopening must clear them both.
        addStep("100", "1000", "10");
        typeTitle("Glaze");
        QJsonObject values = settings(false, false, false);
        if (!c.fireMode.isNull())
            values.insert(ConfigConstants::fireModeKey, c.fireMode);
        open(values);
        EXPECT_EQ(page->findChild<QLabel*>(QStringLiteral("breadcrumb"))->text(), c.title);
        EXPECT_EQ(driver->title()->text(), "");
        EXPECT_EQ(table()->rowCount(), 0);
    }
    addStep("100", "1000", "10");
    // After the last reopening the step counter has restarted, so the next step is numbered 1
    // again.
    EXPECT_EQ(driver->cell(0, 0), "1") << "the next step is step 1 again";
}

// ---------------------------------------------------------------- adding a step

TEST_F(NewScheduleTest, SwitchesOffAskOnlyTheKeypadAndStoreNo)
{
    addStep("100", "1000", "10");
    // Once the hold time is entered, no keypad stays open.
    EXPECT_TRUE(driver->shownKeypads().isEmpty());
    EXPECT_EQ(rows(), QStringList({"1|100|1000|10|No|No|No|No"}));
    typeTitle("Plain");
    click("saveNewSchedulePushButton");
    ASSERT_TRUE(queuedWritesAnswered());
    // The file holds the title, a fixed "0" line, then per step the ramp, setpoint, hold and four
    // Yes/No answers.
    EXPECT_EQ(readFile(scheduleFile("Plain")),
              fileContent({"Plain", "0", "100", "1000", "10", "No", "No", "No", "No"}));
}

// Each enabled switch is asked in turn; a time-out answers No and the
// sequence goes on.
TEST_F(NewScheduleTest, EnabledSwitchesAreAskedInOrder)
{
    // The alert setting adds two boxes (setpoint and hold alerts), and each aux relay adds one, so
    // a step is asked four times.
    open(settings(true, true, true));
    QList<ShownBox> boxes;
    // Ramp 9999 is shown as AFAP, and the time-out on the second box stores No for the hold alert.
    addStep("9999", "1500", "2.30", {Answer::Yes, Answer::TimeOut, Answer::No, Answer::Yes}, &boxes);

    EXPECT_EQ(rows(), QStringList({"1|AFAP|1500|2.30|Yes|No|No|Yes"}));
    ASSERT_EQ(boxes.size(), 4);
    EXPECT_EQ(boxes[0].text, "<p align='center'><b>Setpoint Alert</b></p><p><br>Would you like to</p>");
    EXPECT_EQ(boxes[1].text, "<p align='center'><b>Hold Time Alert</b></p><p><br>Would you like to</p>");
    EXPECT_EQ(boxes[2].text, "<p align='center'><b>Auxiliary Output 1</b></p><p><br>Would you like to</p>");
    EXPECT_EQ(boxes[2].informativeText, "<p align='center'>enable auxiliary output 1?<br></p>");
    EXPECT_EQ(boxes[3].text, "<p align='center'><b>Auxiliary Output 2</b></p><p><br>Would you like to</p>");
    EXPECT_EQ(boxes[3].informativeText, "<p align='center'>enable auxiliary output 2?<br></p>");
    for (const ShownBox& box : boxes)
        EXPECT_EQ(box.timeoutMs, PageConventions::answerTimeoutMs);

    // A finished step's switch is asked with the table's own title.
    boxes.clear();
    // Answers are queued before the press that raises the box.
    driver->answerBoxes({Answer::Yes}, &boxes);
    driver->press(0, ScheduleEditor::aux1Column);
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_EQ(boxes[0].text, "<p align='center'><b>Aux 1 Enable</b></p><p><br>Would you like to</p>");
    EXPECT_EQ(driver->cell(0, ScheduleEditor::aux1Column), "Yes");
}

TEST_F(NewScheduleTest, NewStepKeypadsStartEmptyUnderTheirOwnTimer)
{
    addStep("100", "1000", "10");
    click("addStepPushButton");
    for (const char* entry : {"200", "1200"}) {
        keypad* pad = driver->shownKeypad();
        EXPECT_EQ(StepTableDriver::keypadText(pad), "");
        // Only the first 23 characters are compared, so the title must begin with the segment
        // number being entered.
        EXPECT_EQ(StepTableDriver::keypadTitle(pad).left(23), "Please Enter Segment 2 ");
        EXPECT_TRUE(driver->timer("newKeypadTimer")->isActive());
        EXPECT_EQ(driver->timer("newKeypadTimer")->interval(), PageConventions::answerTimeoutMs);
        EXPECT_FALSE(driver->timer("tableKeypadTimer")->isActive());
        StepTableDriver::enterOnKeypad(pad, entry);
    }
    // The hold entry completes the step and stops the new-step timer.
    StepTableDriver::enterOnKeypad(driver->shownKeypad(), "5");
    EXPECT_FALSE(driver->timer("newKeypadTimer")->isActive());

    // A finished step is changed with the keypad primed with its text.
    driver->press(0, ScheduleEditor::setpointColumn);
    EXPECT_EQ(StepTableDriver::keypadText(driver->shownKeypad()), "1000");
    EXPECT_TRUE(driver->timer("tableKeypadTimer")->isActive());
    StepTableDriver::enterOnKeypad(driver->shownKeypad(), "1100");
    EXPECT_EQ(rows(), QStringList({"1|100|1100|10|No|No|No|No", "2|200|1200|5|No|No|No|No"}));
}

// The parameter picks the keypad that receives the blank: 1 for ramp, 2 for setpoint, 3 for hold.
class BlankAbandonsTest : public NewScheduleTest, public ::testing::WithParamInterface<int>
{
};

// A blank at any of the three keypads leaves the table as before Add Step.
TEST_P(BlankAbandonsTest, BlankEntryAbandonsTheStep)
{
    const int blankAt = GetParam();
    addStep("100", "1000", "10");
    const QStringList before = rows();
    click("addStepPushButton");
    const QStringList entries = {"200", "1200", "5"};
    // Fills the keypads before blankAt; with blankAt 1 the ramp keypad gets the blank at once.
    for (int column = 1; column < blankAt; ++column)
        StepTableDriver::enterOnKeypad(driver->shownKeypad(), entries.at(column - 1));
    StepTableDriver::enterOnKeypad(driver->shownKeypad(), QString());

    EXPECT_EQ(rows(), before);
    EXPECT_TRUE(driver->shownKeypads().isEmpty());
    EXPECT_FALSE(driver->timer("newKeypadTimer")->isActive());
    // The next step is numbered 2, so the abandoned step used up no number.
    addStep("300", "1300", "15");
    EXPECT_EQ(rows().last(), "2|300|1300|15|No|No|No|No");
}

INSTANTIATE_TEST_SUITE_P(Keypads, BlankAbandonsTest, ::testing::Values(1, 2, 3));

TEST_F(NewScheduleTest, RefusedEntryIsExplainedAndAskedAgainEmpty)
{
    click("addStepPushButton");
    StepTableDriver::enterOnKeypad(driver->shownKeypad(), "100");
    QList<ShownBox> boxes;
    driver->answerBoxes({Answer::Ok}, &boxes);
    // 69 is below the 70 minimum named in setpointBox; the queued OK dismisses the box.
    StepTableDriver::enterOnKeypad(driver->shownKeypad(), "69");

    ASSERT_EQ(boxes.size(), 1);
    EXPECT_EQ(boxes[0].text, setpointBox);
    EXPECT_EQ(driver->cell(0, ScheduleEditor::setpointColumn), "");
    keypad* again = driver->shownKeypad();
    EXPECT_EQ(StepTableDriver::keypadText(again), "");
    EXPECT_TRUE(driver->timer("newKeypadTimer")->isActive());
    StepTableDriver::enterOnKeypad(again, "70");
    // A hold time of 0 is accepted.
    StepTableDriver::enterOnKeypad(driver->shownKeypad(), "0");
    EXPECT_EQ(rows(), QStringList({"1|100|70|0|No|No|No|No"}));
}

TEST_F(NewScheduleTest, ForgottenNewStepKeypadRemovesTheStep)
{
    addStep("100", "1000", "10");
    click("addStepPushButton");
    StepTableDriver::enterOnKeypad(driver->shownKeypad(), "200");
    // Firing the timer stands for a keypad left unanswered until it times out.
    ModalDriver::fireTimeout(page.get(), "newKeypadTimer");

    EXPECT_TRUE(driver->shownKeypads().isEmpty());
    EXPECT_FALSE(driver->timer("newKeypadTimer")->isActive());
    EXPECT_EQ(rows(), QStringList({"1|100|1000|10|No|No|No|No"}));
    addStep("300", "1300", "15");
    EXPECT_EQ(rows().last(), "2|300|1300|15|No|No|No|No");
}

// ---------------------------------------------------------------- removing a step

TEST_F(NewScheduleTest, RemovingAStepRenumbersAndTheNextStepFollows)
{
    addStep("100", "1000", "10");
    addStep("200", "1200", "20");
    addStep("300", "1300", "30");
    const QStringList three = rows();

    QList<ShownBox> boxes;
    // One answer per double-click: No, then a time-out, both of which keep the step.
    driver->answerBoxes({Answer::No, Answer::TimeOut}, &boxes);
    emit table()->cellDoubleClicked(1, 0);
    emit table()->cellDoubleClicked(1, 0);
    EXPECT_EQ(rows(), three) << "No and a time-out keep the step";
    ASSERT_EQ(boxes.size(), 2);
    EXPECT_EQ(boxes[0].text, "<b>Confirm Remove Step</b>");
    EXPECT_EQ(boxes[0].informativeText, "Are you sure you want to remove this schedule step?");
    EXPECT_EQ(boxes[0].buttons, QStringList({"Yes", "No"}));
    EXPECT_EQ(boxes[0].timeoutMs, PageConventions::answerTimeoutMs);

    // A double-click outside column 0 raises no box.
    emit table()->cellDoubleClicked(1, ScheduleEditor::setpointColumn);
    EXPECT_TRUE(ModalDriver::visibleBoxes().isEmpty()) << "only the step number removes";

    // Yes removes step 2; old step 3 becomes step 2, so the next added step is 3.
    driver->answerBoxes({Answer::Yes});
    emit table()->cellDoubleClicked(1, 0);
    EXPECT_EQ(rows(), QStringList({"1|100|1000|10|No|No|No|No", "2|300|1300|30|No|No|No|No"}));
    addStep("400", "1400", "40");
    EXPECT_EQ(rows().last(), "3|400|1400|40|No|No|No|No");
}

// ---------------------------------------------------------------- cancel

TEST_F(NewScheduleTest, CancelAskedAndAnsweredBy15SecondTimeOutKeepsThePage)
{
    addStep("100", "1000", "10");
    typeTitle("Glaze");
    QList<ShownBox> boxes;
    // The first Cancel times out and the second is answered No; neither leaves the page.
    driver->answerBoxes({Answer::TimeOut, Answer::No}, &boxes);
    click("cancelNewSchedulePushButton");
    click("cancelNewSchedulePushButton");

    ASSERT_EQ(boxes.size(), 2);
    EXPECT_EQ(boxes[0].text, "<b>Confirm Cancel</b>");
    EXPECT_EQ(boxes[0].informativeText, "Are you sure you want to cancel this schedule entry?");
    EXPECT_EQ(boxes[0].timeoutMs, newSchedule::cancelTimeoutMs);
    EXPECT_EQ(rows(), QStringList({"1|100|1000|10|No|No|No|No"}));
    EXPECT_EQ(driver->title()->text(), "Glaze");
    EXPECT_TRUE(announced.isEmpty());
    // Pressing a cell opens one keypad, proving the page reacts to touches again.
    driver->press(0, ScheduleEditor::rampRateColumn);
    EXPECT_EQ(driver->shownKeypads().size(), 1) << "the triggers are armed again";
}

TEST_F(NewScheduleTest, ConfirmedCancelEmptiesThePageAndLeavesWritingNothing)
{
    addStep("100", "1000", "10");
    typeTitle("Glaze");
    // Comparing snapshots shows that cancelling wrote and removed no file.
    const auto before = snapshot();
    driver->answerBoxes({Answer::Yes});
    click("cancelNewSchedulePushButton");

    EXPECT_EQ(announced, QStringList({"leaveNewSchedule_clicked"}));
    EXPECT_EQ(table()->rowCount(), 0);
    EXPECT_EQ(driver->title()->text(), "");
    EXPECT_EQ(snapshot(), before);
}

// ---------------------------------------------------------------- save

TEST_F(NewScheduleTest, SaveWritesTheExactFileThenAnnouncesAndLeaves)
{
    // Alerts and aux 1 are on and aux 2 is off, so each step asks three boxes and stores No for
    // aux 2.
    open(settings(true, true, false));
    typeTitle("Glaze Fire 6");
    // Answers No, Yes, Yes store setpoint alert No, hold alert Yes and aux 1 Yes.
    addStep("300", "1000", "0", {Answer::No, Answer::Yes, Answer::Yes});
    addStep("9999", "2232", "10.30", {Answer::Yes, Answer::No, Answer::No});
    // Drops earlier commands so countSyncs sees only those from this save.
    clearRecordedCommands();
    click("saveNewSchedulePushButton");
    ASSERT_TRUE(queuedWritesAnswered());

    EXPECT_EQ(readFile(scheduleFile("Glaze Fire 6")),
              fileContent({"Glaze Fire 6", "0", "300", "1000", "0", "No", "Yes", "Yes", "No", "9999", "2232", "10.30",
                           "Yes", "No", "No", "No"}));
    EXPECT_EQ(announced, QStringList({"scheduleUpdated Glaze Fire 6", "leaveNewSchedule_clicked"}));
    EXPECT_GE(countSyncs(), 1);
    EXPECT_EQ(table()->rowCount(), 2) << "the table keeps its contents until the next opening";
}

struct UnitCase
{
    const char* name;
    QJsonValue tempFormat;
    QStringList stored; // ramp, setpoint, hold of the two steps
};

class SaveUnitTest : public NewScheduleTest, public ::testing::WithParamInterface<UnitCase>
{
};

// Any format but °F saves as °C converted; "AFAP" is stored as 9999 in both.
TEST_P(SaveUnitTest, SaveConvertsTheShownUnitToStoredFahrenheit)
{
    // The key is removed first so the Missing case saves with no format key at all.
    QJsonObject values = settings(false, false, false);
    values.remove(ConfigConstants::tempFormatKey);
    if (!GetParam().tempFormat.isUndefined())
        values.insert(ConfigConstants::tempFormatKey, GetParam().tempFormat);
    open(values);
    typeTitle("Unit");
    // With °C, setpoint 100 is stored as 100 × 9/5 + 32 = 212 and 1000 as 1832. Ramp 100 is stored
    // as 100 × 9/5 = 180, with no offset. The 9999 ramp and hold and the 2.30 hold are stored
    // unchanged.
    addStep("9999", "100", "2.30");
    addStep("100", "1000", "9999");
    click("saveNewSchedulePushButton");
    ASSERT_TRUE(queuedWritesAnswered());

    const QStringList& s = GetParam().stored;
    EXPECT_EQ(readFile(scheduleFile("Unit")), fileContent({"Unit", "0", s[0], s[1], s[2], "No", "No", "No", "No", s[3],
                                                           s[4], s[5], "No", "No", "No", "No"}));
}

INSTANTIATE_TEST_SUITE_P(
    Units, SaveUnitTest,
    ::testing::Values(UnitCase{"Missing", QJsonValue(QJsonValue::Undefined), {"9999", "100", "2.30", "100", "1000", "9999"}},
                      UnitCase{"Fahrenheit", 0, {"9999", "100", "2.30", "100", "1000", "9999"}},
                      UnitCase{"Celsius", 1, {"9999", "212", "2.30", "180", "1832", "9999"}},
                      UnitCase{"OtherFormat", 2, {"9999", "212", "2.30", "180", "1832", "9999"}}),
    [](const ::testing::TestParamInfo<UnitCase>& info) { return info.param.name; });

struct RefusedSaveCase
{
    // name is the instance suffix, steps is how many complete steps are added, and blankCell
    // empties one finished cell.
    const char* name;
    QString title;
    int steps;
    bool blankCell;
};

class RefusedSaveTest : public NewScheduleTest, public ::testing::WithParamInterface<RefusedSaveCase>
{
};

TEST_P(RefusedSaveTest, SaveWithABlankWritesNothing)
{
    const RefusedSaveCase& c = GetParam();
    if (!c.title.isEmpty())
        typeTitle(c.title);
    for (int step = 0; step < c.steps; ++step)
        addStep("100", "1000", "10");
    if (c.blankCell)
        table()->item(0, ScheduleEditor::holdAlertColumn)->setText(QString());
    const auto before = snapshot();

    QList<ShownBox> boxes;
    driver->answerBoxes({Answer::Ok}, &boxes);
    click("saveNewSchedulePushButton");
    // Writes are settled even though none is expected, so an unwanted write would still show in
    // the snapshot.
    ASSERT_TRUE(queuedWritesAnswered());

    ASSERT_EQ(boxes.size(), 1);
    EXPECT_EQ(boxes[0].text, blankBox);
    EXPECT_EQ(boxes[0].buttons, QStringList({"OK"}));
    EXPECT_EQ(boxes[0].timeoutMs, PageConventions::answerTimeoutMs);
    EXPECT_EQ(snapshot(), before);
    EXPECT_TRUE(announced.isEmpty());
    // The title can open a keyboard again after the refusal box.
    driver->touchTitle();
    EXPECT_EQ(driver->shownKeyboards().size(), 1) << "the triggers are armed again";
}

INSTANTIATE_TEST_SUITE_P(Blanks, RefusedSaveTest,
                         ::testing::Values(RefusedSaveCase{"EmptyTitle", QString(), 1, false},
                                           RefusedSaveCase{"NoSteps", QStringLiteral("Glaze"), 0, false},
                                           RefusedSaveCase{"BlankCell", QStringLiteral("Glaze"), 2, true}),
                         [](const ::testing::TestParamInfo<RefusedSaveCase>& info) { return info.param.name; });

// The schedules folder is read-only. The user is told, the page stays and
// nothing is announced.
TEST_F(NewScheduleTest, FailedWriteShowsABoxStaysAndAnnouncesNothing)
{
    // With the folder read-only, the save's write fails inside the page.
    ASSERT_TRUE(makeReadOnly(QStringLiteral("/usr/schedules")));
    typeTitle("Glaze");
    addStep("100", "1000", "10");

    QList<ShownBox> boxes;
    driver->answerBoxes({Answer::Ok}, &boxes);
    click("saveNewSchedulePushButton");
    ASSERT_TRUE(queuedWritesAnswered());

    ASSERT_EQ(boxes.size(), 1);
    EXPECT_EQ(boxes[0].title, "File Write Error");
    EXPECT_EQ(boxes[0].informativeText, "The schedule could not be saved. The disk may be full or read-only.");
    EXPECT_EQ(boxes[0].timeoutMs, PageConventions::answerTimeoutMs);
    EXPECT_TRUE(announced.isEmpty());
    EXPECT_EQ(rows(), QStringList({"1|100|1000|10|No|No|No|No"}));
    EXPECT_EQ(driver->title()->text(), "Glaze");
    driver->press(0, ScheduleEditor::holdTimeColumn);
    EXPECT_EQ(driver->shownKeypads().size(), 1) << "the page is live again";
}

TEST_F(NewScheduleTest, SaveUnderAnExistingTitleReplacesThatSchedule)
{
    // An older file under the same title with different steps is saved over, and the result holds
    // only the new step.
    writeFile(scheduleFile("Glaze"), fileContent({"Glaze", "0", "500", "1500", "60", "No", "No", "No", "No"}));
    typeTitle("Glaze");
    addStep("100", "1000", "10");
    click("saveNewSchedulePushButton");
    ASSERT_TRUE(queuedWritesAnswered());
    EXPECT_EQ(readFile(scheduleFile("Glaze")), fileContent({"Glaze", "0", "100", "1000", "10", "No", "No", "No", "No"}));
    EXPECT_EQ(announced, QStringList({"scheduleUpdated Glaze", "leaveNewSchedule_clicked"}));
}

} // namespace
