#include "storage/FileWriter.h"

#include "storage/ThreadPriority.h"

#include <QCoreApplication>
#include <QObject>
#include <QThread>

#include <mutex>
#include <utility>

namespace {

// One queued write. It lives on the writer thread; its signal tells the
// caller's context that the write has run, through a queued connection,
// which Qt drops when the context is destroyed, whichever thread that
// happens on.
class WriteJob : public QObject
{
    Q_OBJECT

public:
    explicit WriteJob(std::function<void()> work) : work(std::move(work)) {}

    void run()
    {
        work();
        emit done();
        deleteLater();
    }

signals:
    void done();

private:
    const std::function<void()> work;
};

struct Server
{
    std::mutex lock;
    QThread* served = nullptr;
    QThread* own = nullptr;
};

Server& server()
{
    static Server instance;
    return instance;
}

// Runs when the application object goes, while the thread can still be
// stopped in order: its queued writes are run before it ends.
void stopOwnThread()
{
    QThread* own = nullptr;
    {
        const std::lock_guard<std::mutex> hold(server().lock);
        std::swap(own, server().own);
    }
    if (!own)
        return;
    QMetaObject::invokeMethod(own, [own] { own->quit(); }, Qt::QueuedConnection);
    own->wait();
    delete own;
}

QThread* startOwnThread()
{
    auto* thread = new QThread;
    thread->setObjectName(QStringLiteral("File Writer Thread"));
    thread->moveToThread(thread);
    ThreadPriority::startInBackground(thread);
    thread->start();
    qAddPostRoutine(stopOwnThread);
    return thread;
}

QThread* writerThread()
{
    Server& instance = server();
    const std::lock_guard<std::mutex> hold(instance.lock);
    if (instance.served)
        return instance.served;
    if (!instance.own)
        instance.own = startOwnThread();
    return instance.own;
}

}  // namespace

void FileWriter::queue(QObject* context, Write write, Done done)
{
    std::function<void(const bool&)> delivered;
    if (done)
        delivered = [done = std::move(done)](const bool& written) { done(written); };
    queueFor<bool>(context, std::move(write), std::move(delivered));
}

void FileWriter::post(QObject* context, std::function<void()> work, std::function<void()> delivered)
{
    QThread* thread = writerThread();
    auto* job = new WriteJob(std::move(work));
    if (delivered)
        QObject::connect(job, &WriteJob::done, context, std::move(delivered), Qt::QueuedConnection);
    job->moveToThread(thread);
    QObject::connect(thread, &QThread::finished, job, &QObject::deleteLater);
    QMetaObject::invokeMethod(job, &WriteJob::run, Qt::QueuedConnection);
}

void FileWriter::serveOn(QThread* thread)
{
    const std::lock_guard<std::mutex> hold(server().lock);
    server().served = thread;
}

void FileWriter::stopServing(QThread* thread)
{
    const std::lock_guard<std::mutex> hold(server().lock);
    if (server().served == thread)
        server().served = nullptr;
}

#include "FileWriter.moc"
