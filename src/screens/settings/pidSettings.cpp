#include "screens/settings/pidSettings.h"

#include "constants/ConfigConstants.h"
#include "screens/common/FormParts.h"
#include "screens/common/ModalBox.h"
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

constexpr int keypadTimeoutMs = 480000;
constexpr int msgBoxTimeoutMs = 480000;


const QString periodRefusalText = QStringLiteral("<p align='center'><b>INVALID INPUT FORMAT</b>")
    + QStringLiteral("<br>Please enter a valid Period in seconds<br>")
    + QStringLiteral("<br>Example: 4<br><br>Acceptable Input: 1 - 60</p>");

} // namespace

pidSettings::pidSettings(QWidget* parent)
    : QWidget(parent)
{
    buildForm();
    QMetaObject::connectSlotsByName(this);
}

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
    refusalBox->setObjectName(QStringLiteral("periodRefusalBox"));
    refusalBox->setText(periodRefusalText);
}

bool pidSettings::eventFilter(QObject* watched, QEvent* event)
{
    const EntrySlot slot = entrySlotOf(watched);
    if (event->type() != QEvent::FocusIn || slot == nullptr)
        return QWidget::eventFilter(watched, event);
    openEntry(static_cast<QLineEdit*>(watched), slot);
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

QString pidSettings::keypadTitleOf(const QObject* field) const
{
    if (field == proportionalLineEdit)
        return QStringLiteral("Please Enter Proportional Constant");
    if (field == integralLineEdit)
        return QStringLiteral("Please Enter Integral Constant");
    if (field == derivativeLineEdit)
        return QStringLiteral("Please Enter Derivative Constant");
    return QStringLiteral("Please Enter Period");
}

void pidSettings::openEntry(QLineEdit* field, EntrySlot slot)
{
    entryKeypad->setMessage(keypadTitleOf(field), QString());
    connect(entryKeypad, qOverload<>(&keypad::editingFinished), this, slot);
    pendingSlot = slot;
    entryKeypad->setLineEdit(field, field->text());
    entryKeypad->show();
    keypadTimer->start(keypadTimeoutMs);
}

// The filters come off first: the focus returns to the field as the pop-up
// hides, and must not open it again. The caller installs them once done.
double pidSettings::closeEntry(QLineEdit* field, EntrySlot slot)
{
    removeFilters();
    disconnect(entryKeypad, qOverload<>(&keypad::editingFinished), this, slot);
    pendingSlot = nullptr;
    keypadTimer->stop();
    entryKeypad->hide();
    return field->text().toDouble();
}

void pidSettings::proportional_editingFinished()
{
    emit setProportionalConstant(closeEntry(proportionalLineEdit, &pidSettings::proportional_editingFinished));
    installFilters();
}

void pidSettings::integral_editingFinished()
{
    emit setIntegralConstant(closeEntry(integralLineEdit, &pidSettings::integral_editingFinished));
    installFilters();
}

void pidSettings::derivative_editingFinished()
{
    emit setDerivativeConstant(closeEntry(derivativeLineEdit, &pidSettings::derivative_editingFinished));
    installFilters();
}

// A text that is no number reads as 0, below the range, and is refused with
// the rest.
void pidSettings::period_editingFinished()
{
    const double seconds = closeEntry(periodLineEdit, &pidSettings::period_editingFinished);
    // The engine refuses to start a firing with any other period.
    if (seconds >= ConfigConstants::minimumControlPeriodSeconds
        && seconds <= ConfigConstants::maximumControlPeriodSeconds)
        emit setPeriod(seconds);
    else
        refusePeriod();
    installFilters();
}

// The field goes back to the stored period, and the page takes the focus so
// that the next touch on the field opens the pop-up again.
void pidSettings::refusePeriod()
{
    periodLineEdit->setText(storedPeriodText);
    refusalBox->setFocus();
    ModalBox::run(refusalBox, msgBoxTimer, msgBoxTimeoutMs);
    setFocus();
}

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
    storedPeriodText = periodLineEdit->text();
}

// The page takes the focus, so that the next touch on any field, the one
// just entered included, opens the pop-up.
void pidSettings::showValue(QLineEdit* field, double value)
{
    field->setText(QString::number(value, 'g', 6));
    setFocus();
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
