// The cost page, and through it the keypad entry every value page shares:
// the two numbers' checks and messages, "Disabled" for 0, the Current
// fields written only by the host's values, one entry at a time and the
// time-outs of the keypad and of the box.

#include "screens/settings/cost.h"

#include "QStringPrinting.h"
#include "StepTableDriver.h"
#include "screens/common/PageConventions.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include <tuple>

namespace {

using Answer = StepTableDriver::Answer;
using ShownBox = StepTableDriver::ShownBox;

// Chooses which of the page's two number fields a helper or case works on. Each helper maps it to
// one pair of object names.
enum class Field { kwhCost, power };

// Both refusal boxes share this centred bold title; each field's box adds its own hint and range,
// and the tests match the whole text.
const QString refusalTitle = QStringLiteral("<p align='center'><b>INVALID INPUT FORMAT</b>");
const QString kwhCostBox = refusalTitle + QStringLiteral("<br>Please enter a valid Utility Cost in Dollars<br>"
                                                         "<br>Example: 0.15<br><br>Acceptable Input: 0 - 9.99</p>");
const QString powerBox = refusalTitle + QStringLiteral("<br>Please enter a valid Power Rating in Watts<br>"
                                                       "<br>Example: 10KW = 10000 Watts<br><br>"
                                                       "Acceptable Input: 100-100000</p>");

// The page as the window starts it, holding a cost of 0.15 and 10 kW.
class CostTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        page.initialize();
        page.show();
        page.updateCostKwh(0.15);
        page.updateCostPower(10000);
    }

    void TearDown() override { StepTableDriver::releaseDeleted(); }

    QLineEdit* field(const char* name) const { return page.findChild<QLineEdit*>(QString::fromLatin1(name)); }
    QLineEdit* current(Field which) const
    {
        return field(which == Field::kwhCost ? "currentKwhCost" : "currentCostPower");
    }
    QLineEdit* entry(Field which) const { return field(which == Field::kwhCost ? "newKwhCost" : "newCostPower"); }
    // Emitting the New field's selectionChanged is how a test touches the field; the tests read
    // driver.shownKeypad() straight after, so the page opens its keypad from that signal.
    void touch(Field which) const { emit entry(which)->selectionChanged(); }

    // Collects the first argument of every emission in order, so a test compares the whole
    // sequence sent, e.g. {0.15, 0} after two entries.
    static QList<double> values(const QSignalSpy& spy)
    {
        QList<double> sent;
        for (const QList<QVariant>& arguments : spy)
            sent << arguments.at(0).toDouble();
        return sent;
    }

    cost page;
    // Members are built in declaration order, so the driver and both spies get a page that already
    // exists, and they are destroyed before it.
    StepTableDriver driver{&page};
    // The spies exist before SetUp pushes 0.15 and 10000, so the tests' empty-spy checks also show
    // that those pushes send nothing.
    QSignalSpy sentKwhCost{&page, &cost::setCostKwh};
    QSignalSpy sentPower{&page, &cost::setCostPower};
};

// ---------------------------------------------------------------- entries

struct EntryCase
{
    Field field;
    const char* typed;
    bool accepted;
    // Read only when accepted is true; refused rows carry 0.
    double sent;
};

class CostEntryTest : public CostTest, public ::testing::WithParamInterface<EntryCase>
{
};

