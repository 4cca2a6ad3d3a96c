/*
 * Tests CommandRunner's four ways of running a command: execute blocks until the end, run adds a
 * time limit, capture also returns standard output, and start runs in the background and reports
 * to a callback. Each test uses a scratch system root from SysrootFixture. Absolute program paths
 * and arguments are expected under that root (rooted()), and bare names such as sync show up in
 * the fixture's recordedCommands(). Scripts record what they saw in files under
 * $CONTROLLER_SYSROOT, and the test reads those back with readFile(). The expected results are the
 * exit code, -1 for a crash, -2 when the program cannot start, and timedOut for an overrun.
 */
#include "Eventually.h"
#include "SysrootFixture.h"

#include "storage/CommandRunner.h"

#include <QElapsedTimer>
#include <QFile>
#include <QObject>
#include <QPair>
#include <QThread>

#include <atomic>
#include <csignal>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace {

class CommandRunnerTest : public SysrootFixture
{
protected:
    // An executable shell script at a board path under the scratch root.
    void script(const QString& boardPath, const QByteArray& body) const
    {
        // Adds the shebang line so the kernel runs the body with /bin/sh.
        writeFile(boardPath, "#!/bin/sh\n" + body + "\n");
        // Owner-only permissions that include the execute bit; without it the start fails with -2,
        // as FileThatIsNotExecutableCannotStart shows.
        ASSERT_TRUE(QFile::setPermissions(rooted(boardPath),
                                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    }
};

TEST_F(CommandRunnerTest, MapsAbsoluteProgramAndArgumentsUnderTheSystemRoot)
{
    // Writes $0 and then each argument on its own line, so the test can count the words exactly as
    // the program received them.
    script(QStringLiteral("/opt/controller/bin/show"),
           "printf '%s\\n' \"$0\" \"$@\" > \"$CONTROLLER_SYSROOT/args.txt\"");

    // The arguments cover a config path to map, an option, a path already under the root that must
    // not be mapped twice, a word with a space, and shell metacharacters.
    const int code = CommandRunner::execute(
        QStringLiteral("/opt/controller/bin/show"),
        {QStringLiteral("/etc/wpa_supplicant.conf"), QStringLiteral("-i"), QStringLiteral("wlan0"),
         rooted(QStringLiteral("/media/usb")), QStringLiteral("a b"), QStringLiteral("$HOME;true")});

    EXPECT_EQ(code, 0);
    // Each argument arrives as one word, untouched by any shell.
    EXPECT_EQ(QString::fromUtf8(readFile(QStringLiteral("/args.txt"))).split(QLatin1Char('\n')),
              (QStringList{rooted(QStringLiteral("/opt/controller/bin/show")),
                           rooted(QStringLiteral("/etc/wpa_supplicant.conf")), QStringLiteral("-i"),
                           QStringLiteral("wlan0"), rooted(QStringLiteral("/media/usb")),
                           QStringLiteral("a b"), QStringLiteral("$HOME;true"), QString()}));
}

TEST_F(CommandRunnerTest, FindsBareProgramNamesOnThePath)
{
    // Bare names are searched for rather than mapped under the root, and the fixture records each
    // one with its arguments.
    EXPECT_EQ(CommandRunner::execute(QStringLiteral("sync")), 0);
    EXPECT_EQ(CommandRunner::execute(QStringLiteral("ifdown"), {QStringLiteral("wlan0")}), 0);
    EXPECT_EQ(recordedCommands(), (QList<QStringList>{{QStringLiteral("sync")},
                                                      {QStringLiteral("ifdown"), QStringLiteral("wlan0")}}));
}

TEST_F(CommandRunnerTest, WaitsForTheCommandToEnd)
{
    // The file appears only after a one-second sleep, so finding it right after execute returns
    // proves execute waited.
    script(QStringLiteral("/bin/slow"), "sleep 1; echo done > \"$CONTROLLER_SYSROOT/done.txt\"");
    EXPECT_EQ(CommandRunner::execute(QStringLiteral("/bin/slow")), 0);
    EXPECT_EQ(readFile(QStringLiteral("/done.txt")), QByteArray("done\n"));
}

// One way a command can end, and the code execute reports for it.
struct ExitCase {
    const char* name;
    const char* program;
    QByteArray body;  // empty: no such program
    // 0 or the exit code, -1 for a crash, -2 when nothing could be started.
    int expected;
};

class CommandRunnerExit : public CommandRunnerTest, public ::testing::WithParamInterface<ExitCase> {};

TEST_P(CommandRunnerExit, ReportsHowTheCommandEnded)
{
    // An empty body writes no script, so the program does not exist.
    if (!GetParam().body.isEmpty())
        script(QLatin1String(GetParam().program), GetParam().body);
    EXPECT_EQ(CommandRunner::execute(QLatin1String(GetParam().program)), GetParam().expected);
}

// The Crash row has the shell send SIGSEGV to itself, which execute reports as -1. The two Missing
// rows check that an absolute path and a bare name both give -2.
INSTANTIATE_TEST_SUITE_P(
    Table, CommandRunnerExit,
    ::testing::Values(
        ExitCase{"Success", "/bin/ok", "exit 0", 0},
        ExitCase{"ExitCode", "/bin/fail", "exit 3", 3},
        ExitCase{"Crash", "/bin/crash", "kill -SEGV $$", -1},
        ExitCase{"MissingAbsolute", "/bin/none", {}, -2},
        ExitCase{"MissingOnPath", "no-such-command-here", {}, -2}),
    [](const ::testing::TestParamInfo<ExitCase>& info) { return std::string(info.param.name); });

TEST_F(CommandRunnerTest, FileThatIsNotExecutableCannotStart)
{
    // The file is readable, but setPermissions below leaves off every execute bit.
    writeFile(QStringLiteral("/bin/plain"), "#!/bin/sh\nexit 0\n");
    ASSERT_TRUE(QFile::setPermissions(rooted(QStringLiteral("/bin/plain")),
                                      QFile::ReadOwner | QFile::WriteOwner));
    // Root may read and write anything but still needs an execute bit.
    EXPECT_EQ(CommandRunner::execute(QStringLiteral("/bin/plain")), -2);
}

// Only absolute paths not yet under the root move; order and count stay.
TEST_F(CommandRunnerTest, MappedArgumentsMoveOnlyAbsolutePaths)
{
    // Each row pairs an argument with its expected mapping. A path already under the root,
    // including the root itself, stays put, as do relative paths, a Qt resource path and an empty
    // string. "/" maps to the root.
    const QList<QPair<QString, QString>> rows = {
        {QStringLiteral("-o"), QStringLiteral("-o")},
        {QStringLiteral("/media/usb"), rooted(QStringLiteral("/media/usb"))},
        {QStringLiteral("/"), rooted(QStringLiteral("/"))},
        {rooted(QStringLiteral("/etc/x")), rooted(QStringLiteral("/etc/x"))},
        {root->path(), root->path()},
        {QStringLiteral("wlan0"), QStringLiteral("wlan0")},
        {QStringLiteral("usr/x"), QStringLiteral("usr/x")},
        {QStringLiteral(":/qss/dark.qss"), QStringLiteral(":/qss/dark.qss")},
        {QString(), QString()},
        {QStringLiteral("/dev/sda1"), rooted(QStringLiteral("/dev/sda1"))},
    };
    QStringList arguments;
    QStringList expected;
    for (const auto& row : rows) {
        arguments << row.first;
        expected << row.second;
    }
    // Building both lists from one table keeps their order and count aligned with each other.
    EXPECT_EQ(CommandRunner::mappedArguments(arguments), expected);
}

// Like ExitCase, with the time limit passed to run.
struct RunCase {
    const char* name;
    const char* program;
    QByteArray body;  // empty: no such program
    int timeoutMs;
    int expected;
};

class CommandRunnerRun : public CommandRunnerTest, public ::testing::WithParamInterface<RunCase> {};

TEST_P(CommandRunnerRun, ReportsHowTheCommandEndedWithinTheLimit)
{
    if (!GetParam().body.isEmpty())
        script(QLatin1String(GetParam().program), GetParam().body);
    EXPECT_EQ(CommandRunner::run(QLatin1String(GetParam().program), {}, GetParam().timeoutMs),
              GetParam().expected);
}

// SlowButInTime takes about 0.3 s of its 5 s limit, so run must report its exit code 4 rather than
// a timeout.
INSTANTIATE_TEST_SUITE_P(
    Table, CommandRunnerRun,
    ::testing::Values(
        RunCase{"Success", "/bin/ok", "exit 0", 5000, 0},
        RunCase{"ExitCode", "/bin/fail", "exit 3", 5000, 3},
        RunCase{"Crash", "/bin/crash", "kill -SEGV $$", 5000, -1},
        RunCase{"Missing", "/bin/none", {}, 5000, -2},
        RunCase{"SlowButInTime", "/bin/slow", "sleep 0.3; exit 4", 5000, 4}),
    [](const ::testing::TestParamInfo<RunCase>& info) { return std::string(info.param.name); });

TEST_F(CommandRunnerTest, RunKillsAnOverrunInsteadOfWaitingForItsEnd)
{
    // exec replaces the shell with sleep, so the process run started is the one that hangs.
    script(QStringLiteral("/bin/hang"), "exec sleep 30");
    QElapsedTimer elapsed;
    elapsed.start();

    // With a 200 ms limit the result must be timedOut; returning well under 5 s shows run did not
    // wait out the 30 s sleep.
    EXPECT_EQ(CommandRunner::run(QStringLiteral("/bin/hang"), {}, 200), CommandRunner::timedOut);
    EXPECT_LT(elapsed.elapsed(), 5000);
}

TEST_F(CommandRunnerTest, RunPassesTheArgumentsAsGiven)
{
    EXPECT_EQ(CommandRunner::run(QStringLiteral("date"),
                                 {QStringLiteral("-s"), QStringLiteral("2022-09-01  08:15:30")}, 5000), 0);
    EXPECT_EQ(recordedCommands(), (QList<QStringList>{{QStringLiteral("date"), QStringLiteral("-s"),
                                                       QStringLiteral("2022-09-01  08:15:30")}}));
}

// Writer threads run `sync` at the same time; each must reap its own child
// and see its own command end, never another thread's.
TEST_F(CommandRunnerTest, CommandsStartedFromManyThreadsAtOnceAllEnd)
{
    // Counts only the runs that reported 0, so a run that reaped another thread's child or missed
    // its own end would lower the total.
    std::atomic<int> ended{0};
    std::vector<std::thread> runners;
    for (int thread = 0; thread < 4; ++thread) {
        runners.emplace_back([&ended] {
            for (int i = 0; i < 25; ++i)
                if (CommandRunner::run(QStringLiteral("true"), {}, 20000) == 0)
                    ++ended;
        });
    }
    for (std::thread& runner : runners)
        runner.join();
    // 4 threads times 25 runs each.
    EXPECT_EQ(ended, 100);
}

// ---------------------------------------------------------------- captured output

struct CaptureCase {
    // Becomes the test name suffix.
    const char* name;
    QByteArray body;  // empty: no such program
    // -1 in the NoLimit row runs without a time limit.
    int timeoutMs;
    // The result both capture and start must report.
    int expected;
    // The standard output both must give.
    QByteArray output;
};

class CommandRunnerCapture : public CommandRunnerTest, public ::testing::WithParamInterface<CaptureCase>
{
protected:
    // The same command started in the background: what its callback got.
    CommandRunner::Output startAndWait(const QString& program) const
    {
        // The receiver for start's callback; it lives on the test's thread for the whole wait.
        QObject context;
        std::optional<CommandRunner::Output> received;
        const QThread* calledOn = nullptr;
        CommandRunner::start(program, {}, GetParam().timeoutMs, &context,
                             [&received, &calledOn](const CommandRunner::Output& output) {
                                 received = output;
                                 calledOn = QThread::currentThread();
                             });
        // Waits up to 20 s for the callback to fill received.
        EXPECT_TRUE(eventually([&received] { return received.has_value(); }, 20000));
        // The callback must arrive on the thread that called start, not on the thread that ran the
        // command.
        EXPECT_EQ(calledOn, QThread::currentThread());
        // Falls back to an empty Output if the callback never came, so the expectations fail
        // instead of throwing.
        return received.value_or(CommandRunner::Output{});
    }
};

// The run in the background reports just what the blocking capture returns.
TEST_P(CommandRunnerCapture, BothWaysGiveTheOutputAndHowTheCommandEnded)
{
    const QString program = QStringLiteral("/bin/command");
    if (!GetParam().body.isEmpty())
        script(program, GetParam().body);

    // The blocking capture runs first; startAndWait then runs the same script again.
    const CommandRunner::Output captured = CommandRunner::capture(program, {}, GetParam().timeoutMs);
    EXPECT_EQ(captured.result, GetParam().expected);
    EXPECT_EQ(captured.standardOutput, GetParam().output);

    const CommandRunner::Output started = startAndWait(program);
    EXPECT_EQ(started.result, GetParam().expected);
    EXPECT_EQ(started.standardOutput, GetParam().output);
}

// StandardErrorLeftOut shows only stdout is kept. OverrunKeepsWhatCameBefore gives timedOut after
// 3 s but keeps "early", printed before the hang. Missing gives -2 with no output.
INSTANTIATE_TEST_SUITE_P(
    Table, CommandRunnerCapture,
    ::testing::Values(
        CaptureCase{"Lines", "printf 'Cell 01\\nCell 02\\n'", 5000, 0, "Cell 01\nCell 02\n"},
        CaptureCase{"ExitCodeWithOutput", "printf 'half'; exit 3", 5000, 3, "half"},
        CaptureCase{"StandardErrorLeftOut", "echo lost >&2; echo kept", 5000, 0, "kept\n"},
        CaptureCase{"NoOutput", "exit 0", 5000, 0, ""},
        CaptureCase{"OverrunKeepsWhatCameBefore", "printf 'early'; exec sleep 30", 3000, CommandRunner::timedOut,
                    "early"},
        CaptureCase{"NoLimit", "printf 'slow'; sleep 0.2", -1, 0, "slow"},
        CaptureCase{"Missing", {}, 5000, -2, ""}),
    [](const ::testing::TestParamInfo<CaptureCase>& info) { return std::string(info.param.name); });

// A command that prints more than the limit is still read to its end (a
// full pipe would otherwise stall it) and keeps only the limit.
TEST_F(CommandRunnerTest, CaptureKeepsNoMoreThanTheLimit)
{
    // Writes 3,000,000 zero bytes to standard output.
    script(QStringLiteral("/bin/flood"), "head -c 3000000 /dev/zero");
    const CommandRunner::Output output = CommandRunner::capture(QStringLiteral("/bin/flood"), {}, 20000);
    EXPECT_EQ(output.result, 0);
    // The kept output stops at exactly outputLimit bytes, while the result of 0 shows the command
    // still ran to its end.
    EXPECT_EQ(output.standardOutput.size(), CommandRunner::outputLimit);
}

// A daemon that inherited the output keeps it open after the command has
// ended; the command's end is what counts.
TEST_F(CommandRunnerTest, CaptureEndsWithTheCommandNotWithItsDaemon)
{
    // The background sleep inherits the output pipe and holds it open for 30 s after the script
    // exits; its pid is saved so the test can kill it afterwards.
    script(QStringLiteral("/bin/detach"),
           "sleep 30 & echo $! > \"$CONTROLLER_SYSROOT/daemon.pid\"; printf 'detached'; exit 0");
    QElapsedTimer elapsed;
    elapsed.start();

    const CommandRunner::Output output = CommandRunner::capture(QStringLiteral("/bin/detach"), {}, 20000);

    // Under 10 s shows capture returned when the script ended, not when the pipe closed.
    EXPECT_LT(elapsed.elapsed(), 10000);
    EXPECT_EQ(output.result, 0);
    EXPECT_EQ(output.standardOutput, QByteArray("detached"));
    ::kill(readFile(QStringLiteral("/daemon.pid")).trimmed().toInt(), SIGKILL);
}

// The start returns at once; the callback comes when the command ends, and
// not at all once its context is gone.
TEST_F(CommandRunnerTest, StartReturnsAtOnceAndCallsOnlyALiveContext)
{
    // The script loops while this file exists, so the test decides when each command may end.
    const QString gate = rooted(QStringLiteral("/gate"));
    writeFile(QStringLiteral("/gate"), "");
    // After the gate opens, each command touches a file named by its first argument, so the test
    // can see that a command ran even when it got no callback.
    script(QStringLiteral("/bin/gated"),
           "while [ -e \"" + gate.toUtf8() + "\" ]; do sleep 0.02; done; touch \"$CONTROLLER_SYSROOT/$1\"");
    auto kept = std::make_unique<QObject>();
    auto dropped = std::make_unique<QObject>();
    // The counters are shared pointers copied into the callbacks, so a callback never refers to a
    // test local.
    auto keptCalls = std::make_shared<int>(0);
    auto droppedCalls = std::make_shared<int>(0);

    CommandRunner::start(QStringLiteral("/bin/gated"), {QStringLiteral("kept")}, 20000, kept.get(),
                         [keptCalls](const CommandRunner::Output&) { ++*keptCalls; });
    CommandRunner::start(QStringLiteral("/bin/gated"), {QStringLiteral("dropped")}, 20000, dropped.get(),
                         [droppedCalls](const CommandRunner::Output&) { ++*droppedCalls; });
    // While the gate is still closed, no callback may have come yet.
    QTest::qWait(50);
    EXPECT_EQ(*keptCalls, 0);
    // The dropped context is destroyed while its command is still held at the gate.
    dropped.reset();
    ASSERT_TRUE(QFile::remove(gate));

    ASSERT_TRUE(eventually([&keptCalls] { return *keptCalls == 1; }, 20000));
    // The /dropped file shows that the dropped context's command still ran to its end.
    ASSERT_TRUE(eventually([this] { return QFile::exists(rooted(QStringLiteral("/dropped"))); }, 20000));
    // The extra 100 ms gives a late callback time to arrive before the counts are checked.
    QTest::qWait(100);
    EXPECT_EQ(*droppedCalls, 0);
    EXPECT_EQ(*keptCalls, 1);
}

}  // namespace
