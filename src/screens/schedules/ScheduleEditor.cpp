/*
 * Builds and runs a schedule's editing page: a title field and a step table whose ramp, setpoint
 * and hold cells are filled through a pop-up keypad, and whose alert and aux cells are filled
 * through Yes/No boxes. A touch on a cell or on the title opens one keypad or keyboard, which its
 * own timer closes if nobody types. When it finishes, it is retired, and its entry is checked
 * against an expression and then restored, accepted or sent back for another try. Column widths
 * follow the alert and aux switches in the settings last given. Saving checks the shown record
 * first, then converts it for storage while keeping unchanged loaded temperatures, and keeps the
 * page's buttons disabled until the write's answer arrives.
 */
#include "screens/schedules/ScheduleEditor.h"

#include "constants/ConfigConstants.h"
#include "data/scheduleData.h"
#include "screens/common/FieldTouch.h"
#include "screens/common/FormParts.h"
#include "screens/common/ModalBox.h"
#include "screens/common/PageConventions.h"
#include "screens/common/PanelFont.h"
#include "screens/common/PanelGeometry.h"
#include "screens/common/keyboard.h"
#include "screens/common/keypad.h"
#include "storage/PathUtils.h"

#include <QHeaderView>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegExp>
#include <QRegExpValidator>
#include <QTableWidget>
#include <QTableWidgetItem>
#include <QTimer>

