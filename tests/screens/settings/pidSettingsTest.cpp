// The PID settings page: a touch in a field opens the page's keypad, which
// states the limits, Enter sends the typed value, a value the firing's start
// checks would refuse is refused with a box, and the fields show what the
// host sends back.

#include "ModalDriver.h"
#include "StepTableDriver.h"

#include "screens/common/keypad.h"
#include "screens/settings/pidSettings.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <memory>
#include <optional>

namespace {

// fieldTexts and spies are both indexed by static_cast<int>(Field), so all three must list the
// fields in the same order.
enum class Field { proportional, integral, derivative, period };

// Appended to the limits of Kp, Kd and the period, the fields that enter the sum; Ki's texts lack
// it.
const QString sumRule = QStringLiteral("Kp + Kd must stay below the Period");

// Builds a field's refusal box from its display name, an example value and the accepted range.
QString refusal(const char* name, const char* example, const QString& acceptable)
{
    return QStringLiteral("<p align='center'><b>INVALID INPUT FORMAT</b><br>Please enter a valid ")
        + QString::fromLatin1(name) + QStringLiteral("<br><br>Example: ") + QString::fromLatin1(example)
        + QStringLiteral("<br><br>Acceptable Input: ") + acceptable + QStringLiteral("</p>");
}

// What the page shows and says about one field, in the order of Field.
struct FieldTexts
{
    QString name;
    QString keypadTitle;
    QString keypadDetails;  // the keypad's statement of the limits
    QString refusal;
    QString stored;  // the stored value as the field shows it
};

// Each stored text matches the value SetUp pushes, and a refused entry must put it back in the
// field.
const FieldTexts fieldTexts[] = {
    {QStringLiteral("proportionalLineEdit"), QStringLiteral("Please Enter Proportional Constant"),
     QStringLiteral("<p align='left'>Acceptable inputs are values from 0.001 to 60<br><br>") + sumRule
         + QStringLiteral("</p>"),
     refusal("Proportional Constant", "0.25", QStringLiteral("0.001 to 60<br>") + sumRule), QStringLiteral("0.25")},
    {QStringLiteral("integralLineEdit"), QStringLiteral("Please Enter Integral Constant"),
     QStringLiteral("<p align='left'>Acceptable inputs are values from 0.001 to 60</p>"),
     refusal("Integral Constant", "0.05", QStringLiteral("0.001 to 60")), QStringLiteral("0.05")},
    {QStringLiteral("derivativeLineEdit"), QStringLiteral("Please Enter Derivative Constant"),
     QStringLiteral("<p align='left'>Acceptable inputs are values from 0 to 60<br><br>") + sumRule
         + QStringLiteral("</p>"),
     refusal("Derivative Constant", "0.25", QStringLiteral("0 to 60<br>") + sumRule), QStringLiteral("0.25")},
    {QStringLiteral("periodLineEdit"), QStringLiteral("Please Enter Period"),
     QStringLiteral("<p align='left'>Acceptable inputs are values from 1 to 60<br><br>") + sumRule
         + QStringLiteral("</p>"),
     refusal("Period in seconds", "4", QStringLiteral("1 to 60<br>") + sumRule), QStringLiteral("4")},
};

const FieldTexts& textsOf(Field field)
{
    // The cast indexes straight into the four-entry table, so only the four Field values are
    // valid.
    return fieldTexts[static_cast<int>(field)];
}

// The page as the window has it: initialised, shown with the settings'
// defaults pushed, one spy per set signal.
class PidSettingsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        page = std::make_unique<pidSettings>();
        page->initialize();
        page->show();
        page->updateProportionalConstant(0.25);
        page->updateIntegralConstant(0.05);
        page->updateDerivativeConstant(0.25);
        page->updatePeriod(4);
        // The spies are made after the four pushes, so emitted() counts only what a test causes.
        // They are held by shared_ptr because QSignalSpy cannot be copied into a QList.
        spies = {std::make_shared<QSignalSpy>(page.get(), &pidSettings::setProportionalConstant),
                 std::make_shared<QSignalSpy>(page.get(), &pidSettings::setIntegralConstant),
                 std::make_shared<QSignalSpy>(page.get(), &pidSettings::setDerivativeConstant),
                 std::make_shared<QSignalSpy>(page.get(), &pidSettings::setPeriod)};
    }

    QLineEdit* field(Field which) const { return page->findChild<QLineEdit*>(textsOf(which).name); }
    keypad* pad() const { return page->findChild<keypad*>(); }
    // A keypad that exists but is hidden counts as closed.
    bool padShown() const { return pad() != nullptr && pad()->isVisible(); }
    QSignalSpy& spy(Field which) const { return *spies[static_cast<int>(which)]; }

    // A finger on the field: the page's window is the active one, as it is
    // on the panel whenever no pop-up is up.
    void touch(Field which) const
    {
        QApplication::setActiveWindow(page.get());
        // If the window never becomes active, this fatal assertion returns only from the helper.
        // The caller's ASSERT_TRUE(padShown()) then stops the test.
        ASSERT_TRUE(QTest::qWaitForWindowActive(page.get()));
        QTest::mouseClick(field(which), Qt::LeftButton);
    }

    // Every set signal that fired, as (field, value).
    QList<std::pair<Field, double>> emitted() const
    {
        // Values are grouped by field in Field order, then in emission order. Comparing with a
        // one-element list therefore also proves that no other field emitted.
        QList<std::pair<Field, double>> values;
        for (const Field which : {Field::proportional, Field::integral, Field::derivative, Field::period}) {
            for (const QList<QVariant>& arguments : spy(which))
                values.append({which, arguments.at(0).toDouble()});
        }
        return values;
    }

    std::unique_ptr<pidSettings> page;
    QList<std::shared_ptr<QSignalSpy>> spies;
};

