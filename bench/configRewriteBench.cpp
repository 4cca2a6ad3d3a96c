// Cost of one setter's full rewrite of the configuration file, with and
// without flushing to disk. Run by hand:
//   build/bench/configRewriteBench
// It works in a scratch system root, where the machine-wide flush after the
// rewrite is left out (see utilities::fsSync).

#include "data/configMgr.h"
#include "storage/AtomicFile.h"
#include "storage/JsonWriter.h"
#include "storage/PathUtils.h"

#include <benchmark/benchmark.h>

#include <QDir>
#include <QFile>
#include <QJsonDocument>

namespace {

void installDefaultConfiguration()
{
    QDir().mkpath(PathUtils::configDirPath());
    QFile::remove(PathUtils::configFilePath());
    QFile::copy(QStringLiteral(":/resources/updateFiles/tovik.tovikconfig"), PathUtils::configFilePath());
    QFile::setPermissions(PathUtils::configFilePath(), QFile::ReadOwner | QFile::WriteOwner);
}

// What a setter costs the backend thread: rewrite and fsyncs.
void BM_SetterFullRewrite(benchmark::State& state)
{
    installDefaultConfiguration();
    configMgr manager(nullptr);
    int value = 1000;
    for (auto _ : state)
        manager.settings->setMaxTemp(++value);
}
BENCHMARK(BM_SetterFullRewrite)->Unit(benchmark::kMillisecond);

// The rewrite's own steps (read, parse, write text, backup and file),
// flushed to disk or left in the page cache.
void BM_RewriteSteps(benchmark::State& state)
{
    const auto durability = AtomicFile::Durability(state.range(0));
    installDefaultConfiguration();
    configMgr manager(nullptr);
    for (auto _ : state) {
        QFile file(PathUtils::configFilePath());
        file.open(QIODevice::ReadOnly);
        const QByteArray before = file.readAll();
        file.close();
        QJsonObject object = QJsonDocument::fromJson(before).object();
        object.insert(QStringLiteral("settings"), manager.settings->getSettings());
        AtomicFile::write(PathUtils::tempConfigFilePath(), before, 0644, durability);
        AtomicFile::write(PathUtils::configFilePath(), JsonWriter::indented(object), 0644, durability);
    }
    state.SetLabel(durability == AtomicFile::Durable ? "with fsync" : "without fsync");
}
BENCHMARK(BM_RewriteSteps)->Arg(AtomicFile::Durable)->Arg(AtomicFile::CacheOnly)->Unit(benchmark::kMillisecond);

}  // namespace
