#include "network/ReplyBounds.h"

#include <QNetworkReply>
#include <QTimer>
#include <QVariant>

namespace {

const char failureProperty[] = "replyBoundsFailure";

void end(QNetworkReply* reply, const QString& reason)
{
    if (reply->isFinished())
        return;
    reply->setProperty(failureProperty, reason);
    reply->abort();
}

}  // namespace

const char ReplyBounds::deadlineTimerName[] = "requestDeadline";

// The read buffer one byte above the limit keeps the network layer from
// reading ahead of it, and lets an unread reply show that it went past.
void ReplyBounds::apply(QNetworkReply* reply, qint64 maxBytes, int deadlineMs)
{
    reply->setReadBufferSize(maxBytes + 1);
    QObject::connect(reply, &QNetworkReply::readyRead, reply, [reply, maxBytes] {
        if (reply->bytesAvailable() > maxBytes)
            end(reply, QStringLiteral("the reply is larger than %1 bytes").arg(maxBytes));
    });
    auto* deadline = new QTimer(reply);
    deadline->setObjectName(QLatin1String(deadlineTimerName));
    deadline->setSingleShot(true);
    QObject::connect(deadline, &QTimer::timeout, reply, [reply, deadlineMs] {
        end(reply, QStringLiteral("the request took longer than %1 ms").arg(deadlineMs));
    });
    deadline->start(deadlineMs);
}

QString ReplyBounds::failure(const QNetworkReply* reply)
{
    return reply->property(failureProperty).toString();
}
