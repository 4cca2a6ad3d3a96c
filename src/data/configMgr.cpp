#include "data/configMgr.h"

#include "storage/AtomicFile.h"
#include "storage/JsonWriter.h"
#include "storage/LogCategories.h"
#include "storage/PathUtils.h"
#include "storage/utilities.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QThread>

namespace {

QJsonObject sectionOf(const QJsonObject& file, const QString& key)
{
    return file.value(key).toObject();  // missing or not an object: empty
}

}  // namespace

configMgr::configMgr(QObject* parent)
    : configMgr(load(), parent)
{
}

configMgr::configMgr(const LoadedFile& file, QObject* parent)
    : QObject(parent)
    , configuration(new configurationData(sectionOf(file.object, ConfigConstants::configurationKey), this))
    , settings(new settingsData(sectionOf(file.object, ConfigConstants::settingsKey), this))
    , diagnostics(new diagnosticsData(sectionOf(file.object, ConfigConstants::diagnosticsKey), this))
    , repair(file.repair)
{
    // Connections come last, so loading and seeding rewrite nothing.
    diagnostics->setPeriod(settings->getPeriod());
    diagnostics->setZones(settings->getZones());
    diagnostics->setRelayType(configuration->getRelay1Type());

    initConnections();
}

configMgr::Repair configMgr::repairAtLoad() const
{
    return repair;
}

void configMgr::initConnections()
{
    // The rewrite comes first, so a change is on disk before anything else
    // hears of it.
    connect(configuration, &configurationData::configurationUpdated, this, &configMgr::writeConfiguration);
    connect(settings, &settingsData::settingsUpdated, this, &configMgr::writeConfiguration);
    connect(diagnostics, qOverload<>(&diagnosticsData::diagnosticsUpdated), this, &configMgr::writeConfiguration);
    connect(settings, &settingsData::settingsUpdated, this, qOverload<>(&configMgr::settingsUpdated));
    connect(diagnostics, qOverload<QJsonObject>(&diagnosticsData::diagnosticsUpdated),
            this, qOverload<QJsonObject>(&configMgr::diagnosticsUpdated));
    connect(configuration, &configurationData::advancedFireModeUpdated, settings, &settingsData::setDefaultFireMode);
}

QJsonObject configMgr::getConfiguration()
{
    return load().object;
}

QJsonDocument configMgr::readConfiguration(const QString& path)
{
    bool opened = false;
    const QByteArray text = readText(path, &opened);
    if (!opened)
        return QJsonDocument(QJsonObject());
    return QJsonDocument::fromJson(text);
}

QByteArray configMgr::readText(const QString& path, bool* opened)
{
    QFile file(path);
    *opened = file.open(QIODevice::ReadOnly);
    if (!*opened) {
        qCWarning(dataLog) << "Couldn't open config file.";
        return {};
    }
    return file.readAll();
}

bool configMgr::isSound(const QJsonObject& object)
{
    return object.value(ConfigConstants::companyKey).isObject();
}

configMgr::LoadedFile configMgr::load()
{
    const QString path = PathUtils::configFilePath();
    bool opened = false;
    LoadedFile file;
    file.text = readText(path, &opened);
    file.object = QJsonDocument::fromJson(file.text).object();
    file.sound = isSound(file.object);
    if (file.sound)
        return file;

    // Damaged: put the backup in its place and read again.
    bool backupOpened = false;
    const QByteArray backup = readText(PathUtils::tempConfigFilePath(), &backupOpened);
    if (backupOpened)
        AtomicFile::write(path, backup);
    else
        QFile::remove(path);
    file.text = readText(path, &opened);
    file.object = QJsonDocument::fromJson(file.text).object();
    file.sound = isSound(file.object);
    file.repair = file.sound ? Repair::restoredFromBackup : Repair::rebuiltFromDefaults;
    if (!file.sound)
        utilities::reinitDefaultTovikConfig();
    return file;
}

