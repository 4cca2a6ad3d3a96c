#pragma once

#include "storage/Handover.h"

#include <QObject>
#include <QString>
#include <QThread>

#include <functional>
#include <memory>
#include <utility>

// Work that may wait long (a command, a mail server, an install's copy and
// flushes) run off the GUI thread, on a thread of its own, so that the
// screen stays live; its result comes back to the caller's thread. The
// pages' file writes go to the writer thread instead (FileWriter), where
// they keep their order with the logs' writes.
class BackgroundWork
{
public:
    // Starts work on a new thread, named name if one is given, and returns
    // the thread. When work has ended, done gets its result on the thread of
    // context, which must run an event loop; if context is gone by then,
    // nothing is called. The thread belongs to no one and deletes itself
    // once done has been queued, so the work may outlive its caller; a
    // caller whose work must not be cut off keeps the thread and waits for
    // it until done has run.
    template <typename Result>
    static QThread* start(QObject* context, std::function<Result()> work, std::function<void(const Result&)> done,
                          const QString& name = QString());
};

template <typename Result>
QThread* BackgroundWork::start(QObject* context, std::function<Result()> work,
                               std::function<void(const Result&)> done, const QString& name)
{
    auto handover = std::make_shared<Handover<Result>>();
    QThread* thread = QThread::create([handover, work = std::move(work)] { handover->put(work()); });
    if (!name.isEmpty())
        thread->setObjectName(name);
    QObject::connect(thread, &QThread::finished, thread, &QObject::deleteLater);
    QObject::connect(thread, &QThread::finished, context,
                     [handover, done = std::move(done)] { done(handover->take()); });
    thread->start();
    return thread;
}
