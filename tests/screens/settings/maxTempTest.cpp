// The maximum temperature page: the entry in either unit with its checks
// and its one message, the display of the stored °F value in the shown
// unit, the Manual Entry flag, and the form the window wires.

#include "screens/settings/maxTemp.h"

#include "QStringPrinting.h"
#include "StepTableDriver.h"
#include "constants/ConfigConstants.h"
#include "screens/common/PageConventions.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

namespace {

using Answer = StepTableDriver::Answer;
using ShownBox = StepTableDriver::ShownBox;

// These are format codes from the config constants. Tests use them both for the settings push and
// to pick the refusal range.
constexpr int fahrenheit = ConfigConstants::fahrenheitFormat;
constexpr int celsius = ConfigConstants::celsiusFormat;

// The box names the range of the unit entered in.
QString refusalBox(int unit)
{
    // The °C range is the °F range converted to whole degrees: 1760 °C is exactly 3200 °F, and 94
    // °C (201.2 °F) is the lowest whole value not below 200 °F.
    return QStringLiteral("<p align='center'><b>INVALID INPUT FORMAT</b>"
                          "<br>Please enter a valid Max Temperature Rating<br>"
                          "<br>Example: 1750<br><br>Acceptable Input: ") +
           (unit == celsius ? QStringLiteral("94-1760</p>") : QStringLiteral("200-3200</p>"));
}

// The page as the window starts it: initialized, shown, then fed the
// settings and the stored value as the host sends them.
class MaxTempTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // initialize() comes before show() and before any push. The push leaves Current showing
        // "1750" in °F at the start of every test.
        page.initialize();
        page.show();
        push(fahrenheit, 1750);
    }

    // Runs after each test, before the fixture's members are destroyed.
    void TearDown() override { StepTableDriver::releaseDeleted(); }

    void push(int unit, int storedFahrenheit)
    {
        // Settings come first, then the value. The stored °F number is shown in the new unit only
        // once updateMaxTemp arrives, as UnitSwitchShowsTheSameStoredValueOnceTheHostRefreshes
        // checks.
        page.updateSettings({{ConfigConstants::tempFormatKey, unit}});
        page.updateMaxTemp(storedFahrenheit);
    }

    QLineEdit* field(const char* name) const { return page.findChild<QLineEdit*>(QString::fromLatin1(name)); }
    QLineEdit* current() const { return field("currentSettingLineEdit"); }
    QLineEdit* entry() const { return field("newSettingLineEdit"); }
    // Emits the entry field's selectionChanged signal directly instead of clicking. The tests then
    // find a keypad shown, so this signal is what opens it.
    void touch() const { emit entry()->selectionChanged(); }

    QList<int> sentValues() const
    {
        QList<int> values;
        for (const QList<QVariant>& arguments : sent)
            values << arguments.at(0).toInt();
        return values;
    }

    // Members are built in declaration order, so page exists before driver and sent take its
    // address, and both are destroyed before it.
    maxTemp page;
    StepTableDriver driver{&page};
    QSignalSpy sent{&page, &maxTemp::setMaxTemp};
};

// ---------------------------------------------------------------- entries

struct EntryCase
{
    int unit;
    const char* typed;
    bool accepted;
    // Read only when accepted is true; refused cases carry 0.
    int sentFahrenheit;
};

class MaxTempEntryTest : public MaxTempTest, public ::testing::WithParamInterface<EntryCase>
{
};

