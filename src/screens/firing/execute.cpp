/*
 * Runs the firing status page: a one-column table of schedule, step, temperatures, ramp, setpoint,
 * hold, elapsed time and cost, plus a foot line for the title, delay or end state and buttons to
 * abort, skip, edit and view. initialize() must run once first, since it creates the message boxes
 * and the error timer. initializeGUI() then resets the page for each firing. The window feeds it
 * through updateFiringData(), updateKilnTemp(), the alert and error slots and pulseReceived(),
 * whose pulses drive alert blinking, the idle time-out and title scrolling. isFiringComplete stops
 * that pulse work once a firing ends or is aborted.
 */
#include "screens/firing/execute.h"

#include "screens/common/FormParts.h"
#include "screens/common/ModalBox.h"
#include "screens/common/PanelFont.h"
#include "screens/common/PanelGeometry.h"
#include "constants/ConfigConstants.h"
#include "storage/LogCategories.h"
#include "storage/utilities.h"

#include <QDebug>
#include <QHeaderView>
#include <QIcon>
#include <QLabel>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPushButton>
#include <QTableWidget>
#include <QTableWidgetItem>
#include <QTimer>

#include <algorithm>
#include <memory>

namespace {

constexpr int formWidth = PanelGeometry::width;
constexpr int formHeight = PanelGeometry::height;

// The order must match the header labels set in buildTable(); rowCount sizes the table.
enum Row {
    scheduleRow,
    stepRow,
    zone1Row,
    zone2Row,
    zone3Row,
    rampRow,
    setpointRow,
    holdRow,
    elapsedRow,
    costRow,
    boardTempRow,
    rowCount
};

// Counted in calls of pulseReceived(): a setpoint or hold box blinks for 120 pulses, and 180
// pulses without a move send the page to the splash.
constexpr int alertTimeoutPulses = 120;
constexpr int idleTimeoutPulses = 180;
// 60 seconds, after which an error box that is not an abort hides itself and silences the alarm.
constexpr int errorTimeoutMs = 60000;
constexpr int rowHeaderMinimumWidth = 115;
constexpr int columnHeaderMinimumWidth = 110;
// Pixels, as the fonts: the style's default row height grows with the
// display's dpi; this is the height it gives on the board's 72 dpi panel.
constexpr int tableRowHeight = 22;
constexpr int scrollMargin = 5;
// Hold time value shown as "Indefinite".
constexpr int indefiniteHold = -1;
// Values passed by activeProbeChanged() for the chamber and immersion probes.
constexpr int chamberProbe = 2;
constexpr int immersionProbe = 3;

const QString completeText = QStringLiteral("COMPLETE");
// Remaining-delay text that ends the delay; showDelay() compares utilities::formatTime() output
// against it.
const QString delayEnded = QStringLiteral("00:00:00");

const QString abortImage = QStringLiteral(":/resources/varnel/executeAbortButton.png");
const QString skipStepImage = QStringLiteral(":/resources/varnel/skipStepButton.png");
const QString editImage = QStringLiteral(":/resources/varnel/editScheduleButton.png");
const QString graphImage = QStringLiteral(":/resources/varnel/viewGraphicalButton.png");
const QString summaryImage = QStringLiteral(":/resources/varnel/scheduleSummaryButton.png");
const QString roastEditImage = QStringLiteral(":/resources/roast/editRoastButton.png");
const QString roastSummaryImage = QStringLiteral(":/resources/roast/roastSummaryButton.png");

const QSize tileIcon(90, 68);

} // namespace

execute::execute(QWidget* parent)
    : QWidget(parent)
{
    buildForm();
    QMetaObject::connectSlotsByName(this);
}

execute::~execute() = default;

void execute::buildForm()
{
    setObjectName(QStringLiteral("execute"));
    resize(formWidth, formHeight);
    buildButtons();
    buildTable();
    breadcrumb = FormParts::textLabel(QStringLiteral("breadcrumb"), QRect(89, 232, 371, 40), PanelFont::asap(18, true),
                                      Qt::AlignLeft | Qt::AlignVCenter, this);
}

