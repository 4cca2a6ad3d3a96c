/*
 * Loads a stored schedule into the step table in the display unit and writes the edited table
 * back. The window calls initializeGUI, updateFiringSchedule, populateSchedule and setEditable in
 * turn. The first empties the table and clears the locking state, the second replaces the loaded
 * record, the third appends one row per stored step, and the last locks the rows before the
 * firing's current step. A step is inserted through a reusable Before/After box and removed by
 * double-clicking its number. A save hands the table's record to the loaded schedule's writer, and
 * the signals go out from saved, the callback passed through awaitSave.
 */
#include "screens/schedules/editSchedule.h"

#include "constants/ConfigConstants.h"
#include "data/scheduleData.h"
#include "screens/common/ModalBox.h"
#include "screens/common/PageConventions.h"
#include "screens/common/PanelFont.h"
#include "storage/utilities.h"

#include <QPushButton>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QTableWidget>
#include <QTableWidgetItem>

namespace {

constexpr int headerPixelSize = 20;

const QString scheduleBreadcrumb = QStringLiteral("EDIT SCHEDULE");
const QString roastBreadcrumb = QStringLiteral("EDIT ROAST");

const QString yesText = QStringLiteral("Yes");
const QString noText = QStringLiteral("No");

// %1 is filled with maxTemp() in setpointInvalidLine, so the upper bound follows the configured
// maximum while the lower bound stays fixed in the text.
const QString setpointAcceptable = QStringLiteral("<br>Acceptable Input: 70 - %1</p>");

const QString addStepText = QStringLiteral("<p align='center'><b>CONFIRM ADD STEP</b></p>");
// %1 is the one-based step of the current row, so a current row of 2 reads "step 3".
const QString addStepTemplate =
    QStringLiteral("<p align='center'>Do you want to add a new step<br><br>before or after step %1?</p>");

const QString removeStepText = QStringLiteral("<b>Confirm Remove Step</b>");
const QString removeStepQuestion = QStringLiteral("Are you sure you want to remove this schedule step?");
const QString cancelText = QStringLiteral("<b>Confirm Cancel</b>");
const QString cancelQuestion = QStringLiteral("Are you sure you want to cancel this schedule modification?");

// A passed step's cells: drawn disabled, ignoring presses and double-clicks.
constexpr Qt::ItemFlags lockedFlags = Qt::ItemIsEditable;

} // namespace

editSchedule::editSchedule(QWidget* parent)
    : ScheduleEditor(QStringLiteral("editSchedule"), QStringLiteral("savePushButton"),
                     QStringLiteral("editScheduleGoBackPushButton"), parent)
    , loaded(std::make_unique<scheduleData>(QString()))
{
    createAddStepBox();
    // Wires the on_<object>_<signal> slots by object name, so the button and table names given to
    // the base must match them.
    QMetaObject::connectSlotsByName(this);
}

editSchedule::~editSchedule() = default;

void editSchedule::createAddStepBox()
{
    // Built once and reused for every add; NoButton starts it empty so that the three buttons
    // added below are its only ones.
    addStepBox = ModalBox::frameless(this, QMessageBox::NoButton);
    addStepBox->setText(addStepText);
    // Both pointers are kept so that on_addStepPushButton_clicked can tell the answer apart by
    // identity; Cancel and a time-out match neither.
    beforeButton = addStepBox->addButton(QStringLiteral("Before"), QMessageBox::YesRole);
    addStepBox->addButton(QMessageBox::Cancel);
    afterButton = addStepBox->addButton(QStringLiteral("After"), QMessageBox::NoRole);
    addStepBox->setEscapeButton(QMessageBox::Cancel);
    addStepBox->setProperty("inputEntry", QStringLiteral("y"));
}

void editSchedule::resetEditorState()
{
    // Cleared on every open so that a page last opened from the firing keeps neither its locks nor
    // its removal ban; setEditable sets both again.
    isFiringEdit = false;
    lockedRows = 0;
}

