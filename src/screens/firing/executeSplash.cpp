/*
 * Drives the full-screen splash shown while a firing runs, in one of three layouts: the plain
 * firing splash, the salt-bath splash that also names the active probe, and the simple-setpoint
 * splash. updateGUI and initializeGUI choose the layout and reset the isSetpointMode, isSaltBath
 * and isHeld flags, which the touch handlers and updateKilnTemp then read. A press starts
 * holdTimer. Its time-out ends the firing, while a shorter tap either returns to the live page or
 * opens a keypad. The keypad writes into a hidden line edit, and its entry is checked against
 * setpointPattern before setpointUpdated is emitted.
 */
#include "screens/firing/executeSplash.h"

#include "screens/common/ModalBox.h"
#include "screens/common/FormParts.h"
#include "screens/common/PageConventions.h"
#include "screens/common/PanelFont.h"
#include "screens/common/PanelGeometry.h"
#include "screens/common/keypad.h"
#include "constants/ConfigConstants.h"
#include "storage/utilities.h"

#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QRegularExpression>
#include <QTimer>

namespace {

constexpr int formWidth = PanelGeometry::width;
constexpr int formHeight = PanelGeometry::height;
// Press-and-hold span in milliseconds that ends a firing.
constexpr int holdMs = 5000;
// Two minutes without an answer before the keypad is closed. The same span is handed to the
// invalid-input box.
constexpr int keypadMs = 120000;

const QString bigFiguresStyle = QStringLiteral(
    "color: rgb(255,255,255); font-family: Arial; font: Bold 68px; qproperty-alignment: AlignCenter;");
const QString whiteTextStyle = QStringLiteral("color: rgb(255,255,255);");
const QString logoStyle = QStringLiteral(
    "color: rgb(251, 80, 4);font-family: Arial; font: Bold 48px; qproperty-alignment: AlignCenter;");

const QString firingInstruction = QStringLiteral("TOUCH SCREEN TO RETURN TO FIRING DETAILS");
const QString setpointInstruction =
    QStringLiteral("TAP SCREEN TO ADJUST SETPOINT<br>TAP AND HOLD SCREEN 5 SECONDS TO END FIRING");
const QString setpointPrefix = QStringLiteral("Set: ");

const QString keypadTitle = QStringLiteral("Please Enter New Setpoint");
const QString keypadDetails =
    QStringLiteral("Valid Entries: 70 - Max Temp<br>Blank will abort step entry<br>Max Temp is defined in settings");
const QString invalidInputText = PageConventions::invalidInputTitle
    + QStringLiteral("<br>Please enter setpoint temperature<br>")
    + QStringLiteral("<br>Acceptable Input: 70 - Max Temp</p>");

// Whole numbers 70 to 3200, without sign or leading zero.
const QRegularExpression setpointPattern(
    QStringLiteral("^([7-9]{1}\\d{1}|[1-9]{1}\\d{2}|[1-2]{1}\\d{3}|[3]{1}[0-1]\\d{2}|3200)$"));

// In the setpoint layout the kiln temperature drops from y 77 to y 159 so the setpoint label can
// take the top row.
const QRect firingKilnGeometry(53, 77, 374, 72);
const QRect setpointKilnGeometry(53, 159, 374, 72);
const QRect firingInstructionGeometry(26, 240, 431, 20);
// Taller than the firing geometry because the setpoint instruction is two lines split by a <br>.
const QRect setpointInstructionGeometry(26, 220, 431, 40);
const QRect setpointGeometry(10, 77, 460, 72);

} // namespace

executeSplash::executeSplash(QWidget* parent)
    : QWidget(parent)
{
    buildForm();

    // Never shown: it only carries the keypad's digits, without degree sign or unit, between the
    // keypad and the validation.
    setpointEdit = new QLineEdit(this);
    setpointEdit->setObjectName(QStringLiteral("setpointEdit"));
    setpointEdit->hide();

    invalidInputBox = ModalBox::frameless(this, QMessageBox::Ok);
    invalidInputBox->setObjectName(QStringLiteral("invalidInputBox"));

    // Started each time the keypad opens; a time-out closes a keypad left open.
    keypadTimer = new QTimer(this);
    keypadTimer->setObjectName(QStringLiteral("keypadTimer"));
    connect(keypadTimer, &QTimer::timeout, this, &executeSplash::keypadTimeout);

    // Repeats while the finger stays down: each 5 s ends the firing again.
    holdTimer = new QTimer(this);
    holdTimer->setObjectName(QStringLiteral("holdTimer"));
    connect(holdTimer, &QTimer::timeout, this, &executeSplash::tapAndHoldTimeout);
}

executeSplash::~executeSplash() = default;

void executeSplash::buildForm()
{
    setObjectName(QStringLiteral("executeSplash"));
    resize(formWidth, formHeight);
    buildBackground();
    buildLabels();
}

