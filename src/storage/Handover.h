#pragma once

#include <mutex>
#include <utility>

// A result made on one thread and taken on another, after a queued signal or
// call has carried the news. It crosses under a lock that ThreadSanitizer
// sees: the lock of Qt's event queue, which orders the two, is hidden from it.
template <typename Value>
class Handover
{
public:
    void put(Value value)
    {
        const std::lock_guard<std::mutex> hold(lock);
        stored = std::move(value);
    }

    // Moves the value out: it is taken once.
    Value take()
    {
        const std::lock_guard<std::mutex> hold(lock);
        return std::move(stored);
    }

private:
    std::mutex lock;
    Value stored{};
};
