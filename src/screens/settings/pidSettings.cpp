/*
 * Edits the four PID values through one shared pop-up keypad. The page's event filter catches a
 * focus-in on a field and opens the keypad with that field's texts, connecting the keypad's
 * editingFinished to the field's slot. Finishing parses the text and checks it against the
 * setting's range and, for Kp, Kd and the period, the sum rule with the other two stored values.
 * It then emits the matching signal, or restores the stored value and shows the refusal box.
 * Pushed values are kept in storedValues, and two timers close an unanswered keypad or refusal
 * box.
 */
#include "screens/settings/pidSettings.h"

#include "constants/ConfigConstants.h"
#include "data/SettingLimits.h"
#include "screens/common/FormParts.h"
#include "screens/common/ModalBox.h"
#include "screens/common/PageConventions.h"
#include "screens/common/PanelFont.h"
#include "screens/common/PanelGeometry.h"
#include "screens/common/keypad.h"

#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

namespace {

constexpr int formWidth = PanelGeometry::width;
constexpr int formHeight = PanelGeometry::height;
constexpr int textPixelSize = 20;
constexpr int labelWidth = 80;
constexpr int fieldWidth = 120;
constexpr int rowHeight = 40;
constexpr int leftColumnX = 20;
constexpr int rightColumnX = 250;
constexpr int topRowY = 60;
constexpr int bottomRowY = 130;


// Shown for Kp, Kd and the period, the three values the sum check ties together.
const QString pidSumRule = QStringLiteral("Kp + Kd must stay below the Period");

// What the keypad and the refusal box say about one field's value.
struct EntryTexts
{
    QString key;
    QString title;
    QString name;  // in "Please enter a valid ..."
    QString example;  // the setting's default
    QString rule;  // beyond the range; may be empty
};

// Any key other than the three constants gets the period's texts, the same fallback keyOf uses.
EntryTexts textsOf(const QString& key)
{
    using namespace ConfigConstants;
    if (key == proportionalConstantKey)
        return {key, QStringLiteral("Please Enter Proportional Constant"), QStringLiteral("Proportional Constant"),
                QStringLiteral("0.25"), pidSumRule};
    if (key == integralConstantKey)
        return {key, QStringLiteral("Please Enter Integral Constant"), QStringLiteral("Integral Constant"),
                QStringLiteral("0.05"), QString()};
    if (key == derivativeConstantKey)
        return {key, QStringLiteral("Please Enter Derivative Constant"), QStringLiteral("Derivative Constant"),
                QStringLiteral("0.25"), pidSumRule};
    return {key, QStringLiteral("Please Enter Period"), QStringLiteral("Period in seconds"), QStringLiteral("4"),
            pidSumRule};
}

// Ki has an empty rule, so its details hold only the range.
QString keypadDetails(const EntryTexts& texts)
{
    QString details = QStringLiteral("<p align='left'>Acceptable inputs are values from ")
        + SettingLimits::rangeText(texts.key);
    if (!texts.rule.isEmpty())
        details += QStringLiteral("<br><br>") + texts.rule;
    return details + QStringLiteral("</p>");
}

QString refusalText(const EntryTexts& texts)
{
    QString acceptable = SettingLimits::rangeText(texts.key);
    if (!texts.rule.isEmpty())
        acceptable += QStringLiteral("<br>") + texts.rule;
    return PageConventions::invalidInputFormatTitle + QStringLiteral("<br>Please enter a valid ") + texts.name
        + QStringLiteral("<br>") + QStringLiteral("<br>Example: ") + texts.example + QStringLiteral("<br><br>Acceptable Input: ") + acceptable
        + QStringLiteral("</p>");
}

} // namespace

pidSettings::pidSettings(QWidget* parent)
    : QWidget(parent)
{
    buildForm();
    QMetaObject::connectSlotsByName(this);
}

// Must run once after construction. Until the filters are installed, a touch on a field opens no
// keypad, and the keypad, refusal box and timers every entry uses are created only here.
void pidSettings::initialize()
{
    entryKeypad = new keypad(this);
    installFilters();
    createRefusalBox();
    createTimers();
}

