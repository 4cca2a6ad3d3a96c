#pragma once

#include <QMetaObject>
#include <QObject>
#include <QThread>

#include <functional>
#include <memory>

// Becomes true once a call queued behind what the host's thread had to do,
// then one behind the file writes queued on its "Logs Thread", has come back
// to the receiver's thread: whatever they sent there has arrived before it.
inline std::function<bool()> hostAndWritesSettled(QObject* host, QObject* receiver)
{
    auto settled = std::make_shared<bool>(false);
    QMetaObject::invokeMethod(host, [host, receiver, settled] {
        auto* probe = new QObject;
        probe->moveToThread(host->findChild<QThread*>(QStringLiteral("Logs Thread")));
        QMetaObject::invokeMethod(probe, [probe, receiver, settled] {
            QMetaObject::invokeMethod(receiver, [settled] { *settled = true; }, Qt::QueuedConnection);
            probe->deleteLater();
        }, Qt::QueuedConnection);
    }, Qt::QueuedConnection);
    return [settled] { return *settled; };
}