namespace {

constexpr int formWidth = PanelGeometry::width;
constexpr int formHeight = PanelGeometry::height;
constexpr int entryPixelSize = 20;
// Small enough that "Yes" fits the 38 px switch columns.
constexpr int cellPixelSize = 19;
constexpr int headerPixelSize = 11;
constexpr int breadcrumbPixelSize = 20;
const QSize pageButtonSize(90, 68);

// A loaded ramp or setpoint cell: the text as stored, and the text it was
// loaded showing.
constexpr int storedTextRole = Qt::UserRole;
constexpr int loadedTextRole = Qt::UserRole + 1;
// The record's title and "0" come before the steps' entries.
constexpr int recordHeaderEntries = 2;
// Matches the seven columns from ramp rate to the last, which shownRecord writes for each row;
// with the two header entries, step n (counted from 0) starts at entry 2 + 7n, so the third step's
// ramp rate is entry 16.
constexpr int recordEntriesPerStep = 7;

// Below the window's header strip: the title row, the table, then the
// buttons standing on the bottom band with the page title between them.
const QRect titleLabelGeometry(8, 44, 44, 30);
// Wide enough for a title of the 32 characters the title check allows.
const QRect titleGeometry(52, 44, 420, 30);
// The widest columns (432 px), the theme's 40 px scroll bar and the border.
const QRect tableGeometry(2, 77, 476, 125);
const QRect leaveButtonGeometry(0, 204, 90, 68);
const QRect breadcrumbGeometry(92, 232, 194, 40);
const QRect addStepButtonGeometry(288, 204, 90, 68);
const QRect saveButtonGeometry(385, 204, 90, 68);

const QString addStepImage = QStringLiteral(":/resources/varnel/addStepButton.png");
const QString saveImage = QStringLiteral(":/resources/varnel/saveButton.png");
const QString cancelImage = QStringLiteral(":/resources/varnel/cancelButton.png");
const QString tableStyle = QStringLiteral("border: 2px solid #000000;");

const QString yesText = QStringLiteral("Yes");
const QString noText = QStringLiteral("No");

const char* const headerTexts[] = {"Step",           "Ramp\nRate",  "Setpoint", "Hold\nTime",
                                   "Setpoint\nAlert", "Hold\nAlert", "Aux 1",    "Aux 2"};

// Widths by the switches alerts, aux 1, aux 2, read as the bits 4, 2, 1
// counted down from all on.
constexpr ScheduleEditor::ColumnWidths widthTable[] = {
    {35, 70, 70, 73, 54, 54, 38, 38},
    {35, 70, 70, 73, 66, 66, 50, 0},
    {35, 70, 70, 73, 66, 66, 0, 50},
    {40, 79, 79, 82, 75, 75, 0, 0},
    {40, 79, 79, 82, 0, 0, 75, 75},
    {55, 94, 94, 97, 0, 0, 90, 0},
    {55, 94, 94, 97, 0, 0, 0, 90},
    {77, 116, 116, 120, 0, 0, 0, 0},
};

// Matched against the whole text: "2500", "9999" and "AFAP" match as written, "1999" matches
// through [1][0-9]{1,3}, "245" matches through [2][0-4][0-9]{1,2}, and "0" matches no branch.
const QString rampRatePattern =
    QStringLiteral("^([2][0-4][0-9]{1,2}|[1][0-9]{1,3}|[1-9][0-9]{1,2}|[1-9]{1,3}|2500|9999|AFAP)$");
// Bounds the setpoint at 70 to 3200: "69" fails, "3150" passes through 3, [0-1] and two digits,
// and "3201" fails every branch.
const QString setpointPattern =
    QStringLiteral("^([7-9]{1}\\d{1}|[1-9]{1}\\d{2}|[1-2]{1}\\d{3}|[3]{1}[0-1]\\d{2}|3200)$");
// Up to three digits before an optional dot and up to two after it, or the whole text "9999":
// "2.45" and ".30" pass, while "1000" fails.
const QString holdTimePattern = QStringLiteral("^([0-9]{1,3}(\\.[0-9]{1,2})?|(\\.[0-9]{1,2})|9999)$");
// The title field's validator, and the first half of isTitleAcceptable: 1 to 32 letters, digits
// and spaces.
const QString titlePattern = QStringLiteral("[A-Za-z0-9 ]{1,32}");

const QString keypadTitleStart = QStringLiteral("Please Enter Segment ");
const QString keyboardTitle = QStringLiteral("Please Enter a Unique Schedule Title");

// The keypad's title ending and details, by keypad column (ramp, setpoint, hold).
const QString keypadEndings[] = {
    QStringLiteral(" Ramp Rate Temperature"),
    QStringLiteral(" Setpoint Temperature"),
    QStringLiteral(" Hold Time"),
};
const QString keypadDetails[] = {
    QStringLiteral("Valid Entries: 1-2500,9999<br><br>Full power is 9999 = AFAP<br>Blank will abort step entry<br>"
                   "Temperature should be entered in units defined in settings"),
    QStringLiteral("Valid Entries: 70 - Max Temp<br>Blank will abort step entry<br>Max Temp is defined in settings"),
    QStringLiteral("Valid Entries: Minutes or Hours.Minutes<br>For Example: 2.45 is equivalent to 2 hours and 45 "
                   "minutes<br>9999 will perform indefinite hold<br>Blank will abort step entry"),
};

// Indexed by column minus setpointAlertColumn, in the order of the four switch columns, as are
// switchQuestions and switchBoxes.
const QString switchTitles[] = {
    QStringLiteral("<p align='center'><b>Setpoint Alert</b></p><p><br>Would you like to</p>"),
    QStringLiteral("<p align='center'><b>Hold Time Alert</b></p><p><br>Would you like to</p>"),
    QStringLiteral("<p align='center'><b>Aux 1 Enable</b></p><p><br>Would you like to</p>"),
    QStringLiteral("<p align='center'><b>Aux 2 Enable</b></p><p><br>Would you like to</p>"),
};
const QString switchQuestions[] = {
    QStringLiteral("<p align='center'>add a setpoint alert?<br></p>"),
    QStringLiteral("<p align='center'>add a hold time alert?<br></p>"),
    QStringLiteral("<p align='center'>enable auxiliary output 1?<br></p>"),
    QStringLiteral("<p align='center'>enable auxiliary output 2?<br></p>"),
};

const QString rampRateInvalid = QStringLiteral("<br>Please enter a temperature ramp in degrees per hour<br>");
const QString rampRateAcceptable = QStringLiteral("<br>Acceptable Input: 1 - 2500, 9999</p>");
const QString setpointInvalid = QStringLiteral("<br>Please enter setpoint temperature<br>");
const QString setpointAcceptable = QStringLiteral("<br>Acceptable Input: 70 - Max Temp</p>");
const QString holdTimeInvalid = QStringLiteral("<br>Please enter hold time duration<br>");
const QString holdTimeAcceptable = QStringLiteral("<br>Acceptable Input: XXX.XX or 9999</p>");
const QString titleInvalid = QStringLiteral("<br>Please enter a valid schedule title<br>");
const QString titleAcceptable =
    QStringLiteral("<br><br>Acceptable Input: Up to 32 Numbers, Letters, and Spaces</p>");
const QString blankInvalid = QStringLiteral("<br>Please ensure no blanks are attempting to be saved<br>");
const QString blankAcceptable = QStringLiteral("<br>All schedule parameters must be filled in.</p>");

// Worded like the schedule list's own write failures.
const QString saveFailedText = QStringLiteral("The schedule could not be saved. The disk may be full or read-only.");

// Whole-text verdict of the expression, as the field validators give it.
bool matchesWhole(const QString& pattern, QString text)
{
    // Only Acceptable counts. A text that could still grow into a match, such as "2" against the
    // setpoint pattern, is Intermediate and so is refused. The text is taken by value because
    // validate may change it.
    QRegExpValidator validator{QRegExp(pattern)};
    int position = 0;
    return validator.validate(text, position) == QValidator::Acceptable;
}

QFont entryFont(int pixelSize)
{
    return PanelFont::of(QStringLiteral("Myriad Pro Light"), pixelSize);
}

} // namespace

