/*
 * Tests the on-screen keyboard as a page drives it. The keyboard is created with a symbols flag, a
 * title and the page as parent, is pointed at a line edit with setLineEdit, and is then shown.
 * Keys are found by objectName and clicked with QTest. Typed text collects in the keyboard's own
 * lineEdit and reaches the target only when Enter or Return ends the entry. Ending the entry also
 * hides the keyboard, emits editingFinished once and clears the entry line. Shift and the "..."
 * symbols page change what later keys show and type.
 */
#include "screens/common/keyboard.h"

#include "QStringPrinting.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

namespace {

// The character keys are named "Button" plus each of these 36 characters, which are also their
// labels on the plain page.
const QString characterKeyLabels = QStringLiteral("0123456789qwertyuiopasdfghjklzxcvbnm");
// The 26 letter keys in row order, so letterLabels() can be compared with letters or
// letters.toUpper() as one string.
const QString letters = QStringLiteral("qwertyuiopasdfghjklzxcvbnm");

// The keyboard as a page uses it: parented to the shown page, pointed at one
// of the page's line edits, shown over it.
class KeyboardTest : public ::testing::Test
{
protected:
    // The page is shown before the keyboard is created as its child. The target also belongs to
    // the page, so both are destroyed with the fixture's page member.
    void SetUp() override
    {
        page.show();
        board = new keyboard(true, QStringLiteral("Please Enter Hostname"), &page);
        board->setLineEdit(target);
        board->show();
    }

    QPushButton* key(const QString& name) const
    {
        auto* found = board->findChild<QPushButton*>(name);
        EXPECT_NE(found, nullptr) << name.toStdString();
        return found;
    }

    // Clicks the keys in the given order, so state such as shift carries from one key to the next.
    // A missing key is reported by key() and skipped.
    void click(const QStringList& names) const
    {
        for (const QString& name : names) {
            if (QPushButton* found = key(name))
                QTest::mouseClick(found, Qt::LeftButton);
        }
    }

    // The keyboard's own entry line, which holds the typed text until the entry ends.
    QLineEdit* entryLine() const { return board->findChild<QLineEdit*>(QStringLiteral("lineEdit")); }

    QString label(const QString& name) const
    {
        const QPushButton* found = key(name);
        return found ? found->text() : QString();
    }

    QString letterLabels() const
    {
        QString shown;
        for (const QChar letter : letters)
            shown += label(QStringLiteral("Button") + letter);
        return shown;
    }