void executeSplash::buildBackground()
{
    auto* background = new QWidget(this);
    background->setObjectName(QStringLiteral("executeSplashBG"));
    background->setGeometry(0, 0, formWidth, formHeight);

    auto* frame = new QFrame(background);
    frame->setObjectName(QStringLiteral("backgroundFrame"));
    frame->setGeometry(0, 0, formWidth, formHeight);
    frame->setStyleSheet(QStringLiteral("border-image: url(:/resources/defaultSplash.png);"));
    frame->setFrameShape(QFrame::StyledPanel);
    frame->setFrameShadow(QFrame::Raised);
    frame->hide();

    QLabel* logo = FormParts::label(QStringLiteral("logoLabel"), QRect(26, 5, 431, 62), background);
    logo->setText(QStringLiteral("VARNEL KILNS"));
    logo->setStyleSheet(logoStyle);

    probeLabel = FormParts::label(QStringLiteral("probeLabel"), QRect(50, 80, 380, 91), background);
    probeLabel->setAlignment(Qt::AlignCenter);
}

// Created bottom to top: the later label lies over the earlier one.
void executeSplash::buildLabels()
{
    holdLabel = FormParts::label(QStringLiteral("holdLabel"), QRect(10, 130, 171, 91), this);
    holdLabel->setText(QStringLiteral("Hold"));
    holdLabel->setStyleSheet(whiteTextStyle);
    holdLabel->hide();

    // In the setpoint layout the kiln temperature moves onto this same rectangle.
    holdTimeLabel = FormParts::label(QStringLiteral("holdTimeLabel"), setpointKilnGeometry, this);
    holdTimeLabel->setFont(PanelFont::of(QStringLiteral("Myriad Pro"), 55, true));
    holdTimeLabel->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    holdTimeLabel->setStyleSheet(bigFiguresStyle);

    instructionLabel = FormParts::label(QStringLiteral("instructionLabel"), firingInstructionGeometry, this);
    instructionLabel->setFont(PanelFont::asap(16));
    instructionLabel->setAlignment(Qt::AlignCenter);
    instructionLabel->setText(firingInstruction);
    instructionLabel->setStyleSheet(whiteTextStyle);

    kilnTempLabel = FormParts::label(QStringLiteral("kilnTempLabel"), firingKilnGeometry, this);
    kilnTempLabel->setFont(PanelFont::of(QStringLiteral("Myriad Pro"), 85, true));
    kilnTempLabel->setStyleSheet(bigFiguresStyle);

    setpointTempLabel = FormParts::label(QStringLiteral("setpointTempLabel"), QRect(20, 110, 431, 91), this);
    setpointTempLabel->setAlignment(Qt::AlignCenter);
    setpointTempLabel->setStyleSheet(bigFiguresStyle);
}

// Clears isHeld so a new hold can end the next firing, and clears setpoint mode so a tap returns
// to the live page.
void executeSplash::updateGUI()
{
    // Not a salt bath, so updateKilnTemp reads the first entry of the list.
    isSaltBath = false;
    isSetpointMode = false;
    isHeld = false;
    probeLabel->hide();
    setpointTempLabel->hide();
    showFiringLayout();
}

void executeSplash::updateGUI(bool immersionActive)
{
    isSetpointMode = false;
    isImmersionActive = immersionActive;
    isSaltBath = true;
    isHeld = false;
    setpointTempLabel->hide();
    probeLabel->setText(immersionActive ? QStringLiteral("Immersion") : QStringLiteral("Chamber"));
    probeLabel->show();
    showFiringLayout();
}

void executeSplash::showFiringLayout()
{
    instructionLabel->setGeometry(firingInstructionGeometry);
    instructionLabel->setText(firingInstruction);
    kilnTempLabel->setGeometry(firingKilnGeometry);
}

// Reads the kiln label, so updateKilnTemp must already have filled it. With "1250°F" shown, the
// edit gets "1250", the label reads "Set: 1250°F", and "1250°F" is emitted with its unit.
void executeSplash::initializeGUI()
{
    isHeld = false;
    isSetpointMode = true;
    probeLabel->hide();

    const QString kiln = kilnText();
    // section() keeps the text before the first degree sign, or the whole text if there is none.
    setpointEdit->setText(kiln.section(utilities::degreeSign, 0, 0));
    setpointTempLabel->setGeometry(setpointGeometry);
    setpointTempLabel->setText(setpointPrefix + kiln);
    setpointTempLabel->show();
    kilnTempLabel->setGeometry(setpointKilnGeometry);
    instructionLabel->setGeometry(setpointInstructionGeometry);
    instructionLabel->setText(setpointInstruction);
    emit setpointUpdated(kiln);
}

QString executeSplash::kilnText() const
{
    return kilnTempLabel->text();
}

// Zone 2 is the immersion probe and zone 3 the chamber probe, as in the
// firing engine's control.
void executeSplash::updateKilnTemp(const QList<QString>& temperatures)
{
    // List indices are zero-based, so 0, 1 and 2 are zones 1, 2 and 3. QList::value returns an
    // empty string for an index past the end.
    int zone = 0;
    if (isSaltBath)
        zone = isImmersionActive ? 1 : 2;
    kilnTempLabel->setText(temperatures.value(zone));
}