QString ScheduleEditor::columnHeading(Column column)
{
    // The column's enum value indexes headerTexts directly, so the Column order must follow the
    // eight headings.
    return QString::fromLatin1(headerTexts[column]);
}

ScheduleEditor::ColumnWidths ScheduleEditor::columnWidths(bool alerts, bool aux1, bool aux2)
{
    // For example, with alerts on, aux 1 off and aux 2 on, the index is 0 + 2 + 0 = 2, which gives
    // {35, 70, 70, 73, 66, 66, 0, 50}, and the aux 1 column is hidden.
    const int offIndex = (alerts ? 0 : 4) + (aux1 ? 0 : 2) + (aux2 ? 0 : 1);
    return widthTable[offIndex];
}

ScheduleEditor::ScheduleEditor(const QString& formName, const QString& saveButtonName,
                               const QString& leaveButtonName, QWidget* parent)
    : QWidget(parent)
{
    // Builds the widgets, then the boxes, then the timers; initialize needs all three, since it
    // sets icons on buttons and resets the editor.
    buildForm(formName, saveButtonName, leaveButtonName);
    createMessages();
    createTimers();
}

void ScheduleEditor::initialize()
{
    addStepPushButton->setIcon(QIcon(addStepImage));
    savePushButton->setIcon(QIcon(saveImage));
    leavePushButton->setIcon(QIcon(cancelImage));
    tableWidget->setStyleSheet(tableStyle);
    resetEditorState();
}

void ScheduleEditor::updateSettings(const QJsonObject& newSettings)
{
    // Only stored here: formatTable and the readers below use the settings on their next call, so
    // the column widths change only when the table is formatted again.
    settings = newSettings;
}

void ScheduleEditor::updateConfig(const QJsonObject& newConfiguration)
{
    configuration = newConfiguration;
}

void ScheduleEditor::buildForm(const QString& formName, const QString& saveButtonName,
                               const QString& leaveButtonName)
{
    // A name the widget already carries is kept; the form name is only a fallback.
    if (objectName().isEmpty())
        setObjectName(formName);
    resize(formWidth, formHeight);

    scheduleTitleLabel = FormParts::textLabel(QStringLiteral("scheduleTitleLabel"), titleLabelGeometry,
                                              PanelFont::myriad(entryPixelSize), Qt::AlignLeft | Qt::AlignVCenter,
                                              this);
    scheduleTitleLabel->setText(QStringLiteral("Title"));
    scheduleTitle = new QLineEdit(this);
    scheduleTitle->setObjectName(QStringLiteral("scheduleTitle"));
    scheduleTitle->setGeometry(titleGeometry);
    // The validator is parented to the field, so it is deleted with the field.
    scheduleTitle->setValidator(new QRegExpValidator(QRegExp(titlePattern), scheduleTitle));
    titleTouch = new FieldTouch(scheduleTitle);
    // The touch opens the keyboard only while titleTouch is armed; run_keyboard_lineEdit disarms
    // it while a keyboard is up.
    connect(titleTouch, &FieldTouch::touched, this, &ScheduleEditor::run_keyboard_lineEdit);

    buildTable();

    leavePushButton = FormParts::imageButton(leaveButtonName, leaveButtonGeometry, pageButtonSize, this);
    breadcrumb = FormParts::textLabel(QStringLiteral("breadcrumb"), breadcrumbGeometry,
                                      PanelFont::asap(breadcrumbPixelSize, true), Qt::AlignCenter, this);
    addStepPushButton = FormParts::imageButton(QStringLiteral("addStepPushButton"), addStepButtonGeometry,
                                               pageButtonSize, this);
    savePushButton = FormParts::imageButton(saveButtonName, saveButtonGeometry, pageButtonSize, this);
}

