/*
 * Drives entering a new schedule step by step. entryRow is the row the next step goes into, and
 * entryColumn is the field being asked, with stepColumn meaning no step is in progress. Add Step
 * inserts the row and opens the keypad on the ramp rate; each accepted entry moves one column on
 * through setpoint and hold time, then the switch columns are filled in one chain that ends by
 * moving entryRow down. A blank entry or the keypad timer's time-out drops the unfinished step,
 * and a refused entry reopens the keypad on the same cell. Save builds the record and queues its
 * write through FileWriter.
 */
#include "screens/schedules/newSchedule.h"

#include "constants/ConfigConstants.h"
#include "screens/common/PageConventions.h"
#include "storage/FileWriter.h"
#include "storage/fileIO.h"

#include <QLabel>
#include <QLineEdit>
#include <QTableWidget>
#include <QTableWidgetItem>
#include <QTimer>

namespace {

const QString newScheduleTitle = QStringLiteral("NEW SCHEDULE");
const QString newRoastTitle = QStringLiteral("NEW ROAST");
const QString noText = QStringLiteral("No");

const QString aux1AddingTitle =
    QStringLiteral("<p align='center'><b>Auxiliary Output 1</b></p><p><br>Would you like to</p>");
const QString aux2AddingTitle =
    QStringLiteral("<p align='center'><b>Auxiliary Output 2</b></p><p><br>Would you like to</p>");

const QString confirmRemoveText = QStringLiteral("<b>Confirm Remove Step</b>");
const QString confirmRemoveQuestion = QStringLiteral("Are you sure you want to remove this schedule step?");
const QString confirmCancelText = QStringLiteral("<b>Confirm Cancel</b>");
const QString confirmCancelQuestion = QStringLiteral("Are you sure you want to cancel this schedule entry?");

} // namespace

newSchedule::newSchedule(QWidget* parent)
    : ScheduleEditor(QStringLiteral("newSchedule"), QStringLiteral("saveNewSchedulePushButton"),
                     QStringLiteral("cancelNewSchedulePushButton"), parent)
{
    newKeypadTimer = new QTimer(this);
    newKeypadTimer->setObjectName(QStringLiteral("newKeypadTimer"));
    // A timer of its own, so that a new step's keypad can time out with newKeypadTimeout rather
    // than the base's handling.
    connect(newKeypadTimer, &QTimer::timeout, this, &newSchedule::newKeypadTimeout);
    QMetaObject::connectSlotsByName(this);
}

void newSchedule::resetEditorState()
{
    // Puts entryColumn back to stepColumn, so that no step counts as being added.
    entryColumn = stepColumn;
}

void newSchedule::initializeUI()
{
    disarmTriggers();
    breadcrumb->setText(fireMode() > ConfigConstants::simpleSetpointMode ? newRoastTitle : newScheduleTitle);
    scheduleTitle->clear();
    tableWidget->setRowCount(0);
    entryRow = 0;
    entryColumn = stepColumn;
    record.clear();
    formatTable();
    armTriggers();
}

void newSchedule::on_addStepPushButton_clicked()
{
    // entryRow equals the number of finished steps, so the new step goes at the end: with two
    // finished steps it is row 2, numbered 3.
    tableWidget->insertRow(entryRow);
    tableWidget->setItem(entryRow, stepColumn, centredItem(QString::number(entryRow + 1)));
    entryColumn = rampRateColumn;
    addRampRate();
}

void newSchedule::addRampRate()
{
    openEntryKeypad();
}

void newSchedule::addSetpoint()
{
    openEntryKeypad();
}

void newSchedule::addHoldTime()
{
    openEntryKeypad();
}

// A new step's keypad always starts empty and runs under its own timer,
// whose time-out abandons the step.
void newSchedule::openEntryKeypad()
{
    tableWidget->setItem(entryRow, entryColumn, centredItem(QString()));
    restoreValue.clear();
    openKeypad(entryRow, entryColumn, false, newKeypadTimer);
}

bool newSchedule::primesKeypad(int row)
{
    // Every cell but those of the step being added is primed as usual.
    return !addingStep() || row != entryRow;
}

void newSchedule::keypadEntryBlank(int row, int column)
{
    // A blank entry in the asked cell drops the whole step; a blank elsewhere gets the base's
    // handling.
    if (isEntryCell(row, column))
        abandonStep();
    else
        ScheduleEditor::keypadEntryBlank(row, column);
}

void newSchedule::keypadEntryRefused(int row, int column)
{
    // A refused entry in the asked cell reopens an empty keypad on that same cell.
    if (isEntryCell(row, column))
        openEntryKeypad();
    else
        ScheduleEditor::keypadEntryRefused(row, column);
}

