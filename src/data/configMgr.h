#pragma once

#include "data/configurationData.h"
#include "data/diagnosticsData.h"
#include "data/settingsData.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <mutex>
#include <optional>
#include <QObject>
#include <QPointer>
#include <QStringList>

class QThread;

// Owns the configuration file: loads and repairs it from its ".temp" backup,
// builds the three sections, and rewrites the whole file each time a section
// changes. A rewrite first makes the backup a copy of the current good text
// and then replaces the file, each step atomically, so that at every instant
// the file or its backup holds a complete configuration.
class configMgr : public QObject
{
    Q_OBJECT

public:
    // What the load at construction had to mend: the file restored from its
    // backup, or both unusable and the file and its install marker deleted
    // so that the next start installs the default again.
    enum class Repair { none, restoredFromBackup, rebuiltFromDefaults };

    explicit configMgr(QObject* parent = nullptr);

    Repair repairAtLoad() const;

    QJsonObject getConfiguration();
    QJsonDocument readConfiguration(const QString& path);

    void requestConfig();
    void requestSettings();
    void initConnections();

    // From now on every rewrite runs on that thread, so no thread that
    // reads, switches or watches ever waits for the disk. Rewrites coalesce
    // there: at most one waits behind the one running, and it writes the
    // sections as the latest change left them. Without it a rewrite runs on
    // the caller's thread.
    void writeOnThread(QThread* writerThread);

    configurationData* const configuration;
    settingsData* const settings;
    diagnosticsData* const diagnostics;

public slots:
    void writeConfiguration();
    bool clearDiagnostics(const QStringList& namesToClear);

signals:
    void configurationUpdated(QJsonObject configuration);
    void settingsUpdated(QJsonObject settings);
    void settingsUpdated();
    void diagnosticsUpdated(QJsonObject diagnostics);
    // After each rewrite, on the manager's thread: whether the file now
    // holds the sections. A failed rewrite has first put back in the
    // configuration and settings sections what the file holds (see
    // finishRewrite).
    void fileWritten(bool written);

private:
    struct LoadedFile {
        QJsonObject object;
        QByteArray text;      // the file's exact text when it is sound
        bool sound = false;
        Repair repair = Repair::none;
    };

    // How a rewrite ended; after a failure, the file object that stays on
    // disk, or an empty object when the file was not sound.
    struct Rewrite
    {
        bool written = false;
        QJsonObject stored;
    };

    // The three sections as one change left them, and that change's number.
    struct Sections
    {
        quint64 change = 0;
        QJsonObject configuration;
        QJsonObject settings;
        QJsonObject diagnostics;
    };

    configMgr(const LoadedFile& file, QObject* parent);

    // The file object with the repair rules applied; also its text, which a
    // rewrite keeps as the backup.
    static LoadedFile load();
    // The file with these three sections; the other members as on disk.
    static Rewrite writeFile(const QJsonObject& configurationSection, const QJsonObject& settingsSection,
                             const QJsonObject& diagnosticsSection);
    // On the writer thread: writes the waiting sections, if any.
    void rewritePending();
    void finishRewrite(quint64 change, const Rewrite& rewrite);
    static bool isSound(const QJsonObject& object);
    static QByteArray readText(const QString& path, bool* opened);

    const Repair repair;
    std::mutex mutex;  // not recursive; unlike QMutex, ThreadSanitizer sees its locking
    // Lives on the writer thread; its queue keeps the rewrites in order.
    QPointer<QObject> writer;
    // Rewrites asked for so far. Counted on the manager's thread, where the
    // sections' change signals call writeConfiguration and finishRewrite runs.
    quint64 changes = 0;
    // The sections waiting for the writer thread: a later change replaces
    // them rather than queue a rewrite of its own.
    std::mutex pendingMutex;
    std::optional<Sections> pending;
};