void ScheduleEditor::buildTable()
{
    // The table starts with no rows; steps are added later.
    tableWidget = new QTableWidget(0, columnCount, this);
    tableWidget->setObjectName(QStringLiteral("tableWidget"));
    tableWidget->setGeometry(tableGeometry);
    tableWidget->setSelectionMode(QAbstractItemView::NoSelection);
    tableWidget->setEditTriggers(QAbstractItemView::NoEditTriggers);
    tableWidget->setAlternatingRowColors(true);
    tableWidget->setWordWrap(true);
    tableWidget->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    tableWidget->verticalHeader()->hide();
    tableWidget->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // The narrowest column is narrower than the style's smallest section.
    tableWidget->horizontalHeader()->setMinimumSectionSize(0);
    for (int column = 0; column < columnCount; ++column) {
        auto* header = new QTableWidgetItem(columnHeading(Column(column)));
        header->setFont(PanelFont::myriad(headerPixelSize));
        tableWidget->setHorizontalHeaderItem(column, header);
    }
}

void ScheduleEditor::createMessages()
{
    // One box per switch column, so each switch question keeps its own box.
    for (QMessageBox*& box : switchBoxes)
        box = ModalBox::frameless(this, QMessageBox::Yes | QMessageBox::No);
    invalidInputBox = ModalBox::frameless(this, QMessageBox::Ok);
    confirmationBox = ModalBox::frameless(this, QMessageBox::Yes | QMessageBox::No, QMessageBox::No);
    saveFailedBox = ModalBox::titled(this, PageConventions::fileWriteErrorTitle);
    saveFailedBox->setInformativeText(saveFailedText);
}

void ScheduleEditor::createTimers()
{
    // One timer serves every box, since msgBoxTimeout closes whichever box is visible.
    msgBoxTimer = new QTimer(this);
    msgBoxTimer->setObjectName(QStringLiteral("msgBoxTimer"));
    connect(msgBoxTimer, &QTimer::timeout, this, &ScheduleEditor::msgBoxTimeout);
    // The keypad timer is recorded in entryKeypadTimer by openKeypad, so retireKeypad stops the
    // timer the keypad was opened with.
    tableKeypadTimer = new QTimer(this);
    tableKeypadTimer->setObjectName(QStringLiteral("tableKeypadTimer"));
    connect(tableKeypadTimer, &QTimer::timeout, this, &ScheduleEditor::tableKeypadTimeout);
    keyboardTimer = new QTimer(this);
    keyboardTimer->setObjectName(QStringLiteral("keyboardTimer"));
    connect(keyboardTimer, &QTimer::timeout, this, &ScheduleEditor::keyboardTimeout);
}

void ScheduleEditor::formatTable()
{
    scheduleTitle->setFont(entryFont(entryPixelSize));
    tableWidget->setFont(entryFont(cellPixelSize));
    tableWidget->verticalHeader()->hide();
    const ColumnWidths widths = columnWidths(alertsEnabled(), aux1Enabled(), aux2Enabled());
    for (int column = 0; column < columnCount; ++column) {
        // Each column is shown before its width is set, and hidden after only if its width is 0,
        // so a column hidden under earlier settings comes back when its switch is turned on.
        tableWidget->setColumnHidden(column, false);
        tableWidget->setColumnWidth(column, widths[column]);
        tableWidget->setColumnHidden(column, widths[column] == 0);
    }
}

