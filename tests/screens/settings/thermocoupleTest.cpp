/*
 * Drives the thermocouple offset page, where a tap on the new field opens a keypad whose decimal
 * key is relabelled as a minus key. An offset from -50 to 50 is sent as a double on setTcOffset;
 * anything else is refused in a box. The fixture stores offset 0 after initialize and show and
 * watches the set signal, and enter turns each '-' into '.' so the tables can be written with
 * minus signs. Every entry, whether accepted, refused or timed out, must leave the new field
 * empty, the current field unchanged until updateTcOffset, and no keypad open.
 */
#include "screens/settings/thermocouple.h"

#include "StepTableDriver.h"
#include "screens/common/PageConventions.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

namespace {

using Answer = StepTableDriver::Answer;

// Full rich text of the refusal box, compared character for character.
const QString refusalText = QStringLiteral(
    "<p align='center'><b>INVALID INPUT</b><br>Please enter a valid thermocouple offset<br>"
    "<br>Example: 10 = +10 Degress<br><br>Acceptable Input: -50 to 50</p>");

// The page on show after start-up, holding a stored offset, with its set
// signal watched.
class ThermocoupleTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        page.initialize();
        page.show();
        // Offset 0 gives the current field the text "0", which every entry case expects to stay.
        page.updateTcOffset(0);
    }

    void TearDown() override { StepTableDriver::releaseDeleted(); }

    QLineEdit* field(const char* name) const { return page.findChild<QLineEdit*>(QString::fromLatin1(name)); }
    // The page opens its keypad on the new field's selectionChanged signal, so emitting it acts as
    // a tap.
    void touchNewField() const { emit field("newOffset")->selectionChanged(); }

    // The minus key is the keypad's decimal key, relabelled.
    static void enter(keypad* pad, QString typed)
    {
        // typed is taken by value, so replace changes only this copy; "-50" is pressed as ".50".
        StepTableDriver::enterOnKeypad(pad, typed.replace(QLatin1Char('-'), QLatin1Char('.')));
    }

    thermocouple page;
    StepTableDriver driver{&page};
    // Declared after page, so it connects to a page that is already constructed; each emission's
    // first argument is the offset as a double.
    QSignalSpy sent{&page, &thermocouple::setTcOffset};
};

struct OffsetCase
{
    const char* typed;
    bool accepted;
    // Compared only for accepted rows.
    double sent;
};

class OffsetEntryTest : public ThermocoupleTest, public ::testing::WithParamInterface<OffsetCase>
{
};

TEST_P(OffsetEntryTest, ExpressionDecidesWhatIsSent)
{
    const OffsetCase& c = GetParam();
    QList<StepTableDriver::ShownBox> boxes;
    if (!c.accepted)
        driver.answerBoxes({Answer::Close}, &boxes);

    touchNewField();
    enter(driver.shownKeypad(), QString::fromLatin1(c.typed));

    if (c.accepted) {
        ASSERT_EQ(sent.size(), 1);
        EXPECT_EQ(sent.first().first().toDouble(), c.sent);
        EXPECT_TRUE(boxes.isEmpty());
    } else {
        EXPECT_TRUE(sent.isEmpty());
        ASSERT_EQ(boxes.size(), 1);
        EXPECT_EQ(boxes.first().text, refusalText);
        EXPECT_EQ(boxes.first().buttons, QStringList{QStringLiteral("Close")});
        EXPECT_EQ(boxes.first().timeoutMs, PageConventions::answerTimeoutMs);
        EXPECT_FALSE(boxes.first().framed);
    }
    EXPECT_TRUE(field("newOffset")->text().isEmpty());
    EXPECT_EQ(field("currentOffset")->text(), QStringLiteral("0"));
    EXPECT_TRUE(driver.shownKeypads().isEmpty());
}

