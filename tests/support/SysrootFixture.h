#pragma once

#include <gtest/gtest.h>

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <memory>

// A scratch system root for one test: CONTROLLER_SYSROOT points at a fresh
// folder and the recording command stand-ins come first on PATH. Commands
// the code runs can be read back from the stand-ins' log.
class SysrootFixture : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    // Absolute path under the scratch root, for a board path like "/usr/x".
    QString rooted(const QString& boardPath) const;

    void writeFile(const QString& boardPath, const QByteArray& content) const;
    QByteArray readFile(const QString& boardPath) const;

    // The text of a file that holds these lines, each ended by a line feed.
    static QByteArray fileContent(const QStringList& lines);

    // The recorded commands, each as its name followed by its arguments.
    QList<QStringList> recordedCommands() const;
    int countCommand(const QString& name) const;
    void clearRecordedCommands() const;
    // The program's flushes to disk (utilities::fsSync, a call, not a
    // command) since the set-up or the last clearRecordedCommands().
    int countSyncs() const;

    // Every entry under the scratch root with its content, folders marked by
    // a trailing "/": equal snapshots mean no file or folder was touched.
    QMap<QString, QByteArray> snapshot() const;

    // Makes the system's sync block, as on a stalled SD card, for as long
    // as the returned gate file exists (remove it to let the disk answer):
    // the program's own flush (utilities::fsSync) waits on it, and so does
    // a "sync" command, for which a blocking one is put first on PATH. That
    // one also ends when the process that ran it has gone, so a test that
    // dies mid-stall leaves nothing running (nor holding its output open).
    QString stallSync() const;
    // Lets a stalled disk answer again. A fixture whose threads may still
    // wait on the disk calls it before it stops them, so that a test that
    // fails mid-stall fails rather than hangs in its tear-down.
    void endStall() const;

    // Makes a folder (created if missing) refuse every change: no file in it
    // can be created, replaced, renamed or removed, even by root, whom
    // permission bits do not stop, so it also carries the immutable
    // attribute while the test runs. False where the file system cannot
    // mark it so.
    bool makeReadOnly(const QString& boardPath);

    std::unique_ptr<QTemporaryDir> root;

private:
    QStringList readOnlyFolders;
    mutable int syncsBefore = 0;
    QByteArray savedPath;
    QByteArray savedRoot;
};