// An accepted text sends its value (0 for the zero texts) with its own
// number's signal only; a refused one sends nothing and shows its number's
// box. The Current field keeps its text; the New field is empty again.
TEST_P(CostEntryTest, ExpressionsDecideTheSentValue)
{
    const EntryCase& c = GetParam();
    const QString shown = current(c.field)->text();
    QList<ShownBox> boxes;
    if (!c.accepted)
        driver.answerBoxes({Answer::Close}, &boxes);
    touch(c.field);
    StepTableDriver::enterOnKeypad(driver.shownKeypad(), QString::fromLatin1(c.typed));

    // Picks the spies by field, so each row also proves that the other number sends nothing.
    const QSignalSpy& own = c.field == Field::kwhCost ? sentKwhCost : sentPower;
    const QSignalSpy& other = c.field == Field::kwhCost ? sentPower : sentKwhCost;
    EXPECT_TRUE(other.isEmpty());
    if (c.accepted) {
        EXPECT_EQ(values(own), QList<double>({c.sent}));
        EXPECT_TRUE(boxes.isEmpty());
    } else {
        EXPECT_TRUE(own.isEmpty());
        ASSERT_EQ(boxes.size(), 1);
        EXPECT_EQ(boxes[0].text, c.field == Field::kwhCost ? kwhCostBox : powerBox);
        EXPECT_EQ(boxes[0].buttons, QStringList({"Close"}));
        EXPECT_EQ(boxes[0].timeoutMs, PageConventions::answerTimeoutMs);
    }
    // Whatever the outcome, Current still shows SetUp's value, since only a push writes it.
    EXPECT_EQ(current(c.field)->text(), shown);
    EXPECT_EQ(entry(c.field)->text(), QString());
    // Both accepting and refusing close the keypad.
    EXPECT_TRUE(driver.shownKeypads().isEmpty());
}

constexpr Field kwh = Field::kwhCost;
constexpr Field power = Field::power;

INSTANTIATE_TEST_SUITE_P(
    KwhCost, CostEntryTest,
    ::testing::Values(EntryCase{kwh, "0.15", true, 0.15}, EntryCase{kwh, ".5", true, 0.5},
                      EntryCase{kwh, "5.", true, 5}, EntryCase{kwh, "9.99", true, 9.99},
                      EntryCase{kwh, "7", true, 7}, EntryCase{kwh, "", true, 0}, EntryCase{kwh, "0", true, 0},
                      EntryCase{kwh, "0.", true, 0}, EntryCase{kwh, "0.00", true, 0}, EntryCase{kwh, ".", true, 0},
                      EntryCase{kwh, ".0", true, 0}, EntryCase{kwh, "00000", true, 0},
                      EntryCase{kwh, "10", false, 0}, EntryCase{kwh, "0.001", false, 0},
                      EntryCase{kwh, "1.234", false, 0}, EntryCase{kwh, "00.5", false, 0},
                      EntryCase{kwh, "1..", false, 0}));

// Power takes whole watts from 100 to 100000, with 99 and 100001 just outside. "0100" is refused
// for its leading zero while "00000" passes as zero, and a fraction such as 4500.5 is refused.
INSTANTIATE_TEST_SUITE_P(
    Power, CostEntryTest,
    ::testing::Values(EntryCase{power, "100", true, 100}, EntryCase{power, "99999", true, 99999},
                      EntryCase{power, "100000", true, 100000}, EntryCase{power, "4500", true, 4500},
                      EntryCase{power, "", true, 0}, EntryCase{power, "0", true, 0},
                      EntryCase{power, "00000", true, 0}, EntryCase{power, "99", false, 0},
                      EntryCase{power, "0100", false, 0}, EntryCase{power, "200000", false, 0},
                      EntryCase{power, "100001", false, 0}, EntryCase{power, "1000000", false, 0},
                      EntryCase{power, "4500.5", false, 0}));

// ---------------------------------------------------------------- display

TEST_F(CostTest, ZeroShowsDisabledAndOtherValuesInThePagesFormat)
{
    // A cost shows two decimals, so 5 reads "5.00". Power shows as a whole number. 0 in either
    // field shows "Disabled".
    const QList<QPair<double, QString>> kwhCosts = {{0, "Disabled"}, {5, "5.00"}, {0.15, "0.15"}, {9.99, "9.99"}};
    for (const auto& shown : kwhCosts) {
        page.updateCostKwh(shown.first);
        EXPECT_EQ(current(kwh)->text(), shown.second) << shown.first;
    }
    const QList<QPair<double, QString>> powers = {{0, "Disabled"}, {10000, "10000"}, {100000, "100000"}};
    for (const auto& shown : powers) {
        page.updateCostPower(shown.first);
        EXPECT_EQ(current(power)->text(), shown.second) << shown.first;
    }
}