void execute::buildButtons()
{
    abortPushButton = FormParts::imageButton(QStringLiteral("abortPushButton"), QRect(10, 183, 180, 51), QSize(180, 48), this);
    skipStepPushButton = FormParts::imageButton(QStringLiteral("skipStepPushButton"), QRect(10, 45, 90, 68), tileIcon, this);
    editSchedulePushButton = FormParts::imageButton(QStringLiteral("editSchedulePushButton"), QRect(100, 45, 90, 68), tileIcon, this);
    viewGraphicallyPushButton = FormParts::imageButton(QStringLiteral("viewGraphicallyPushButton"), QRect(10, 115, 90, 68), tileIcon, this);
    viewSchedulePushButton = FormParts::imageButton(QStringLiteral("viewSchedulePushButton"), QRect(100, 115, 90, 68), tileIcon, this);
    viewSchedulePushButton->setFont(PanelFont::of(QStringLiteral("Orbitron"), 12, false));
    executeGoBackPushButton = FormParts::backButton(QStringLiteral("executeGoBackPushButton"), this);
    // Takes the summary button's place; initializeGUI() shows exactly one of the two, and
    // isProbeChooserShown() tells which by this button.
    probePushButton = FormParts::imageButton(QStringLiteral("probePushButton"), QRect(100, 115, 90, 68), tileIcon, this);
    probePushButton->setIcon(QIcon(QStringLiteral(":/resources/probeButton.png")));
}

void execute::buildTable()
{
    // One row per Row value and a single value column.
    executionStatus = new QTableWidget(rowCount, 1, this);
    executionStatus->setObjectName(QStringLiteral("executionStatus"));
    executionStatus->setGeometry(199, 45, 271, 187);
    executionStatus->setFont(PanelFont::myriad(14, true));
    executionStatus->verticalHeader()->setMinimumSectionSize(tableRowHeight);
    executionStatus->verticalHeader()->setDefaultSectionSize(tableRowHeight);
    // Touch only scrolls it: a focused cell would show a highlight.
    executionStatus->setFocusPolicy(Qt::NoFocus);
    executionStatus->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    executionStatus->setEditTriggers(QAbstractItemView::NoEditTriggers);
    executionStatus->setSelectionMode(QAbstractItemView::NoSelection);
    executionStatus->horizontalHeader()->setVisible(false);
    executionStatus->horizontalHeader()->setStretchLastSection(true);
    // Defaults only; updateTableDisplay() and selectProbe() replace the schedule and zone labels
    // to suit the mode.
    executionStatus->setVerticalHeaderLabels({
        QStringLiteral("Schedule"), QStringLiteral("Current Step"), QStringLiteral("Kiln Temp"),
        QStringLiteral("Zone 2"), QStringLiteral("Zone 3"), QStringLiteral("Ramp Rate"),
        QStringLiteral("Setpoint"), QStringLiteral("Hold Time"), QStringLiteral("Elapsed Time"),
        QStringLiteral("Accrued Cost"), QStringLiteral("Board Temp"),
    });
}

void execute::initialize()
{
    // The boxes and the timer exist only after this call; firingError(), the notifications and the
    // probe button use them.
    createBoxes();
    QHeaderView* rowHeader = executionStatus->verticalHeader();
    rowHeader->setMinimumWidth(rowHeaderMinimumWidth);
    rowHeader->setSectionResizeMode(QHeaderView::Fixed);
    QHeaderView* columnHeader = executionStatus->horizontalHeader();
    columnHeader->setMinimumWidth(columnHeaderMinimumWidth);
    columnHeader->setSectionResizeMode(QHeaderView::Fixed);
    columnHeader->setStretchLastSection(true);
    setEditionImages();
    // Number of title characters the foot line shows; longer titles scroll.
    titleWindow = 20;
    currentStep = 1;
    isDelayActive = false;
    isTitleScrolling = false;
    isRoast = false;
    isSaltBath = false;
}