struct EntryCase
{
    const char* name;
    Field field;
    QString typed;
    // Nothing when the page refuses the text.
    std::optional<double> sent;
};

// Lets gtest print a case by its name rather than its raw bytes.
void PrintTo(const EntryCase& entry, std::ostream* os)
{
    *os << entry.name;
}

class PidSettingsEntryTest : public PidSettingsTest, public ::testing::WithParamInterface<EntryCase>
{
};

// Only what the firing's start checks take: Kp and Ki 0.001 to 60, Kd 0 to
// 60, the period 1 to 60 s, and Kp + Kd below the period, the other values
// as stored (Kp 0.25, Kd 0.25, period 4). A text that is no number is
// refused, not read as 0.
const EntryCase entryCases[] = {
    {"KpDecimal", Field::proportional, QStringLiteral("0.3"), 0.3},
    {"KpTrailingPoint", Field::proportional, QStringLiteral("3."), 3.0},
    {"KpLowest", Field::proportional, QStringLiteral("0.001"), 0.001},
    {"KpJustBelowThePeriodWithKd", Field::proportional, QStringLiteral("3.74"), 3.74},
    {"KpFillingThePeriodWithKd", Field::proportional, QStringLiteral("3.75"), std::nullopt},
    {"KpZero", Field::proportional, QStringLiteral("0"), std::nullopt},
    {"KpBelowLowest", Field::proportional, QStringLiteral("0.0009"), std::nullopt},
    {"KpHuge", Field::proportional, QStringLiteral("100000000000000000000"), std::nullopt},
    {"KpCleared", Field::proportional, QString(), std::nullopt},
    {"KiLeadingPoint", Field::integral, QStringLiteral(".5"), 0.5},
    {"KiLowest", Field::integral, QStringLiteral("0.001"), 0.001},
    {"KiHighest", Field::integral, QStringLiteral("60"), 60.0},
    {"KiZero", Field::integral, QStringLiteral("0"), std::nullopt},
    {"KiAboveSixty", Field::integral, QStringLiteral("60.5"), std::nullopt},
    {"KiTwoPoints", Field::integral, QStringLiteral("1.2.3"), std::nullopt},
    {"KdZero", Field::derivative, QStringLiteral("0"), 0.0},
    {"KdJustBelowThePeriodWithKp", Field::derivative, QStringLiteral("3.74"), 3.74},
    {"KdFillingThePeriodWithKp", Field::derivative, QStringLiteral("3.75"), std::nullopt},
    {"KdLarge", Field::derivative, QStringLiteral("1500"), std::nullopt},
    {"KdLonePoint", Field::derivative, QStringLiteral("."), std::nullopt},
    {"PeriodLowest", Field::period, QStringLiteral("1"), 1.0},
    {"PeriodDecimal", Field::period, QStringLiteral("2.5"), 2.5},
    {"PeriodTrailingPoint", Field::period, QStringLiteral("10."), 10.0},
    {"PeriodHighest", Field::period, QStringLiteral("60"), 60.0},
    {"PeriodBelowOne", Field::period, QStringLiteral("0.9"), std::nullopt},
    {"PeriodZero", Field::period, QStringLiteral("0"), std::nullopt},
    {"PeriodCleared", Field::period, QString(), std::nullopt},
    {"PeriodLonePoint", Field::period, QStringLiteral("."), std::nullopt},
    {"PeriodTwoPoints", Field::period, QStringLiteral("1.2.3"), std::nullopt},
    {"PeriodAboveSixty", Field::period, QStringLiteral("60.5"), std::nullopt},
};

