#pragma once

#include "constants/ConfigConstants.h"
#include "data/SectionValue.h"

#include <QJsonObject>
#include <QList>
#include <mutex>
#include <QObject>
#include <QStringList>

// The "diagnostics" section of the configuration file: the wear counters of
// relays, elements and thermocouples, plus the per-firing accumulators that
// are added to the counters when a firing ends. A missing or non-numeric
// value reads 0. Every change is announced by diagnosticsUpdated(QJsonObject)
// and then diagnosticsUpdated(), which rewrites the file. Safe to call from
// any thread.
class diagnosticsData : public QObject
{
    Q_OBJECT

public:
    diagnosticsData(const QJsonObject& section, QObject* parent = nullptr);

    QJsonObject getDiagnostics();

    DIAGNOSTICS_FIELDS(SECTION_DECLARE_GETTER)

    // Sets the named values to null. Stops at the first name the section
    // lacks; true only when every name was cleared.
    bool clearDiagnostics(const QStringList& namesToClear);

    // Each firing: accumulators to zero at the start, added to the counters
    // at the end.
    void initFiringDiagnostics();
    void recordFiringDiagnostics();

    // What element relay n (1 to 3), and with it element n, did during the
    // firing: closings and on-time in seconds, into the accumulators. Nothing
    // before the first firing start.
    void countElementSwitching(int element, int closings, double onSeconds);

public slots:
    DIAGNOSTICS_FIELDS(SECTION_DECLARE_SETTER)

    void updateSafetyRelayActuations(int closings);

    // One control period's outputs, entry i the share (0 to 1) of the period
    // for which zone i + 1 was on.
    void updateDiagnosticsData(const QList<double>& outputs);

    // Set once after loading; they serve only the per-period accounting.
    void setZones(int zones);
    void setPeriod(double period);
    void setRelayType(const QString& relayType);

signals:
    void diagnosticsUpdated(QJsonObject diagnostics);
    void diagnosticsUpdated();
    void dataObjectUpdated(QJsonObject cumulativeOnTimes);

private:
    QJsonValue lookup(const QString& key);
    void store(const QString& key, const QJsonValue& value);
    void announce();

    QJsonObject section;
    std::mutex mutex;  // not recursive; unlike QMutex, ThreadSanitizer sees its locking
    QList<double> relayOnTime;
    QList<double> elementOnTime;
    QList<double> relayActuations;
    int zones = 1;
    double period = 4.0;
    QString relayType = QStringLiteral("Mechanical");
};
