#pragma once

#include <QHash>
#include <QString>
#include <QWidget>

class keypad;
class QEvent;
class QLineEdit;
class QMessageBox;
class QTimer;

// The PID settings page: Kp, Ki, Kd and the control period, each in one
// field that shows the stored value and takes a new one. A touch in a field
// opens the page's one keypad pop-up, which states the value's limits; Enter
// sends the typed value to the host if it keeps to the limits the firing's
// start checks use (SettingLimits: the value's range, and Kp + Kd below the
// period with the other values as stored), or refuses it with a box and
// sends nothing. The field shows the stored value once the host sends it
// back.
// The window connects every signal and Updated slot.
class pidSettings : public QWidget
{
    Q_OBJECT

public:
    explicit pidSettings(QWidget* parent = nullptr);

    // Once at start-up: the keypad pop-up, the field filters, the refusal
    // box and the timers.
    void initialize();

    bool eventFilter(QObject* watched, QEvent* event) override;

public slots:
    void updateProportionalConstant(double value);
    void updateIntegralConstant(double value);
    void updateDerivativeConstant(double value);
    void updatePeriod(double seconds);

signals:
    void returnToSettings();
    void setProportionalConstant(double value);
    void setIntegralConstant(double value);
    void setDerivativeConstant(double value);
    void setPeriod(double seconds);

private slots:
    void proportional_editingFinished();
    void integral_editingFinished();
    void derivative_editingFinished();
    void period_editingFinished();
    void keypadTimeout();
    void msgBoxTimeout();
    void on_pidSettingsGoBackPushButton_clicked();

private:
    using EntrySlot = void (pidSettings::*)();
    using ValueSignal = void (pidSettings::*)(double);

    void buildForm();
    QLineEdit* addField(const QString& labelName, const QString& labelText, const QString& fieldName, int x, int y);
    void createTimers();
    void createRefusalBox();

    EntrySlot entrySlotOf(const QObject* field) const;
    // The settings key of the field's value.
    QString keyOf(const QObject* field) const;
    void openEntry(QLineEdit* field, EntrySlot slot);
    // Ends the pending entry and returns its text.
    QString closeEntry(QLineEdit* field, EntrySlot slot);
    void finishEntry(QLineEdit* field, EntrySlot slot, ValueSignal signal);
    bool accepts(const QLineEdit* field, double value) const;
    void refuse(QLineEdit* field);
    void showValue(QLineEdit* field, double value);
    static QString shownText(double value);

    void removeFilters();
    void installFilters();

    QLineEdit* proportionalLineEdit = nullptr;
    QLineEdit* integralLineEdit = nullptr;
    QLineEdit* derivativeLineEdit = nullptr;
    QLineEdit* periodLineEdit = nullptr;

    keypad* entryKeypad = nullptr;
    QTimer* keypadTimer = nullptr;
    QMessageBox* refusalBox = nullptr;
    QTimer* msgBoxTimer = nullptr;

    // The slot of the field whose entry is pending, between the opening of
    // the pop-up and Enter or the time-out.
    EntrySlot pendingSlot = nullptr;
    // Each field's value as last sent back by the host: shown again after a
    // refusal, and the other constants an entry is checked with.
    QHash<const QLineEdit*, double> storedValues;
};
