#include "storage/ThreadPriority.h"

#include "storage/LogCategories.h"

#include <QDebug>
#include <QThread>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <sys/resource.h>
#include <unistd.h>

int ThreadPriority::currentNice()
{
    // On Linux the "process" of PRIO_PROCESS is the thread whose id it is.
    return getpriority(PRIO_PROCESS, gettid());
}

int ThreadPriority::backgroundNice()
{
    return std::min(currentNice() + backgroundSteps, lowestNice);
}

void ThreadPriority::setCurrentNice(int nice, const QString& threadName)
{
    if (setpriority(PRIO_PROCESS, gettid(), nice) != 0)
        qCWarning(storageLog).noquote() << threadName << "keeps its priority:" << std::strerror(errno);
}

// Set from the thread itself as it starts, before its event loop runs
// anything.
void ThreadPriority::startInBackground(QThread* thread)
{
    const int nice = backgroundNice();
    QObject::connect(
        thread, &QThread::started, thread, [thread, nice] { setCurrentNice(nice, thread->objectName()); },
        Qt::DirectConnection);
}