TEST_P(PidSettingsEntryTest, SendsAnAcceptedTextAndRefusesTheRest)
{
    const EntryCase& entry = GetParam();
    touch(entry.field);
    ASSERT_TRUE(padShown());
    EXPECT_EQ(StepTableDriver::keypadTitle(pad()), textsOf(entry.field).keypadTitle);
    EXPECT_EQ(StepTableDriver::keypadDetails(pad()), textsOf(entry.field).keypadDetails);
    // The keypad timer runs for 480000 ms, the same interval the refusal box's timer must show
    // below.
    EXPECT_EQ(page->findChild<QTimer*>(QStringLiteral("keypadTimer"))->interval(), 480000);

    std::optional<StepTableDriver::ShownBox> shownBox;
    // The handler is set before the entry because the box appears during enterOnKeypad. It records
    // the box's text, buttons and running timer interval, then presses Close.
    if (!entry.sent) {
        ModalDriver::onNextBox([this, &shownBox](QMessageBox* box) {
            const QTimer* timer = page->findChild<QTimer*>(QStringLiteral("msgBoxTimer"));
            shownBox = StepTableDriver::ShownBox{box->text(), {}, {}, ModalDriver::buttonTexts(box),
                                                 timer->isActive() ? timer->interval() : 0, false};
            ModalDriver::press(box, QStringLiteral("Close"));
        });
    }
    StepTableDriver::enterOnKeypad(pad(), entry.typed);

    EXPECT_FALSE(padShown());
    if (entry.sent) {
        // For KpJustBelowThePeriodWithKd, 3.74 + 0.25 = 3.99 is below 4, so the list is
        // {proportional, 3.74}. With 3.75 the sum is 4, which is not below, so it is refused.
        EXPECT_EQ(emitted(), (QList<std::pair<Field, double>>{{entry.field, *entry.sent}}));
        EXPECT_EQ(field(entry.field)->text(), entry.typed) << "the typed text stays until the host answers";
        return;
    }
    EXPECT_TRUE(emitted().isEmpty());
    ASSERT_TRUE(shownBox);
    EXPECT_EQ(shownBox->text, textsOf(entry.field).refusal);
    EXPECT_EQ(shownBox->buttons, QStringList{QStringLiteral("Close")});
    EXPECT_EQ(shownBox->timeoutMs, 480000);
    EXPECT_EQ(field(entry.field)->text(), textsOf(entry.field).stored) << "the field shows the stored value again";
}

// The lambda names each instance after its case, so the names must be unique and made only of
// letters and digits.
INSTANTIATE_TEST_SUITE_P(Texts, PidSettingsEntryTest, ::testing::ValuesIn(entryCases),
                         [](const ::testing::TestParamInfo<EntryCase>& info) { return info.param.name; });