void ScheduleEditor::armTriggers()
{
    armCellTrigger();
    armTitleTrigger();
}

void ScheduleEditor::disarmTriggers()
{
    disarmCellTrigger();
    disarmTitleTrigger();
}

void ScheduleEditor::armCellTrigger()
{
    // The unique connection keeps repeated arming from stacking connections, so one press opens
    // one keypad.
    connect(tableWidget, &QTableWidget::cellPressed, this, &ScheduleEditor::run_keypad_tableItem,
            Qt::UniqueConnection);
}

void ScheduleEditor::disarmCellTrigger()
{
    disconnect(tableWidget, &QTableWidget::cellPressed, this, &ScheduleEditor::run_keypad_tableItem);
}

void ScheduleEditor::armTitleTrigger()
{
    titleTouch->arm();
}

void ScheduleEditor::disarmTitleTrigger()
{
    titleTouch->disarm();
}

void ScheduleEditor::run_keypad_tableItem(int row, int column)
{
    // Relies on the column order: step, then ramp, setpoint and hold, then the switches. The step
    // column goes to stepNumberPressed, the three entry columns to the keypad, and the rest to a
    // Yes/No box.
    if (column == stepColumn) {
        stepNumberPressed(row);
    } else if (column <= holdTimeColumn) {
        // Saved before the keypad can change the cell, so that a blank or refused entry can put
        // the old text back.
        restoreValue = cellText(row, column);
        openKeypad(row, column, primesKeypad(row), tableKeypadTimer);
    } else {
        askSwitch(row, column);
    }
}

void ScheduleEditor::openKeypad(int row, int column, bool primed, QTimer* timer)
{
    // For example, a press on row 0 of the ramp column gives index 0 and the title "Please Enter
    // Segment 1 Ramp Rate Temperature".
    const int index = column - rampRateColumn;
    entryKeypad = new keypad(keypadTitleStart + QString::number(row + 1) + keypadEndings[index],
                             keypadDetails[index], this);

    QTableWidgetItem* item = cellItem(row, column);
    // A primed keypad starts from the cell's current text.
    if (primed)
        entryKeypad->setItemEdit(item, item->text());
    else
        entryKeypad->setItemEdit(item);

    // Picks the (row, column) form of keypad::editingFinished.
    const auto finished = qOverload<int, int>(&keypad::editingFinished);
    if (column == rampRateColumn)
        connect(entryKeypad, finished, this, &ScheduleEditor::rampRate_editingFinished);
    else if (column == setpointColumn)
        connect(entryKeypad, finished, this, &ScheduleEditor::setpoint_editingFinished);
    else
        connect(entryKeypad, finished, this, &ScheduleEditor::holdTime_editingFinished);

    entryKeypad->show();
    entryKeypadTimer = timer;
    timer->start(PageConventions::answerTimeoutMs);
}

void ScheduleEditor::closeKeypad()
{
    // Hides and disconnects the keypad now, and deletes it only once control is back in the event
    // loop.
    if (keypad* retired = retireKeypad())
        retired->deleteLater();
}

keypad* ScheduleEditor::retireKeypad()
{
    // Null until a keypad has first been opened.
    if (entryKeypadTimer)
        entryKeypadTimer->stop();
    keypad* retired = entryKeypad;
    entryKeypad = nullptr;
    if (retired) {
        // Cuts every signal from the keypad, so a late editingFinished cannot reach a keypad that
        // is already closed.
        disconnect(retired, nullptr, this, nullptr);
        retired->hide();
    }
    return retired;
}

void ScheduleEditor::rampRate_editingFinished(int row, int column)
{
    checkKeypadEntry(row, column);
}

void ScheduleEditor::setpoint_editingFinished(int row, int column)
{
    checkKeypadEntry(row, column);
}

void ScheduleEditor::holdTime_editingFinished(int row, int column)
{
    checkKeypadEntry(row, column);
}

// The keypad's Enter handler is still on the stack, and the check may run
// boxes (nested event loops, where a deferred deletion can happen): the
// keypad is released only once the check is done.
void ScheduleEditor::checkKeypadEntry(int row, int column)
{
    const QPointer<keypad> finished = retireKeypad();
    // Any other row or column only releases the keypad, without judging an entry.
    if (row >= 0 && column >= rampRateColumn && column <= holdTimeColumn)
        judgeKeypadEntry(row, column);
    if (finished)
        finished->deleteLater();
}

