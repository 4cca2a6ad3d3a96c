/*
 * Carries out the shared keypad entry for every registered number. addNumber collects the Number
 * records, and initialize styles the Current fields, makes the refusal box and two timers and
 * attaches a FieldTouch to each New field. A touch finds its Number through numberOf and opens one
 * keypad, wired to the number's entry slot, while every touch is disarmed and the keypad timer
 * runs. The page's slot calls finishEntry, which checks the text with accepts, then sends it or
 * refuses it, clears the field, re-arms the touches and releases the keypad. The two time-outs
 * close whatever is still open, unanswered.
 */
#include "screens/settings/KeypadValuePage.h"

#include "screens/common/FieldTouch.h"
#include "screens/common/ModalBox.h"
#include "screens/common/PageConventions.h"
#include "screens/common/PanelFont.h"
#include "screens/common/keypad.h"

#include <QLineEdit>
#include <QMessageBox>
#include <QRegExp>
#include <QRegExpValidator>
#include <QTimer>

namespace {

constexpr int fieldPixelSize = 18;
const QString zeroText = QStringLiteral("0");
const QString currentFieldStyle = QStringLiteral("background-color: rgb(235, 235, 235);color: rgb(92, 92, 92);");

} // namespace

const QString KeypadValuePage::disabledText = QStringLiteral("Disabled");

KeypadValuePage::KeypadValuePage(QWidget* parent)
    : QWidget(parent)
{
}

KeypadValuePage::~KeypadValuePage() = default;

void KeypadValuePage::addNumber(Number number)
{
    // Only numbers registered before initialize() get a FieldTouch; a later push_back may also
    // move the elements that pointers from numberOf refer to.
    numbers.push_back(std::move(number));
}

void KeypadValuePage::initialize()
{
    for (const Number& number : numbers) {
        number.current->setEnabled(false);
        number.current->setStyleSheet(currentFieldStyle);
    }
    refusalBox = ModalBox::frameless(this, QMessageBox::Close);
    refusalBox->setObjectName(QStringLiteral("refusalBox"));
    keypadTimer = new QTimer(this);
    keypadTimer->setObjectName(QStringLiteral("keypadTimer"));
    connect(keypadTimer, &QTimer::timeout, this, &KeypadValuePage::keypadTimeout);
    msgBoxTimer = new QTimer(this);
    msgBoxTimer->setObjectName(QStringLiteral("msgBoxTimer"));
    connect(msgBoxTimer, &QTimer::timeout, this, &KeypadValuePage::msgBoxTimeout);
    // touches is filled in the same order as numbers, one FieldTouch for each New field.
    for (const Number& number : numbers) {
        auto* touch = new FieldTouch(number.entry);
        connect(touch, &FieldTouch::touched, this, &KeypadValuePage::run_keypad_lineEdit);
        touches.push_back(touch);
    }
    armTriggers();
}

bool KeypadValuePage::matchesWhole(const QString& pattern, QString text)
{
    // validate() takes a non-const text and position, hence the copy; only Acceptable counts, so a
    // text that is merely a possible prefix (Intermediate) is a mismatch.
    QRegExpValidator validator{QRegExp(pattern)};
    int position = 0;
    return validator.validate(text, position) == QValidator::Acceptable;
}

QLineEdit* KeypadValuePage::valueField(const QString& objectName, const QRect& geometry, QWidget* parent)
{
    auto* field = new QLineEdit(parent);
    field->setObjectName(objectName);
    field->setGeometry(geometry);
    field->setFont(PanelFont::myriad(fieldPixelSize));
    field->setAlignment(Qt::AlignCenter);
    field->setFocusPolicy(Qt::ClickFocus);
    return field;
}

void KeypadValuePage::run_keypad_lineEdit()
{
    // The sender is the FieldTouch; a touch while a keypad is already open is ignored, so two
    // entries never overlap.
    const auto* touch = qobject_cast<const FieldTouch*>(sender());
    const Number* number = touch ? numberOf(touch->field()) : nullptr;
    if (number && !entryKeypad)
        openEntry(*number);
}

