#pragma once

#include <QString>
#include <QStringList>

#include <functional>

class QMessageBox;
class QObject;
class QWidget;

// Drives the pages' modal boxes and time-outs headless. A box that runs
// modally blocks the test in its nested event loop, so the answer is
// arranged before the call that shows it:
//
//     ModalDriver::onNextBox([](QMessageBox* box) { ModalDriver::press(box, "Yes"); });
//     page.on_abortButton_clicked();
//
// Time-outs are fired, not waited for: every page's time-out timer is a
// named child, and fireTimeout() emits its timeout() at once.
class ModalDriver
{
public:
    // Runs the action on the next message box that becomes visible (polled
    // from the event loop, so it also finds boxes shown inside nested
    // modal loops). Fails the test if none shows within the limit.
    static void onNextBox(std::function<void(QMessageBox*)> action, int limitMs = 5000);

    // Convenience: presses the button with this text on the next box.
    static void answerNextBox(const QString& buttonText, int limitMs = 5000);

    // The visible message boxes, topmost last.
    static QList<QMessageBox*> visibleBoxes();

    // Clicks the box's button with this text (standard buttons by their
    // shown text, e.g. "OK", "Yes", "No", "Close"); fails the test if absent.
    static void press(QMessageBox* box, const QString& buttonText);

    // The texts of the box's buttons, for assertions.
    static QStringList buttonTexts(const QMessageBox* box);

    // The title a titled box shows above its message (ModalBox::titled):
    // its main text as read on the panel, without markup.
    static QString shownTitle(const QMessageBox* box);

    // Emits timeout() of the owner's child timer with this object name.
    static void fireTimeout(QObject* owner, const QString& timerName);

    // What a box showed while it was up, and the interval of the page's
    // time-out timer then (0 when it was not running).
    struct SeenBox
    {
        QString text;
        QString informativeText;
        QStringList buttons;
        bool noIsDefault = false;
        int timeoutMs = 0;
    };

    // Records the next box into seen, which must outlive it, and answers
    // it: presses the button with this text, or for an empty answer fires
    // the page's time-out timer of this name.
    static void captureNextBox(QObject* page, const QString& timerName, const QString& answer, SeenBox& seen);
};