void ScheduleEditor::judgeKeypadEntry(int row, int column)
{
    const QString text = cellText(row, column);
    // The order of checks is blank, then accepted, then refused. A blank entry aborts the step
    // entry and needs no message.
    if (text.isEmpty()) {
        keypadEntryBlank(row, column);
    } else if (isAcceptable(column, text)) {
        // The ramp's unlimited entry is rewritten to the ramp's own unlimited text before it is
        // accepted.
        if (column == rampRateColumn && text == ConfigConstants::unlimitedText)
            cellItem(row, column)->setText(ConfigConstants::unlimitedRampText);
        keypadEntryAccepted(row, column);
    } else {
        refuseKeypadEntry(row, column);
    }
}

void ScheduleEditor::refuseKeypadEntry(int row, int column)
{
    showInvalidInput(invalidFirstLine(column), invalidSecondLine(column));
    keypadEntryRefused(row, column);
}

void ScheduleEditor::keypadEntryBlank(int row, int column)
{
    cellItem(row, column)->setText(restoreValue);
}

void ScheduleEditor::keypadEntryRefused(int row, int column)
{
    cellItem(row, column)->setText(restoreValue);
    // restoreValue is not reset here, so after several refusals the cell still gets the text it
    // had before the first try.
    openKeypad(row, column, primesKeypad(row), tableKeypadTimer);
}

bool ScheduleEditor::isAcceptable(int column, const QString& text) const
{
    if (column == rampRateColumn)
        return matchesWhole(rampRatePattern, text);
    if (column == setpointColumn)
        return matchesWhole(setpointPattern, text);
    // Any column other than ramp and setpoint is checked as a hold time.
    return matchesWhole(holdTimePattern, text);
}

QString ScheduleEditor::invalidFirstLine(int column) const
{
    if (column == rampRateColumn)
        return rampRateInvalid;
    return column == setpointColumn ? setpointInvalid : holdTimeInvalid;
}

QString ScheduleEditor::invalidSecondLine(int column) const
{
    if (column == rampRateColumn)
        return rampRateAcceptable;
    // The setpoint's second line is fetched through setpointInvalidLine.
    return column == setpointColumn ? setpointInvalidLine() : holdTimeAcceptable;
}

QString ScheduleEditor::setpointInvalidLine() const
{
    return setpointAcceptable;
}

void ScheduleEditor::askSwitch(int row, int column, const QString& titlePart)
{
    const int index = column - setpointAlertColumn;
    QMessageBox* box = switchBoxes.at(index);
    box->setText(titlePart.isEmpty() ? switchTitles[index] : titlePart);
    box->setInformativeText(switchQuestions[index]);
    box->setFocus();
    const int answer = ModalBox::run(box, msgBoxTimer, PageConventions::answerTimeoutMs);
    // Only Yes writes "Yes"; any other result, a box closed by the time-out included, writes "No".
    cellItem(row, column)->setText(answer == QMessageBox::Yes ? yesText : noText);
}

bool ScheduleEditor::confirm(const QString& text, const QString& informativeText, int timeoutMs)
{
    confirmationBox->setText(text);
    confirmationBox->setInformativeText(informativeText);
    confirmationBox->setFocus();
    // Returns true only for Yes, so a box closed by the time-out counts as a refusal.
    return ModalBox::run(confirmationBox, msgBoxTimer, timeoutMs) == QMessageBox::Yes;
}

void ScheduleEditor::showInvalidInput(const QString& firstLine, const QString& secondLine,
                                      QMessageBox::StandardButton button)
{
    // The buttons are set again on every call, since a title refusal passes titleInvalidButton and
    // other refusals pass the default.
    invalidInputBox->setStandardButtons(button);
    invalidInputBox->setText(PageConventions::invalidInputTitle + firstLine + secondLine);
    // The window flags are set on every call, as invalidBoxFrameless decides each time whether the
    // box shows framed or frameless.
    if (invalidBoxFrameless()) {
        invalidInputBox->setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
        invalidInputBox->setFocus();
    } else {
        invalidInputBox->setWindowFlags(Qt::Dialog);
    }
    ModalBox::run(invalidInputBox, msgBoxTimer, PageConventions::answerTimeoutMs);
}