    QWidget page;
    // Created by the member initialiser, before SetUp runs. board is created in SetUp and is also
    // owned by page.
    QLineEdit* target = new QLineEdit(&page);
    keyboard* board = nullptr;
};

struct KeyGeometry
{
    const char* name;
    QRect geometry;
};

TEST_F(KeyboardTest, IsAFramelessWindowModalFormOfTheScreensSize)
{
    EXPECT_EQ(board->objectName(), "keyboard");
    EXPECT_EQ(board->size(), QSize(480, 272));
    EXPECT_TRUE(board->isWindow());
    EXPECT_TRUE(board->windowFlags().testFlag(Qt::FramelessWindowHint));
    EXPECT_EQ(board->windowModality(), Qt::WindowModal);
    EXPECT_EQ(board->findChild<QLabel*>(QStringLiteral("titleLabel"))->text(), "Please Enter Hostname");
}

TEST_F(KeyboardTest, PlacesEveryRowOfKeysOnTheScreen)
{
    // Samples the first and last key of each row plus the wide keys. enterButton is 60 high: it
    // spans two 27-pixel rows and the 6-pixel gap between them, from 157 to 217.
    const KeyGeometry rows[] = {
        {"titleLabel", {10, 10, 461, 41}},    {"lineEdit", {5, 58, 279, 27}},
        {"backButton", {290, 58, 89, 27}},    {"clear", {385, 58, 89, 27}},
        {"Button0", {5, 91, 41, 27}},         {"Button1", {52, 91, 42, 27}},
        {"Button9", {432, 91, 42, 27}},       {"Buttonq", {5, 124, 41, 27}},
        {"Buttonp", {432, 124, 42, 27}},      {"Buttona", {5, 157, 41, 27}},
        {"Buttonl", {385, 157, 41, 27}},      {"enterButton", {432, 157, 42, 60}},
        {"shift", {5, 190, 41, 27}},          {"Buttonz", {52, 190, 42, 27}},
        {"Buttonm", {337, 190, 42, 27}},      {"ButtonMore", {385, 190, 41, 27}},
        {"space", {52, 223, 327, 35}},
    };
    for (const KeyGeometry& row : rows) {
        SCOPED_TRACE(row.name);
        const auto* widget = board->findChild<QWidget*>(row.name);
        ASSERT_NE(widget, nullptr);
        EXPECT_EQ(widget->geometry(), row.geometry);
    }
}

TEST_F(KeyboardTest, LabelsTheCharacterKeysAndKeepsEveryKeyOutOfTheFocus)
{
    for (const QChar character : characterKeyLabels)
        EXPECT_EQ(label(QStringLiteral("Button") + character), QString(character));
    EXPECT_EQ(label("backButton"), "Backspace");
    EXPECT_EQ(label("clear"), "Clear");
    EXPECT_EQ(label("enterButton"), "Enter");
    EXPECT_EQ(label("shift"), "Shift");
    EXPECT_EQ(label("ButtonMore"), "...");
    EXPECT_EQ(label("space"), "Space");

    // findChildren also searches nested children, so any extra button anywhere in the keyboard
    // breaks the count of 36 + 6 = 42.
    const QList<QPushButton*> keys = board->findChildren<QPushButton*>();
    // The character keys and Backspace, Clear, Enter, Shift, "..." and Space.
    EXPECT_EQ(keys.size(), characterKeyLabels.size() + 6);
    for (const QPushButton* each : keys)
        EXPECT_EQ(each->focusPolicy(), Qt::NoFocus) << each->objectName().toStdString();
}

TEST_F(KeyboardTest, HidesTheSymbolsKeyWhenSymbolsAreNotAllowed)
{
    // A second keyboard with no parent is built with the flag false; it is never shown, so the
    // check uses isHidden rather than isVisible. The fixture's keyboard, built with true, keeps
    // the key.
    const keyboard withoutSymbols(false, QStringLiteral("Please Enter a Unique Schedule Title"));
    EXPECT_TRUE(withoutSymbols.findChild<QPushButton*>(QStringLiteral("ButtonMore"))->isHidden());
    EXPECT_FALSE(key("ButtonMore")->isHidden());
}

TEST_F(KeyboardTest, TypesTheClickedKeysIntoTheEntryLine)
{
    click({"Button1", "Buttonq", "space", "Buttonm", "Button0"});
    EXPECT_EQ(entryLine()->text(), "1q m0");
    // The target stays empty while keys are typed. Text reaches it only when the entry ends.
    EXPECT_TRUE(target->text().isEmpty());
}

// Enter and Return end the entry alike, so a page sees every text it gets.
enum class EntryEnd { enterKey, returnInEntryLine };

class KeyboardEntryEndTest : public KeyboardTest, public ::testing::WithParamInterface<EntryEnd>
{
protected:
    void endEntry() const
    {
        // Ends the entry either by clicking Enter or by sending a Return key event to the entry
        // line, depending on the parameter.
        if (GetParam() == EntryEnd::enterKey)
            click({"enterButton"});
        else
            QTest::keyClick(entryLine(), Qt::Key_Return);
    }
};

TEST_P(KeyboardEntryEndTest, WritesTheTargetClosesAndSignalsOnce)
{
    QSignalSpy finished(board, &keyboard::editingFinished);
    click({"Buttonh", "Buttoni"});
    endEntry();

    EXPECT_EQ(target->text(), "hi");
    EXPECT_EQ(finished.count(), 1);
    EXPECT_FALSE(board->isVisible());
    EXPECT_TRUE(entryLine()->text().isEmpty());

    // Reused by the page: the next entry starts empty.
    board->show();
    click({"Button7"});
    endEntry();
    EXPECT_EQ(target->text(), "7");
    EXPECT_EQ(finished.count(), 2);
}

INSTANTIATE_TEST_SUITE_P(Keys, KeyboardEntryEndTest, ::testing::Values(EntryEnd::enterKey, EntryEnd::returnInEntryLine));

TEST_F(KeyboardTest, ShiftCapitalisesOnlyTheNextCharacter)
{
    // Shift relabels the letter keys in capitals for one character only. "q" then "w" types "Qw",
    // and the labels return to lower case. Two presses of shift turn it off again, so "e" stays
    // lower case.
    click({"shift"});
    EXPECT_EQ(letterLabels(), letters.toUpper());
    click({"Buttonq", "Buttonw"});
    EXPECT_EQ(entryLine()->text(), "Qw");
    EXPECT_EQ(letterLabels(), letters);

    click({"shift", "shift", "Buttone"});
    EXPECT_EQ(entryLine()->text(), "Qwe");
    EXPECT_EQ(letterLabels(), letters);
}

TEST_F(KeyboardTest, TheSpaceBarLeavesShiftOn)
{
    // Space types before the first letter and does not use up the shift, so "a" is still
    // capitalised, giving " Ab".
    click({"shift", "space", "Buttona", "Buttonb"});
    EXPECT_EQ(entryLine()->text(), " Ab");
}

struct SymbolCase
{
    const char* key;
    const char* label;
    const char* typed;
};

TEST_F(KeyboardTest, TheSymbolsPageRelabelsAndTypesTheSymbols)
{
    // The expected label and typed text for each key on the symbols page. The "&" key is labelled
    // "&&" because a single ampersand in a button text marks a shortcut letter. Keys with an empty
    // label type nothing.
    const SymbolCase cases[] = {
        {"Button0", "`", "`"},     {"Button8", "&&", "&"},  {"Button9", "*", "*"},
        {"Buttonq", "(", "("},     {"Buttonp", "}", "}"},   {"Buttona", "\\", "\\"},
        {"Buttonh", "\"", "\""},   {"Buttonk", "?", "?"},   {"Buttonl", "", ""},
        {"Buttonz", "<", "<"},     {"Buttonv", ".", "."},   {"Buttonb", "", ""},
        {"Buttonm", "", ""},
    };
    click({"ButtonMore"});
    ASSERT_TRUE(key("ButtonMore")->isChecked());
    for (const SymbolCase& each : cases) {
        SCOPED_TRACE(each.key);
        // Clear runs before each key, so the entry line holds only that key's output.
        click({"clear", each.key});
        EXPECT_EQ(label(each.key), each.label);
        EXPECT_EQ(entryLine()->text(), each.typed);
    }

    // Toggling "..." off again restores the plain digit and letter labels.
    click({"ButtonMore"});
    for (const QChar character : characterKeyLabels)
        EXPECT_EQ(label(QStringLiteral("Button") + character), QString(character));
}

TEST_F(KeyboardTest, ShiftOnTheSymbolsPageShowsCapitalLettersAndLeavesTheDigitKeys)
{
    click({"ButtonMore", "shift"});
    EXPECT_TRUE(key("ButtonMore")->isChecked());
    EXPECT_EQ(letterLabels(), letters.toUpper());
    // On the symbols page, shift capitalises the letter labels. Button1 reads "~" and Button8
    // still types "&".
    EXPECT_EQ(label("Button1"), "~");

    click({"Button8"});
    EXPECT_EQ(entryLine()->text(), "&");
}

TEST_F(KeyboardTest, LeavingTheSymbolsPageShowsLowerCaseButKeepsShift)
{
    // Shift pressed on the symbols page stays set after leaving it. The labels show lower case,
    // yet the next x types a capital, and only that one.
    click({"ButtonMore", "shift", "ButtonMore"});
    EXPECT_EQ(letterLabels(), letters);
    click({"Buttonx", "Buttonx"});
    EXPECT_EQ(entryLine()->text(), "Xx");
}

TEST_F(KeyboardTest, BackspaceAndClearEditTheTypedText)
{
    // Backspace on empty text leaves it empty. Clear followed by Enter writes an empty string to
    // the target.
    click({"Buttona", "Buttonb", "backButton"});
    EXPECT_EQ(entryLine()->text(), "a");
    click({"backButton", "backButton"});
    EXPECT_EQ(entryLine()->text(), "");

    click({"Buttonc", "Buttond", "clear", "enterButton"});
    EXPECT_EQ(target->text(), "");
}

TEST_F(KeyboardTest, TypesOnAfterAPrefilledOrDirectlyEditedText)
{
    // The second argument prefills the entry line. Text typed straight into it with key events
    // joins the text from the clicked keys.
    board->setLineEdit(target, QStringLiteral("kiln"));
    EXPECT_EQ(entryLine()->text(), "kiln");
    QTest::keyClicks(entryLine(), QStringLiteral("-"));
    click({"Button2"});
    EXPECT_EQ(entryLine()->text(), "kiln-2");

    // Another target; the typed text stays.
    QLineEdit other;
    // Changing the target keeps the entry text. Enter then writes it to the new target and leaves
    // the old one untouched.
    board->setLineEdit(&other);
    click({"enterButton"});
    EXPECT_EQ(other.text(), "kiln-2");
    EXPECT_EQ(target->text(), "");
}

} // namespace
