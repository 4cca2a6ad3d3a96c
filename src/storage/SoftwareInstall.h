#pragma once

#include <QString>

// Puts an update file in the place of the program file so that the program
// is never missing or partly written: the update is copied to a temporary
// file beside the program, flushed, read back and compared with the update
// by its MD5 digest, and only then renamed over the program, whose folder
// is flushed again. Until that rename the old program stays whole; a power
// cut before it leaves a temporary file that the start-up removes (the
// program's folder is among those fileIO::removeUnfinishedWrites clears).
class SoftwareInstall
{
public:
    enum class Result {
        Installed,
        UnreadableSource,  // missing, or not read to its end
        EmptySource,
        NotWritten,  // the program's folder refused the copy
        Mismatch  // the copy read back differed from the update
    };

    // Blocks for as long as the disk takes to write and flush the file: run
    // it off the GUI thread. A copy that fails or reads back wrong is made
    // again, up to attempts times in all.
    static Result install(const QString& source, const QString& target);

    static constexpr int attempts = 3;
};
