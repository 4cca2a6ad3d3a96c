/*
 * Builds the text-entry pop-up in code and keeps the typed text in one string that every key, the
 * entry line and the target share. The constructor lays out the entry row, 36 character keys and
 * the command keys. It then wires the command slots by object name, so those names and the slot
 * names must stay in step. Character keys and Space feed one handler that appends their label.
 * Shift, Backspace and Clear change the string and redraw the entry line through showText(). Enter
 * copies the string into the target set by setLineEdit(), clears it, closes the pop-up and signals
 * the page.
 */
#include "screens/common/keyboard.h"

#include "screens/common/FormParts.h"
#include "screens/common/PanelFont.h"
#include "screens/common/PanelGeometry.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStringList>

namespace {

constexpr int formWidth = PanelGeometry::width;
constexpr int formHeight = PanelGeometry::height;
constexpr int keyHeight = 27;
constexpr int titlePixelSize = 16;

// Key columns from the left; widths alternate so that ten keys fill the row.
constexpr int columnX[] = {5, 52, 100, 147, 195, 242, 290, 337, 385, 432};
// Each width leaves a 6-pixel gap to the next column: column 0 covers x 5 to 45, column 1 starts
// at 52, and the last key ends at x 474.
constexpr int columnWidth[] = {41, 42, 41, 42, 41, 42, 41, 42, 41, 42};
// Rows are 33 pixels apart, a 27-pixel key plus a 6-pixel gap.
constexpr int entryRowY = 58;
constexpr int digitRowY = 91;
constexpr int topRowY = 124;
constexpr int middleRowY = 157;
constexpr int bottomRowY = 190;
// Shift and "..." close the bottom row; Enter spans two rows.
constexpr int shiftColumn = 0;
// Right after the seventh bottom-row letter, which lands in column 7.
constexpr int moreColumn = 8;
// Two rows of 27 plus the 6-pixel gap: from the middle row at y 157 down to 217, so in column 9 it
// also covers the bottom row at y 190.
constexpr int enterHeight = 60;
constexpr int lastColumn = 9;

// Letters in key order: the first ten fill the top row, the next nine the middle row and the last
// seven the bottom row.
const QString lowerLetters = QStringLiteral("qwertyuiopasdfghjklzxcvbnm");
const QString digits = QStringLiteral("0123456789");
constexpr int digitCount = 10;
constexpr int topLetterCount = 10;
constexpr int middleLetterCount = 9;

const QString spaceLabel = QStringLiteral("Space");
// A button shows "&&" as one "&"; a single "&" would be taken as a mnemonic.
const QString ampersandLabel = QStringLiteral("&&");

// The symbols page, in the order of the character keys (digits, then letters
// row by row); empty labels type nothing.
const QStringList symbolLabels = {
    "`", "~", "!", "@", "#", "$", "%", "^", "&&", "*",
    "(", ")", "-", "_", "=", "+", "[", "]", "{", "}",
    "\\", "|", ";", ":", "'", "\"", "/", "?", "",
    "<", ">", ",", ".", "", "", ""};

const QString entryStyle = QStringLiteral("color: rgb(0, 0, 0);\nbackground-color: rgb(255, 255, 255);");

// Example: keyRect(3, topRowY) gives x 147, y 124, 42 wide and 27 high.
QRect keyRect(int column, int y)
{
    return QRect(columnX[column], y, columnWidth[column], keyHeight);
}

QString keyName(QChar character)
{
    // Object names such as "Buttonq"; no slot matches this pattern, so character keys are
    // connected by hand in buildCharacterKeys().
    return QStringLiteral("Button") + character;
}

// The i-th letter of the keyboard, counted row by row from the top left; the
// bottom row starts one column in, after Shift.
QRect letterRect(int i)
{
    if (i < topLetterCount)
        return keyRect(i, topRowY);
    if (i < topLetterCount + middleLetterCount)
        return keyRect(i - topLetterCount, middleRowY);
    // Example: i = 19, the first bottom-row letter, gives column 19 - 10 - 9 + 0 + 1 = 1 at x 52;
    // i = 25, the last, lands in column 7, just left of the "..." key.
    return keyRect(i - topLetterCount - middleLetterCount + shiftColumn + 1, bottomRowY);
}

// The space bar's label and the doubled ampersand each type one character; an empty symbol label
// stays empty and appends nothing.
QString typedLabel(const QString& label)
{
    if (label == spaceLabel)
        return QStringLiteral(" ");
    if (label == ampersandLabel)
        return QStringLiteral("&");
    return label;
}

} // namespace

// connectSlotsByName() must come after buildForm(), because it only finds children that already
// exist; without symbols the "..." key is hidden, not left out.
keyboard::keyboard(bool allowSymbols, const QString& title, QWidget* parent)
    : QWidget(parent)
{
    buildForm(title);
    moreButton->setVisible(allowSymbols);
    QMetaObject::connectSlotsByName(this);
    lineEdit->setFocus();
    // A frameless top-level window of its own, modal to its parent's window.
    setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
    setWindowModality(Qt::WindowModal);
}

keyboard::~keyboard() = default;

void keyboard::setLineEdit(QLineEdit* target)
{
    targetLineEdit = target;
}

void keyboard::setLineEdit(QLineEdit* target, const QString& newText)
{
    targetLineEdit = target;
    text = newText;
    showText();
}