TEST_F(PidSettingsTest, CarriesTheNamesAndTextsOfItsForm)
{
    EXPECT_EQ(page->size(), QSize(480, 272));
    EXPECT_EQ(page->findChild<QLabel*>(QStringLiteral("breadcrumb"))->text(), QStringLiteral("PID Settings"));
    const QList<std::pair<const char*, const char*>> labels = {
        {"kpLabel", "Kp:"}, {"kiLabel", "Ki:"}, {"kdLabel", "Kd:"}, {"periodLabel", "Period:"}};
    for (const auto& [name, text] : labels)
        EXPECT_EQ(page->findChild<QLabel*>(QString::fromLatin1(name))->text(), QString::fromLatin1(text)) << name;
    for (const Field which : {Field::proportional, Field::integral, Field::derivative, Field::period})
        EXPECT_EQ(field(which)->focusPolicy(), Qt::ClickFocus) << textsOf(which).name.toStdString();
    // In the layout, Kp sits above Ki, and Kd and the period share one column to the right of Ki.
    EXPECT_LT(field(Field::proportional)->y(), field(Field::integral)->y());
    EXPECT_LT(field(Field::integral)->x(), field(Field::derivative)->x());
    EXPECT_EQ(field(Field::derivative)->x(), field(Field::period)->x());

    auto* back = page->findChild<QPushButton*>(QStringLiteral("pidSettingsGoBackPushButton"));
    EXPECT_EQ(back->focusPolicy(), Qt::NoFocus);
    QSignalSpy returned(page.get(), &pidSettings::returnToSettings);
    // Uses click() rather than a mouse event; one returnToSettings is expected either way.
    back->click();
    EXPECT_EQ(returned.count(), 1);
}

TEST_F(PidSettingsTest, ShowsPushedValuesInSixSignificantDigits)
{
    EXPECT_EQ(field(Field::proportional)->text(), QStringLiteral("0.25"));
    EXPECT_EQ(field(Field::integral)->text(), QStringLiteral("0.05"));
    EXPECT_EQ(field(Field::derivative)->text(), QStringLiteral("0.25"));
    EXPECT_EQ(field(Field::period)->text(), QStringLiteral("4"));

    page->updateIntegralConstant(1.23456789);
    page->updatePeriod(2.5);
    // 1.23456789 rounds to six significant digits, 1.23457, and 2.5 shows with no trailing zeros.
    EXPECT_EQ(field(Field::integral)->text(), QStringLiteral("1.23457"));
    EXPECT_EQ(field(Field::period)->text(), QStringLiteral("2.5"));
}

// Enter at once sends the value as shown, not as stored.
TEST_F(PidSettingsTest, EnterAtOnceResendsTheValueShown)
{
    page->updateIntegralConstant(1.23456789);
    touch(Field::integral);
    ASSERT_TRUE(padShown());
    EXPECT_EQ(StepTableDriver::keypadText(pad()), QStringLiteral("1.23457"));
    StepTableDriver::confirmKeypad(pad());
    // The emitted value is the parsed 1.23457, not the 1.23456789 pushed earlier.
    EXPECT_EQ(emitted(), (QList<std::pair<Field, double>>{{Field::integral, 1.23457}}));
}

TEST_F(PidSettingsTest, AKeypadLeftOpenHidesAndALaterEntrySendsOnlyItsField)
{
    touch(Field::proportional);
    ASSERT_TRUE(padShown());
    // Firing the keypad timer by hand stands for the wait. The pad hides, the timer stops, and
    // nothing is sent.
    ModalDriver::fireTimeout(page.get(), QStringLiteral("keypadTimer"));
    EXPECT_FALSE(padShown());
    EXPECT_FALSE(page->findChild<QTimer*>(QStringLiteral("keypadTimer"))->isActive());
    EXPECT_EQ(field(Field::proportional)->text(), QStringLiteral("0.25"));

    touch(Field::derivative);
    ASSERT_TRUE(padShown());
    // 0.25 + 0.7 = 0.95 is below the period of 4, so the derivative value is accepted.
    StepTableDriver::enterOnKeypad(pad(), QStringLiteral("0.7"));
    EXPECT_EQ(emitted(), (QList<std::pair<Field, double>>{{Field::derivative, 0.7}}));
    EXPECT_EQ(field(Field::proportional)->text(), QStringLiteral("0.25"));
}

