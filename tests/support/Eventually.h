#pragma once

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEventLoop>

// Processes events until the condition holds or the limit passes; true when
// it held. Use as ASSERT_TRUE(eventually(...)): Qt's QTRY_ macros only
// return from the test body on a time-out, which GoogleTest counts as a pass.
template <typename Condition>
bool eventually(Condition condition, int limitMs)
{
    constexpr int pollMs = 10;
    const QDeadlineTimer deadline(limitMs);
    while (!condition()) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, pollMs);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QDeadlineTimer pause(pollMs);
        while (!pause.hasExpired() && !condition())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, int(pause.remainingTime()));
    }
    return true;
}
