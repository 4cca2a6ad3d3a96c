/*
 * Tests the numeric keypad as a page uses it: parented to a shown page, driven by clicking its
 * push buttons by object name, and checked through its own line edit, labels, window flags and
 * signals. The keypad writes to one of two targets: a QLineEdit given with setLineEdit, or a
 * QTableWidgetItem given with setItemEdit. Each target has its own editingFinished overload. The
 * tests pin down where the typed text lands on Enter, which signal fires, and that an item target
 * stays in force after a later line-edit target.
 */
#include "screens/common/keypad.h"

#include "QStringPrinting.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableWidget>
#include <QTest>

namespace {

// The keypad as a page uses it: parented to the shown page, pointed at a
// target with the target's text, shown over it.
class KeypadTest : public ::testing::Test
{
protected:
    // The page is shown before the keypad is built and shown, so the keypad opens as a
    // window-modal form over a visible parent, and its later isVisible() false means it hid
    // itself.
    void SetUp() override
    {
        page.show();
        pad = new keypad(QStringLiteral("Please Enter New Setpoint"), QStringLiteral("Valid Entries: 70 - Max Temp"), &page);
        pad->show();
    }

    // EXPECT rather than ASSERT records the missing name as a failure and returns null, so click()
    // can skip that key and the test goes on to report the rest.
    QPushButton* key(const QString& name) const
    {
        auto* found = pad->findChild<QPushButton*>(name);
        EXPECT_NE(found, nullptr) << name.toStdString();
        return found;
    }

    // Keys are clicked in list order, which matters because each character key appends to the
    // keypad's display.
    void click(const QStringList& names) const
    {
        for (const QString& name : names) {
            if (QPushButton* found = key(name))
                QTest::mouseClick(found, Qt::LeftButton);
        }
    }

    // This is the keypad's own entry field, not the target; it holds the text being typed until
    // Enter copies it out.
    QString display() const { return pad->findChild<QLineEdit*>(QStringLiteral("lineEdit"))->text(); }
    QString labelText(const char* name) const { return pad->findChild<QLabel*>(name)->text(); }