// Accepted rows run from -50 to 50, with or without the minus sign; empty input, "0" and five
// zeros send 0.
INSTANTIATE_TEST_SUITE_P(Accepted, OffsetEntryTest,
                         ::testing::Values(OffsetCase{"50", true, 50}, OffsetCase{"-50", true, -50},
                                           OffsetCase{"7", true, 7}, OffsetCase{"-7", true, -7},
                                           OffsetCase{"49", true, 49}, OffsetCase{"-49", true, -49},
                                           OffsetCase{"10", true, 10}, OffsetCase{"-1", true, -1},
                                           OffsetCase{"", true, 0}, OffsetCase{"0", true, 0},
                                           OffsetCase{"00000", true, 0}));

// Refused rows: one past either end, "-0", a minus after digits, a leading zero as in "05", six
// zeros, a bare minus, and two minuses.
INSTANTIATE_TEST_SUITE_P(Refused, OffsetEntryTest,
                         ::testing::Values(OffsetCase{"51", false, 0}, OffsetCase{"-51", false, 0},
                                           OffsetCase{"-0", false, 0}, OffsetCase{"5-", false, 0},
                                           OffsetCase{"05", false, 0}, OffsetCase{"000000", false, 0},
                                           OffsetCase{"100", false, 0}, OffsetCase{"-", false, 0},
                                           OffsetCase{"--5", false, 0}));

TEST_F(ThermocoupleTest, FormCarriesItsNamesAndTexts)
{
    const std::pair<const char*, const char*> labels[] = {{"breadcrumb", "THERMOCOUPLE"},
                                                          {"offsetLabel", "Thermocouple Offset"},
                                                          {"currentOffsetLabel", "Current"},
                                                          {"newOffsetLabel", "New"}};
    for (const auto& [name, text] : labels) {
        const auto* label = page.findChild<QLabel*>(QString::fromLatin1(name));
        ASSERT_NE(label, nullptr) << name;
        EXPECT_EQ(label->text(), QString::fromLatin1(text));
    }
    EXPECT_NE(page.findChild<QPushButton*>(QStringLiteral("thermocoupleGoBackPushButton")), nullptr);
    EXPECT_FALSE(field("currentOffset")->isEnabled());
    EXPECT_EQ(field("currentOffset")->styleSheet(),
              QStringLiteral("background-color: rgb(235, 235, 235);color: rgb(92, 92, 92);"));
}

TEST_F(ThermocoupleTest, KeypadStartsOnTheCurrentOffsetWithAMinusKey)
{
    page.updateTcOffset(-1);
    touchNewField();
    keypad* pad = driver.shownKeypad();
    ASSERT_NE(pad, nullptr);
    EXPECT_EQ(StepTableDriver::keypadTitle(pad), QStringLiteral("Please enter Thermocouple Offset"));
    EXPECT_EQ(StepTableDriver::keypadDetails(pad),
              QStringLiteral("<p align='left'>Thermocouple Offset can be entered in the following formats:<ul>"
                             "<li>-XX</li><li>XX</li></ul>Acceptable inputs are values from -50 to 50<br><br>"
                             "Enter 0 or leave blank to disable offset</p>"));
    // The pad opens holding the current offset, minus sign included.
    EXPECT_EQ(StepTableDriver::keypadText(pad), QStringLiteral("-1"));
    EXPECT_EQ(pad->findChild<QPushButton*>(QStringLiteral("decimalButton"))->text(), QStringLiteral("-"));

    // Digits typed without "Clear" extend the current offset.
    QTest::mouseClick(pad->findChild<QPushButton*>(QStringLiteral("Button2")), Qt::LeftButton);
    StepTableDriver::confirmKeypad(pad);
    ASSERT_EQ(sent.size(), 1);
    // The pad started on "-1" and the 2 was appended to it, so confirming sends -12.
    EXPECT_EQ(sent.first().first().toDouble(), -12.0);
}

