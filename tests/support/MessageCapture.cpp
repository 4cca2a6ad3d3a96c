/*
 * Captures Qt log messages by swapping the process-wide handler. The constructor installs handle
 * and remembers the old handler, and the destructor puts it back. handle reaches the live capture
 * through a file-level pointer guarded by activeMutex, appends to that capture's own list under
 * its own mutex, then forwards. The readers copy the list under the lock, so they see messages in
 * arrival order.
 */
#include "MessageCapture.h"

namespace {

// Guards the active capture against messages from other threads while it
// is installed or removed.
std::mutex activeMutex;
MessageCapture* active = nullptr;
QtMessageHandler previous = nullptr;

}  // namespace

MessageCapture::MessageCapture()
{
    std::lock_guard<std::mutex> lock(activeMutex);
    active = this;
    previous = qInstallMessageHandler(&MessageCapture::handle);
}

MessageCapture::~MessageCapture()
{
    std::lock_guard<std::mutex> lock(activeMutex);
    qInstallMessageHandler(previous);
    active = nullptr;
}

QStringList MessageCapture::lines() const
{
    std::lock_guard<std::mutex> lock(mutex);
    QStringList out;
    for (const auto& message : messages)
        out << message.second;
    return out;
}

QStringList MessageCapture::lines(QtMsgType type) const
{
    std::lock_guard<std::mutex> lock(mutex);
    QStringList out;
    for (const auto& message : messages) {
        if (message.first == type)
            out << message.second;
    }
    return out;
}

bool MessageCapture::contains(const QString& text) const
{
    for (const QString& line : lines()) {
        if (line.contains(text))
            return true;
    }
    return false;
}

QString MessageCapture::text() const
{
    return lines().join(QLatin1Char('\n'));
}

void MessageCapture::handle(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    QtMessageHandler forward = nullptr;
    {
        std::lock_guard<std::mutex> lock(activeMutex);
        if (active)
            active->record(type, message);
        // The old handler is copied under the lock but called after it is released, so a handler
        // that logs again does not block on activeMutex.
        forward = previous;
    }
    if (forward)
        forward(type, context, message);
}

void MessageCapture::record(QtMsgType type, const QString& message)
{
    std::lock_guard<std::mutex> lock(mutex);
    messages.append({type, message});
}
