#pragma once

#include <QByteArray>
#include <QString>

#include <functional>

// Changes a file so that a crash or power cut at any instant leaves either
// the old content or the new one, never a mix. A rewrite puts the new bytes
// in a hidden temporary file in the same folder, which is flushed to disk
// and renamed over the target, and then the folder itself is flushed. An
// append adds its lines at the end and flushes them; one that fails part-way
// is cut back to the file's former end.
class AtomicFile
{
public:
    enum Durability {
        Durable,     // fsync the file and its folder (what the system uses)
        CacheOnly    // no fsync; for measuring what the fsyncs cost
    };

    // False on any failure, also when the folder could not be flushed after
    // the rename: the new content may then not outlast a power cut.
    static bool write(const QString& path, const QByteArray& content,
                      int mode = 0644, Durability durability = Durable);

    // A durable write whose flushed temporary file replaces the target only
    // when accept(temporary file's path) answers true, so that a copy can be
    // checked on disk before it takes the place of a file that must stay
    // whole until then. A refused copy is removed and the call fails.
    static bool writeChecked(const QString& path, const QByteArray& content, int mode,
                             const std::function<bool(const QString&)>& accept);

    // Adds whole lines. A last line without its line end (written by hand,
    // or by an older version cut short) gets one first. The mode applies
    // only to a file the append creates. Appends to one file must come from
    // one thread at a time.
    static bool append(const QString& path, const QByteArray& lines, int mode = 0644);

    // The mode of an existing file, so that a rewrite keeps it; the fallback
    // where there is no file yet.
    static int modeOf(const QString& path, int fallback);

    // The hidden temporary file a rewrite of path starts with, created and
    // open for writing: its descriptor, or -1 (and no file) on failure.
    static int createUnfinished(const QString& path, QByteArray& temporaryPath);
    // Flushes a folder's entries, so that a rename in it outlasts a power cut.
    static bool syncFolder(const QString& folder);

    // A rewrite cut short (a crash, a kill, a power cut) leaves its
    // temporary file behind: ".<name>.unfinished-XXXXXX". Removes those in
    // the folder (not below it) and returns how many. Call it only while no
    // rewrite in that folder can be under way.
    static int removeUnfinished(const QString& folder);
    static bool isUnfinished(const QString& fileName);
};
