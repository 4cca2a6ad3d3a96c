#pragma once

#include <QObject>

class QLineEdit;

// What opens a value field's pop-up keyboard or keypad. A finger on the
// panel moves a little while pressed, which changes the field's selection;
// a tap that does not move, or a mouse click, only presses and releases.
// Either one fires touched() once per press, while the trigger is armed.
class FieldTouch : public QObject
{
    Q_OBJECT

public:
    // Watches the field, as its child; starts disarmed.
    explicit FieldTouch(QLineEdit* field);

    QLineEdit* field() const { return watched; }

    void arm();
    void disarm();

signals:
    void touched();

protected:
    bool eventFilter(QObject* object, QEvent* event) override;

private:
    void selectionChanged();
    void fire();

    QLineEdit* watched;
    bool armed = false;
    // A press on the field that has not fired yet: its release fires, unless
    // its move changed the selection first.
    bool pressPending = false;
};
