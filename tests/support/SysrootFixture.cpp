/*
 * Gives each test a scratch system root. SetUp points CONTROLLER_SYSROOT at a fresh temporary
 * folder and puts the folder of recording commands first on PATH, and TearDown restores both.
 * Board paths map under that root for reading, writing and snapshotting. Commands the code runs
 * are read back from a tab-separated log under the root, and flushes are counted against a
 * baseline. stallSync and makeReadOnly change how the root behaves, and TearDown lifts the
 * read-only marks before the folder is removed.
 */
#include "SysrootFixture.h"

#include "storage/utilities.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

#include <cstdlib>
#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <unistd.h>

namespace {

// While this file exists under the root, the program's flush waits
// (utilities::fsSync) and so does the stalling "sync" command.
const QString diskStallGate = QStringLiteral("/tmp/disk-stalls");

// Reads the folder's inode flags and writes them back with only the immutable bit changed, so its
// other attributes stay as they were. It returns false if the folder cannot be opened or if either
// ioctl fails, as on a file system without these flags.
bool setImmutable(const QString& folder, bool immutable)
{
    const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY);
    if (fd < 0)
        return false;
    int flags = 0;
    bool done = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
    if (done) {
        flags = immutable ? flags | FS_IMMUTABLE_FL : flags & ~FS_IMMUTABLE_FL;
        done = ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
    }
    ::close(fd);
    return done;
}

QString commandLogPath(const QString& root)
{
    return root + QStringLiteral("/var/log/commands.log");
}

}  // namespace

void SysrootFixture::SetUp()
{
    root = std::make_unique<QTemporaryDir>();
    ASSERT_TRUE(root->isValid());
    // Both variables are saved before they change, so TearDown can give the next test the process
    // environment it started with.
    savedPath = qgetenv("PATH");
    savedRoot = qgetenv("CONTROLLER_SYSROOT");
    const QByteArray standIns = QByteArrayLiteral(CONTROLLER_STAND_INS_DIR);
    qputenv("PATH", standIns + ':' + savedPath);
    qputenv("CONTROLLER_SYSROOT", QFile::encodeName(root->path()));
    // countSyncs reports the difference from this value, so flushes made before this test are not
    // counted.
    syncsBefore = utilities::fsSyncCount();
}

void SysrootFixture::TearDown()
{
    // The immutable mark is cleared and owner write permission restored first; otherwise
    // root.reset() could not delete these folders or anything in them.
    for (const QString& folder : readOnlyFolders) {
        setImmutable(folder, false);
        QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    qputenv("PATH", savedPath);
    // An empty saved value is treated as unset, so the variable is removed rather than left empty.
    if (savedRoot.isEmpty())
        qunsetenv("CONTROLLER_SYSROOT");
    else
        qputenv("CONTROLLER_SYSROOT", savedRoot);
    root.reset();
}

QString SysrootFixture::rooted(const QString& boardPath) const
{
    // This is plain concatenation, so the board path must start with '/'. For example, a root of
    // /tmp/abc plus "/usr/x" gives /tmp/abc/usr/x.
    return root->path() + boardPath;
}

void SysrootFixture::writeFile(const QString& boardPath, const QByteArray& content) const
{
    const QString path = rooted(boardPath);
    // Missing parent folders are created first, so a test can write a deep board path onto a fresh
    // root.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
    file.write(content);
}

QByteArray SysrootFixture::readFile(const QString& boardPath) const
{
    QFile file(rooted(boardPath));
    // A missing or unreadable file reads as empty, the same as an empty file.
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

QList<QStringList> SysrootFixture::recordedCommands() const
{
    QList<QStringList> commands;
    QFile log(commandLogPath(root->path()));
    if (!log.open(QIODevice::ReadOnly))
        return commands;
    // A stand-in writes its line in several pieces; the last line is only
    // taken once its line end has landed.
    QList<QByteArray> lines = log.readAll().split('\n');
    // Drops whatever follows the last line feed. For example, "a\tb\nc" keeps only "a\tb". For a
    // complete log, the dropped piece is the empty text after the final line feed.
    lines.removeLast();
    for (const QByteArray& line : lines) {
        // Each line holds the command name and then its arguments, separated by tabs.
        if (!line.isEmpty())
            commands << QString::fromUtf8(line).split(QLatin1Char('\t'));
    }
    return commands;
}

int SysrootFixture::countCommand(const QString& name) const
{
    int count = 0;
    // Matches on the name alone, whatever the arguments were.
    for (const QStringList& command : recordedCommands())
        count += command.value(0) == name;
    return count;
}

void SysrootFixture::clearRecordedCommands() const
{
    QFile::remove(commandLogPath(root->path()));
    // The flush baseline is reset together with the log, so countSyncs counts only from this
    // point.
    syncsBefore = utilities::fsSyncCount();
}

int SysrootFixture::countSyncs() const
{
    return utilities::fsSyncCount() - syncsBefore;
}

QMap<QString, QByteArray> SysrootFixture::snapshot() const
{
    QMap<QString, QByteArray> entries;
    // Walks every entry recursively, hidden ones included. A folder gets a trailing '/' and empty
    // content, so even an added empty folder changes the snapshot.
    QDirIterator it(root->path(), QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QString relative = QDir(root->path()).relativeFilePath(path);
        if (it.fileInfo().isDir())
            entries.insert(relative + QLatin1Char('/'), QByteArray());
        else
            entries.insert(relative, readFile(QLatin1Char('/') + relative));
    }
    return entries;
}

QByteArray SysrootFixture::fileContent(const QStringList& lines)
{
    QByteArray content;
    for (const QString& line : lines)
        content += line.toUtf8() + '\n';
    return content;
}

QString SysrootFixture::stallSync() const
{
    const QString gate = rooted(diskStallGate);
    writeFile(diskStallGate, "");
    // The script loops every 50 ms while the gate file exists and its parent process is alive;
    // kill -0 only checks the process and sends no signal.
    writeFile(QStringLiteral("/tmp/stalling/sync"),
              "#!/bin/sh\nwhile [ -e '" + QFile::encodeName(gate) + "' ] && kill -0 $PPID 2>/dev/null; do\n"
              "  sleep 0.05\ndone\n");
    // Owner read and execute only, so the shell can run the script as a program.
    QFile::setPermissions(rooted(QStringLiteral("/tmp/stalling/sync")), QFile::ReadOwner | QFile::ExeOwner);
    // Prepended to the current PATH, so this sync is found ahead of the recording commands.
    // TearDown's restore of the saved PATH undoes it.
    qputenv("PATH", QFile::encodeName(rooted(QStringLiteral("/tmp/stalling"))) + ':' + qgetenv("PATH"));
    return gate;
}

void SysrootFixture::endStall() const
{
    QFile::remove(rooted(diskStallGate));
}

bool SysrootFixture::makeReadOnly(const QString& boardPath)
{
    const QString folder = rooted(boardPath);
    if (!QDir().mkpath(folder))
        return false;
    // The folder is recorded before any step can fail, so TearDown undoes whatever part of the
    // marking took effect.
    readOnlyFolders << folder;
    // No write bits for anyone: entries can still be listed and reached, but a non-root user
    // cannot create, rename or remove them.
    if (!QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner | QFile::ReadGroup | QFile::ExeGroup
                                           | QFile::ReadOther | QFile::ExeOther))
        return false;
    // For a non-root user the permission bits already refuse changes, so the result is true. For
    // root the immutable attribute must also be set.
    return ::geteuid() != 0 || setImmutable(folder, true);
}