void KeypadValuePage::openEntry(const Number& number)
{
    entryKeypad = new keypad(number.keypadTitle, number.keypadDetails, this);
    // qOverload picks the argument-less editingFinished; the std::function entry slot is connected
    // with this page as its context.
    connect(entryKeypad, qOverload<>(&keypad::editingFinished), this, number.entrySlot);
    // The keypad starts from the stored value's text, so an edit begins from what is in effect
    // now.
    entryKeypad->setLineEdit(number.entry, keypadText(number.current->text()));
    if (number.minusKey)
        entryKeypad->setNegativeSign();
    disarmTriggers();
    entryKeypad->show();
    keypadTimer->start(PageConventions::answerTimeoutMs);
}

// "Disabled" stands for 0 and is not a number to edit: typing after it
// would only make a refused text.
QString KeypadValuePage::keypadText(const QString& shown)
{
    return shown == disabledText ? QString() : shown;
}

// Runs inside the keypad's Enter handler, which closes the keypad once this
// returns; the refusal box shows above it.
void KeypadValuePage::finishEntry(QLineEdit* entry)
{
    keypadTimer->stop();
    if (const Number* number = numberOf(entry)) {
        const QString text = entry->text();
        // Refusal is checked first; an accepted text that the zero expression also matches is sent
        // as "0" however it was typed, e.g. "00" under a zero expression of 0+.
        if (!accepts(*number, text))
            refuse(*number);
        else if (!number->zeroPattern.isEmpty() && matchesWhole(number->zeroPattern, text))
            number->send(zeroText);
        else
            number->send(text);
    }
    // This runs after a refusal too, so a refused text is never left in the New field.
    entry->clear();
    armTriggers();
    releaseKeypad();
}

bool KeypadValuePage::accepts(const Number& number, const QString& text) const
{
    if (!matchesWhole(number.mainPattern, text))
        return false;
    // A zero text skips withinRange: with a range of 1 to 100 and a zero expression, "0" is still
    // accepted.
    const bool zero = !number.zeroPattern.isEmpty() && matchesWhole(number.zeroPattern, text);
    return zero || !number.withinRange || number.withinRange(text);
}

void KeypadValuePage::refuse(const Number& number)
{
    refusalBox->setText(number.refusalText);
    refusalBox->setFocus();
    ModalBox::run(refusalBox, msgBoxTimer, PageConventions::answerTimeoutMs);
}

void KeypadValuePage::keypadTimeout()
{
    // Nothing is checked or sent; releaseKeypad disconnects the keypad first, so nothing it emits
    // afterwards reaches the page.
    keypadTimer->stop();
    releaseKeypad();
    setFocus();
    armTriggers();
}

void KeypadValuePage::msgBoxTimeout()
{
    msgBoxTimer->stop();
    // The keypad can still be open here, since the refusal box is shown from inside its Enter
    // handler.
    if (entryKeypad)
        entryKeypad->close();
    if (refusalBox->isVisible())
        refusalBox->close();
    setFocus();
}

// The keypad may still be on the stack (its Enter handler), so it is
// deleted from the event loop.
void KeypadValuePage::releaseKeypad()
{
    keypad* released = entryKeypad;
    // The pointer is emptied before the close, so a call made during the close finds no keypad and
    // returns at once.
    entryKeypad = nullptr;
    if (!released)
        return;
    disconnect(released, nullptr, this, nullptr);
    released->close();
    released->deleteLater();
}

KeypadValuePage::Number* KeypadValuePage::numberOf(const QObject* entry)
{
    for (Number& number : numbers) {
        // Matched by pointer identity with the registered New field; the result points into
        // numbers.
        if (number.entry == entry)
            return &number;
    }
    return nullptr;
}

void KeypadValuePage::armTriggers()
{
    // Every New field is armed or disarmed together, so no touch can open a second keypad while
    // one is up.
    for (FieldTouch* touch : touches)
        touch->arm();
}

void KeypadValuePage::disarmTriggers()
{
    for (FieldTouch* touch : touches)
        touch->disarm();
}
