// The main of every benchmark here: a Qt application and a scratch system
// root, so the benchmarks never touch the machine's /usr or /sys.

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir root;
    qputenv("CONTROLLER_SYSROOT", QFile::encodeName(root.path()));
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
