/*
 * Drives the preventive maintenance page through its three life limits (relay, element and
 * thermocouple). Each test taps a limit's new field, types on the keypad the page opens, and
 * checks which set signal fires. A table keyed by the Life enumeration maps each limit to its
 * field names, signal, update slot, keypad title and refusal text, so one parameterized test
 * covers accepted and refused entries for all three. The fixture stores 1000 for each limit after
 * initialize and show, and watches the three set signals in enumeration order. Tests compare all
 * three recordings at once, so an entry on one limit also shows that the other two stayed silent.
 */
#include "screens/settings/pmmp.h"

#include "StepTableDriver.h"
#include "screens/common/PageConventions.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTest>

#include <memory>

namespace {

using Answer = StepTableDriver::Answer;

// The enumerators index both the numbers table and the spies array, so their order must stay
// Relay, Element, Tc.
enum class Life { Relay, Element, Tc };

// What the page shows and sends for one number.
struct LifeNumber
{
    const char* currentField;
    const char* newField;
    // The signal that carries an accepted entry; the fixture's spies watch these same signals in
    // enumeration order.
    void (pmmp::*setSignal)(int);
    // The slot through which a stored limit reaches the page; calling it rewrites the current
    // field.
    void (pmmp::*update)(int);
    const char* keypadTitle;
    // Full rich text of the box shown on a refused entry, compared character for character.
    const char* refusalText;
};

// Returns the row by casting the enumerator straight to an index, so the table's rows must follow
// the enumeration order.
const LifeNumber& number(Life life)
{
    static const LifeNumber numbers[] = {
        {"currentRelayLifeSettingLineEdit", "newRelayLifeSettingLineEdit", &pmmp::setRelayLife,
         &pmmp::updateRelayLife, "Please enter Relay Life in actuations",
         "<p align='center'><b>INVALID INPUT FORMAT</b><br>Please enter a valid Relay Life Setting<br>"
         "<br>Example: 1M Acutations = 1000000 <br><br>Acceptable Input: 50000-10000000</p>"},
        {"currentElementLifeSettingLineEdit", "newElementLifeSettingLineEdit", &pmmp::setElementLife,
         &pmmp::updateElementLife, "Please enter Element Life in hours",
         "<p align='center'><b>INVALID INPUT FORMAT</b><br>Please enter a valid Element Life Setting<br>"
         "<br>Example: 365 Days @ 24 Hours = 8760<br><br>Acceptable Input: 0,40-7500</p>"},
        {"currentTcLifeSettingLineEdit", "newTcLifeSettingLineEdit", &pmmp::setTcLife, &pmmp::updateTcLife,
         "Please enter Thermocouple Life",
         "<p align='center'><b>INVALID INPUT FORMAT</b><br>Please enter a valid Thermocouple Life Setting<br>"
         "<br>Example: 365 Days @ 24 Hours = 8760<br><br>Acceptable Input: 0,10-7500</p>"},
    };
    return numbers[int(life)];
}

// The page on show after start-up, every limit stored as 1000, with every
// set signal watched.
class PmmpTest : public ::testing::Test
{
protected:
    // Storing 1000 for each limit gives every current field the text "1000", which the entry test
    // expects to survive both accepted and refused entries.
    void SetUp() override
    {
        page.initialize();
        page.show();
        for (const Life life : {Life::Relay, Life::Element, Life::Tc})
            (page.*number(life).update)(1000);
    }

    void TearDown() override { StepTableDriver::releaseDeleted(); }

    // Searches the whole page by object name, so a renamed form field makes this return null.
    QLineEdit* field(const char* name) const { return page.findChild<QLineEdit*>(QString::fromLatin1(name)); }
    QString current(Life life) const { return field(number(life).currentField)->text(); }
    // The page opens its keypad on the new field's selectionChanged signal, so emitting it acts as
    // a tap without a mouse event.
    void touch(Life life) const { emit field(number(life).newField)->selectionChanged(); }

    // Every set signal's values, in the order of the Life enumeration.
    QList<QList<int>> sentValues() const
    {
        QList<QList<int>> values;
        for (const auto& spy : spies) {
            QList<int> one;
            // Each recorded emission has one argument, the sent value, read back as an int.
            for (const QList<QVariant>& arguments : *spy)
                one << arguments.first().toInt();
            values << one;
        }
        return values;
    }

    // Builds the expected recordings when one value went out on one limit; for example
    // sentOnly(Life::Element, 2000) gives {{}, {2000}, {}}.
    QList<QList<int>> sentOnly(Life life, int value) const
    {
        QList<QList<int>> values{{}, {}, {}};
        values[int(life)] << value;
        return values;
    }