// An accepted text sends its °F value once; a refused one sends nothing and
// is explained by the page's box. Either way the New field is empty again
// and the Current field keeps its text until the host sends a value back.
TEST_P(MaxTempEntryTest, ExpressionAndUnitDecideTheSentValue)
{
    const EntryCase& c = GetParam();
    // The case's unit with 1750 °F makes Current show "1750" or "954.444", and that text must
    // still be there at the end.
    push(c.unit, 1750);
    const QString shown = current()->text();

    QList<ShownBox> boxes;
    // A Close answer is queued only when a refusal is expected. boxes then collects each box the
    // page shows.
    if (!c.accepted)
        driver.answerBoxes({Answer::Close}, &boxes);
    touch();
    StepTableDriver::enterOnKeypad(driver.shownKeypad(), QString::fromLatin1(c.typed));

    if (c.accepted) {
        // In °C the sent value is the °F equivalent with the fraction dropped: 1001 °C is 1833.8
        // °F and sends 1833, and 94 °C sends 201.
        EXPECT_EQ(sentValues(), QList<int>({c.sentFahrenheit}));
        EXPECT_TRUE(boxes.isEmpty());
    } else {
        EXPECT_TRUE(sent.isEmpty());
        ASSERT_EQ(boxes.size(), 1);
        EXPECT_EQ(boxes[0].text, refusalBox(c.unit));
        EXPECT_EQ(boxes[0].buttons, QStringList({"Close"}));
        EXPECT_EQ(boxes[0].timeoutMs, PageConventions::answerTimeoutMs);
        EXPECT_FALSE(boxes[0].framed);
    }
    // Both outcomes clear New, close the keypad and stop its timer.
    EXPECT_EQ(entry()->text(), QString());
    EXPECT_EQ(current()->text(), shown);
    EXPECT_TRUE(driver.shownKeypads().isEmpty());
    EXPECT_FALSE(driver.timer(QStringLiteral("keypadTimer"))->isActive());
}

// In °F the empty text, "0" and up to five zeros pass and send 0. Six zeros, a leading zero before
// other digits, a decimal point, or a value outside 200-3200 are refused.
INSTANTIATE_TEST_SUITE_P(
    Fahrenheit, MaxTempEntryTest,
    ::testing::Values(EntryCase{fahrenheit, "1750", true, 1750}, EntryCase{fahrenheit, "200", true, 200},
                      EntryCase{fahrenheit, "3200", true, 3200}, EntryCase{fahrenheit, "999", true, 999},
                      EntryCase{fahrenheit, "", true, 0}, EntryCase{fahrenheit, "0", true, 0},
                      EntryCase{fahrenheit, "00000", true, 0}, EntryCase{fahrenheit, "199", false, 0},
                      EntryCase{fahrenheit, "3201", false, 0}, EntryCase{fahrenheit, "0200", false, 0},
                      EntryCase{fahrenheit, "000000", false, 0}, EntryCase{fahrenheit, "1750.5", false, 0}));

// In °C only texts whose °F value lies within the °F range pass: 94 °C is
// 201.2 °F, 93 °C only 199.4 °F; the empty text and zeros would be 32 °F.
INSTANTIATE_TEST_SUITE_P(
    Celsius, MaxTempEntryTest,
    ::testing::Values(EntryCase{celsius, "1000", true, 1832}, EntryCase{celsius, "1001", true, 1833},
                      EntryCase{celsius, "1760", true, 3200}, EntryCase{celsius, "94", true, 201},
                      EntryCase{celsius, "200", true, 392}, EntryCase{celsius, "1761", false, 0},
                      EntryCase{celsius, "3200", false, 0}, EntryCase{celsius, "93", false, 0},
                      EntryCase{celsius, "0150", false, 0}, EntryCase{celsius, "", false, 0},
                      EntryCase{celsius, "0", false, 0}, EntryCase{celsius, "00000", false, 0},
                      EntryCase{celsius, "926.7", false, 0}));

// ---------------------------------------------------------------- display

struct DisplayCase
{
    int unit;
    int storedFahrenheit;
    const char* shown;
};

class MaxTempDisplayTest : public MaxTempTest, public ::testing::WithParamInterface<DisplayCase>
{
};

TEST_P(MaxTempDisplayTest, CurrentFieldShowsTheStoredValueInTheShownUnit)
{
    const DisplayCase& c = GetParam();
    push(c.unit, c.storedFahrenheit);
    EXPECT_EQ(current()->text(), QString::fromLatin1(c.shown));
}

// °C shows (F - 32) × 5 / 9 to six significant digits: 1700 gives 926.667, 2300 gives 1260 and 0
// gives -17.7778. °F shows the stored value as is.
INSTANTIATE_TEST_SUITE_P(Units, MaxTempDisplayTest,
                         ::testing::Values(DisplayCase{fahrenheit, 2300, "2300"}, DisplayCase{fahrenheit, 0, "0"},
                                           DisplayCase{celsius, 1700, "926.667"}, DisplayCase{celsius, 2300, "1260"},
                                           DisplayCase{celsius, 0, "-17.7778"}));

