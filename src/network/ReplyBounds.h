#pragma once

#include <QString>
#include <QtGlobal>

class QNetworkReply;

// Holds one REST reply to a size and a whole-request deadline, so that a
// cloud answering without end, or one byte at a time, can neither fill the
// memory nor hold the request (and the requests waiting behind it) for
// longer than the deadline. The transfer time-out only ends a reply that
// stops moving; these end one that moves too much or too long.
//
// The reply is aborted once more than maxBytes of it wait unread, or once
// deadlineMs have passed since apply(); it then finishes with an error, as
// any failed request does, and failure() tells which bound ended it. The
// deadline is a single-shot QTimer child of the reply named deadlineTimerName.
class ReplyBounds
{
public:
    static const char deadlineTimerName[];

    static void apply(QNetworkReply* reply, qint64 maxBytes, int deadlineMs);

    // Why the bounds ended the reply, for the log and the token's error
    // text; empty when they did not.
    static QString failure(const QNetworkReply* reply);
};
