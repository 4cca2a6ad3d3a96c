#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

// Runs jobs one at a time, in the order offered, on a thread of its own,
// and holds at most `capacity` waiting: a job offered when that many wait is
// refused at once, so that the offering thread never waits and the memory
// of what waits stays bounded however fast jobs come.
class CommandQueue
{
public:
    explicit CommandQueue(std::size_t capacity);
    // Stops as stop() does.
    ~CommandQueue();
    CommandQueue(const CommandQueue&) = delete;
    CommandQueue& operator=(const CommandQueue&) = delete;

    // Thread-safe. False, keeping nothing of the job, when `capacity` jobs
    // wait or the queue has stopped.
    bool offer(std::function<void()> job);

    // Drops the jobs that wait, lets the running one end and ends the
    // thread; later offers are refused. Not to be called from a job.
    void stop();

    std::size_t capacity() const { return limit; }

private:
    void run();

    const std::size_t limit;
    std::mutex mutex;
    std::condition_variable wake;
    std::deque<std::function<void()>> waiting;
    bool stopping = false;
    // Last, so that it starts once everything above is set up.
    std::thread worker;
};