void keyboard::buildForm(const QString& title)
{
    setObjectName(QStringLiteral("keyboard"));
    setWindowTitle(QStringLiteral("Form"));
    resize(formWidth, formHeight);

    QLabel* titleLabel = FormParts::label(QStringLiteral("titleLabel"), QRect(10, 10, 461, 41), this);
    titleLabel->setFont(PanelFont::myriad(titlePixelSize, true));
    titleLabel->setText(title);

    // The constructor uses moreButton, which only buildCommandKeys() sets.
    buildEntryRow();
    buildCharacterKeys();
    buildCommandKeys();
}

void keyboard::buildEntryRow()
{
    lineEdit = new QLineEdit(this);
    lineEdit->setObjectName(QStringLiteral("lineEdit"));
    // The entry line ends at x 284; Backspace and Clear take the rest of the row, 290 to 379 and
    // 385 to 474.
    lineEdit->setGeometry(5, entryRowY, 279, keyHeight);
    lineEdit->setStyleSheet(entryStyle);
    FormParts::key(QStringLiteral("backButton"), QStringLiteral("Backspace"), QRect(290, entryRowY, 89, keyHeight), this);
    FormParts::key(QStringLiteral("clear"), QStringLiteral("Clear"), QRect(385, entryRowY, 89, keyHeight), this);
}

void keyboard::buildCharacterKeys()
{
    // characterKeys is filled in the order that symbolLabels and on_ButtonMore_toggled() index by:
    // ten digits, then 26 letters, 36 keys in all.
    for (int i = 0; i < digitCount; ++i)
        characterKeys << FormParts::key(keyName(digits[i]), digits[i], keyRect(i, digitRowY), this);

    for (int i = 0; i < lowerLetters.size(); ++i)
        characterKeys << FormParts::key(keyName(lowerLetters[i]), lowerLetters[i], letterRect(i), this);

    for (QPushButton* key : qAsConst(characterKeys))
        connect(key, &QPushButton::clicked, this, &keyboard::keyboardHandler);
}

void keyboard::buildCommandKeys()
{
    FormParts::key(QStringLiteral("enterButton"), QStringLiteral("Enter"),
                   QRect(columnX[lastColumn], middleRowY, columnWidth[lastColumn], enterHeight), this);
    FormParts::key(QStringLiteral("shift"), QStringLiteral("Shift"), keyRect(shiftColumn, bottomRowY), this);
    moreButton = FormParts::key(QStringLiteral("ButtonMore"), QStringLiteral("..."), keyRect(moreColumn, bottomRowY), this);
    // Checkable, so connectSlotsByName() ties its toggled(bool) signal to on_ButtonMore_toggled().
    moreButton->setCheckable(true);
    // Space is the only command key on keyboardHandler(), since its label types a character.
    QPushButton* space = FormParts::key(QStringLiteral("space"), spaceLabel, QRect(52, 223, 327, 35), this);
    connect(space, &QPushButton::clicked, this, &keyboard::keyboardHandler);
}

void keyboard::keyboardHandler()
{
    // sender() is the clicked key; a call that did not come from a button's signal types nothing.
    const auto* key = qobject_cast<QPushButton*>(sender());
    if (!key)
        return;
    const QString typed = typedLabel(key->text());
    // Shift is one-shot and leaves the space bar alone.
    if (shift && key->text() != spaceLabel) {
        // With Shift on, "a" is typed as "A", and the call below turns Shift off again and puts
        // the lower-case labels back.
        text += typed.toUpper();
        on_shift_clicked();
    } else {
        text += typed;
    }
    showText();
}

void keyboard::on_shift_clicked()
{
    // Toggled by each press of the Shift key and after each shifted character.
    shift = !shift;
    showLetterLabels();
}

void keyboard::on_ButtonMore_toggled(bool checked)
{
    if (checked) {
        // Relabels all 36 keys from symbolLabels; since a key types its label, the same handler
        // then types symbols.
        for (int i = 0; i < characterKeys.size(); ++i)
            characterKeys[i]->setText(symbolLabels[i]);
        return;
    }
    // Unchecked puts back the digits and the lower-case letters.
    for (int i = 0; i < digitCount; ++i)
        characterKeys[i]->setText(digits[i]);
    for (int i = 0; i < lowerLetters.size(); ++i)
        characterKeys[digitCount + i]->setText(lowerLetters[i]);
}

void keyboard::on_backButton_clicked()
{
    // On empty text chop(1) leaves it empty.
    text.chop(1);
    showText();
}

void keyboard::on_clear_clicked()
{
    text.clear();
    showText();
}

void keyboard::on_enterButton_clicked()
{
    // A null target is allowed: the text is dropped, but the pop-up still closes and signals.
    if (targetLineEdit)
        targetLineEdit->setText(text);
    // Cleared before closing, so a reused pop-up starts empty unless setLineEdit() is called with
    // text.
    text.clear();
    showText();
    close();
    emit editingFinished();
}

void keyboard::on_lineEdit_textChanged(const QString& newText)
{
    // Keeps the string in step when the user types straight into the entry line; showText() also
    // lands here with the same text.
    text = newText;
}

// Return ends the entry like Enter, signal included, so that the page
// validates every text that reaches its target.
void keyboard::on_lineEdit_returnPressed()
{
    on_enterButton_clicked();
}

void keyboard::showLetterLabels()
{
    // The letter keys follow the Shift state; digits are left as they are.
    const QString letters = shift ? lowerLetters.toUpper() : lowerLetters;
    for (int i = 0; i < letters.size(); ++i)
        characterKeys[digitCount + i]->setText(letters[i]);
}

void keyboard::showText()
{
    lineEdit->setText(text);
}