void configMgr::writeOnThread(QThread* writerThread)
{
    writer = new QObject;
    writer->moveToThread(writerThread);
    connect(writerThread, &QThread::finished, writer, &QObject::deleteLater);
}

// The sections are copied now, on the caller's thread, so a rewrite holds
// the state of the latest change it covers. Behind a running rewrite one
// more waits, which each later change brings up to date.
void configMgr::writeConfiguration()
{
    Sections sections{++changes, configuration->getConfiguration(), settings->getSettings(),
                      diagnostics->getDiagnostics()};
    if (writer) {
        bool queued = false;
        {
            std::lock_guard<std::mutex> lock(pendingMutex);
            queued = pending.has_value();
            pending = std::move(sections);
        }
        const auto rewriteThere = [this] { rewritePending(); };
        if (!queued)
            QMetaObject::invokeMethod(writer, rewriteThere, Qt::QueuedConnection);
        return;
    }
    Rewrite rewrite;
    {
        std::lock_guard<std::mutex> lock(mutex);
        rewrite = writeFile(sections.configuration, sections.settings, sections.diagnostics);
    }
    finishRewrite(sections.change, rewrite);
}

void configMgr::rewritePending()
{
    std::optional<Sections> sections;
    {
        std::lock_guard<std::mutex> lock(pendingMutex);
        sections.swap(pending);
    }
    const Rewrite rewrite = writeFile(sections->configuration, sections->settings, sections->diagnostics);
    const quint64 change = sections->change;
    const auto finishHere = [this, change, rewrite] { finishRewrite(change, rewrite); };
    QMetaObject::invokeMethod(this, finishHere, Qt::QueuedConnection);
}

configMgr::Rewrite configMgr::writeFile(const QJsonObject& configurationSection, const QJsonObject& settingsSection,
                                        const QJsonObject& diagnosticsSection)
{
    const LoadedFile file = load();
    QJsonObject object = file.object;
    object.insert(ConfigConstants::configurationKey, configurationSection);
    object.insert(ConfigConstants::settingsKey, settingsSection);
    object.insert(ConfigConstants::diagnosticsKey, diagnosticsSection);

    const QString path = PathUtils::configFilePath();
    QDir().mkpath(PathUtils::configDirPath());
    // Both writes replace their file whole or not at all: after a failure
    // the file is still the one just loaded.
    const Rewrite failed{false, file.sound ? file.object : QJsonObject()};
    // Only a sound text becomes the backup, so a good backup is never
    // replaced by a damaged file.
    if (file.sound && !AtomicFile::write(PathUtils::tempConfigFilePath(), file.text)) {
        qCWarning(dataLog) << "Couldn't open config file at " << PathUtils::tempConfigFilePath();
        return failed;
    }
    if (!AtomicFile::write(path, JsonWriter::indented(object))) {
        qCWarning(dataLog) << "Couldn't open config file at " << path;
        return failed;
    }
    utilities::fsSync();
    return {true, {}};
}

// After a failed rewrite the configuration and settings sections take back
// what the file holds, so that the pages show, and the controller runs on,
// what the next start reads. A later change still on its way to the file
// carries this one with it: the sections then stay as they are until that
// rewrite ends. The diagnostics section keeps its counts in memory, for the
// next rewrite to store.
void configMgr::finishRewrite(quint64 change, const Rewrite& rewrite)
{
    if (!rewrite.written && change == changes && !rewrite.stored.isEmpty()) {
        configuration->revertTo(sectionOf(rewrite.stored, ConfigConstants::configurationKey));
        settings->revertTo(sectionOf(rewrite.stored, ConfigConstants::settingsKey));
    }
    emit fileWritten(rewrite.written);
}

bool configMgr::clearDiagnostics(const QStringList& namesToClear)
{
    if (!diagnostics)
        return false;
    return diagnostics->clearDiagnostics(namesToClear);
}

void configMgr::requestConfig()
{
    emit configurationUpdated(configuration->getConfiguration());
}

void configMgr::requestSettings()
{
    emit settingsUpdated(settings->getSettings());
}
