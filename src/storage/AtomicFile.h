#pragma once

#include <QByteArray>
#include <QString>

// Replaces a file's content so that a crash or power cut at any instant
// leaves either the old content or the new one, never a mix: the new bytes
// go to a temporary file in the same folder, which is flushed to disk and
// renamed over the target, and then the folder itself is flushed.
class AtomicFile
{
public:
    enum Durability {
        Durable,     // fsync the file and its folder (what the system uses)
        CacheOnly    // no fsync; for measuring what the fsyncs cost
    };

    static bool write(const QString& path, const QByteArray& content,
                      int mode = 0644, Durability durability = Durable);
};