void execute::createBoxes()
{
    errorBox = ModalBox::frameless(this, QMessageBox::Ok);
    errorBox->setModal(true);
    connect(errorBox, &QMessageBox::buttonClicked, this, &execute::closeError);
    errorTimer = new QTimer(this);
    errorTimer->setObjectName(QStringLiteral("errorTimer"));
    errorTimer->setSingleShot(true);
    connect(errorTimer, &QTimer::timeout, this, &execute::hideError);

    setpointBox = ModalBox::frameless(this, QMessageBox::Ok);
    holdBox = ModalBox::frameless(this, QMessageBox::Ok);

    probeChooser = ModalBox::frameless(this, QMessageBox::NoButton);
    probeChooser->setText(QStringLiteral("<p align='center'>Please select the desired<br>Active Temperature Probe</p>"));
    probeChooser->addButton(QStringLiteral("Chamber"), QMessageBox::YesRole);
    immersionButton = probeChooser->addButton(QStringLiteral("Immersion"), QMessageBox::NoRole);
    probeChooser->setStyleSheet(QStringLiteral("QPushButton{width:120px;}"));
    probeChooser->setModal(true);
}

void execute::setEditionImages()
{
    abortPushButton->setIcon(QIcon(abortImage));
    skipStepPushButton->setIcon(QIcon(skipStepImage));
    editSchedulePushButton->setIcon(QIcon(editImage));
    viewGraphicallyPushButton->setIcon(QIcon(graphImage));
    viewSchedulePushButton->setIcon(QIcon(summaryImage));
}

void execute::initializeGUI()
{
    // Forgetting the last title lets showTitle() draw the first title of the new firing even when
    // it repeats the last one.
    scheduleTitle.clear();
    executionStatus->clearContents();
    // A new firing is read from its first row, wherever the last one was left.
    executionStatus->scrollToTop();
    // Must come first: updateTableDisplay() and the icons below read isSaltBath and isRoast.
    updateFireMode();
    updateTableDisplay();

    // The probe chooser replaces the summary button only when the advanced fire mode equals the
    // salt-bath bit exactly.
    const bool onlySaltBath = config.value(ConfigConstants::advancedFireModeKey).toInt() == ConfigConstants::saltBathBit;
    viewSchedulePushButton->setVisible(!onlySaltBath);
    probePushButton->setVisible(onlySaltBath);
    isImmersionActive = false;
    // The firing starts on the chamber probe, matching isImmersionActive.
    if (onlySaltBath)
        emit activeProbeChanged(chamberProbe);

    if (isRoast) {
        editSchedulePushButton->setIcon(QIcon(roastEditImage));
        viewSchedulePushButton->setIcon(QIcon(roastSummaryImage));
    } else {
        editSchedulePushButton->setIcon(QIcon(editImage));
        viewSchedulePushButton->setIcon(QIcon(summaryImage));
    }

    setTitleLine(QString(), Qt::AlignLeft);
    setFiringButtonsEnabled(true);
    abortPushButton->show();
    executeGoBackPushButton->hide();

    isErrorShown = false;
    isSetpointAlertShown = false;
    isHoldAlertShown = false;
    isFiringComplete = false;
    // Per-firing counters; the idle count starts at once.
    idleCount = 0;
    holdAlertCount = 0;
    setpointAlertCount = 0;
    isIdleTimerRunning = true;

    // clearContents() deleted the items; this puts an empty item in each row, so later item(row,
    // 0) calls such as the one in showTitle() find one.
    for (int row = 0; row < rowCount; ++row)
        setCell(row, QString());
}

void execute::updateConfig(const QJsonObject& newConfig)
{
    config = newConfig;
}

void execute::updateSettings(const QJsonObject& newSettings)
{
    settings = newSettings;
}

void execute::updateFireMode()
{
    const int mode = fireMode();
    isSaltBath = mode == ConfigConstants::saltBathMode;
    isRoast = mode == ConfigConstants::roasterMode;
}

