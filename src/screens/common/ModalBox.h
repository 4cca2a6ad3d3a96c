#pragma once

#include <QMessageBox>

class QTimer;
class QWidget;

// The one way the pages build and run their message boxes. Every box of the
// touch screen is frameless (there is no pointer to move a window), takes
// the focus and sits on the panel of the window it belongs to, themed by the
// window's style sheet (see PanelBox); a box with a time-out runs with a
// timer that the page owns as a named child, so that the page's time-out
// slot, or a test, can close it.
class ModalBox
{
public:
    // A frameless box with the given buttons, belonging to the window of its
    // parent (a page or the window). Being a window of its own, it stays up
    // when its page is left for another.
    static QMessageBox* frameless(QWidget* parent, QMessageBox::StandardButtons buttons,
                                  QMessageBox::StandardButton defaultButton = QMessageBox::NoButton);

    // A frameless OK box that shows its title in bold above its message (the
    // informative text): the panel has no window manager to draw a title bar.
    static QMessageBox* titled(QWidget* parent, const QString& title);

    // A frameless OK box with its text and informative text.
    static QMessageBox* notice(QWidget* parent, const QString& text, const QString& informativeText);

    // A frameless Yes/No confirmation with No as the default.
    static QMessageBox* confirmation(QWidget* parent, const QString& text, const QString& informativeText);

    // Runs the box modally; a positive time-out starts the timer before the
    // modal run and stops it after, whatever closed the box.
    static int run(QMessageBox* box, QTimer* timeout = nullptr, int timeoutMs = 0);
};
