/*
 * Turns presses on a line edit into touched() signals. A left release inside the field fires. A
 * selection change fires at once and clears the pending press, so its release adds nothing. Both
 * paths go through fire(), which emits only while armed.
 */
#include "screens/common/FieldTouch.h"

#include <QEvent>
#include <QLineEdit>
#include <QMouseEvent>

FieldTouch::FieldTouch(QLineEdit* field)
    : QObject(field)
    , watched(field)
{
    field->installEventFilter(this);
    connect(field, &QLineEdit::selectionChanged, this, &FieldTouch::selectionChanged);
}

void FieldTouch::arm()
{
    armed = true;
}

void FieldTouch::disarm()
{
    armed = false;
    // Clearing it keeps a press begun before a later arm() from firing on its release.
    pressPending = false;
}

void FieldTouch::selectionChanged()
{
    pressPending = false;
    fire();
}

// The field handles its own events as before; this only looks at them.
bool FieldTouch::eventFilter(QObject* object, QEvent* event)
{
    if (object != watched)
        return false;
    if (event->type() == QEvent::MouseButtonPress) {
        pressPending = static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton;
    } else if (event->type() == QEvent::MouseButtonRelease && pressPending) {
        pressPending = false;
        if (watched->rect().contains(static_cast<QMouseEvent*>(event)->pos()))
            fire();
    }
    return false;
}

void FieldTouch::fire()
{
    if (armed)
        emit touched();
}
