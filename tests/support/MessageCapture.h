#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <mutex>
#include <utility>

// Records every message of the Qt streams, from any thread, while it lives,
// and still passes each one on to the handler it replaced so test output
// keeps them. One capture at a time: the handler is process-wide.
class MessageCapture
{
public:
    MessageCapture();
    ~MessageCapture();
    MessageCapture(const MessageCapture&) = delete;
    MessageCapture& operator=(const MessageCapture&) = delete;

    QStringList lines() const;
    QStringList lines(QtMsgType type) const;
    // Whether any one message holds the text.
    bool contains(const QString& text) const;
    // Every message, one a line, for failure output.
    QString text() const;

private:
    static void handle(QtMsgType type, const QMessageLogContext& context, const QString& message);
    void record(QtMsgType type, const QString& message);

    mutable std::mutex mutex;
    QList<std::pair<QtMsgType, QString>> messages;
};
