#pragma once

#include <QJsonObject>
#include <QList>
#include <QString>
#include <QWidget>


class QAbstractButton;
class QLabel;
class QMessageBox;
class QMouseEvent;
class QPushButton;
class QTableWidget;
class QTimer;

// The live firing page: what the user sees while a firing runs and after it
// has ended. It is filled once a second from the firing data object, blinks
// the alert outputs while a setpoint or hold notification is open, shows the
// engine's firing errors, and hands the screen to the firing splash after
// 180 pulses without a touch. It never calls the engine: every request
// leaves as a signal.
class execute : public QWidget
{
    Q_OBJECT

public:
    explicit execute(QWidget* parent = nullptr);
    ~execute() override;

public slots:
    void initialize();
    void initializeGUI();
    void updateConfig(const QJsonObject& newConfig);
    void updateSettings(const QJsonObject& newSettings);
    void updateFiringData(const QJsonObject& firingData);
    void updateKilnTemp(const QList<QString>& kilnTemps);
    void pulseReceived();
    void firingError(const QString& errorText, bool aborted);
    // Shown in the error box without the alarm, below an error already shown.
    void logWriteFailed(const QString& text);
    void setpointReached(const QString& step, const QString& setpoint);
    void holdTimeReached(const QString& step);
    void abortFiring();
    void restartIdleTimer();
    void returnFromExecuteSplash();
    void hideError();
    void closeError(QAbstractButton* button);
    void updateFireMode();
    void updateTableDisplay();

signals:
    void returnToHome();
    void returnToExecute();
    void gotoExecuteSplash(bool isSaltBath, bool isImmersionActive);
    void updateScheduleSummary(QString title);
    void editFiringSchedule(QString title, int step);
    void viewLogGraphical(QString logTitle, bool isFiring);
    void viewGraphical();
    void setAlertEnable(bool enable);
    void setLoudAlarmEnable(bool enable);
    void firingAborted();
    void skipStep();
    void activeProbeChanged(int probe);

protected:
    void mouseMoveEvent(QMouseEvent* event) override;

private slots:
    void on_abortPushButton_clicked();
    void on_skipStepPushButton_clicked();
    void on_editSchedulePushButton_clicked();
    void on_viewSchedulePushButton_clicked();
    void on_viewGraphicallyPushButton_clicked();
    void on_probePushButton_clicked();
    void on_executeGoBackPushButton_clicked();

private:
    void buildForm();
    void buildButtons();
    void buildTable();
    void fitRowsToTable();
    void createBoxes();
    void setEditionImages();

    int fireMode() const;
    bool usesRoastWords() const;
    QString titlePrefix() const;
    QString withUnit(const QString& value) const;

    QString cellText(int row) const;
    void setCell(int row, const QString& text);
    void setCellIfChanged(int row, const QString& text);
    void setRowLabel(int row, const QString& label);
    void setTitleLine(const QString& text, Qt::Alignment horizontal);

    void showCompletion(bool complete);
    void showTitle(const QString& title);
    void scrollTitle();
    void showDelay(const QString& remaining);
    void showStep(const QString& stepText);
    void showHold(const QJsonObject& firingData);

    void setAlarm(bool on);
    void runNotification(QMessageBox* box, bool& shown);
    void blinkNotification(QMessageBox* box, bool& shown, int& count);
    void timeOutNotification(QMessageBox* box, bool& shown, int& count);

    void idleTimeOut();
    void setFiringButtonsEnabled(bool enabled);
    void lockEndedState();
    bool isProbeChooserShown() const;
    bool confirm(const QString& text, const QString& informativeText);
    void selectProbe(bool immersion);

    QJsonObject config;
    QJsonObject settings;
    int idleCount = 0;
    int setpointAlertCount = 0;
    int holdAlertCount = 0;
    bool isDelayActive = false;
    bool isTitleScrolling = false;
    bool isIdleTimerRunning = false;
    bool isSetpointAlertShown = false;
    bool isHoldAlertShown = false;
    bool isAlarmOn = false;
    // Pulses and touches do nothing before the first firing.
    bool isFiringComplete = true;
    bool isErrorShown = false;
    bool isRoast = false;
    bool isSaltBath = false;
    bool isImmersionActive = false;
    // "Chamber" is any answer but this one.
    QAbstractButton* immersionButton = nullptr;
    QString scheduleTitle;
    QString scrollText;
    int titleWindow = 20;
    int currentStep = 1;
    QString firingLogTitle;

    // Windows of their own on the panel, so they stay up over whichever
    // page follows.
    QMessageBox* errorBox = nullptr;
    QMessageBox* setpointBox = nullptr;
    QMessageBox* holdBox = nullptr;
    QMessageBox* probeChooser = nullptr;
    QTimer* errorTimer = nullptr;

    QPushButton* abortPushButton = nullptr;
    QPushButton* skipStepPushButton = nullptr;
    QPushButton* editSchedulePushButton = nullptr;
    QPushButton* viewGraphicallyPushButton = nullptr;
    QPushButton* viewSchedulePushButton = nullptr;
    QPushButton* executeGoBackPushButton = nullptr;
    QPushButton* probePushButton = nullptr;
    QTableWidget* executionStatus = nullptr;
    QLabel* breadcrumb = nullptr;
};
