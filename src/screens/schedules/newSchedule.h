#pragma once

#include "screens/schedules/ScheduleEditor.h"

#include <QString>
#include <QStringList>

class QTimer;

// The page on which a user creates a schedule: a title, then steps added
// one after another, each asked field by field (ramp rate, setpoint, hold
// time, then the switches the settings enable), any finished cell changed by
// pressing it, and the whole saved as a new schedule file or cancelled.
class newSchedule : public ScheduleEditor
{
    Q_OBJECT

public:
    explicit newSchedule(QWidget* parent = nullptr);

    // The Confirm Cancel box closes sooner than the page's other boxes.
    static constexpr int cancelTimeoutMs = 15000;

public slots:
    void initializeUI();

signals:
    void leaveNewSchedule_clicked();
    void scheduleUpdated(QString title);

private slots:
    void on_addStepPushButton_clicked();
    void on_saveNewSchedulePushButton_clicked();
    void on_cancelNewSchedulePushButton_clicked();
    void on_tableWidget_cellDoubleClicked(int row, int column);
    void newKeypadTimeout();

private:
    void resetEditorState() override;
    bool primesKeypad(int row) override;
    void keypadEntryBlank(int row, int column) override;
    void keypadEntryAccepted(int row, int column) override;
    void keypadEntryRefused(int row, int column) override;

    bool addingStep() const;
    bool isEntryCell(int row, int column) const;
    void openEntryKeypad();
    void abandonStep();
    // Once the disk has taken the save.
    void saved();

    // The steps of a new step, one per column, in the order asked.
    void addRampRate();
    void addSetpoint();
    void addHoldTime();
    void addSetpointAlert();
    void addHoldTimeAlert();
    void addAux1Enable();
    void addAux2Enable();
    void setPointAlert_editingFinished();
    void holdTimeAlert_editingFinished();
    void aux1Enable_editingFinished();
    void aux2Enable_editingFinished();
    // A switch the settings leave off is not asked: it stays "No".
    void addSwitch(int column, bool enabled, const QString& titlePart = QString());

    void formatSchedule();

    // The row the next new step is inserted at: the number of finished steps.
    int entryRow = 0;
    // The column being asked while a step is added; the step column otherwise.
    int entryColumn = stepColumn;
    // The record a save hands to the file layer.
    QStringList record;

    QTimer* newKeypadTimer = nullptr;
};