void execute::updateTableDisplay()
{
    executionStatus->setRowHidden(boardTempRow, true);
    // The zone count comes from the settings given by updateSettings().
    const int zones = settings.value(ConfigConstants::zonesKey).toInt();
    if (isSaltBath) {
        setRowLabel(scheduleRow, QStringLiteral("Schedule"));
        setRowLabel(zone1Row, QStringLiteral("Chamber Active"));
        setRowLabel(zone2Row, QStringLiteral("Immersion"));
        executionStatus->setRowHidden(zone2Row, false);
    } else if (isRoast) {
        setRowLabel(scheduleRow, QStringLiteral("Roast"));
        setRowLabel(zone1Row, QStringLiteral("Bean Temp"));
        executionStatus->setRowHidden(zone2Row, true);
    } else {
        setRowLabel(scheduleRow, QStringLiteral("Schedule"));
        // Example: 3 zones shows Zone 1, Zone 2 and Zone 3; 1 or any value other than 2 or 3 shows
        // a single "Kiln Temp" row.
        const bool zoned = zones == 2 || zones == 3;
        setRowLabel(zone1Row, zoned ? QStringLiteral("Zone 1") : QStringLiteral("Kiln Temp"));
        if (zoned)
            setRowLabel(zone2Row, QStringLiteral("Zone 2"));
        if (zones == 3)
            setRowLabel(zone3Row, QStringLiteral("Zone 3"));
        executionStatus->setRowHidden(zone2Row, !zoned);
    }
    // Zone 3 appears only for three-zone kilns outside salt-bath and roast modes.
    executionStatus->setRowHidden(zone3Row, isSaltBath || isRoast || zones != 3);
    fitRowsToTable();
}

// The panel offers no way to scroll the table, so every shown row must fit
// its height: three zones shrink the rows rather than push the elapsed time
// and cost out of sight.
void execute::fitRowsToTable()
{
    int shownRows = 0;
    for (int row = 0; row < rowCount; ++row)
        shownRows += executionStatus->isRowHidden(row) ? 0 : 1;
    // Example, with a 1-pixel frame: 185 pixels over the ten rows of three zones gives 18-pixel
    // rows, while eight shown rows would give 23, capped at 22.
    const int tableHeight = executionStatus->height() - 2 * executionStatus->frameWidth();
    const int height = std::min(tableRowHeight, tableHeight / std::max(shownRows, 1));
    QHeaderView* rowHeader = executionStatus->verticalHeader();
    rowHeader->setMinimumSectionSize(height);
    rowHeader->setDefaultSectionSize(height);
    for (int row = 0; row < rowCount; ++row)
        executionStatus->setRowHeight(row, height);
}

void execute::updateFiringData(const QJsonObject& firingData)
{
    // Completion is checked first; once complete, the other fields of the object are not shown.
    showCompletion(firingData.value(ConfigConstants::firingCompleteKey).toBool());
    if (isFiringComplete)
        return;
    showTitle(firingData.value(ConfigConstants::scheduleTitleKey).toString());
    showStep(QStringLiteral("%1 of %2")
                 .arg(firingData.value(ConfigConstants::currentStepKey).toInt())
                 .arg(firingData.value(ConfigConstants::totalStepsKey).toInt()));
    // 'g' with 6 significant digits drops trailing zeros: 1250.0 shows as 1250 and 1250.5 as
    // 1250.5.
    setCell(setpointRow, withUnit(QString::number(firingData.value(ConfigConstants::setpointKey).toDouble(), 'g', 6)));
    const QString rate = QString::number(firingData.value(ConfigConstants::rampRateKey).toDouble(), 'g', 6);
    // The formatted rate is compared with the unlimited marker before any unit is added.
    setCell(rampRow, rate == ConfigConstants::unlimitedText ? ConfigConstants::unlimitedRampText : withUnit(rate));
    showHold(firingData);
    // The IfChanged calls skip rewriting a cell that already shows the same text.
    setCellIfChanged(elapsedRow, utilities::formatTime(firingData.value(ConfigConstants::elapsedTimeKey).toInt()));
    // The delay line follows the flag of the previous object, so the last
    // second of the delay is still shown and the title is drawn again after.
    showDelay(utilities::formatTime(firingData.value(ConfigConstants::delayStartRemainingKey).toInt()));
    isDelayActive = !firingData.value(ConfigConstants::isDelayStartCompleteKey).toBool();
    setCellIfChanged(costRow, utilities::formatCost(firingData.value(ConfigConstants::cumCostKey).toDouble()));
    // Kept for the graph button.
    firingLogTitle = firingData.value(ConfigConstants::currentFiringLogTitleKey).toString();
}

