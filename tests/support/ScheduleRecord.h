#pragma once

// Schedules as the schedule file stores them, for the tests that write or
// expect one: the title, the unit flag 0, then seven fields a step.

#include <QList>
#include <QString>
#include <QStringList>

// One step: ramp (9999 as fast as possible), setpoint and hold (9999 an
// endless hold) as stored, and its four switches.
struct ScheduleStep
{
    QString ramp;
    QString setpoint;
    QString hold;
    bool setpointAlert = false;
    bool holdAlert = false;
    bool aux1 = false;
    bool aux2 = false;

    // Ramp, setpoint, hold, then Yes or No for each switch.
    QStringList fields() const
    {
        const auto flag = [](bool on) { return on ? QStringLiteral("Yes") : QStringLiteral("No"); };
        return {ramp, setpoint, hold, flag(setpointAlert), flag(holdAlert), flag(aux1), flag(aux2)};
    }
};

// The record of steps given as their stored fields.
inline QStringList scheduleRecord(const QString& title, const QList<QStringList>& stepFields)
{
    QStringList record{title, QStringLiteral("0")};
    for (const QStringList& fields : stepFields)
        record += fields;
    return record;
}

inline QStringList scheduleRecord(const QString& title, const QList<ScheduleStep>& steps)
{
    QList<QStringList> stepFields;
    for (const ScheduleStep& step : steps)
        stepFields << step.fields();
    return scheduleRecord(title, stepFields);
}
