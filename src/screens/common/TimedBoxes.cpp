/*
 * Each run() saves the current open box and its time-out in its own stack frame and restores them
 * afterwards, so nested runs unwind in order.
 */
#include "screens/common/TimedBoxes.h"

#include "screens/common/ModalBox.h"

#include <QTimer>

TimedBoxes::TimedBoxes(QTimer* timeout)
    : QObject(timeout)
    , timeout(timeout)
{ }

int TimedBoxes::run(QMessageBox* box, int timeoutMs)
{
    const QPointer<QMessageBox> beneath = open;
    const int beneathTimeoutMs = openTimeoutMs;
    open = box;
    openTimeoutMs = timeoutMs;
    const int answer = ModalBox::run(box, timeout, timeoutMs);
    open = beneath;
    openTimeoutMs = beneathTimeoutMs;
    // The box beneath gets its full time-out again, not what was left when it was covered.
    if (open && openTimeoutMs > 0)
        timeout->start(openTimeoutMs);
    return answer;
}

void TimedBoxes::closeOpen()
{
    timeout->stop();
    if (open)
        open->close();
}

void TimedBoxes::rejectOpen()
{
    timeout->stop();
    if (open)
        open->reject();
}
