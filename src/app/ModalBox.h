#pragma once

#include <QMessageBox>

class QTimer;
class QWidget;

// The one way the pages build and run their message boxes. Every box of the
// touch screen is frameless (there is no pointer to move a window) and takes
// the focus; a box with a time-out runs with a timer that the page owns as a
// named child, so that the page's time-out slot, or a test, can close it.
class ModalBox
{
public:
    // A frameless box with the given buttons; parent may be null for boxes
    // that must stay up over whichever page follows.
    static QMessageBox* frameless(QWidget* parent, QMessageBox::StandardButtons buttons,
                                  QMessageBox::StandardButton defaultButton = QMessageBox::NoButton);

    // A frameless Yes/No confirmation with No as the default.
    static QMessageBox* confirmation(QWidget* parent, const QString& text, const QString& informativeText);

    // Runs the box modally; a positive time-out starts the timer before the
    // modal run and stops it after, whatever closed the box.
    static int run(QMessageBox* box, QTimer* timeout = nullptr, int timeoutMs = 0);
};