TEST_F(ThermocoupleTest, EnterAtOnceResendsTheShownOffsetAndAFractionIsRefused)
{
    // Confirming an untouched pad sends the shown offset again, here -7.
    page.updateTcOffset(-7);
    touchNewField();
    StepTableDriver::confirmKeypad(driver.shownKeypad());
    ASSERT_EQ(sent.size(), 1);
    // takeFirst removes this recording, so the later isEmpty check covers only the fraction
    // attempt.
    EXPECT_EQ(sent.takeFirst().first().toDouble(), -7.0);

    // An offset set to a fraction elsewhere shows as such, but is no entry.
    page.updateTcOffset(2.5);
    EXPECT_EQ(field("currentOffset")->text(), QStringLiteral("2.5"));
    QList<StepTableDriver::ShownBox> boxes;
    driver.answerBoxes({Answer::Close}, &boxes);
    touchNewField();
    StepTableDriver::confirmKeypad(driver.shownKeypad());
    EXPECT_TRUE(sent.isEmpty());
    EXPECT_EQ(boxes.size(), 1);
}

TEST_F(ThermocoupleTest, CurrentFieldChangesOnlyWhenTheStoredOffsetComesBack)
{
    // Sending -20 leaves the current field on 5, and only updateTcOffset changes it; a stored 0
    // shows as "0" here.
    page.updateTcOffset(5);
    touchNewField();
    enter(driver.shownKeypad(), QStringLiteral("-20"));
    ASSERT_EQ(sent.size(), 1);
    EXPECT_EQ(field("currentOffset")->text(), QStringLiteral("5"));

    page.updateTcOffset(-20);
    EXPECT_EQ(field("currentOffset")->text(), QStringLiteral("-20"));
    page.updateTcOffset(0);
    EXPECT_EQ(field("currentOffset")->text(), QStringLiteral("0"));
}

TEST_F(ThermocoupleTest, KeypadTimeOutSendsNothingAndTheNextTouchOpensAnew)
{
    touchNewField();
    keypad* first = driver.shownKeypad();
    touchNewField();
    EXPECT_EQ(driver.shownKeypads(), QList<keypad*>{first}) << "no second keypad while one is open";
    // The keypad timer runs for the same answer timeout that the refusal box uses.
    EXPECT_EQ(driver.timer(QStringLiteral("keypadTimer"))->interval(), PageConventions::answerTimeoutMs);

    ModalDriver::fireTimeout(&page, QStringLiteral("keypadTimer"));
    EXPECT_TRUE(driver.shownKeypads().isEmpty());
    EXPECT_TRUE(sent.isEmpty());
    EXPECT_TRUE(field("newOffset")->text().isEmpty());

    touchNewField();
    ASSERT_EQ(driver.shownKeypads().size(), 1);
    enter(driver.shownKeypad(), QStringLiteral("3"));
    ASSERT_EQ(sent.size(), 1);
    EXPECT_EQ(sent.first().first().toDouble(), 3.0);
}

TEST_F(ThermocoupleTest, BoxTimeOutClosesTheRefusalAndRearmsTheEntry)
{
    QList<StepTableDriver::ShownBox> boxes;
    // 60 is past 50, so the box shows. Letting it time out still closes both the box and the
    // keypad and empties the new field, and the next touch opens exactly one keypad.
    driver.answerBoxes({Answer::TimeOut}, &boxes);
    touchNewField();
    enter(driver.shownKeypad(), QStringLiteral("60"));
    EXPECT_EQ(boxes.size(), 1);
    EXPECT_TRUE(ModalDriver::visibleBoxes().isEmpty());
    EXPECT_TRUE(driver.shownKeypads().isEmpty());
    EXPECT_TRUE(sent.isEmpty());
    EXPECT_TRUE(field("newOffset")->text().isEmpty());

    touchNewField();
    EXPECT_EQ(driver.shownKeypads().size(), 1);
}

TEST_F(ThermocoupleTest, BackReturnsToTheSettings)
{
    QSignalSpy back(&page, &thermocouple::returnToSettings);
    QTest::mouseClick(page.findChild<QPushButton*>(QStringLiteral("thermocoupleGoBackPushButton")), Qt::LeftButton);
    EXPECT_EQ(back.size(), 1);
}

} // namespace
