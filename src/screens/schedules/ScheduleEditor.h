#pragma once

#include <QJsonObject>
#include <QMessageBox>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <array>
#include <functional>

class FieldTouch;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;
class QTableWidgetItem;
class QTimer;
class keyboard;
class keypad;

// The step table that both schedule editors share: a title field above an
// eight-column table, one row per step, never edited in place. Every cell is
// entered through the keypad (ramp, setpoint, hold) or a Yes/No box (the
// four switches) and checked here; the title through the keyboard. The cell
// texts are the whole state of the steps until a save builds the record
// from them.
//
// The form (table, title, Add Step, breadcrumb, Save and the leave button)
// is built here; an editor adds its own state, calls
// QMetaObject::connectSlotsByName(this) in its constructor, and answers the
// hooks below where it differs from the other editor.
class ScheduleEditor : public QWidget
{
    Q_OBJECT

public:
    enum Column {
        stepColumn = 0,
        rampRateColumn,
        setpointColumn,
        holdTimeColumn,
        setpointAlertColumn,
        holdAlertColumn,
        aux1Column,
        aux2Column,
        columnCount
    };

    using ColumnWidths = std::array<int, columnCount>;

    // Pixel widths of the columns for the three switches; a hidden column
    // is 0 wide.
    static ColumnWidths columnWidths(bool alerts, bool aux1, bool aux2);
    // The column's heading, as every step table shows it.
    static QString columnHeading(Column column);

    // Called once at start-up: creates the boxes and the timers, sets the
    // buttons' images and the table's frame.
    void initialize();

public slots:
    void updateSettings(const QJsonObject& settings);
    void updateConfig(const QJsonObject& configuration);

    // The keypad's Enter for the cell just written: the column's check.
    void rampRate_editingFinished(int row, int column);
    void setpoint_editingFinished(int row, int column);
    void holdTime_editingFinished(int row, int column);
    // The keyboard's Enter: the title check.
    void scheduleTitle_editingFinished();

protected slots:
    // A press on a cell opens its entry (keypad or Yes/No box).
    void run_keypad_tableItem(int row, int column);
    // A touch on the title field opens the keyboard.
    void run_keyboard_lineEdit();
    void msgBoxTimeout();
    void tableKeypadTimeout();
    void keyboardTimeout();

protected:
    // Builds the shared form; the two buttons the editors name differently
    // get the given object names.
    ScheduleEditor(const QString& formName, const QString& saveButtonName, const QString& leaveButtonName,
                   QWidget* parent);

    // ---- hooks: where the two editors differ --------------------------

    // initialize() ends with this: the editor clears its own flags.
    virtual void resetEditorState() {}

    // Whether the keypad for a pressed cell starts with the cell's text
    // (true) or empty (false). Asked once per press of columns 1 to 3.
    virtual bool primesKeypad(int /*row*/) { return true; }

    // A press on the step number (column 0).
    virtual void stepNumberPressed(int /*row*/) {}

    // The keypad ended with an empty text. By default the cell gets back the
    // text it had when pressed.
    virtual void keypadEntryBlank(int row, int column);

    // The column's expression accepted the text (a ramp 9999 already reads
    // "AFAP"). By default nothing more happens.
    virtual void keypadEntryAccepted(int /*row*/, int /*column*/) {}

    // The column's INVALID INPUT box has closed. By default the cell gets
    // back its earlier text and the keypad opens again for it, primed as
    // primesKeypad() says, under the cell keypad timer.
    virtual void keypadEntryRefused(int row, int column);

    // The last line of the setpoint's INVALID INPUT box.
    virtual QString setpointInvalidLine() const;

    // Whether the keyboard starts with the title field's text.
    virtual bool primesKeyboard() const { return false; }

    // A refused title: by default the field is emptied.
    virtual void titleRefused();

    // The single button of the title's INVALID INPUT box.
    virtual QMessageBox::StandardButton titleInvalidButton() const { return QMessageBox::Close; }

    // Whether the INVALID INPUT box is frameless and takes the focus.
    virtual bool invalidBoxFrameless() const { return true; }

    // ---- shared steps an editor composes -----------------------------

    // Fonts, vertical header, shown columns and their widths by the settings.
    void formatTable();

    // Each trigger is armed at most once however often this is called.
    void armTriggers();
    void disarmTriggers();
    void armCellTrigger();
    void disarmCellTrigger();
    void armTitleTrigger();
    void disarmTitleTrigger();