void newSchedule::keypadEntryAccepted(int row, int column)
{
    // An accepted change to a finished cell needs nothing more here.
    if (!isEntryCell(row, column))
        return;
    // Relies on the columns following one another: ramp rate leads to setpoint, setpoint to hold
    // time, and hold time to the setpoint alert column, which takes the else branch.
    ++entryColumn;
    if (entryColumn == setpointColumn)
        addSetpoint();
    else if (entryColumn == holdTimeColumn)
        addHoldTime();
    else
        addSetpointAlert();
}

void newSchedule::addSetpointAlert()
{
    // The chain goes on as soon as addSwitch returns, through the hold alert and both auxiliary
    // columns.
    addSwitch(setpointAlertColumn, alertsEnabled());
    setPointAlert_editingFinished();
}

void newSchedule::setPointAlert_editingFinished()
{
    ++entryColumn;
    addHoldTimeAlert();
}

void newSchedule::addHoldTimeAlert()
{
    addSwitch(holdAlertColumn, alertsEnabled());
    holdTimeAlert_editingFinished();
}

void newSchedule::holdTimeAlert_editingFinished()
{
    ++entryColumn;
    addAux1Enable();
}

void newSchedule::addAux1Enable()
{
    addSwitch(aux1Column, aux1Enabled(), aux1AddingTitle);
    aux1Enable_editingFinished();
}

void newSchedule::aux1Enable_editingFinished()
{
    ++entryColumn;
    addAux2Enable();
}

void newSchedule::addAux2Enable()
{
    addSwitch(aux2Column, aux2Enabled(), aux2AddingTitle);
    aux2Enable_editingFinished();
}

void newSchedule::aux2Enable_editingFinished()
{
    // The step is finished: the next one goes in the following row, and addingStep turns false.
    ++entryRow;
    entryColumn = stepColumn;
}

void newSchedule::addSwitch(int column, bool enabled, const QString& titlePart)
{
    // Every switch starts as No and is asked only when its setting is enabled.
    tableWidget->setItem(entryRow, column, centredItem(noText));
    if (enabled)
        askSwitch(entryRow, column, titlePart);
}

void newSchedule::abandonStep()
{
    // entryRow stays put, since the dropped step was never counted.
    tableWidget->removeRow(entryRow);
    entryColumn = stepColumn;
}

void newSchedule::newKeypadTimeout()
{
    newKeypadTimer->stop();
    closeKeypad();
    // The step being added is the last row, since it was inserted at entryRow; entryRow is then
    // taken again from the row count.
    tableWidget->removeRow(tableWidget->rowCount() - 1);
    entryRow = tableWidget->rowCount();
    entryColumn = stepColumn;
    setFocus();
}

bool newSchedule::addingStep() const
{
    return entryColumn != stepColumn;
}

bool newSchedule::isEntryCell(int row, int column) const
{
    return addingStep() && row == entryRow && column == entryColumn;
}

void newSchedule::on_tableWidget_cellDoubleClicked(int row, int column)
{
    if (column != stepColumn)
        return;
    if (!confirm(confirmRemoveText, confirmRemoveQuestion, PageConventions::answerTimeoutMs))
        return;
    tableWidget->removeRow(row);
    renumberSteps();
    // One finished step fewer, so the next new step goes one row higher.
    --entryRow;
}

void newSchedule::on_cancelNewSchedulePushButton_clicked()
{
    disarmTriggers();
    // The cancel question times out after cancelTimeoutMs, sooner than the page's other boxes.
    if (!confirm(confirmCancelText, confirmCancelQuestion, cancelTimeoutMs)) {
        armTriggers();
        return;
    }
    // The page is emptied before the leave signal, so the next visit starts blank.
    initializeUI();
    emit leaveNewSchedule_clicked();
}

void newSchedule::on_saveNewSchedulePushButton_clicked()
{
    disarmTriggers();
    // Cleared first, so that a refused save leaves no stale record behind.
    record.clear();
    if (!checkBeforeSaving()) {
        armTriggers();
        return;
    }
    formatSchedule();
    FileWriter::queue(
        this, [stored = record] { return fileIO().writeSchedule(stored); },
        awaitSave([this] { saved(); }));
}

void newSchedule::saved()
{
    // The first entry of the record is the schedule's title.
    emit scheduleUpdated(record.first());
    emit leaveNewSchedule_clicked();
}

// Any display format other than °F counts as °C here.
void newSchedule::formatSchedule()
{
    record = storedRecord(tempFormat() != ConfigConstants::fahrenheitFormat);
}