void execute::showCompletion(bool complete)
{
    // Cleared as well as set, so each data object decides the flag.
    isFiringComplete = complete;
    if (!complete)
        return;
    lockEndedState();
    setpointBox->hide();
    holdBox->hide();
    // Both alert outputs: a hidden notification no longer blinks, and the
    // loud alarm must not stay in the phase the blinking left it in.
    setAlarm(false);
    setTitleLine(usesRoastWords() ? QStringLiteral("ROAST COMPLETE") : QStringLiteral("FIRING COMPLETE"), Qt::AlignRight);
    showStep(completeText);
    setCell(rampRow, completeText);
    setCell(setpointRow, completeText);
    setCell(holdRow, completeText);
    isIdleTimerRunning = false;
    emit returnToExecute();
}

void execute::showTitle(const QString& title)
{
    // An empty or unchanged title changes nothing, so a steady title is not redrawn by every data
    // object.
    if (title.isEmpty() || title == scheduleTitle)
        return;
    scheduleTitle = title;
    setCell(scheduleRow, title);
    // The foot line shows the title whole; the narrow column may elide it.
    executionStatus->item(scheduleRow, 0)->setData(PanelFont::elidedOnPurposeRole, true);
    // Example with a 20-character window: a 30-character title scrolls, and its ring text is 5
    // spaces, the title and 5 spaces, 40 characters.
    isTitleScrolling = title.size() > titleWindow;
    if (isTitleScrolling) {
        const QString margin(scrollMargin, QLatin1Char(' '));
        scrollText = margin + title + margin;
        // The next pulse draws the scrolling text itself.
        breadcrumb->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    } else {
        setTitleLine(titlePrefix() + title, Qt::AlignRight);
    }
}

void execute::scrollTitle()
{
    // Rotates one character per pulse, as "abc" becomes "bca", and shows the first 20 after the
    // prefix.
    scrollText = scrollText.mid(1) + scrollText.left(1);
    breadcrumb->setText(titlePrefix() + scrollText.left(titleWindow));
}

void execute::showDelay(const QString& remaining)
{
    if (!isDelayActive)
        return;
    breadcrumb->setText(QStringLiteral("Delay Start - ") + remaining);
    // Forgetting the title makes the next showTitle() redraw it over the delay line.
    if (remaining == delayEnded)
        scheduleTitle.clear();
}

void execute::showStep(const QString& stepText)
{
    const QString shown = cellText(stepRow);
    // An unchanged step is not rewritten, but COMPLETE is written each time it comes.
    if (!shown.isEmpty() && stepText != completeText && stepText == shown)
        return;
    setCell(stepRow, stepText);
    if (stepText == completeText)
        return;
    // The first word of "3 of 7" gives step 3, which the edit button passes on.
    currentStep = stepText.section(QLatin1Char(' '), 0, 0).toInt();
    // A new step allows a new error box.
    isErrorShown = false;
}

void execute::showHold(const QJsonObject& firingData)
{
    const int holdTime = firingData.value(ConfigConstants::holdTimeKey).toInt();
    // A hold of -1 shows "Indefinite"; while the hold runs, the time left is shown instead.
    const QString holdText = holdTime == indefiniteHold ? QStringLiteral("Indefinite") : utilities::formatTime(holdTime);
    const QString remainingText = utilities::formatTime(firingData.value(ConfigConstants::holdTimeRemainingKey).toInt());
    setCellIfChanged(holdRow, firingData.value(ConfigConstants::isHoldActiveKey).toBool() ? remainingText : holdText);
}