    // Opens the keypad for a cell of columns 1 to 3 with the column's title
    // and details, primed with the cell's text or empty, and starts the
    // given timer; the keypad's Enter reaches the column's check slot.
    void openKeypad(int row, int column, bool primed, QTimer* timer);
    // Takes the keypad of the entry in progress out of use: its timer is
    // stopped, it is disconnected, hidden and released later. Not for use
    // under the keypad's own Enter (the check slots release it themselves).
    void closeKeypad();

    // Runs the Yes/No box of a switch column (the title part given, or the
    // column's own when empty) and writes "Yes" or "No" into the cell; a
    // time-out answers No.
    void askSwitch(int row, int column, const QString& titlePart = QString());

    // Runs the confirmation box; true only for Yes.
    bool confirm(const QString& text, const QString& informativeText, int timeoutMs);

    // The INVALID INPUT box with its two lines.
    void showInvalidInput(const QString& firstLine, const QString& secondLine,
                          QMessageBox::StandardButton button = QMessageBox::Ok);

    // Steps 1 to n, centred, into column 0.
    void renumberSteps();
    // The cell's item, created empty when the cell has none.
    QTableWidgetItem* cellItem(int row, int column);
    static QTableWidgetItem* centredItem(const QString& text);
    // A ramp or setpoint cell loaded from the schedule file, showing the
    // stored text in the display unit. For as long as it shows what it was
    // loaded with, a save keeps the stored text exactly.
    static QTableWidgetItem* loadedItem(const QString& shown, const QString& stored);
    QString cellText(int row, int column) const;

    // The title field's text, "0", then columns 1 to 7 of every row as
    // shown ("AFAP" and the display unit included).
    QStringList shownRecord() const;
    // The record as the file stores it: "AFAP" as "9999", and with celsius
    // every ramp and setpoint the user entered converted to °F; the cells
    // still as loaded keep their stored texts.
    QStringList storedRecord(bool celsius) const;

    // The check before saving: title, at least one row and no empty cell
    // in columns 1 to 7, and a title that can name a file. Shows the box
    // that explains a refusal and answers false.
    bool checkBeforeSaving();

    // For a save about to be queued: until the disk answers, the page's
    // buttons take no press, so that it is neither saved twice nor left
    // before the result. Returns what the answer is to be given to: saved
    // runs once the file is written; a file that could not be written shows
    // its box, the page stays, takes entries again and signals nothing.
    std::function<void(bool written)> awaitSave(std::function<void()> saved);

    // The settings copy, read as the pages read pushed values.
    bool alertsEnabled() const;
    bool aux1Enabled() const;
    bool aux2Enabled() const;
    int tempFormat() const;
    int maxTemp() const;
    int fireMode() const;

    QTableWidget* tableWidget = nullptr;
    QLineEdit* scheduleTitle = nullptr;
    FieldTouch* titleTouch = nullptr;
    QLabel* scheduleTitleLabel = nullptr;
    QLabel* breadcrumb = nullptr;
    QPushButton* addStepPushButton = nullptr;
    QPushButton* savePushButton = nullptr;
    QPushButton* leavePushButton = nullptr;

    // The four Yes/No boxes by switch column (index column - 4).
    std::array<QMessageBox*, 4> switchBoxes{};
    QMessageBox* invalidInputBox = nullptr;
    QMessageBox* confirmationBox = nullptr;
    QMessageBox* saveFailedBox = nullptr;

    QTimer* msgBoxTimer = nullptr;
    QTimer* tableKeypadTimer = nullptr;
    QTimer* keyboardTimer = nullptr;

    QJsonObject settings;
    QJsonObject configuration;

    // The pressed cell's text, put back after a blank or refused entry.
    QString restoreValue;

    QPointer<keypad> entryKeypad;
    QPointer<keyboard> entryKeyboard;

private:
    void buildForm(const QString& formName, const QString& saveButtonName, const QString& leaveButtonName);
    void buildTable();
    void createMessages();
    void createTimers();
    void checkKeypadEntry(int row, int column);
    void judgeKeypadEntry(int row, int column);
    keypad* retireKeypad();
    keyboard* retireKeyboard();
    void refuseKeypadEntry(int row, int column);
    bool isAcceptable(int column, const QString& text) const;
    bool isTitleAcceptable() const;
    QString invalidFirstLine(int column) const;
    QString invalidSecondLine(int column) const;
    void setSaving(bool saving);

    // The timer the open keypad runs under (cell or new-step keypad).
    QTimer* entryKeypadTimer = nullptr;
};
