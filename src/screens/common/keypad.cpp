/*
 * Builds the numeric pop-up in code: a message column on the left and, on the right, a display
 * line over a calculator-style key grid. Digit keys and the decimal key share one handler that
 * appends the key's label, while Clear and Enter are wired by object name. Each change to the
 * typed string goes through showText(), which keeps the string and the display equal. Enter hands
 * the string to writeTarget(), which writes the line edit or table item given by the setters and
 * emits the matching editingFinished signal, and then the keypad clears and closes.
 */
#include "screens/common/keypad.h"

#include "screens/common/FormParts.h"
#include "screens/common/PanelFont.h"
#include "screens/common/PanelGeometry.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTableWidgetItem>

namespace {

constexpr int formWidth = PanelGeometry::width;
constexpr int formHeight = PanelGeometry::height;
constexpr int labelPixelSize = 14;
constexpr int keySize = 49;
// Row and column reported for an item that belongs to no table.
constexpr int noTablePosition = -1;

// Key grid: three digit columns, then Clear and Enter in a fourth.
constexpr int columnX[] = {247, 305, 363};
// Rows are 54 pixels apart, a 49-pixel key plus a 5-pixel gap; columns are 58 apart.
constexpr int rowY[] = {50, 104, 158, 212};
constexpr int gridColumns = 3;
constexpr int digitRows = 3;
constexpr int lastDigit = 9;
constexpr int bottomRow = 3;
constexpr int commandX = 421;
// 49 + 5 + 49: one key spans two rows.
constexpr int tallKeyHeight = 103;
// Two keys plus the 9-pixel column gap, so 0 covers the first two columns.
constexpr int wideKeyWidth = 107;

const QString decimalLabel = QStringLiteral(".");
const QString minusLabel = QStringLiteral("-");
const QString displayStyle = QStringLiteral("color: rgb(0, 0, 0);\nbackground-color: rgb(255, 255, 255);");

} // namespace

keypad::keypad(QWidget* parent)
    : QWidget(parent)
{
    buildForm();
    QMetaObject::connectSlotsByName(this);
    setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
    setWindowModality(Qt::WindowModal);
}

// Delegates to the plain constructor so the labels exist before setMessage() fills them.
keypad::keypad(const QString& title, const QString& details, QWidget* parent)
    : keypad(parent)
{
    setMessage(title, details);
}

keypad::~keypad() = default;

void keypad::setMessage(const QString& title, const QString& details)
{
    titleLabel->setText(title);
    detailsLabel->setText(details);
}

void keypad::setLineEdit(QLineEdit* target)
{
    targetLineEdit = target;
}

void keypad::setLineEdit(QLineEdit* target, const QString& newText)
{
    targetLineEdit = target;
    showText(newText);
}

void keypad::setItemEdit(QTableWidgetItem* target)
{
    targetItem = target;
    itemMode = true;
    // A null item, or one that is in no table, gives row and column -1.
    const QTableWidget* table = target ? target->tableWidget() : nullptr;
    row = table ? table->row(target) : noTablePosition;
    column = table ? table->column(target) : noTablePosition;
}

void keypad::setItemEdit(QTableWidgetItem* target, const QString& newText)
{
    setItemEdit(target);
    showText(newText);
}

void keypad::setNegativeSign()
{
    decimalButton->setText(minusLabel);
}

void keypad::buildForm()
{
    setObjectName(QStringLiteral("keypad"));
    setWindowTitle(QStringLiteral("Form"));
    resize(formWidth, formHeight);
    buildLabels();
    buildKeys();
}

void keypad::buildLabels()
{
    titleLabel = FormParts::textLabel(QStringLiteral("titleLabel"), QRect(16, 16, 211, 51),
                                      PanelFont::myriad(labelPixelSize, true), Qt::AlignCenter, this);
    titleLabel->setWordWrap(true);
    titleLabel->setText(QStringLiteral("TITLE"));
    detailsLabel = FormParts::textLabel(QStringLiteral("detailsLabel"), QRect(16, 90, 211, 171),
                                        PanelFont::myriad(labelPixelSize, false), Qt::AlignCenter, this);
    detailsLabel->setWordWrap(true);
    detailsLabel->setText(QStringLiteral("DETAILS"));
    lineEdit = new QLineEdit(this);
    lineEdit->setObjectName(QStringLiteral("lineEdit"));
    lineEdit->setGeometry(247, 10, 223, 30);
    lineEdit->setStyleSheet(displayStyle);
}

void keypad::buildKeys()
{
    // Digits 1-9 fill the grid from the bottom row up, like a calculator.
    QList<QPushButton*> characterKeys;
    for (int digit = 1; digit <= lastDigit; ++digit) {
        const int index = digit - 1;
        // Example: digit 1 has index 0, so column 0 (x 247) and row 3 - 1 - 0 = 2 (y 158); digit 9
        // has index 8, so column 2 and row 0 at the top.
        const QRect geometry(columnX[index % gridColumns], rowY[digitRows - 1 - index / gridColumns], keySize, keySize);
        characterKeys << FormParts::key(QStringLiteral("Button%1").arg(digit), QString::number(digit), geometry, this);
    }
    characterKeys << FormParts::key(QStringLiteral("Button0"), QStringLiteral("0"),
                                    QRect(columnX[0], rowY[bottomRow], wideKeyWidth, keySize), this);
    decimalButton = FormParts::key(QStringLiteral("decimalButton"), decimalLabel,
                                   QRect(columnX[2], rowY[bottomRow], keySize, keySize), this);
    // The decimal key is on the same handler, so it types whatever label it carries.
    characterKeys << decimalButton;
    for (QPushButton* key : qAsConst(characterKeys))
        connect(key, &QPushButton::clicked, this, &keypad::keypadHandler);

    // Clear spans rows 0 and 1 and Enter rows 2 and 3 of the fourth column; connectSlotsByName()
    // finds both through their names.
    FormParts::key(QStringLiteral("clear"), QStringLiteral("Clear"), QRect(commandX, rowY[0], keySize, tallKeyHeight), this);
    FormParts::key(QStringLiteral("enterButton"), QStringLiteral("Enter"),
                   QRect(commandX, rowY[digitRows - 1], keySize, tallKeyHeight), this);
}

// A key types its label, so after setNegativeSign() the decimal key types "-".
void keypad::keypadHandler()
{
    // Calls that did not come from a key's signal are ignored.
    if (const auto* key = qobject_cast<QPushButton*>(sender()))
        showText(text + key->text());
}

void keypad::on_clear_clicked()
{
    showText(QString());
}

void keypad::on_enterButton_clicked()
{
    // The target is written and its signal emitted while the keypad is still open; only then is
    // the text cleared and the window closed.
    writeTarget();
    showText(QString());
    close();
}

void keypad::writeTarget()
{
    // Item mode wins over any line edit set earlier, and the signal carries the row and column
    // that setItemEdit() stored, even for a null item.
    if (itemMode) {
        if (targetItem)
            targetItem->setData(Qt::DisplayRole, text);
        emit editingFinished(row, column);
        return;
    }
    if (targetLineEdit)
        targetLineEdit->setText(text);
    emit editingFinished();
}

void keypad::showText(const QString& newText)
{
    text = newText;
    lineEdit->setText(text);
}
