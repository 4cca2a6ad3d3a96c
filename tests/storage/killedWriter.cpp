// Runs one of the writers of KilledWriter.h in a loop until it is killed:
//   killedWriter <writer name> <first n>
// Each number it prints is a write that has returned true, so the test that
// kills it knows which state was committed.

#include "KilledWriter.h"

#include <QCoreApplication>

#include <cstdio>
#include <cstdlib>
#include <cstring>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc != 3)
        return 2;
    for (const KilledWriter& writer : KilledWriter::all()) {
        if (std::strcmp(writer.name, argv[1]) != 0)
            continue;
        const fileIO io;
        std::printf("ready\n");
        std::fflush(stdout);
        for (int n = std::atoi(argv[2]);; ++n) {
            if (!writer.write(io, n)) {
                std::fprintf(stderr, "write %d failed\n", n);
                return 1;
            }
            std::printf("%d\n", n);
            std::fflush(stdout);
        }
    }
    std::fprintf(stderr, "no writer named %s\n", argv[1]);
    return 2;
}