void execute::updateKilnTemp(const QList<QString>& kilnTemps)
{
    // value() gives an empty string for a missing entry, so a shorter list blanks the rows it
    // lacks.
    const QString zone1 = kilnTemps.value(0);
    const QString zone2 = kilnTemps.value(1);
    const QString zone3 = kilnTemps.value(2);
    // Salt bath: the chamber probe is the third entry, the immersion probe
    // the second, as the engine controls by them.
    if (isSaltBath) {
        setCell(zone1Row, zone3);
        setCell(zone2Row, zone2);
        return;
    }
    // Three zones: the "Zone 2" row shows the TC2 channel, the third entry.
    const bool threeZones = settings.value(ConfigConstants::zonesKey).toInt() == 3;
    setCell(zone1Row, zone1);
    // Example: {"a", "b", "c"} on three zones shows a, c, b down the three zone rows.
    setCell(zone2Row, threeZones ? zone3 : zone2);
    setCell(zone3Row, threeZones ? zone2 : zone3);
}

void execute::pulseReceived()
{
    // After the end, alerts no longer blink and the idle and scroll counts stop.
    if (isFiringComplete)
        return;
    blinkNotification(setpointBox, isSetpointAlertShown, setpointAlertCount);
    blinkNotification(holdBox, isHoldAlertShown, holdAlertCount);
    if (!isIdleTimerRunning)
        return;
    // 180 pulses without a mouse move send the page to the splash.
    if (++idleCount >= idleTimeoutPulses)
        idleTimeOut();
    // The title does not scroll while the delay line holds the foot line.
    if (isTitleScrolling && !isDelayActive)
        scrollTitle();
}

void execute::mouseMoveEvent(QMouseEvent* event)
{
    if (!isFiringComplete) {
        // Any move restarts the idle count unless the firing has ended.
        idleCount = 0;
        isIdleTimerRunning = true;
    }
    QWidget::mouseMoveEvent(event);
}

void execute::setpointReached(const QString& step, const QString& setpoint)
{
    setpointBox->setText(QStringLiteral("The setpoint for step %1 has been reached.<br><br>Current Setpoint: %2")
                             .arg(step, setpoint));
    runNotification(setpointBox, isSetpointAlertShown);
}

void execute::holdTimeReached(const QString& step)
{
    holdBox->setText(QStringLiteral("The hold time for step %1 has nearly passed.").arg(step));
    runNotification(holdBox, isHoldAlertShown);
}

// Runs inside the slot while pulses and firing data keep arriving; a
// time-out or the completion hides the box, which ends the run without OK.
void execute::runNotification(QMessageBox* box, bool& shown)
{
    shown = true;
    // Only OK clears the flag and silences the alarm here; whoever hides the box instead does both
    // itself.
    if (ModalBox::run(box) == QMessageBox::Ok) {
        shown = false;
        setAlarm(false);
    }
}

void execute::blinkNotification(QMessageBox* box, bool& shown, int& count)
{
    if (!shown)
        return;
    ++count;
    // Each pulse flips both alert outputs, so they blink with the pulses.
    setAlarm(!isAlarmOn);
    // After 120 pulses the box goes away by itself.
    if (count >= alertTimeoutPulses)
        timeOutNotification(box, shown, count);
}

// Both alert outputs go off, as with OK: the blinking may have left the
// loud alarm relay on.
void execute::timeOutNotification(QMessageBox* box, bool& shown, int& count)
{
    box->hide();
    shown = false;
    count = 0;
    setAlarm(false);
}

void execute::setAlarm(bool on)
{
    // blinkNotification() flips isAlarmOn.
    isAlarmOn = on;
    emit setAlertEnable(on);
    emit setLoudAlarmEnable(on);
}

