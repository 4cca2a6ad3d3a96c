#include "KilledWriter.h"
#include "SysrootFixture.h"

#include "storage/fileIO.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>
#include <QThread>

#include <csignal>
#include <iostream>
#include <string>
#include <sys/stat.h>

namespace {

constexpr int cuts = 40;
// A write on a RAM disk takes tens of microseconds and the "sync" after it
// milliseconds: each cut comes right after a write was reported, within the
// next write's time, so that most cuts land inside a write.
constexpr int mostReportsAwaited = 3;
constexpr int longestDelayUs = 100;

// Kills a writer at random moments, as a power cut or a crash would stop
// it. Each time its file must hold exactly the last committed state or the
// one being written, keep its mode, and show no other file in a listing;
// the start-up sweep then leaves no temporary file behind.
class KilledWrites : public SysrootFixture, public ::testing::WithParamInterface<KilledWriter>
{
protected:
    QString path() const { return rooted(GetParam().boardPath); }
    QString folder() const { return QFileInfo(path()).absolutePath(); }

    int mode() const
    {
        struct stat info {};
        if (::stat(QFile::encodeName(path()).constData(), &info) != 0)
            return -1;
        return int(info.st_mode & 07777);
    }

    QStringList others() const
    {
        QStringList names = QDir(folder()).entryList(QDir::Files | QDir::Hidden);
        names.removeOne(QFileInfo(path()).fileName());
        return names;
    }

    // Starts the writer from state first and kills it; the last state it
    // reported committed, or -1 when it reported none.
    int runAndKill(int first) const
    {
        QProcess writer;
        writer.start(QStringLiteral(KILLED_WRITER), {QLatin1String(GetParam().name), QString::number(first)});
        EXPECT_TRUE(writer.waitForStarted());
        const pid_t pid = pid_t(writer.processId());
        EXPECT_GT(pid, 0);
        QByteArray output;
        const int reports = QRandomGenerator::global()->bounded(mostReportsAwaited) + 1;  // "ready" counts
        while (output.count('\n') < reports && writer.waitForReadyRead(10000))
            output += writer.readAllStandardOutput();
        QThread::usleep(QRandomGenerator::global()->bounded(longestDelayUs));
        if (pid > 0 && writer.state() == QProcess::Running)
            ::kill(pid, SIGKILL);
        writer.waitForFinished();
        EXPECT_EQ(writer.exitStatus(), QProcess::CrashExit) << writer.readAllStandardError().toStdString();
        output += writer.readAllStandardOutput();
        int committed = -1;
        for (const QByteArray& line : output.split('\n')) {
            bool number = false;
            const int value = line.toInt(&number);
            if (number)
                committed = value;
        }
        return committed;
    }
};

TEST_P(KilledWrites, FileHoldsTheLastCommittedStateOrTheNext)
{
    const KilledWriter& writer = GetParam();
    writeFile(writer.boardPath, writer.content(0));
    ASSERT_EQ(::chmod(QFile::encodeName(path()).constData(), mode_t(writer.mode)), 0);

    int state = 0;
    int temporariesLeft = 0;
    for (int cut = 0; cut < cuts; ++cut) {
        state = qMax(state, runAndKill(state + 1));
        const QByteArray content = readFile(writer.boardPath);
        if (content == writer.content(state + 1))
            ++state;
        ASSERT_EQ(content, writer.content(state)) << "cut " << cut << ": neither state " << state << " nor the next";
        ASSERT_EQ(mode(), writer.mode) << "cut " << cut;
        EXPECT_EQ(QDir(folder()).entryList(QDir::Files), QStringList{QFileInfo(path()).fileName()})
            << "a temporary file shows in the listing";

        temporariesLeft += others().size();
        fileIO().removeUnfinishedWrites();
        ASSERT_EQ(others(), QStringList()) << "cut " << cut;
        ASSERT_EQ(readFile(writer.boardPath), content) << "the sweep touched the file";
    }
    std::cout << writer.name << ": " << cuts << " cuts, " << state << " writes committed, 0 files lost or cut, "
              << temporariesLeft << " temporary files left by the cuts, 0 after the sweep\n";
    RecordProperty("temporariesLeftByCuts", temporariesLeft);
}

INSTANTIATE_TEST_SUITE_P(Writers, KilledWrites, ::testing::ValuesIn(KilledWriter::all()),
                         [](const ::testing::TestParamInfo<KilledWriter>& info) {
                             return std::string(info.param.name);
                         });

}  // namespace
