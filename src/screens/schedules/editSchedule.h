#pragma once

#include "screens/schedules/ScheduleEditor.h"

#include <QString>

#include <memory>

class QAbstractButton;
class QMessageBox;
class QWidget;
class scheduleData;

// The saved-schedule editor: loads a stored schedule into the step table in
// the display unit, lets the user change cells and the title, add a step
// before or after a touched one and remove steps, and saves the whole table
// back. Opened from the live firing page it edits the running schedule: the
// steps the firing has passed are locked, no step can be removed, and only
// its save reaches the running firing.
class editSchedule : public ScheduleEditor
{
    Q_OBJECT

public:
    explicit editSchedule(QWidget* parent = nullptr);
    ~editSchedule() override;

public slots:
    // The window opens the page with these four, in this order.
    void initializeGUI();
    void updateFiringSchedule(const QString& title);
    void populateSchedule();
    // Locks the rows before the given step (1 for the first); firing tells
    // whether the page was opened from the live firing page.
    void setEditable(int step, bool firing);

signals:
    void leaveScheduleEditor();
    // A save from the live firing page: the running firing takes the change.
    void firingScheduleUpdated(QString title);
    // Every save, for the cloud upload.
    void scheduleUpdated(QString title);

protected:
    void resetEditorState() override;
    void stepNumberPressed(int row) override;
    QString setpointInvalidLine() const override;
    bool primesKeyboard() const override { return true; }
    void titleRefused() override;
    QMessageBox::StandardButton titleInvalidButton() const override { return QMessageBox::Ok; }
    bool invalidBoxFrameless() const override { return false; }

private slots:
    void on_savePushButton_clicked();
    void on_editScheduleGoBackPushButton_clicked();
    void on_addStepPushButton_clicked();
    void on_tableWidget_cellDoubleClicked(int row, int column);

private:
    void createAddStepBox();
    void appendStep(int step);
    QString shownRampRate(int step) const;
    QString shownSetpoint(int step) const;
    bool isCelsius() const;
    void lockPassedSteps();
    void highlightRow(int row);
    void insertStep(int row);
    void autoPopulate(int row);
    void clearTable();
    // Once the disk has taken the save.
    void saved(const QString& title);

    // The stored schedule being edited (none loaded: the unreadable record);
    // a save re-reads it from its file.
    std::unique_ptr<scheduleData> loaded;
    // Opened from the live firing page.
    bool isFiringEdit = false;
    // The rows of the steps the running firing has passed.
    int lockedRows = 0;

    QMessageBox* addStepBox = nullptr;
    QAbstractButton* beforeButton = nullptr;
    QAbstractButton* afterButton = nullptr;
};
