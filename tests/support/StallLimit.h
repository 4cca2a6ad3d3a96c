#pragma once

#include <QFile>
#include <QString>

#include <chrono>
#include <future>
#include <thread>

// Opens the gate of SysrootFixture::stallSync after a limit, from a thread
// of its own, unless the test ends first: should the code under test wait
// on the stalled disk on the test's thread, the disk answers then and the
// test fails instead of hanging.
class StallLimit
{
public:
    StallLimit(const QString& gate, std::chrono::seconds limit)
        : thread([gate, limit, finished = finished.get_future()] {
              if (finished.wait_for(limit) == std::future_status::timeout)
                  QFile::remove(gate);
          })
    {
    }

    ~StallLimit()
    {
        finished.set_value();
        thread.join();
    }

private:
    std::promise<void> finished;
    std::thread thread;
};
