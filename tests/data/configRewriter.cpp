// Rewrites the configuration file in a loop until it is killed. Each line
// it prints is a maximum temperature whose rewrite has returned, so the
// test that kills it knows which values were committed.

#include "data/configMgr.h"

#include <QCoreApplication>

#include <cstdio>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    configMgr manager(nullptr);
    const int start = manager.settings->getMaxTemp() + 1;
    std::printf("ready\n");
    std::fflush(stdout);
    for (int value = start;; ++value) {
        manager.settings->setMaxTemp(value);
        std::printf("%d\n", value);
        std::fflush(stdout);
    }
}