    // Both target and the keypad are children of page, so page's destruction deletes them and
    // neither is deleted by hand.
    QWidget page;
    QLineEdit* target = new QLineEdit(&page);
    keypad* pad = nullptr;
};

struct KeyGeometry
{
    const char* name;
    QRect geometry;
};

TEST_F(KeypadTest, IsAFramelessWindowModalFormOfTheScreensSize)
{
    EXPECT_EQ(pad->objectName(), "keypad");
    EXPECT_EQ(pad->size(), QSize(480, 272));
    EXPECT_TRUE(pad->isWindow());
    EXPECT_TRUE(pad->windowFlags().testFlag(Qt::FramelessWindowHint));
    EXPECT_EQ(pad->windowModality(), Qt::WindowModal);
}

TEST_F(KeypadTest, PlacesTheLabelsAndKeysOnTheScreen)
{
    // Coordinates are inside the 480x272 keypad form. Keys are 49 px square on a 58 px column
    // pitch (247, 305, 363) and a 54 px row pitch (50, 104, 158, 212). Button0 spans two columns,
    // 49 + 58 = 107 wide. Clear and Enter each span two rows, 49 + 54 = 103 high.
    const KeyGeometry widgets[] = {
        {"titleLabel", {16, 16, 211, 51}},    {"detailsLabel", {16, 90, 211, 171}},
        {"lineEdit", {247, 10, 223, 30}},     {"Button7", {247, 50, 49, 49}},
        {"Button8", {305, 50, 49, 49}},       {"Button9", {363, 50, 49, 49}},
        {"Button4", {247, 104, 49, 49}},      {"Button6", {363, 104, 49, 49}},
        {"Button1", {247, 158, 49, 49}},      {"Button3", {363, 158, 49, 49}},
        {"Button0", {247, 212, 107, 49}},     {"decimalButton", {363, 212, 49, 49}},
        {"clear", {421, 50, 49, 103}},        {"enterButton", {421, 158, 49, 103}},
    };
    for (const KeyGeometry& each : widgets) {
        SCOPED_TRACE(each.name);
        const auto* widget = pad->findChild<QWidget*>(each.name);
        ASSERT_NE(widget, nullptr);
        EXPECT_EQ(widget->geometry(), each.geometry);
    }
    // Every push button found in the keypad must refuse focus, not only the ones listed above.
    for (const QPushButton* each : pad->findChildren<QPushButton*>())
        EXPECT_EQ(each->focusPolicy(), Qt::NoFocus) << each->objectName().toStdString();
}

TEST_F(KeypadTest, ShowsTheGivenMessageOrPlaceholders)
{
    EXPECT_EQ(labelText("titleLabel"), "Please Enter New Setpoint");
    EXPECT_EQ(labelText("detailsLabel"), "Valid Entries: 70 - Max Temp");

    pad->setMessage(QStringLiteral("Please enter Maximum<br>Temperature"), QStringLiteral("Valid Entries: 0 - 2400"));
    EXPECT_EQ(labelText("titleLabel"), "Please enter Maximum<br>Temperature");
    EXPECT_EQ(labelText("detailsLabel"), "Valid Entries: 0 - 2400");

    // A keypad built with no messages and no parent shows the TITLE and DETAILS placeholders; it
    // is never shown.
    const keypad plain;
    EXPECT_EQ(plain.findChild<QLabel*>(QStringLiteral("titleLabel"))->text(), "TITLE");
    EXPECT_EQ(plain.findChild<QLabel*>(QStringLiteral("detailsLabel"))->text(), "DETAILS");
}

TEST_F(KeypadTest, EveryCharacterKeyTypesItsLabel)
{
    // No prefill was given, so the display starts empty and the digits 0 to 9 then the point build
    // "0123456789.".
    for (int digit = 0; digit <= 9; ++digit)
        click({QStringLiteral("Button%1").arg(digit)});
    click({"decimalButton"});
    EXPECT_EQ(display(), "0123456789.");
    EXPECT_EQ(key("decimalButton")->text(), ".");
}

TEST_F(KeypadTest, ExtendsThePrefilledValueAndSignalsOnceOnEnter)
{
    // qOverload picks between the two editingFinished signals; a line-edit target must fire only
    // the one without arguments.
    QSignalSpy finished(pad, qOverload<>(&keypad::editingFinished));
    QSignalSpy itemFinished(pad, qOverload<int, int>(&keypad::editingFinished));
    target->setText(QStringLiteral("2300"));
    // The second argument is the prefill. Enter writes the whole display back, so "2300" plus a
    // typed 5 gives "23005", and the display is emptied afterwards.
    pad->setLineEdit(target, target->text());
    EXPECT_EQ(display(), "2300");

    click({"Button5", "enterButton"});
    EXPECT_EQ(target->text(), "23005");
    EXPECT_EQ(finished.count(), 1);
    EXPECT_EQ(itemFinished.count(), 0);
    EXPECT_FALSE(pad->isVisible());
    EXPECT_EQ(display(), "");
}

TEST_F(KeypadTest, ClearThenEnterEmptiesTheTarget)
{
    QSignalSpy finished(pad, qOverload<>(&keypad::editingFinished));
    // The prefill need not match the target's text. Clear empties the display, and Enter still
    // writes the empty string and signals once.
    pad->setLineEdit(target, QStringLiteral("1250"));
    click({"clear"});
    EXPECT_EQ(display(), "");
    click({"enterButton"});
    EXPECT_EQ(target->text(), "");
    EXPECT_EQ(finished.count(), 1);
}

TEST_F(KeypadTest, KeepsTheTypedTextWhenOnlyTheTargetChanges)
{
    pad->setLineEdit(target, QStringLiteral("4"));
    QLineEdit other;
    // With one argument only the target changes: the display keeps "4", the typed 2 makes "42" in
    // other, and the first target is left untouched.
    pad->setLineEdit(&other);
    click({"Button2", "enterButton"});
    EXPECT_EQ(other.text(), "42");
    EXPECT_EQ(target->text(), "");
}

TEST_F(KeypadTest, TheNegativeSignReplacesTheDecimalKey)
{
    // After setNegativeSign the decimal key types a minus sign, so minus, 4, 0 gives "-40", and no
    // key anywhere shows a point.
    pad->setNegativeSign();
    pad->setLineEdit(target, QString());
    click({"decimalButton", "Button4", "Button0", "enterButton"});
    EXPECT_EQ(target->text(), "-40");
    for (const QPushButton* each : pad->findChildren<QPushButton*>())
        EXPECT_NE(each->text(), ".") << each->objectName().toStdString();
}

TEST_F(KeypadTest, ItemModeWritesTheItemAndSignalsItsCell)
{
    // The item sits at row 2, column 1 of a 3x2 table, and those are the numbers the int, int
    // signal must carry.
    QTableWidget table(3, 2);
    auto* item = new QTableWidgetItem(QStringLiteral("12"));
    table.setItem(2, 1, item);
    QSignalSpy finished(pad, qOverload<>(&keypad::editingFinished));
    QSignalSpy itemFinished(pad, qOverload<int, int>(&keypad::editingFinished));

    pad->setItemEdit(item, item->text());
    click({"Button3", "enterButton"});

    EXPECT_EQ(item->text(), "123");
    ASSERT_EQ(itemFinished.count(), 1);
    EXPECT_EQ(itemFinished.at(0), (QVariantList{2, 1}));
    EXPECT_EQ(finished.count(), 0);
    EXPECT_FALSE(pad->isVisible());
}

TEST_F(KeypadTest, AnItemInNoTableSignalsMinusOne)
{
    // An item in no table reports row and column -1, as QTableWidgetItem does, and the signal
    // passes those values on.
    QTableWidgetItem item;
    QSignalSpy itemFinished(pad, qOverload<int, int>(&keypad::editingFinished));
    pad->setItemEdit(&item);
    click({"Button9", "enterButton"});
    EXPECT_EQ(item.text(), "9");
    ASSERT_EQ(itemFinished.count(), 1);
    EXPECT_EQ(itemFinished.at(0), (QVariantList{-1, -1}));
}

TEST_F(KeypadTest, StaysInItemModeAfterALineEditTarget)
{
    QTableWidgetItem item;
    QSignalSpy finished(pad, qOverload<>(&keypad::editingFinished));
    // Once an item target is set, a later setLineEdit only sets the prefill. Enter writes "7" to
    // the item, leaves the line edit empty and fires no argument-free signal.
    pad->setItemEdit(&item);
    pad->setLineEdit(target, QStringLiteral("7"));
    click({"enterButton"});
    EXPECT_EQ(item.text(), "7");
    EXPECT_EQ(target->text(), "");
    EXPECT_EQ(finished.count(), 0);
}

} // namespace