void ScheduleEditor::msgBoxTimeout()
{
    msgBoxTimer->stop();
    // An editor's own boxes are children of the page as well.
    for (QMessageBox* box : findChildren<QMessageBox*>()) {
        if (box->isVisible())
            box->close();
    }
}

void ScheduleEditor::tableKeypadTimeout()
{
    // Closes the keypad without judging its entry, then arms the cell trigger again; arming it
    // when it is already connected adds nothing.
    tableKeypadTimer->stop();
    closeKeypad();
    setFocus();
    armCellTrigger();
}

void ScheduleEditor::run_keyboard_lineEdit()
{
    // A new keyboard is made for each touch, and the title trigger is disarmed below so that a
    // second touch cannot open another one.
    entryKeyboard = new keyboard(false, keyboardTitle, this);
    connect(entryKeyboard, &keyboard::editingFinished, this, &ScheduleEditor::scheduleTitle_editingFinished);
    if (primesKeyboard())
        entryKeyboard->setLineEdit(scheduleTitle, scheduleTitle->text());
    else
        entryKeyboard->setLineEdit(scheduleTitle);
    disarmTitleTrigger();
    entryKeyboard->show();
    keyboardTimer->start(PageConventions::answerTimeoutMs);
}

// As with the keypad, the keyboard is released only after the refusal box.
void ScheduleEditor::scheduleTitle_editingFinished()
{
    const QPointer<keyboard> finished = retireKeyboard();
    // A refused title empties the field before the box explains why.
    if (!isTitleAcceptable()) {
        titleRefused();
        showInvalidInput(titleInvalid, titleAcceptable, titleInvalidButton());
    }
    setFocus();
    // The title trigger is armed only after any refusal box has closed.
    armTitleTrigger();
    if (finished)
        finished->deleteLater();
}

void ScheduleEditor::keyboardTimeout()
{
    // When time runs out, the keyboard closes without a check, and whatever it left in the field
    // stays there.
    if (keyboard* retired = retireKeyboard())
        retired->deleteLater();
    setFocus();
    armTitleTrigger();
}

keyboard* ScheduleEditor::retireKeyboard()
{
    // Stops the timer even when no keyboard is open, so a stray time-out cannot fire later.
    keyboardTimer->stop();
    keyboard* retired = entryKeyboard;
    entryKeyboard = nullptr;
    if (retired) {
        disconnect(retired, nullptr, this, nullptr);
        retired->hide();
    }
    return retired;
}

// The typed title also names the schedule's file, so it must pass the file
// layer's title check as well as the field's expression.
bool ScheduleEditor::isTitleAcceptable() const
{
    // Both halves must pass: the field's expression through hasAcceptableInput, and
    // PathUtils::isSafeTitle on the same text.
    return scheduleTitle->hasAcceptableInput() && PathUtils::isSafeTitle(scheduleTitle->text());
}

void ScheduleEditor::titleRefused()
{
    scheduleTitle->clear();
}

void ScheduleEditor::renumberSteps()
{
    // Step numbers are rebuilt from the row order, 1-based, so row 0 shows "1".
    for (int row = 0; row < tableWidget->rowCount(); ++row)
        tableWidget->setItem(row, stepColumn, centredItem(QString::number(row + 1)));
}

QTableWidgetItem* ScheduleEditor::cellItem(int row, int column)
{
    QTableWidgetItem* item = tableWidget->item(row, column);
    // A cell never filled gets an empty centred item, so callers can always set text on the item
    // returned.
    if (!item) {
        item = centredItem(QString());
        tableWidget->setItem(row, column, item);
    }
    return item;
}

QTableWidgetItem* ScheduleEditor::centredItem(const QString& text)
{
    auto* item = new QTableWidgetItem(text);
    item->setTextAlignment(Qt::AlignCenter);
    return item;
}

QTableWidgetItem* ScheduleEditor::loadedItem(const QString& shown, const QString& stored)
{
    QTableWidgetItem* item = centredItem(shown);
    // The stored role keeps the record's own value, and the loaded role the text first shown;
    // storedRecord compares that text with the current one.
    item->setData(storedTextRole, stored);
    item->setData(loadedTextRole, shown);
    return item;
}

