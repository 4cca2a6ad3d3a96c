#pragma once

#include <QJsonObject>
#include <QList>
#include <QString>
#include <QWidget>

class keypad;
class QLabel;
class QLineEdit;
class QMessageBox;
class QMouseEvent;
class QTimer;

// The full-screen splash of a firing: the kiln temperature in large white
// figures on black. As the firing splash (optionally naming the salt bath's
// active probe) a touch returns to the live firing page; as the
// simple-setpoint splash a tap opens the keypad for a new setpoint. In every
// layout a finger held down for 5 s ends the firing.
class executeSplash : public QWidget
{
    Q_OBJECT

public:
    explicit executeSplash(QWidget* parent = nullptr);
    ~executeSplash() override;

    // Firing splash.
    void updateGUI();
    // Salt-bath firing splash: the active probe's name and temperature.
    void updateGUI(bool isImmersionActive);
    // Simple-setpoint splash.
    void initializeGUI();

signals:
    void returnToExecute();
    void firingComplete();
    void setpointUpdated(QString setpoint);

public slots:
    // The kiln temperature texts of zones 1, 2 and 3.
    void updateKilnTemp(const QList<QString>& temperatures);
    void updateFiringData(const QJsonObject& firingData);
    void updateHold(const QString& text, bool show);
    void updateDelay(const QString& text, bool show);
    void setpoint_editingFinished();
    void keypadTimeout();
    void tapAndHoldTimeout();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void buildForm();
    void buildBackground();
    void buildLabels();
    void showFiringLayout();
    void runSetpointEdit();
    void acceptSetpoint(const QString& entry);
    void refuseSetpoint();
    QString kilnText() const;

    QLabel* kilnTempLabel = nullptr;
    QLabel* holdTimeLabel = nullptr;
    QLabel* instructionLabel = nullptr;
    QLabel* holdLabel = nullptr;
    QLabel* probeLabel = nullptr;
    QLabel* setpointTempLabel = nullptr;

    QLineEdit* setpointEdit = nullptr;
    QMessageBox* invalidInputBox = nullptr;
    QTimer* keypadTimer = nullptr;
    QTimer* holdTimer = nullptr;
    keypad* setpointKeypad = nullptr;
    bool isSetpointMode = false;
    bool isSaltBath = false;
    bool isImmersionActive = false;
    bool isHeld = false;
};
