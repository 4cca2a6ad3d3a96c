#pragma once

#include "constants/ConfigConstants.h"
#include "data/SectionValue.h"

#include <QJsonObject>
#include <mutex>
#include <QObject>

// The "settings" section of the configuration file: every value the user or
// the cloud can change. One getter and one setter per key (SectionFields.h);
// a null, missing or empty value reads as the key's default, a value of
// another JSON type as 0, false or the empty text. Every setter stores even
// an unchanged value and emits settingsUpdated() after unlocking, which
// rewrites the file. Safe to call from any thread.
class settingsData : public QObject
{
    Q_OBJECT

public:
    settingsData(const QJsonObject& section, QObject* parent = nullptr);

    QJsonObject getSettings();
    // Takes back the section as the file holds it, after a change could not
    // be stored there. Signals nothing: there is nothing new to store.
    void revertTo(const QJsonObject& stored);
    void writeSettings(const QJsonObject& settings);

    // Stores every member of members under its key in one step, so that a
    // change made meanwhile on another thread is neither lost nor half
    // overwritten. All or nothing: false, storing nothing, when the section
    // lacks one of the keys, which then goes to unknownKey (the first in key
    // order). Salt bath keeps its three zones, as setFireMode does. Emits
    // settingsUpdated() once after a merge.
    bool mergeSettings(const QJsonObject& members, QString* unknownKey = nullptr);

    SETTINGS_FIELDS(SECTION_DECLARE_GETTER)

    // The cost page's power value is zone 1's power.
    double getCostPower();

public slots:
    SETTINGS_FIELDS(SECTION_DECLARE_SETTER)

    void setCostPower(double value);

    // Salt bath always runs three zones.
    void setZones(int zones);
    void setFireMode(ConfigConstants::fireMode mode);

    // The first offered mode of the mask becomes the fire mode (glass when
    // none is offered).
    void setDefaultFireMode(ConfigConstants::advancedFireMode mask);

signals:
    void settingsUpdated();

private:
    QJsonValue lookup(const QString& key);
    void store(const QString& key, const QJsonValue& value);

    QJsonObject section;
    std::mutex mutex;  // not recursive; unlike QMutex, ThreadSanitizer sees its locking
};