void editSchedule::initializeGUI()
{
    disarmTriggers();
    // Any fire mode that compares above simpleSetpointMode gets the roast breadcrumb.
    breadcrumb->setText(fireMode() > ConfigConstants::simpleSetpointMode ? roastBreadcrumb : scheduleBreadcrumb);
    clearTable();
    resetEditorState();
    formatTable();
    tableWidget->horizontalHeader()->setFont(PanelFont::of(QStringLiteral("Myriad Pro Light"), headerPixelSize));
    armTriggers();
}

void editSchedule::updateFiringSchedule(const QString& title)
{
    // The previous record is destroyed here; the table changes only when populateSchedule runs.
    loaded = std::make_unique<scheduleData>(title);
}

void editSchedule::populateSchedule()
{
    scheduleTitle->setText(loaded->getScheduleTitle());
    // Steps run from 1 to getStepCount inclusive, so a count of 0 leaves the table empty.
    for (int step = 1; step <= loaded->getStepCount(); ++step)
        appendStep(step);
    setFocus();
}

void editSchedule::appendStep(int step)
{
    const int row = tableWidget->rowCount();
    tableWidget->insertRow(row);
    // One item per column, in column order; ramp rate and setpoint cells get both the shown text
    // and the stored one, and the four switch columns read Yes or No.
    QTableWidgetItem* const items[columnCount] = {
        centredItem(QString::number(step)),
        loadedItem(shownRampRate(step), loaded->getRampRate(step)),
        loadedItem(shownSetpoint(step), loaded->getSetpoint(step)),
        centredItem(loaded->getHoldTime(step)),
        centredItem(loaded->getSetpointAlert(step) ? yesText : noText),
        centredItem(loaded->getHoldTimeAlert(step) ? yesText : noText),
        centredItem(loaded->getAux1Output(step) ? yesText : noText),
        centredItem(loaded->getAux2Output(step) ? yesText : noText),
    };
    for (int column = 0; column < columnCount; ++column)
        tableWidget->setItem(row, column, items[column]);
}

QString editSchedule::shownRampRate(int step) const
{
    const QString stored = loaded->getRampRate(step);
    // The unlimited marker is not a number, so it is swapped for its display text before any unit
    // conversion.
    if (stored == ConfigConstants::unlimitedText)
        return ConfigConstants::unlimitedRampText;
    // A value is converted only for a Celsius display; otherwise the stored text is shown as it
    // is.
    return isCelsius() ? utilities::convertRampToC(stored) : stored;
}

QString editSchedule::shownSetpoint(int step) const
{
    const QString stored = loaded->getSetpoint(step);
    return isCelsius() ? utilities::convertToC(stored) : stored;
}

bool editSchedule::isCelsius() const
{
    return tempFormat() == ConfigConstants::celsiusFormat;
}

void editSchedule::setEditable(int step, bool firing)
{
    isFiringEdit = firing;
    // The rows before the current step are step - 1; qBound keeps that between 0 and the row
    // count. Example: step 3 in a 5-row table locks rows 0 and 1, step 1 locks none, and step 9
    // locks all 5.
    lockedRows = qBound(0, step - 1, tableWidget->rowCount());
    lockPassedSteps();
    // Every cell, locked or not, is re-centred after locking.
    for (int row = 0; row < tableWidget->rowCount(); ++row) {
        for (int column = 0; column < columnCount; ++column)
            cellItem(row, column)->setTextAlignment(Qt::AlignCenter);
    }
}

void editSchedule::lockPassedSteps()
{
    // Only the first lockedRows rows are touched, so the cells of the current and later steps keep
    // their flags.
    for (int row = 0; row < lockedRows; ++row) {
        for (int column = 0; column < columnCount; ++column)
            cellItem(row, column)->setFlags(lockedFlags);
    }
}

void editSchedule::stepNumberPressed(int row)
{
    highlightRow(row);
}

// The table selects nothing on a touch; selecting the row while extended
// selection is on for a moment leaves it highlighted until the next one.
void editSchedule::highlightRow(int row)
{
    tableWidget->setSelectionMode(QAbstractItemView::ExtendedSelection);
    tableWidget->setSelectionBehavior(QAbstractItemView::SelectItems);
    tableWidget->selectRow(row);
    tableWidget->setSelectionMode(QAbstractItemView::NoSelection);
}

