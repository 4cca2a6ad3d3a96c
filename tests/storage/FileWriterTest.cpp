#include "Eventually.h"
#include "WrittenFiles.h"

#include "storage/FileWriter.h"

#include <QMetaObject>
#include <QObject>
#include <QString>
#include <QThread>

#include <gtest/gtest.h>

#include <future>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace {

constexpr int resultLimitMs = 10000;

const std::string writerThread = " on the writer thread";
const std::string callersThread = " on the caller's thread";
const std::string otherThread = " on another thread";

// What ran, in the order it ran, on whichever thread.
class Journal
{
public:
    void add(const std::string& entry)
    {
        const std::lock_guard<std::mutex> hold(lock);
        entries.push_back(entry);
    }

    std::vector<std::string> read()
    {
        const std::lock_guard<std::mutex> hold(lock);
        return entries;
    }

    // The entries that ran on one thread, in their order.
    std::vector<std::string> on(const std::string& thread)
    {
        std::vector<std::string> found;
        for (const std::string& entry : read()) {
            const std::size_t at = entry.rfind(thread);
            if (at != std::string::npos && at + thread.size() == entry.size())
                found.push_back(entry.substr(0, at));
        }
        return found;
    }

private:
    std::mutex lock;
    std::vector<std::string> entries;
};

// A writer thread as the engine host runs it: an event loop with an object
// of its own (a log manager, say) whose work is queued there too. A gate
// holds the thread until everything of a test is queued.
class FileWriterTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        thread.setObjectName(QStringLiteral("test writer"));
        logs.moveToThread(&thread);
        thread.start();
        FileWriter::serveOn(&thread);
    }

    void TearDown() override
    {
        FileWriter::stopServing(&thread);
        thread.quit();
        thread.wait();
    }

    // Holds the writer thread until openGate() is called.
    void closeGate()
    {
        QMetaObject::invokeMethod(&logs, [gate = gate.get_future().share()] { gate.wait(); }, Qt::QueuedConnection);
    }
    void openGate() { gate.set_value(); }

    void logRow(const std::string& row)
    {
        QMetaObject::invokeMethod(&logs, [this, row] { journal.add(row + onThread()); }, Qt::QueuedConnection);
    }

    // Queues a write that journals its name and the thread it ran on and
    // answers ok; its result is journalled on the thread it arrives on.
    void queueWrite(QObject* context, const std::string& name, bool ok = true)
    {
        FileWriter::queue(
            context,
            [this, name, ok] {
                journal.add(name + onThread());
                return ok;
            },
            [this, name](bool written) { journal.add(name + (written ? " written" : " failed") + onThread()); });
    }

    std::string onThread() const
    {
        if (QThread::currentThread() == &thread)
            return writerThread;
        if (QThread::currentThread() == mainThread)
            return callersThread;
        return otherThread;
    }

    QThread* const mainThread = QThread::currentThread();
    QThread thread;
    QObject logs;
    std::promise<void> gate;
    Journal journal;
};

TEST_F(FileWriterTest, RunsWritesInOrderWithTheWriterThreadsOtherWork)
{
    QObject page;
    closeGate();
    logRow("row 1");
    queueWrite(&page, "schedule");
    logRow("row 2");
    queueWrite(&page, "favourites", false);
    logRow("row 3");
    openGate();

    ASSERT_TRUE(queuedWritesAnswered(resultLimitMs));
    EXPECT_EQ(journal.on(writerThread), (std::vector<std::string>{"row 1", "schedule", "row 2", "favourites", "row 3"}));
    // Each result on the thread that queued the write, in the same order.
    EXPECT_EQ(journal.on(callersThread), (std::vector<std::string>{"schedule written", "favourites failed"}));
    EXPECT_EQ(journal.read().size(), 7u);
}

TEST_F(FileWriterTest, ThePageHearsTheResultOnlyOnceTheWriteHasRun)
{
    QObject page;
    closeGate();
    queueWrite(&page, "schedule");
    QTest::qWait(50);
    EXPECT_TRUE(journal.read().empty());

    openGate();
    ASSERT_TRUE(eventually([&] { return journal.read().size() == 2; }, resultLimitMs));
    EXPECT_EQ(journal.read(), (std::vector<std::string>{"schedule" + writerThread, "schedule written" + callersThread}));
}

// A copy answers with its failure text rather than a flag.
TEST_F(FileWriterTest, CarriesAnOutcomeOtherThanSuccess)
{
    QObject page;
    std::optional<QString> failure;
    FileWriter::queueFor<QString>(
        &page, [] { return QStringLiteral("The stick could not be flushed."); },
        [&failure](const QString& text) { failure = text; });

    ASSERT_TRUE(eventually([&failure] { return failure.has_value(); }, resultLimitMs));
    EXPECT_EQ(*failure, QStringLiteral("The stick could not be flushed."));
}

// The page can go while its write waits on the disk (before the write runs)
// or while its result waits for the page's thread (after): the write still
// runs, and nothing is called on the gone page.
TEST_F(FileWriterTest, AGoneReceiverGetsNoResult)
{
    auto beforeTheWrite = std::make_unique<QObject>();
    auto afterTheWrite = std::make_unique<QObject>();
    closeGate();
    queueWrite(beforeTheWrite.get(), "first");
    queueWrite(afterTheWrite.get(), "second");
    std::promise<void> secondRan;
    QMetaObject::invokeMethod(&logs, [&secondRan] { secondRan.set_value(); }, Qt::QueuedConnection);

    beforeTheWrite.reset();
    openGate();
    secondRan.get_future().wait();
    afterTheWrite.reset();

    ASSERT_TRUE(queuedWritesAnswered(resultLimitMs));
    EXPECT_EQ(journal.read(), (std::vector<std::string>{"first" + writerThread, "second" + writerThread}));
}

// Without a host the writer starts a thread of its own, off the caller's,
// and keeps the order there too.
TEST_F(FileWriterTest, WithoutAServingThreadTheWritesRunOnTheWritersOwn)
{
    FileWriter::stopServing(&thread);
    QObject page;
    for (const char* name : {"one", "two", "three"})
        queueWrite(&page, name);

    ASSERT_TRUE(queuedWritesAnswered(resultLimitMs));
    EXPECT_EQ(journal.on(otherThread), (std::vector<std::string>{"one", "two", "three"}));
    EXPECT_EQ(journal.on(callersThread), (std::vector<std::string>{"one written", "two written", "three written"}));
    EXPECT_EQ(journal.read().size(), 6u);
}

}  // namespace
