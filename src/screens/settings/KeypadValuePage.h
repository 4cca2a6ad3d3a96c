#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>
#include <vector>

class QLineEdit;
class QMessageBox;
class QRect;
class FieldTouch;
class QTimer;
class keypad;

// The settings pages that take their numbers from the pop-up keypad share
// one way of entering them. Each number has a Current field, which only the
// host's stored value writes, and a New field, which is empty between
// entries: a touch on it opens the keypad on the Current field's text
// (empty for "Disabled"), and Enter checks the typed text against the
// number's expressions, sends an accepted value through the page's set
// signal or explains a refused one in a box, and empties the New field
// again.
//
// A page derives from this class, builds its form, registers each number
// with addNumber() in its constructor and forwards its entry slot to
// finishEntry(). The keypad and the box close unanswered after the pages'
// answer time-out, through the named child timers keypadTimer and
// msgBoxTimer.
class KeypadValuePage : public QWidget
{
    Q_OBJECT

public:
    // What the page tells about one number.
    struct Number
    {
        QLineEdit* current = nullptr;
        QLineEdit* entry = nullptr;
        QString keypadTitle;
        QString keypadDetails;
        // A text is accepted when the main expression matches it whole.
        QString mainPattern;
        // An accepted text that this one also matches whole is sent as "0";
        // empty when the number has no zero expression.
        QString zeroPattern;
        // The whole rich text of the box that explains a refused text.
        QString refusalText;
        // The keypad offers a minus key in place of the decimal point.
        bool minusKey = false;
        // The page's entry slot (<New field>_editingFinished), connected to
        // the keypad's Enter for the entry on this number.
        std::function<void()> entrySlot;
        // Optional: a further check of an accepted, non-zero text (a range
        // the expression cannot state); false refuses the text.
        std::function<bool(const QString& text)> withinRange;
        // Converts an accepted text and emits the page's set signal.
        std::function<void(const QString& text)> send;
    };

    // Called once at start-up, before the first value arrives: greys and
    // disables the Current fields, creates the box and the two timers and
    // arms the New fields.
    void initialize();

    // Whole-text verdict of a Qt regular expression, as a QRegExpValidator
    // gives it for the field.
    static bool matchesWhole(const QString& pattern, QString text);

    // How a page shows a number that is 0 and so switches something off.
    static const QString disabledText;

protected:
    explicit KeypadValuePage(QWidget* parent = nullptr);
    ~KeypadValuePage() override;

    // Registers a number; call from the page's constructor.
    void addNumber(Number number);

    // The work of a page's entry slot: checks the text the keypad wrote into
    // the New field, sends it or explains its refusal modally, then empties
    // the field, re-arms every New field and releases the keypad.
    void finishEntry(QLineEdit* entry);

    // The registered number entered in this New field, for a page whose
    // expressions or texts change with a setting; null for any other object.
    Number* numberOf(const QObject* entry);

    // A single-line field of the form: a New field takes the focus by click
    // only; a Current field is made read-only looking by initialize().
    static QLineEdit* valueField(const QString& objectName, const QRect& geometry, QWidget* parent);

private slots:
    // A touch on a New field (a press that moves and so changes its
    // selection, or a plain tap) opens its entry.
    void run_keypad_lineEdit();
    void keypadTimeout();
    void msgBoxTimeout();

private:
    void openEntry(const Number& number);
    static QString keypadText(const QString& shown);
    void refuse(const Number& number);
    bool accepts(const Number& number, const QString& text) const;
    void armTriggers();
    void disarmTriggers();
    void releaseKeypad();

    std::vector<Number> numbers;
    std::vector<FieldTouch*> touches;
    QPointer<keypad> entryKeypad;
    QMessageBox* refusalBox = nullptr;
    QTimer* keypadTimer = nullptr;
    QTimer* msgBoxTimer = nullptr;
};
