#pragma once

#include <QMap>
#include <QString>

#include <memory>

class configMgr;

// Carries the older software's loose files (legacy settings, identity,
// board markers, diagnostics) once into the configuration file. Each step
// is run by one of the run-once start-up steps, on the GUI thread, before
// any other thread exists.
class DataConverter
{
public:
    DataConverter();
    ~DataConverter();

    DataConverter(const DataConverter&) = delete;
    DataConverter& operator=(const DataConverter&) = delete;

    // Merges the legacy settings file and the identity into the map.
    void initializeSettings();

    // Normalises old key names and values and rewrites settings.txt.
    void convertLegacySettings();

    // Installs the default configuration file and loads it.
    void initalizeDefaultTovikConfig();

    void convertLegacySettingsToTovikConfig();
    void convertLegacyConfigsToTovikConfig();
    void convertLegacyDiagnosticsToTovikConfig();
    void clearLegacyErrorLogs();

    // The kiln maker's name from the controller serial number.
    void updateKilnMfg();

    // The legacy settings as merged and normalised so far.
    const QMap<QString, QString>& legacySettings() const { return settings; }

    static QString kilnMakerForSerial(int serial);

private:
    QMap<QString, QString> settings;
    std::unique_ptr<configMgr> config;
};
