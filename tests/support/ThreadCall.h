#pragma once

#include <QMetaObject>
#include <QObject>

#include <functional>
#include <future>

// Runs the call on the thread the object lives on and waits for it to end,
// through a handshake ThreadSanitizer sees.
inline void runOnThreadOf(QObject* object, const std::function<void()>& call)
{
    std::promise<void> done;
    QMetaObject::invokeMethod(object, [&] { call(); done.set_value(); }, Qt::QueuedConnection);
    done.get_future().wait();
}
