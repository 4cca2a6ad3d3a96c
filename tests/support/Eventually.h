#pragma once

#include <QDeadlineTimer>
#include <QTest>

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
        QTest::qWait(pollMs);
    }
    return true;
}