void pidSettings::buildForm()
{
    setObjectName(QStringLiteral("pidSettings"));
    resize(formWidth, formHeight);
    FormParts::backButton(QStringLiteral("pidSettingsGoBackPushButton"), this);
    FormParts::textLabel(QStringLiteral("breadcrumb"), QRect(130, 232, 330, 40), PanelFont::asap(24, true),
                         Qt::AlignRight | Qt::AlignVCenter, this)
        ->setText(QStringLiteral("PID Settings"));
    proportionalLineEdit = addField(QStringLiteral("kpLabel"), QStringLiteral("Kp:"),
                                    QStringLiteral("proportionalLineEdit"), leftColumnX, topRowY);
    integralLineEdit = addField(QStringLiteral("kiLabel"), QStringLiteral("Ki:"), QStringLiteral("integralLineEdit"),
                                leftColumnX, bottomRowY);
    derivativeLineEdit = addField(QStringLiteral("kdLabel"), QStringLiteral("Kd:"),
                                  QStringLiteral("derivativeLineEdit"), rightColumnX, topRowY);
    periodLineEdit = addField(QStringLiteral("periodLabel"), QStringLiteral("Period:"),
                              QStringLiteral("periodLineEdit"), rightColumnX, bottomRowY);
}

// A label and, right of it, its field; the field takes the focus only from a
// touch, which is what opens the keypad.
QLineEdit* pidSettings::addField(const QString& labelName, const QString& labelText, const QString& fieldName, int x,
                                 int y)
{
    FormParts::textLabel(labelName, QRect(x, y, labelWidth, rowHeight), PanelFont::asap(textPixelSize, true),
                         Qt::AlignRight | Qt::AlignVCenter, this)
        ->setText(labelText);
    auto* field = new QLineEdit(this);
    field->setObjectName(fieldName);
    field->setGeometry(x + labelWidth + 10, y, fieldWidth, rowHeight);
    field->setFont(PanelFont::asap(textPixelSize));
    field->setFocusPolicy(Qt::ClickFocus);
    return field;
}

void pidSettings::createTimers()
{
    keypadTimer = new QTimer(this);
    keypadTimer->setObjectName(QStringLiteral("keypadTimer"));
    connect(keypadTimer, &QTimer::timeout, this, &pidSettings::keypadTimeout);
    msgBoxTimer = new QTimer(this);
    msgBoxTimer->setObjectName(QStringLiteral("msgBoxTimer"));
    connect(msgBoxTimer, &QTimer::timeout, this, &pidSettings::msgBoxTimeout);
}

void pidSettings::createRefusalBox()
{
    refusalBox = ModalBox::frameless(this, QMessageBox::Close);
    refusalBox->setObjectName(QStringLiteral("refusalBox"));
}

bool pidSettings::eventFilter(QObject* watched, QEvent* event)
{
    // Any other object gives a null slot and, like every event other than a focus-in, goes to the
    // default handling.
    const EntrySlot slot = entrySlotOf(watched);
    if (event->type() != QEvent::FocusIn || slot == nullptr)
        return QWidget::eventFilter(watched, event);
    openEntry(static_cast<QLineEdit*>(watched), slot);
    // The focus-in is consumed here, so the field never handles it; the keypad edits the field
    // instead.
    return true;
}

pidSettings::EntrySlot pidSettings::entrySlotOf(const QObject* field) const
{
    if (field == proportionalLineEdit)
        return &pidSettings::proportional_editingFinished;
    if (field == integralLineEdit)
        return &pidSettings::integral_editingFinished;
    if (field == derivativeLineEdit)
        return &pidSettings::derivative_editingFinished;
    if (field == periodLineEdit)
        return &pidSettings::period_editingFinished;
    return nullptr;
}

QString pidSettings::keyOf(const QObject* field) const
{
    if (field == proportionalLineEdit)
        return ConfigConstants::proportionalConstantKey;
    if (field == integralLineEdit)
        return ConfigConstants::integralConstantKey;
    if (field == derivativeLineEdit)
        return ConfigConstants::derivativeConstantKey;
    // Any other object gets the period's key. The callers here pass only the four fields.
    return ConfigConstants::periodKey;
}

void pidSettings::openEntry(QLineEdit* field, EntrySlot slot)
{
    const EntryTexts texts = textsOf(keyOf(field));
    entryKeypad->setMessage(texts.title, keypadDetails(texts));
    // Connected for each entry and undone in closeEntry or keypadTimeout, so one keypad serves all
    // four fields and its editingFinished reaches only the field being edited.
    connect(entryKeypad, qOverload<>(&keypad::editingFinished), this, slot);
    // Kept so that keypadTimeout can undo the connection without knowing which field was open.
    pendingSlot = slot;
    entryKeypad->setLineEdit(field, field->text());
    entryKeypad->show();
    // If no entry finishes within the answer timeout, keypadTimeout closes the keypad.
    keypadTimer->start(PageConventions::answerTimeoutMs);
}

// The filters come off first: the focus returns to the field as the pop-up
// hides, and must not open it again. The caller installs them once done.
QString pidSettings::closeEntry(QLineEdit* field, EntrySlot slot)
{
    removeFilters();
    disconnect(entryKeypad, qOverload<>(&keypad::editingFinished), this, slot);
    pendingSlot = nullptr;
    keypadTimer->stop();
    entryKeypad->hide();
    return field->text();
}

