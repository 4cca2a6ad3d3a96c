#pragma once

#include "constants/ConfigConstants.h"
#include "data/SectionValue.h"

#include <QJsonObject>
#include <mutex>
#include <QObject>

// The "configuration" section of the configuration file: what the
// controller is, which kiln it drives and what the kiln is built from, plus
// the relay type, dual mode, thermocouple types and offered fire modes.
// One getter and one setter per key (SectionFields.h); the board texts are
// read back as a revision index. Every setter emits configurationUpdated()
// after unlocking, which rewrites the file. Safe to call from any thread.
class configurationData : public QObject
{
    Q_OBJECT

public:
    configurationData(const QJsonObject& section, QObject* parent = nullptr);

    QJsonObject getConfiguration();
    // Takes back the section as the file holds it, after a change could not
    // be stored there. Signals nothing: there is nothing new to store.
    void revertTo(const QJsonObject& stored);

    CONFIGURATION_FIELDS(SECTION_DECLARE_GETTER)

    // True when relay 1's type is "SSR"; the other five are not consulted.
    bool getSsr();

    // Whether thermocouple 1, 2 or 3 has a type the getter returns as
    // stored: unset (the default), the default file's "K", or a number of
    // ConfigConstants::tcType. Any other value reads as the default type,
    // which may not be the one fitted, so a firing must not start on it.
    bool isTcTypeKnown(int thermocouple);

    // The board revision index of a display-module or main-board text;
    // 0 for any text not in the table.
    static int decodeDisplayBoard(const QString& text);
    static int decodeMainBoard(const QString& text);

public slots:
    CONFIGURATION_FIELDS(SECTION_DECLARE_SETTER)

    void setDualMode(bool value);
    void setAdvancedFireMode(ConfigConstants::advancedFireMode value);

    // Sets all six relay types to "SSR" or "Mechanical" with one change.
    void setSsr(bool on);

signals:
    void configurationUpdated();
    void advancedFireModeUpdated(ConfigConstants::advancedFireMode mask);
    void dualModeUpdated(bool value);

private:
    QJsonValue lookup(const QString& key);
    void store(const QString& key, const QJsonValue& value);

    QJsonObject section;
    std::mutex mutex;  // not recursive; unlike QMutex, ThreadSanitizer sees its locking
};