void executeSplash::updateFiringData(const QJsonObject& firingData)
{
    const bool delayComplete = firingData.value(ConfigConstants::isDelayStartCompleteKey).toBool();
    const bool holdActive = firingData.value(ConfigConstants::isHoldActiveKey).toBool();
    // When both delay and hold apply, the hold call comes second. Outside a salt bath its text is
    // the one left on the label.
    if (!delayComplete)
        updateDelay(utilities::formatTime(firingData.value(ConfigConstants::delayStartRemainingKey).toInt()), true);
    if (holdActive)
        updateHold(utilities::formatTime(firingData.value(ConfigConstants::holdTimeRemainingKey).toInt()), true);
    // Hidden through updateHold so that the salt bath's probe name comes back.
    if (delayComplete && !holdActive && !holdTimeLabel->isHidden())
        updateHold(QString(), false);
}

void executeSplash::updateHold(const QString& text, bool show)
{
    if (!isSaltBath) {
        holdTimeLabel->setVisible(show);
        if (show)
            holdTimeLabel->setText(text);
        return;
    }
    // The salt bath shares one line between the time and the probe name,
    // alternating each second.
    if (show && holdTimeLabel->isHidden()) {
        holdTimeLabel->setText(text);
        holdTimeLabel->show();
        probeLabel->hide();
        return;
    }
    holdTimeLabel->hide();
    probeLabel->show();
}

void executeSplash::updateDelay(const QString& text, bool show)
{
    // Delay and hold share one label, so the remaining delay is shown in the hold's place.
    updateHold(text, show);
}

void executeSplash::mousePressEvent(QMouseEvent* event)
{
    Q_UNUSED(event)
    holdTimer->start(holdMs);
}

// A release after the hold has ended the firing leaves the page to the
// abort's navigation; returning to the live page would show a dead firing.
void executeSplash::mouseReleaseEvent(QMouseEvent* event)
{
    Q_UNUSED(event)
    holdTimer->stop();
    // isHeld stays set until the next updateGUI or initializeGUI, so every later tap is ignored
    // too.
    if (isHeld)
        return;
    if (isSetpointMode)
        runSetpointEdit();
    else
        emit returnToExecute();
}

void executeSplash::tapAndHoldTimeout()
{
    isHeld = true;
    emit firingComplete();
}

void executeSplash::runSetpointEdit()
{
    // A new keypad is made on each tap, owned by this page as its parent.
    setpointKeypad = new keypad(keypadTitle, keypadDetails, this);
    // qOverload<> picks the argument-free editingFinished overload.
    connect(setpointKeypad, qOverload<>(&keypad::editingFinished), this, &executeSplash::setpoint_editingFinished);
    setpointKeypad->setLineEdit(setpointEdit, setpointEdit->text());
    setpointKeypad->show();
    keypadTimer->start(keypadMs);
}

void executeSplash::keypadTimeout()
{
    keypadTimer->stop();
    // Null when setpoint_editingFinished has already taken and released the keypad.
    if (!setpointKeypad)
        return;
    setpointKeypad->close();
    setpointKeypad->deleteLater();
    setpointKeypad = nullptr;
}

// The keypad's own Enter handler is still on the stack: the keypad is taken
// out of the page's hands first, so a time-out during the invalid-input box
// cannot release it under that handler, and released once the entry is done.
void executeSplash::setpoint_editingFinished()
{
    keypadTimer->stop();
    keypad* entryKeypad = setpointKeypad;
    setpointKeypad = nullptr;
    const QString entry = setpointEdit->text();
    // For example, "70" and "3200" match, while "69", "070" and "3201" do not.
    if (setpointPattern.match(entry).hasMatch()) {
        // Cutting the keypad's signals from this page means nothing more from it arrives here
        // before its deferred deletion.
        if (entryKeypad)
            disconnect(entryKeypad, nullptr, this, nullptr);
        acceptSetpoint(entry);
    } else {
        refuseSetpoint();
    }
    // Null when the keypad was never opened or had already been released by keypadTimeout.
    if (entryKeypad) {
        entryKeypad->close();
        entryKeypad->deleteLater();
    }
}

void executeSplash::acceptSetpoint(const QString& entry)
{
    // Everything after the first degree sign. For example, "1250°F" gives "F", so an entry of
    // "900" is shown as "Set: 900°F".
    const QString unit = kilnText().section(utilities::degreeSign, 1);
    setpointTempLabel->setText(setpointPrefix + entry + utilities::degreeSign + unit);
    emit setpointUpdated(entry);
}

// The shown setpoint stays and goes back into the keypad's target.
void executeSplash::refuseSetpoint()
{
    const QString shown = setpointTempLabel->text();
    // Drops everything up to the first space, then the degree sign and unit. For example, "Set:
    // 900°F" gives "900".
    setpointEdit->setText(shown.mid(shown.indexOf(QLatin1Char(' ')) + 1).section(utilities::degreeSign, 0, 0));
    invalidInputBox->setText(invalidInputText);
    // The box is run with the keypad timer and its two-minute span.
    ModalBox::run(invalidInputBox, keypadTimer, keypadMs);
}