void pidSettings::proportional_editingFinished()
{
    finishEntry(proportionalLineEdit, &pidSettings::proportional_editingFinished,
                &pidSettings::setProportionalConstant);
}

void pidSettings::integral_editingFinished()
{
    finishEntry(integralLineEdit, &pidSettings::integral_editingFinished, &pidSettings::setIntegralConstant);
}

void pidSettings::derivative_editingFinished()
{
    finishEntry(derivativeLineEdit, &pidSettings::derivative_editingFinished, &pidSettings::setDerivativeConstant);
}

void pidSettings::period_editingFinished()
{
    finishEntry(periodLineEdit, &pidSettings::period_editingFinished, &pidSettings::setPeriod);
}

// Only a number the firing's start checks would take is sent; anything else
// (no number, out of range, Kp + Kd not below the period) is refused and
// nothing is stored.
void pidSettings::finishEntry(QLineEdit* field, EntrySlot slot, ValueSignal signal)
{
    bool isNumber = false;
    const double value = closeEntry(field, slot).toDouble(&isNumber);
    if (isNumber && accepts(field, value))
        emit(this->*signal)(value);
    else
        refuse(field);
    // Filters go back on in both outcomes, after refuse has moved the focus to the page.
    installFilters();
}

// Its range, and for Kp, Kd and the period the sum rule with the other two
// values as stored.
bool pidSettings::accepts(const QLineEdit* field, double value) const
{
    if (!SettingLimits::acceptsSetting(keyOf(field), value))
        return false;
    // Fields other than the one entered use their stored values. For example, entering Kd 2 with
    // Kp 0.25 and a period of 4 stored passes 0.25, 2 and 4 to the sum check.
    const double kp = field == proportionalLineEdit ? value : storedValues.value(proportionalLineEdit);
    const double kd = field == derivativeLineEdit ? value : storedValues.value(derivativeLineEdit);
    const double period = field == periodLineEdit ? value : storedValues.value(periodLineEdit);
    // Ki is checked only against its range.
    return field == integralLineEdit || SettingLimits::acceptsPidSum(kp, kd, period);
}

// The field goes back to the stored value, and the page takes the focus so
// that the next touch on the field opens the pop-up again.
void pidSettings::refuse(QLineEdit* field)
{
    // The text returns to the last pushed value, not the refused one.
    field->setText(shownText(storedValues.value(field)));
    refusalBox->setText(refusalText(textsOf(keyOf(field))));
    refusalBox->setFocus();
    // msgBoxTimer closes the box through msgBoxTimeout if it is not answered within the timeout.
    ModalBox::run(refusalBox, msgBoxTimer, PageConventions::answerTimeoutMs);
    setFocus();
}

// Closes the keypad without reading or sending its text. The filters stay installed, since
// closeEntry is not called, and the page takes the focus so the next touch opens the keypad again.
void pidSettings::keypadTimeout()
{
    keypadTimer->stop();
    if (pendingSlot != nullptr)
        disconnect(entryKeypad, qOverload<>(&keypad::editingFinished), this, pendingSlot);
    pendingSlot = nullptr;
    entryKeypad->hide();
    setFocus();
}

void pidSettings::msgBoxTimeout()
{
    msgBoxTimer->stop();
    refusalBox->close();
}

void pidSettings::updateProportionalConstant(double value)
{
    showValue(proportionalLineEdit, value);
}

void pidSettings::updateIntegralConstant(double value)
{
    showValue(integralLineEdit, value);
}

void pidSettings::updateDerivativeConstant(double value)
{
    showValue(derivativeLineEdit, value);
}

void pidSettings::updatePeriod(double seconds)
{
    showValue(periodLineEdit, seconds);
}

// The page takes the focus, so that the next touch on any field, the one
// just entered included, opens the pop-up.
void pidSettings::showValue(QLineEdit* field, double value)
{
    // Recorded for the sum check in accepts and for restoring a refused field.
    storedValues.insert(field, value);
    field->setText(shownText(value));
    setFocus();
}

QString pidSettings::shownText(double value)
{
    // Up to six significant digits: 0.25 shows as 0.25, and 1234567 as 1.23457e+06.
    return QString::number(value, 'g', 6);
}

void pidSettings::on_pidSettingsGoBackPushButton_clicked()
{
    emit returnToSettings();
}

void pidSettings::removeFilters()
{
    for (QLineEdit* field : {proportionalLineEdit, integralLineEdit, derivativeLineEdit, periodLineEdit})
        field->removeEventFilter(this);
}

void pidSettings::installFilters()
{
    for (QLineEdit* field : {proportionalLineEdit, integralLineEdit, derivativeLineEdit, periodLineEdit})
        field->installEventFilter(this);
}