void execute::firingError(const QString& errorText, bool aborted)
{
    // One error box per step: more errors are dropped until showStep() sees a new step, but an
    // abort always gets through.
    if (isErrorShown && !aborted)
        return;
    if (aborted) {
        // An abort ends the firing, and no timer is started for its box: it stays up with the
        // alarm on until OK.
        lockEndedState();
        setTitleLine(usesRoastWords() ? QStringLiteral("ROAST ABORTED") : QStringLiteral("FIRING ABORTED"),
                     Qt::AlignRight);
        setAlarm(true);
        emit firingAborted();
        isFiringComplete = true;
    } else {
        // A plain error hides itself and silences the alarm after 60 seconds unless OK comes
        // first.
        errorTimer->start(errorTimeoutMs);
        setAlarm(true);
        isErrorShown = true;
    }
    errorBox->setText(QStringLiteral("<b>") + errorText + QStringLiteral("</b>"));
    errorBox->show();
}

// A log that cannot be written does not endanger the kiln: no alarm, and an
// abort's text already in the box stays readable above it.
void execute::logWriteFailed(const QString& text)
{
    const QString line = QStringLiteral("<b>") + text + QStringLiteral("</b>");
    // A hidden box is refilled; a shown one gets the line appended only once, so repeated failures
    // do not grow it.
    if (!errorBox->isVisible())
        errorBox->setText(line);
    else if (!errorBox->text().contains(line))
        errorBox->setText(errorBox->text() + QStringLiteral("<br><br>") + line);
    errorBox->show();
}

void execute::hideError()
{
    errorBox->hide();
    setAlarm(false);
}

void execute::closeError(QAbstractButton*)
{
    hideError();
}

void execute::abortFiring()
{
    // An abort ordered from elsewhere: the page leaves for the home page and stops its pulse work.
    emit returnToHome();
    isIdleTimerRunning = false;
    isFiringComplete = true;
}

void execute::restartIdleTimer()
{
    idleCount = 0;
    isIdleTimerRunning = true;
}

void execute::idleTimeOut()
{
    isIdleTimerRunning = false;
    setFiringButtonsEnabled(false);
    // The splash is told whether the probe chooser is shown and which probe is active.
    emit gotoExecuteSplash(isProbeChooserShown(), isImmersionActive);
}

void execute::returnFromExecuteSplash()
{
    // An ended firing keeps its buttons locked.
    if (isFiringComplete)
        return;
    setFiringButtonsEnabled(true);
    idleCount = 0;
    isIdleTimerRunning = true;
}

void execute::setFiringButtonsEnabled(bool enabled)
{
    abortPushButton->setEnabled(enabled);
    viewGraphicallyPushButton->setEnabled(enabled);
    editSchedulePushButton->setEnabled(enabled);
    skipStepPushButton->setEnabled(enabled);
    (isProbeChooserShown() ? probePushButton : viewSchedulePushButton)->setEnabled(enabled);
}

// Only the back button and the table remain once the firing has ended.
void execute::lockEndedState()
{
    skipStepPushButton->setEnabled(false);
    editSchedulePushButton->setEnabled(false);
    viewGraphicallyPushButton->setEnabled(false);
    viewSchedulePushButton->setEnabled(false);
    probePushButton->setEnabled(false);
    abortPushButton->hide();
    executeGoBackPushButton->show();
}

bool execute::isProbeChooserShown() const
{
    // isHidden() rather than isVisible(), so the answer does not depend on whether the page itself
    // is on screen.
    return !probePushButton->isHidden();
}

void execute::on_abortPushButton_clicked()
{
    const QString question = usesRoastWords() ? QStringLiteral("Are you sure you want to abort this roast?")
                                              : QStringLiteral("Are you sure you want to abort this firing?");
    // Nothing changes on No.
    if (!confirm(QStringLiteral("<b>Confirm ABORT</b>"), question))
        return;
    // The home page is signalled before the abort, and pulse work stops.
    emit returnToHome();
    emit firingAborted();
    isFiringComplete = true;
    isIdleTimerRunning = false;
}