QString editSchedule::setpointInvalidLine() const
{
    return setpointAcceptable.arg(maxTemp());
}

void editSchedule::titleRefused()
{
    scheduleTitle->setText(loaded->getScheduleTitle());
}

void editSchedule::on_addStepPushButton_clicked()
{
    // With no current row there is no step to add before or after, so the press does nothing.
    const int current = tableWidget->currentRow();
    if (current < 0)
        return;
    addStepBox->setInformativeText(addStepTemplate.arg(current + 1));
    addStepBox->setFocus();
    ModalBox::run(addStepBox, msgBoxTimer, PageConventions::answerTimeoutMs);
    const QAbstractButton* answer = addStepBox->clickedButton();
    // Before inserts at the current row and pushes it down; After inserts below it. Example:
    // current row 1 (step 2) gives a new row 1 for Before and a new row 2 for After.
    if (answer == beforeButton)
        insertStep(current);
    else if (answer == afterButton)
        insertStep(current + 1);
}

void editSchedule::insertStep(int row)
{
    tableWidget->insertRow(row);
    // The step-number cell is left for renumberSteps to fill; the other cells start empty.
    for (int column = rampRateColumn; column < columnCount; ++column)
        tableWidget->setItem(row, column, centredItem(QString()));
    renumberSteps();
    // Renumbering writes new step-number cells; the passed steps stay locked.
    lockPassedSteps();
    // Runs last, so that its No items replace the empty cells just set for the disabled switches.
    autoPopulate(row);
}

// A switch whose output is off is not asked for: the step stores "No".
void editSchedule::autoPopulate(int row)
{
    // The columns whose switch is off are gathered first and then filled in one pass.
    QList<int> unasked;
    if (!alertsEnabled())
        unasked << setpointAlertColumn << holdAlertColumn;
    if (!aux1Enabled())
        unasked << aux1Column;
    if (!aux2Enabled())
        unasked << aux2Column;
    for (int column : qAsConst(unasked))
        tableWidget->setItem(row, column, new QTableWidgetItem(noText));
}

void editSchedule::on_tableWidget_cellDoubleClicked(int row, int column)
{
    // During a firing edit no step can be removed, so lockedRows never has to follow a removed
    // row; double-clicks on other columns are ignored.
    if (isFiringEdit || column != stepColumn)
        return;
    if (!confirm(removeStepText, removeStepQuestion, PageConventions::answerTimeoutMs))
        return;
    tableWidget->removeRow(row);
    renumberSteps();
}

void editSchedule::on_editScheduleGoBackPushButton_clicked()
{
    disarmTriggers();
    // On a refusal the triggers are re-armed and the table stays as it is.
    if (!confirm(cancelText, cancelQuestion, PageConventions::answerTimeoutMs)) {
        armTriggers();
        return;
    }
    // The leave signal goes out before the table is emptied.
    emit leaveScheduleEditor();
    clearTable();
}

// Only the editor opened from the live firing page edits the running
// schedule; any other save must leave the firing's steps and log alone. The
// firing hears of the edit only once the file is on the disk; until then the
// page takes no entry.
void editSchedule::on_savePushButton_clicked()
{
    // A refusal returns before disarmTriggers, so the page stays armed for correction.
    if (!checkBeforeSaving())
        return;
    const QStringList record = storedRecord(isCelsius());
    disarmTriggers();
    // The title is captured by value from the record, so saved reports the name that was written
    // even if the title field changes before the write ends.
    loaded->writeSchedule(this, record, awaitSave([this, title = record.first()] { saved(title); }));
}

void editSchedule::saved(const QString& title)
{
    if (isFiringEdit)
        emit firingScheduleUpdated(title);
    emit scheduleUpdated(title);
    emit leaveScheduleEditor();
}

void editSchedule::clearTable()
{
    scheduleTitle->clear();
    // Setting the row count to 0 drops every row, and the table deletes their items.
    tableWidget->setRowCount(0);
}