TEST_F(MaxTempTest, UnitSwitchShowsTheSameStoredValueOnceTheHostRefreshes)
{
    page.updateSettings({{ConfigConstants::tempFormatKey, celsius}});
    EXPECT_EQ(current()->text(), "1750") << "the new unit shows with the next value";
    page.updateMaxTemp(1750);
    // (1750 - 32) × 5 / 9 = 954.444…, shown to six significant digits.
    EXPECT_EQ(current()->text(), "954.444");
}

// The keypad starts on the Current field's text: Enter at once re-sends it,
// and digits are appended to it.
TEST_F(MaxTempTest, KeypadStartsOnTheCurrentText)
{
    touch();
    keypad* pad = driver.shownKeypad();
    ASSERT_NE(pad, nullptr);
    // The keypad's text starts as Current's "1750", so confirming without typing sends 1750 again.
    EXPECT_EQ(StepTableDriver::keypadText(pad), "1750");
    EXPECT_EQ(StepTableDriver::keypadTitle(pad), "Please enter Maximum<br>Temperature");
    EXPECT_TRUE(StepTableDriver::keypadDetails(pad).startsWith(
        "<p align='left'>Maximum Temperature can be entered in the following format:"));
    StepTableDriver::confirmKeypad(pad);
    EXPECT_EQ(sentValues(), QList<int>({1750}));

    push(fahrenheit, 200);
    touch();
    // Pressing 0 appends to the starting "200", making "2000", which lies within 200-3200 and is
    // sent.
    QTest::mouseClick(driver.shownKeypad()->findChild<QPushButton*>(QStringLiteral("Button0")), Qt::LeftButton);
    StepTableDriver::confirmKeypad(driver.shownKeypad());
    EXPECT_EQ(sentValues(), QList<int>({1750, 2000}));
}

TEST_F(MaxTempTest, EnterAtOnceOnAFractionalCelsiusValueIsRefused)
{
    // Current shows "926.667". That lies within range as 1700 °F, but Enter at once passes a text
    // with a point, which is refused in either unit.
    push(celsius, 1700);
    QList<ShownBox> boxes;
    driver.answerBoxes({Answer::Close}, &boxes);
    touch();
    StepTableDriver::confirmKeypad(driver.shownKeypad());
    EXPECT_EQ(boxes.size(), 1);
    EXPECT_TRUE(sent.isEmpty());
}

// ---------------------------------------------------------------- flag and form

TEST_F(MaxTempTest, ManualEntryEmitsOnTheClickAndFollowsThePushedValue)
{
    QSignalSpy flag(&page, &maxTemp::setMaxTempManualEntry);
    auto* box = page.findChild<QCheckBox*>(QStringLiteral("manualEntryCheckBox"));
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->text(), "Manual Entry");
    EXPECT_EQ(box->focusPolicy(), Qt::NoFocus);

    // A pushed flag checks the box without emitting. Only the click emits, here with the new
    // unchecked state, false.
    page.updateMaxTempManualEntry(true);
    EXPECT_TRUE(box->isChecked());
    EXPECT_TRUE(flag.isEmpty());

    QTest::mouseClick(box, Qt::LeftButton);
    ASSERT_EQ(flag.size(), 1);
    EXPECT_FALSE(flag.at(0).at(0).toBool());
}

TEST_F(MaxTempTest, FormCarriesItsNamesAndBackReturns)
{
    // Each label's object name paired with the text the form must show.
    const QList<QPair<QString, QString>> labels = {{"breadcrumb", "MAX TEMPERATURE"},
                                                   {"label", "Max Temperature"},
                                                   {"label_2", "Current"},
                                                   {"label_3", "New"}};
    for (const auto& label : labels) {
        const auto* widget = page.findChild<QLabel*>(label.first);
        ASSERT_NE(widget, nullptr) << label.first.toStdString();
        EXPECT_EQ(widget->text(), label.second);
    }
    // Current is disabled and greyed, so only New takes input, and New takes focus only by a
    // click.
    EXPECT_FALSE(current()->isEnabled());
    EXPECT_EQ(current()->styleSheet(), "background-color: rgb(235, 235, 235);color: rgb(92, 92, 92);");
    EXPECT_EQ(entry()->focusPolicy(), Qt::ClickFocus);

    QSignalSpy back(&page, &maxTemp::returnToSettings);
    auto* button = page.findChild<QPushButton*>(QStringLiteral("maxTempGoBackPushButton"));
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->focusPolicy(), Qt::NoFocus);
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_EQ(back.size(), 1);
}

} // namespace