TEST_F(PidSettingsTest, ARefusalLeftOpenClosesAndTheFieldOpensAgain)
{
    touch(Field::period);
    ASSERT_TRUE(padShown());
    // Closes the box by firing its timer instead of pressing a button, the path taken by a box
    // left unanswered.
    ModalDriver::onNextBox([this](QMessageBox* box) {
        EXPECT_EQ(box->text(), textsOf(Field::period).refusal);
        ModalDriver::fireTimeout(page.get(), QStringLiteral("msgBoxTimer"));
    });
    // 0.5 is below the period's lowest value, 1.
    StepTableDriver::enterOnKeypad(pad(), QStringLiteral("0.5"));
    EXPECT_TRUE(ModalDriver::visibleBoxes().isEmpty());
    EXPECT_TRUE(emitted().isEmpty());
    EXPECT_EQ(field(Field::period)->text(), QStringLiteral("4"));

    touch(Field::period);
    ASSERT_TRUE(padShown());
    // 8 passes its range, and 0.25 + 0.25 is below it.
    StepTableDriver::enterOnKeypad(pad(), QStringLiteral("8"));
    EXPECT_EQ(emitted(), (QList<std::pair<Field, double>>{{Field::period, 8.0}}));
}

// Kp + Kd is checked against the period with the other values as the host
// last sent them.
TEST_F(PidSettingsTest, KpPlusKdIsCheckedAgainstTheStoredValues)
{
    page->updateProportionalConstant(2);
    page->updateDerivativeConstant(1);
    // With Kp 2 and Kd 1 the sum is 3. A period of 3 does not exceed it and is refused; 3.5 is
    // sent.
    for (const auto& [typed, accepted] : {std::pair<const char*, bool>{"3", false}, {"3.5", true}}) {
        SCOPED_TRACE(typed);
        touch(Field::period);
        ASSERT_TRUE(padShown());
        if (!accepted)
            ModalDriver::onNextBox([](QMessageBox* box) { ModalDriver::press(box, QStringLiteral("Close")); });
        StepTableDriver::enterOnKeypad(pad(), QString::fromLatin1(typed));
        // Stands for the host's answer after each entry, so the field gives up focus and the next
        // touch opens the keypad again.
        page->updatePeriod(4);
    }
    EXPECT_EQ(emitted(), (QList<std::pair<Field, double>>{{Field::period, 3.5}}));

    page->updatePeriod(3);  // as stored from elsewhere: Kp + Kd not below it
    touch(Field::integral);
    ASSERT_TRUE(padShown());
    // Ki is checked only against its own range, so 0.1 is sent even though the stored period no
    // longer exceeds Kp + Kd.
    StepTableDriver::enterOnKeypad(pad(), QStringLiteral("0.1"));
    EXPECT_EQ(spy(Field::integral).count(), 1) << "Ki is not part of the sum";
}

// The field keeps the focus after Enter until the host's value moves it to
// the page, so only then does a touch on it open the keypad again.
TEST_F(PidSettingsTest, TheFieldJustEnteredOpensAgainOnlyAfterItsValueArrives)
{
    touch(Field::proportional);
    ASSERT_TRUE(padShown());
    StepTableDriver::enterOnKeypad(pad(), QStringLiteral("0.3"));
    ASSERT_FALSE(padShown());

    touch(Field::proportional);
    // No value has come back yet, so the field still holds focus and the touch opens nothing.
    EXPECT_FALSE(padShown());

    // This push stands for the host's answer and moves focus off the field.
    page->updateProportionalConstant(0.3);
    EXPECT_EQ(field(Field::proportional)->text(), QStringLiteral("0.3"));
    touch(Field::proportional);
    EXPECT_TRUE(padShown());
}

} // namespace
