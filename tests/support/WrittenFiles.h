#pragma once

#include "Eventually.h"

#include "storage/FileWriter.h"

#include <QObject>

// Waits until every file write queued so far through FileWriter has run and
// its result has reached the page that queued it: the writer runs the writes
// in order and hands their results back in the same order, so the answer to
// one more write queued now comes last. Boxes the pages show on a result are
// answered meanwhile (ModalDriver). A page may queue a further write on a
// result (a deleted schedule's favourite, say), so the wait is made twice.
// True when every answer came within the limit.
inline bool queuedWritesAnswered(int limitMs = 10000)
{
    for (int round = 0; round < 2; ++round) {
        QObject context;
        bool answered = false;
        FileWriter::queue(&context, [] { return true; }, [&answered](bool) { answered = true; });
        if (!eventually([&answered] { return answered; }, limitMs))
            return false;
    }
    return true;
}
