#pragma once

#include "screens/common/PageConventions.h"

#include <QObject>
#include <QPointer>

class QMessageBox;
class QTimer;

// The message boxes of a page that share its one named time-out timer. Each
// runs through ModalBox::run and is the page's open box while it runs, so
// that the page's time-out slot closes the topmost box as if answered with
// its escape button. A box run over another (the report of background work
// over a question) hands the open box and its time-out back to the one
// beneath when it closes. It lives as a child of the timer.
class TimedBoxes : public QObject
{
public:
    explicit TimedBoxes(QTimer* timeout);

    // Runs the box modally with the given time-out (none at 0) and returns
    // its answer.
    int run(QMessageBox* box, int timeoutMs = PageConventions::answerTimeoutMs);

    // The time-out: stops the timer and closes the open box, if any, as
    // its escape button would.
    void closeOpen();
    // As closeOpen, for a box that may have no escape button (a box of
    // choices alone), which only a rejection closes.
    void rejectOpen();

private:
    QTimer* timeout;
    QPointer<QMessageBox> open;
    int openTimeoutMs = 0;
};
