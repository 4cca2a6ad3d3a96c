#pragma once

#include <QJsonObject>
#include <QObject>
#include <QString>

class configMgr;
class configurationData;
class diagnosticsData;
class settingsData;

// Warns when a thermocouple, an element or a relay nears the end of its
// usable life: after each firing it compares the wear counters with the
// life settings and emits one warning text, or the empty text, per
// component. Keeps no state: a component past a threshold is reported again
// after every firing. Runs on the backend thread.
class diagnosticsMonitor : public QObject
{
    Q_OBJECT

public:
    diagnosticsMonitor(configMgr* config, QObject* parent = nullptr);

    // Builds the message object for the zones in use and emits it.
    void checkDiagnosticsThreshold();

    // One component each: its warning text, or the empty text.
    QString checkTc1Threshold();
    QString checkTc2Threshold();
    QString checkTc3Threshold();
    QString checkElement1Threshold();
    QString checkElement2Threshold();
    QString checkElement3Threshold();
    QString checkRelay1Threshold();
    QString checkRelay2Threshold();
    QString checkRelay3Threshold();
    QString checkSafetyThreshold();
    QString checkAux1Threshold();
    QString checkAux2Threshold();

signals:
    void diagnosticsMessageBufferUpdated(QJsonObject messages);

private:
    // Accessors of a component whose life is counted in hours of on-time or
    // of time over temperature (thermocouples and elements).
    struct TimedComponent {
        int (settingsData::*life)();
        int (settingsData::*lifeType)();
        double (diagnosticsData::*onTime)();
        double (diagnosticsData::*timeOverTemp)();
    };
    // Accessors of a relay: life in actuations, or in hours of on-time.
    struct SwitchedComponent {
        int (settingsData::*life)();
        int (settingsData::*lifeType)();
        int (diagnosticsData::*actuations)();
        double (diagnosticsData::*onTime)();
    };

    QString timedWarning(const TimedComponent& component, const QString& messageTemplate, const QString& number);
    QString auxWarning(const SwitchedComponent& component, const QString& number);
    // The share of its life the relay has passed ("95%", "80%"), or the
    // empty text.
    QString relayShare(const SwitchedComponent& component);

    diagnosticsData* const diagnostics;
    settingsData* const settings;
    configMgr* const config;
};
