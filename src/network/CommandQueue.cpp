/*
 * A bounded job queue with a single worker. offer() appends under the mutex and wakes the worker.
 * The worker, started by the constructor, pops one job at a time and runs it outside the lock.
 * stop() sets the flag, drops the waiting jobs and joins the thread.
 */
#include "network/CommandQueue.h"

#include <pthread.h>

#include <utility>

CommandQueue::CommandQueue(std::size_t capacity)
    : limit(capacity)
    , worker(&CommandQueue::run, this)
{
}

CommandQueue::~CommandQueue()
{
    stop();
}

bool CommandQueue::offer(std::function<void()> job)
{
    {
        std::lock_guard<std::mutex> lock(mutex);
        // With a capacity of 4 and four jobs waiting, a fifth is refused; a capacity of 0 refuses
        // every job.
        if (stopping || waiting.size() >= limit)
            return false;
        waiting.push_back(std::move(job));
    }
    wake.notify_one();
    return true;
}

void CommandQueue::stop()
{
    {
        std::lock_guard<std::mutex> lock(mutex);
        stopping = true;
        waiting.clear();
    }
    wake.notify_one();
    if (worker.joinable())
        worker.join();
}

void CommandQueue::run()
{
    pthread_setname_np(pthread_self(), "Command Thread");
    for (;;) {
        std::function<void()> job;
        {
            std::unique_lock<std::mutex> lock(mutex);
            // The predicate also covers spurious wakeups and a notify sent before the wait began.
            wake.wait(lock, [this] { return stopping || !waiting.empty(); });
            if (stopping)
                return;
            job = std::move(waiting.front());
            waiting.pop_front();
        }
        // Runs unlocked, so offers are still taken while a long job runs.
        job();
    }
}