// The page never writes its Current field: only the value the host sends
// back does.
TEST_F(CostTest, CurrentFieldChangesOnlyWhenTheValueIsPushedBack)
{
    touch(kwh);
    StepTableDriver::enterOnKeypad(driver.shownKeypad(), QStringLiteral("5."));
    EXPECT_EQ(values(sentKwhCost), QList<double>({5}));
    // The value 5 is sent, but Current keeps "0.15" until updateCostKwh(5) is pushed and shows
    // "5.00".
    EXPECT_EQ(current(kwh)->text(), "0.15");
    page.updateCostKwh(5);
    EXPECT_EQ(current(kwh)->text(), "5.00");
}

// Enter at once re-sends the value shown; a disabled one opens empty,
// which is sent as 0.
TEST_F(CostTest, EnterAtOnceResendsTheShownValue)
{
    touch(kwh);
    // The keypad opens holding the Current text, so confirming at once sends 0.15 again.
    EXPECT_EQ(StepTableDriver::keypadText(driver.shownKeypad()), "0.15");
    StepTableDriver::confirmKeypad(driver.shownKeypad());
    page.updateCostKwh(0);
    // After a push of 0, Current reads "Disabled" but the keypad opens empty. Confirming then
    // sends 0, giving {0.15, 0} in all.
    touch(kwh);
    EXPECT_EQ(StepTableDriver::keypadText(driver.shownKeypad()), QString());
    StepTableDriver::confirmKeypad(driver.shownKeypad());
    EXPECT_EQ(values(sentKwhCost), QList<double>({0.15, 0}));

    // Power works the same way: confirming its prefilled "10000" sends 10000.
    touch(power);
    StepTableDriver::confirmKeypad(driver.shownKeypad());
    EXPECT_EQ(values(sentPower), QList<double>({10000}));
}

// With the cost disabled, the keypad opens empty, so keys typed at once
// make the value itself rather than text after "Disabled".
TEST_F(CostTest, DisabledOpensAnEmptyKeypadThatTakesTheTypedValue)
{
    const QList<std::tuple<Field, QString, double>> cases = {{kwh, "0.15", 0.15}, {power, "2500", 2500}};
    page.updateCostKwh(0);
    page.updateCostPower(0);
    for (const auto& [which, typed, sent] : cases) {
        touch(which);
        keypad* pad = driver.shownKeypad();
        ASSERT_NE(pad, nullptr);
        EXPECT_EQ(StepTableDriver::keypadText(pad), QString());
        for (const QChar key : typed) {
            // Clicks the keypad's own buttons instead of entering text. '.' maps to
            // "decimalButton" and a digit d to "Button" + d, e.g. "Button2" for 2.
            const QString name = key == QLatin1Char('.') ? QStringLiteral("decimalButton") : QStringLiteral("Button") + key;
            QTest::mouseClick(pad->findChild<QPushButton*>(name), Qt::LeftButton);
        }
        QTest::mouseClick(pad->findChild<QPushButton*>(QStringLiteral("enterButton")), Qt::LeftButton);
    }
    EXPECT_EQ(values(sentKwhCost), QList<double>({0.15}));
    EXPECT_EQ(values(sentPower), QList<double>({2500}));
}

// ---------------------------------------------------------------- one entry at a time

TEST_F(CostTest, OpenEntryDisarmsBothFieldsUntilItEnds)
{
    touch(kwh);
    keypad* open = driver.shownKeypad();
    ASSERT_NE(open, nullptr);
    EXPECT_EQ(StepTableDriver::keypadTitle(open), "Please enter Cost per KWh");
    // The keypad's time-out starts as the keypad opens, with the same length as the pages' answer
    // boxes.
    QTimer* keypadTimer = driver.timer(QStringLiteral("keypadTimer"));
    EXPECT_TRUE(keypadTimer->isActive());
    EXPECT_EQ(keypadTimer->interval(), PageConventions::answerTimeoutMs);

    // Touching either field while a keypad is open opens no second keypad; the list still holds
    // only the first.
    touch(power);
    touch(kwh);
    EXPECT_EQ(driver.shownKeypads(), QList<keypad*>({open}));

    StepTableDriver::enterOnKeypad(open, QStringLiteral("0.2"));
    // Entering 0.2 ends the entry, so touching power opens a fresh keypad prefilled with its
    // Current "10000".
    touch(power);
    keypad* next = driver.shownKeypad();
    ASSERT_NE(next, nullptr);
    EXPECT_EQ(StepTableDriver::keypadTitle(next), "Please enter Kiln Power<br>in Watts");
    EXPECT_EQ(StepTableDriver::keypadText(next), "10000");
}