    // Members are initialized in declaration order, so page must stay above driver and spies,
    // which both take its address when they are built.
    pmmp page;
    StepTableDriver driver{&page};
    // One spy per set signal in Life order, so spies[int(life)] reads or clears a single limit's
    // recording.
    const std::unique_ptr<QSignalSpy> spies[3] = {
        std::make_unique<QSignalSpy>(&page, &pmmp::setRelayLife),
        std::make_unique<QSignalSpy>(&page, &pmmp::setElementLife),
        std::make_unique<QSignalSpy>(&page, &pmmp::setTcLife),
    };
};

// One row of the entry table: the limit, the digits typed, whether the page accepts them, and the
// value expected on the set signal, which is read only when accepted.
struct LifeCase
{
    Life life;
    const char* typed;
    bool accepted;
    int sent;
};

// Lets googletest name a failing row by its enumerator number and typed text.
void PrintTo(const LifeCase& c, std::ostream* os)
{
    *os << int(c.life) << " \"" << c.typed << "\"";
}

class LifeEntryTest : public PmmpTest, public ::testing::WithParamInterface<LifeCase>
{
};

// Whatever the verdict, every row must end the same way: the new field is emptied, the current
// field still reads "1000" because only an update slot changes it, and no keypad is left on
// screen.
TEST_P(LifeEntryTest, ExpressionDecidesWhatIsSent)
{
    const LifeCase& c = GetParam();
    QList<StepTableDriver::ShownBox> boxes;
    // The refusal box's answer is arranged only for refused rows and before typing; accepted rows
    // then expect the boxes list to stay empty.
    if (!c.accepted)
        driver.answerBoxes({Answer::Close}, &boxes);

    touch(c.life);
    StepTableDriver::enterOnKeypad(driver.shownKeypad(), QString::fromLatin1(c.typed));

    if (c.accepted) {
        EXPECT_EQ(sentValues(), sentOnly(c.life, c.sent));
        EXPECT_TRUE(boxes.isEmpty());
    } else {
        // A refusal sends nothing on any limit, including the one being edited.
        EXPECT_EQ(sentValues(), (QList<QList<int>>{{}, {}, {}}));
        ASSERT_EQ(boxes.size(), 1);
        EXPECT_EQ(boxes.first().text, QString::fromLatin1(number(c.life).refusalText));
        EXPECT_EQ(boxes.first().buttons, QStringList{QStringLiteral("Close")});
        EXPECT_EQ(boxes.first().timeoutMs, PageConventions::answerTimeoutMs);
    }
    EXPECT_TRUE(field(number(c.life).newField)->text().isEmpty());
    EXPECT_EQ(current(c.life), QStringLiteral("1000"));
    EXPECT_TRUE(driver.shownKeypads().isEmpty());
}

// Relay accepts 50000 through 10000000, and empty input or zeros alone up to five digits send 0.
// "000000", "050000", "5000" and the fraction "50000.5" are refused.
INSTANTIATE_TEST_SUITE_P(
    Relay, LifeEntryTest,
    ::testing::Values(LifeCase{Life::Relay, "50000", true, 50000}, LifeCase{Life::Relay, "99999", true, 99999},
                      LifeCase{Life::Relay, "1000000", true, 1000000},
                      LifeCase{Life::Relay, "10000000", true, 10000000}, LifeCase{Life::Relay, "", true, 0},
                      LifeCase{Life::Relay, "0", true, 0}, LifeCase{Life::Relay, "00000", true, 0},
                      LifeCase{Life::Relay, "49999", false, 0}, LifeCase{Life::Relay, "10000001", false, 0},
                      LifeCase{Life::Relay, "20000000", false, 0}, LifeCase{Life::Relay, "050000", false, 0},
                      LifeCase{Life::Relay, "000000", false, 0}, LifeCase{Life::Relay, "5000", false, 0},
                      LifeCase{Life::Relay, "50000.5", false, 0}));

// Element accepts 40 through 7500, and sends 0 for empty input or "0000". "00000", a leading zero
// as in "012", and values just outside the range such as 39 and 7501 are refused.
INSTANTIATE_TEST_SUITE_P(
    Element, LifeEntryTest,
    ::testing::Values(LifeCase{Life::Element, "40", true, 40}, LifeCase{Life::Element, "999", true, 999},
                      LifeCase{Life::Element, "1000", true, 1000}, LifeCase{Life::Element, "6999", true, 6999},
                      LifeCase{Life::Element, "7499", true, 7499}, LifeCase{Life::Element, "7500", true, 7500},
                      LifeCase{Life::Element, "", true, 0}, LifeCase{Life::Element, "0000", true, 0},
                      LifeCase{Life::Element, "39", false, 0}, LifeCase{Life::Element, "012", false, 0},
                      LifeCase{Life::Element, "7501", false, 0}, LifeCase{Life::Element, "7600", false, 0},
                      LifeCase{Life::Element, "8760", false, 0}, LifeCase{Life::Element, "00000", false, 0},
                      LifeCase{Life::Element, "4", false, 0}));

// Thermocouple accepts 10 through 7500, and sends 0 for "0" or empty input. "005", "00000", 9,
// 7501 and 10000 are refused.
INSTANTIATE_TEST_SUITE_P(
    Tc, LifeEntryTest,
    ::testing::Values(LifeCase{Life::Tc, "10", true, 10}, LifeCase{Life::Tc, "99", true, 99},
                      LifeCase{Life::Tc, "100", true, 100}, LifeCase{Life::Tc, "7500", true, 7500},
                      LifeCase{Life::Tc, "0", true, 0}, LifeCase{Life::Tc, "", true, 0},
                      LifeCase{Life::Tc, "9", false, 0}, LifeCase{Life::Tc, "005", false, 0},
                      LifeCase{Life::Tc, "7501", false, 0}, LifeCase{Life::Tc, "00000", false, 0},
                      LifeCase{Life::Tc, "10000", false, 0}));

// Tab 0 is the relay tab. Each tab holds exactly three labels, in the order title, Current, New.
// The tab order matches the Life enumeration, which number relies on through Life(index).
TEST_F(PmmpTest, FormHasOneTabPerLimitStartingOnTheRelays)
{
    auto* tabs = page.findChild<QTabWidget*>(QStringLiteral("tabWidget"));
    ASSERT_NE(tabs, nullptr);
    EXPECT_EQ(tabs->currentIndex(), 0);
    EXPECT_EQ(tabs->focusPolicy(), Qt::NoFocus);
    const char* const tabNames[] = {"relayLife", "elementLife", "tcLife"};
    const char* const tabTexts[] = {"Relay Life", "Element Life", "Thermocouple Life"};
    ASSERT_EQ(tabs->count(), 3);
    for (int index = 0; index < 3; ++index) {
        QWidget* tab = tabs->widget(index);
        EXPECT_EQ(tab->objectName(), QString::fromLatin1(tabNames[index]));
        EXPECT_EQ(tabs->tabText(index), QString::fromLatin1(tabTexts[index]));
        const auto labels = tab->findChildren<QLabel*>();
        ASSERT_EQ(labels.size(), 3);
        EXPECT_EQ(labels[0]->text(), QString::fromLatin1(tabTexts[index]));
        EXPECT_EQ(labels[1]->text(), QStringLiteral("Current"));
        EXPECT_EQ(labels[2]->text(), QStringLiteral("New"));
        const LifeNumber& shown = number(Life(index));
        // The current field must sit inside its own tab, not just somewhere on the page.
        EXPECT_EQ(tab->findChild<QLineEdit*>(QString::fromLatin1(shown.currentField)), field(shown.currentField));
        EXPECT_FALSE(field(shown.currentField)->isEnabled());
        EXPECT_EQ(field(shown.newField)->focusPolicy(), Qt::ClickFocus);
    }
    EXPECT_EQ(page.findChild<QLabel*>(QStringLiteral("label_7"))->text(), QStringLiteral("Thermocouple Life"));
    EXPECT_EQ(page.findChild<QLabel*>(QStringLiteral("breadcrumb"))->text(), QStringLiteral("PREVENTIVE MAINTENANCE"));
}

// A disabled limit opens an empty keypad: typing then gives a number, not
// text appended to "Disabled".
TEST_F(PmmpTest, EachKeypadStartsOnItsCurrentLimit)
{
    // Relay 250000 shows as its number, element 0 shows "Disabled", and thermocouple keeps the
    // 1000 from SetUp, so the loop meets both kinds of starting text.
    page.updateRelayLife(250000);
    page.updateElementLife(0);
    for (const Life life : {Life::Relay, Life::Element, Life::Tc}) {
        touch(life);
        keypad* pad = driver.shownKeypad();
        ASSERT_NE(pad, nullptr);
        EXPECT_EQ(StepTableDriver::keypadTitle(pad), QString::fromLatin1(number(life).keypadTitle));
        const QString shown = current(life);
        // The keypad opens holding the current field's text, except for "Disabled", which opens
        // empty.
        EXPECT_EQ(StepTableDriver::keypadText(pad), shown == QStringLiteral("Disabled") ? QString() : shown);
        EXPECT_EQ(pad->findChild<QPushButton*>(QStringLiteral("decimalButton"))->text(), QStringLiteral("."));
        // Firing the keypad timer closes the pad without sending anything, so the next iteration's
        // touch can open a fresh pad.
        ModalDriver::fireTimeout(&page, QStringLiteral("keypadTimer"));
    }
    EXPECT_EQ(sentValues(), (QList<QList<int>>{{}, {}, {}}));
}

TEST_F(PmmpTest, StoredZeroShowsDisabledAndEnterAtOnceStoresZeroAgain)
{
    for (const Life life : {Life::Relay, Life::Element, Life::Tc}) {
        SCOPED_TRACE(int(life));
        (page.*number(life).update)(0);
        EXPECT_EQ(current(life), QStringLiteral("Disabled"));
        touch(life);
        // Confirming the untouched pad sends 0 for a disabled limit, because the pad starts empty
        // and empty input means 0.
        StepTableDriver::confirmKeypad(driver.shownKeypad());
        EXPECT_EQ(sentValues(), sentOnly(life, 0));
        // Clearing only this limit's spy lets the next iteration expect nothing but its own value.
        spies[int(life)]->clear();
    }
}

TEST_F(PmmpTest, CurrentFieldChangesOnlyWhenTheStoredLimitComesBack)
{
    // An accepted entry only sends. The current field keeps 1000 until the update slot delivers
    // 2000, and that update changes only its own limit's field.
    touch(Life::Element);
    StepTableDriver::enterOnKeypad(driver.shownKeypad(), QStringLiteral("2000"));
    EXPECT_EQ(sentValues(), sentOnly(Life::Element, 2000));
    EXPECT_EQ(current(Life::Element), QStringLiteral("1000"));

    page.updateElementLife(2000);
    EXPECT_EQ(current(Life::Element), QStringLiteral("2000"));
    EXPECT_EQ(current(Life::Relay), QStringLiteral("1000"));
    EXPECT_EQ(current(Life::Tc), QStringLiteral("1000"));
}

TEST_F(PmmpTest, AnOpenEntryDisarmsEveryNewFieldUntilItTimesOut)
{
    // While one keypad is open, touching the other new fields opens nothing. After the keypad
    // timer fires, the first field is emptied and nothing is sent, and a touch on another limit
    // opens that limit's keypad, identified by its title.
    touch(Life::Relay);
    keypad* open = driver.shownKeypad();
    touch(Life::Element);
    touch(Life::Tc);
    EXPECT_EQ(driver.shownKeypads(), QList<keypad*>{open});

    ModalDriver::fireTimeout(&page, QStringLiteral("keypadTimer"));
    EXPECT_TRUE(driver.shownKeypads().isEmpty());
    EXPECT_TRUE(field(number(Life::Relay).newField)->text().isEmpty());
    EXPECT_EQ(sentValues(), (QList<QList<int>>{{}, {}, {}}));

    touch(Life::Tc);
    EXPECT_EQ(StepTableDriver::keypadTitle(driver.shownKeypad()), QString::fromLatin1(number(Life::Tc).keypadTitle));
}

TEST_F(PmmpTest, BoxTimeOutEndsTheRefusedEntryAndRearmsEveryField)
{
    QList<StepTableDriver::ShownBox> boxes;
    // Typing "1" on the relay limit is below 50000, so the refusal box shows. Letting the box time
    // out instead of answering it still closes both the box and the keypad, and frees every field,
    // as the element entry of 40 right after shows.
    driver.answerBoxes({Answer::TimeOut}, &boxes);
    touch(Life::Relay);
    StepTableDriver::enterOnKeypad(driver.shownKeypad(), QStringLiteral("1"));
    EXPECT_EQ(boxes.size(), 1);
    EXPECT_TRUE(ModalDriver::visibleBoxes().isEmpty());
    EXPECT_TRUE(driver.shownKeypads().isEmpty());
    EXPECT_EQ(sentValues(), (QList<QList<int>>{{}, {}, {}}));

    touch(Life::Element);
    StepTableDriver::enterOnKeypad(driver.shownKeypad(), QStringLiteral("40"));
    EXPECT_EQ(sentValues(), sentOnly(Life::Element, 40));
}

TEST_F(PmmpTest, BackReturnsToTheSettings)
{
    QSignalSpy back(&page, &pmmp::returnToSettings);
    QTest::mouseClick(page.findChild<QPushButton*>(QStringLiteral("pmmpGoBackPushButton")), Qt::LeftButton);
    EXPECT_EQ(back.size(), 1);
}

} // namespace