QString ScheduleEditor::cellText(int row, int column) const
{
    const QTableWidgetItem* item = tableWidget->item(row, column);
    return item ? item->text() : QString();
}

QStringList ScheduleEditor::shownRecord() const
{
    // The layout is the title, "0", then each row's cells from ramp rate to the last column, in
    // the same order as recordEntriesPerStep.
    QStringList record{scheduleTitle->text(), QStringLiteral("0")};
    for (int row = 0; row < tableWidget->rowCount(); ++row) {
        for (int column = rampRateColumn; column < columnCount; ++column)
            record << cellText(row, column);
    }
    return record;
}

// A °C cell shows its stored °F value cut to tenths, and converting that
// back cuts again: only a cell the user has changed is converted, or every
// save would lower the schedule a little.
QStringList ScheduleEditor::storedRecord(bool celsius) const
{
    // formatSchedule converts the whole shown record by the celsius flag; loaded cells that are
    // unchanged are then put back to their stored text.
    QStringList record = scheduleData::formatSchedule(shownRecord(), celsius);
    for (int row = 0; row < tableWidget->rowCount(); ++row) {
        for (const int column : {rampRateColumn, setpointColumn}) {
            const QTableWidgetItem* item = tableWidget->item(row, column);
            // An item counts as loaded only when the loaded role was set. For example, a setpoint
            // loaded showing "537.7" and still showing it gets its stored text back, while one
            // changed to "540" keeps the converted value.
            if (item && item->data(loadedTextRole).isValid() && item->text() == item->data(loadedTextRole).toString())
                record[recordHeaderEntries + row * recordEntriesPerStep + column - rampRateColumn] =
                    item->data(storedTextRole).toString();
        }
    }
    return record;
}

bool ScheduleEditor::checkBeforeSaving()
{
    const QStringList record = shownRecord();
    // Blanks are checked first, so a record with a blank cell gets the blank message even if its
    // title is also bad.
    if (!scheduleData::validateSchedule(record)) {
        showInvalidInput(blankInvalid, blankAcceptable);
        return false;
    }
    // The title is the record's first entry, and it must also pass the file layer's rule.
    if (!PathUtils::isSafeTitle(record.first())) {
        showInvalidInput(titleInvalid, titleAcceptable, titleInvalidButton());
        return false;
    }
    return true;
}

std::function<void(bool written)> ScheduleEditor::awaitSave(std::function<void()> saved)
{
    // Save, leave and add-step stay disabled from here until the returned function is called with
    // the write's result.
    setSaving(true);
    return [this, saved = std::move(saved)](bool written) {
        setSaving(false);
        if (written) {
            saved();
            return;
        }
        saveFailedBox->setFocus();
        ModalBox::run(saveFailedBox, msgBoxTimer, PageConventions::answerTimeoutMs);
        // After a failed write the triggers are armed again, so that the user can edit and try to
        // save once more.
        armTriggers();
    };
}

void ScheduleEditor::setSaving(bool saving)
{
    for (QPushButton* button : {savePushButton, leavePushButton, addStepPushButton})
        button->setEnabled(!saving);
}

bool ScheduleEditor::alertsEnabled() const
{
    // A missing or non-boolean value counts as off, and so does each switch below.
    return settings.value(ConfigConstants::alertsEnableKey).toBool(false);
}

bool ScheduleEditor::aux1Enabled() const
{
    return settings.value(ConfigConstants::aux1RelayEnableKey).toBool(false);
}

bool ScheduleEditor::aux2Enabled() const
{
    return settings.value(ConfigConstants::aux2RelayEnableKey).toBool(false);
}

int ScheduleEditor::tempFormat() const
{
    // A missing key reads as 0, here and in maxTemp and fireMode.
    return settings.value(ConfigConstants::tempFormatKey).toInt();
}

int ScheduleEditor::maxTemp() const
{
    return settings.value(ConfigConstants::maxTempKey).toInt();
}

int ScheduleEditor::fireMode() const
{
    return settings.value(ConfigConstants::fireModeKey).toInt();
}