// ---------------------------------------------------------------- time-outs

TEST_F(CostTest, KeypadTimeOutClosesItWithoutSending)
{
    touch(power);
    ASSERT_EQ(driver.shownKeypads().size(), 1);
    // Fires the keypad timer directly instead of waiting out its interval. The keypad then closes
    // without sending, the timer stops and New is emptied.
    ModalDriver::fireTimeout(&page, QStringLiteral("keypadTimer"));

    EXPECT_TRUE(driver.shownKeypads().isEmpty());
    EXPECT_FALSE(driver.timer(QStringLiteral("keypadTimer"))->isActive());
    EXPECT_TRUE(sentPower.isEmpty());
    EXPECT_EQ(entry(power)->text(), QString());

    // One keypad opening on the next touch shows the fields are armed again after a time-out.
    touch(kwh);
    EXPECT_EQ(driver.shownKeypads().size(), 1) << "the next touch opens a new keypad";
}

TEST_F(CostTest, BoxTimeOutEndsTheRefusedEntry)
{
    QList<ShownBox> boxes;
    // The refusal box is answered by its own time-out rather than a button.
    driver.answerBoxes({Answer::TimeOut}, &boxes);
    touch(power);
    // 99 is below power's minimum of 100, so the refusal box opens.
    StepTableDriver::enterOnKeypad(driver.shownKeypad(), QStringLiteral("99"));

    EXPECT_EQ(boxes.size(), 1);
    EXPECT_TRUE(ModalDriver::visibleBoxes().isEmpty());
    // After firing, the box's timer is stopped and no box or keypad of the entry remains.
    EXPECT_FALSE(driver.timer(QStringLiteral("msgBoxTimer"))->isActive());
    EXPECT_TRUE(driver.shownKeypads().isEmpty());
    EXPECT_TRUE(sentPower.isEmpty());
    EXPECT_EQ(entry(power)->text(), QString());

    touch(power);
    EXPECT_EQ(driver.shownKeypads().size(), 1) << "the fields are armed again";
}

// ---------------------------------------------------------------- form

TEST_F(CostTest, FormCarriesItsNamesAndBackReturns)
{
    // Each label is found by object name and must carry exactly this text.
    const QList<QPair<QString, QString>> labels = {
        {"breadcrumb", "COST"},          {"costLabel", "Cost per KWh ($)"}, {"currentKwhCostLabel", "Current"},
        {"newKwhCostLabel", "New"},      {"powerLabel", "Power (W)"},       {"currentCostPowerLabel", "Current"},
        {"newCostPowerLabel", "New"}};
    for (const auto& label : labels) {
        const auto* widget = page.findChild<QLabel*>(label.first);
        ASSERT_NE(widget, nullptr) << label.first.toStdString();
        EXPECT_EQ(widget->text(), label.second);
    }
    // The Current fields are disabled, so only pushes from the host change them.
    EXPECT_FALSE(current(kwh)->isEnabled());
    EXPECT_FALSE(current(power)->isEnabled());
    // Cost per kWh on the left half of the page, power on the right.
    EXPECT_LT(entry(kwh)->geometry().right(), page.width() / 2);
    // The cost entry lies left of the page's middle and the power entry right of it.
    EXPECT_GE(entry(power)->geometry().left(), page.width() / 2);
    QSignalSpy back(&page, &cost::returnToSettings);
    QTest::mouseClick(page.findChild<QPushButton*>(QStringLiteral("costGoBackPushButton")), Qt::LeftButton);
    EXPECT_EQ(back.size(), 1);
}

} // namespace
