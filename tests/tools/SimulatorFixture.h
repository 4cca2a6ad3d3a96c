#pragma once

#include "BoardSimulator.h"

#include "SysrootFixture.h"

#include <QFile>

#include <memory>

// A simulator prepared under the scratch root, sampled and published by the
// test itself, its converter files regular files that hold one code between
// two publications. Its zones answer at once: no dead time, small masses and
// a strong heater.
class SimulatorFixture : public SysrootFixture
{
protected:
    std::unique_ptr<BoardSimulator> prepare(int mbConfig, double startCelsius = 22.0,
                                            ConfigConstants::tcType type = ConfigConstants::typeK)
    {
        SimulatorOptions options;
        options.root = root->path();
        options.mbConfig = mbConfig;
        options.startCelsius = startCelsius;
        options.thermocoupleType = type;
        options.noiseFahrenheit = 0.0;
        options.seed = 1;
        options.freshReads = false;
        options.zone.deadTimeSeconds = 0.0;
        options.zone.elementKg = 0.01;
        options.zone.loadKg = 0.1;
        options.zone.heaterWatts = 20000.0;
        auto simulator = std::make_unique<BoardSimulator>(options);
        QString error;
        EXPECT_TRUE(simulator->prepare(&error)) << error.toStdString();
        tree = std::make_unique<BoardTree>(root->path(), mbConfig);
        return simulator;
    }

    static QByteArray contentOf(const QString& path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    static int codeIn(const QString& path) { return contentOf(path).trimmed().toInt(); }

    void setRelay(int relay, bool on) const
    {
        QFile file(tree->relayValue(relay));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(on ? "1" : "0");
    }

    std::unique_ptr<BoardTree> tree;
};