void execute::on_skipStepPushButton_clicked()
{
    // During a delay start the same button skips the delay; only the question differs, and both
    // send skipStep.
    const bool confirmed =
        isDelayActive
            ? confirm(QStringLiteral("<b>Confirm SKIP DELAY</b>"), QStringLiteral("Are you sure you want to skip to the delay start?"))
            : confirm(QStringLiteral("<b>Confirm SKIP STEP</b>"), QStringLiteral("Are you sure you want to skip to the next step?"));
    if (confirmed)
        emit skipStep();
}

bool execute::confirm(const QString& text, const QString& informativeText)
{
    // The box is deleted when the call returns; only Yes confirms.
    const std::unique_ptr<QMessageBox> box(ModalBox::confirmation(this, text, informativeText));
    return ModalBox::run(box.get()) == QMessageBox::Yes;
}

void execute::on_editSchedulePushButton_clicked()
{
    emit editFiringSchedule(scheduleTitle, currentStep);
    // Leaving the page stops the idle count, so no splash time-out fires from behind another page;
    // restartIdleTimer() resumes it.
    isIdleTimerRunning = false;
}

void execute::on_viewSchedulePushButton_clicked()
{
    emit updateScheduleSummary(scheduleTitle);
    isIdleTimerRunning = false;
}

void execute::on_viewGraphicallyPushButton_clicked()
{
    qCDebug(screensLog) << firingLogTitle;
    // The graph gets the log title from the latest firing data.
    emit viewLogGraphical(firingLogTitle, true);
    emit viewGraphical();
    isIdleTimerRunning = false;
}

void execute::on_probePushButton_clicked()
{
    ModalBox::run(probeChooser);
    // Any answer other than Immersion, Chamber included, selects the chamber probe.
    selectProbe(probeChooser->clickedButton() == immersionButton);
}

void execute::selectProbe(bool immersion)
{
    isImmersionActive = immersion;
    emit activeProbeChanged(immersion ? immersionProbe : chamberProbe);
    // The active probe's row gets "Active" in its label.
    setRowLabel(zone1Row, immersion ? QStringLiteral("Chamber") : QStringLiteral("Chamber Active"));
    setRowLabel(zone2Row, immersion ? QStringLiteral("Immersion Active") : QStringLiteral("Immersion"));
}

void execute::on_executeGoBackPushButton_clicked()
{
    // Back also silences an alarm that an abort left on.
    setAlarm(false);
    isIdleTimerRunning = false;
    emit returnToHome();
}

int execute::fireMode() const
{
    return settings.value(ConfigConstants::fireModeKey).toInt();
}

bool execute::usesRoastWords() const
{
    // Fire modes above simple setpoint use roast words in titles and questions.
    return fireMode() > ConfigConstants::simpleSetpointMode;
}

QString execute::titlePrefix() const
{
    return usesRoastWords() ? QStringLiteral("ROAST - ") : QStringLiteral("EXECUTE - ");
}

QString execute::withUnit(const QString& value) const
{
    // The degree suffix follows the temperature format setting.
    return value + utilities::degreeSuffix(settings.value(ConfigConstants::tempFormatKey).toInt());
}

QString execute::cellText(int row) const
{
    const QTableWidgetItem* item = executionStatus->item(row, 0);
    return item ? item->text() : QString();
}

void execute::setCell(int row, const QString& text)
{
    // The item is reused, so data set on it, such as the elide flag on the schedule row, stays.
    if (QTableWidgetItem* item = executionStatus->item(row, 0))
        item->setText(text);
    else
        executionStatus->setItem(row, 0, new QTableWidgetItem(text));
}

void execute::setCellIfChanged(int row, const QString& text)
{
    if (cellText(row) != text)
        setCell(row, text);
}

void execute::setRowLabel(int row, const QString& label)
{
    // The table takes ownership of the new header item.
    executionStatus->setVerticalHeaderItem(row, new QTableWidgetItem(label));
}

void execute::setTitleLine(const QString& text, Qt::Alignment horizontal)
{
    breadcrumb->setText(text);
    // Vertical centring is kept, whatever horizontal alignment is asked for.
    breadcrumb->setAlignment(horizontal | Qt::AlignVCenter);
}
