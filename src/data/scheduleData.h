#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>

// One firing schedule as its record: entry 0 the title, entry 1 "0", then
// seven entries per step (ramp rate, setpoint, hold time, setpoint alert,
// hold alert, aux 1, aux 2), temperatures in °F. Steps count from 1. Owned
// by one firing or one editor page; it takes no lock.
class scheduleData : public QObject
{
    Q_OBJECT

public:
    // A missing or unsafe title gives the record ["Read Error"]: no steps.
    explicit scheduleData(const QString& title, QObject* parent = nullptr);

    int getStepCount() const;
    QString getScheduleTitle() const;

    // Steps outside 1..getStepCount() answer "" and false.
    QString getRampRate(int step) const;
    QString getSetpoint(int step) const;
    QString getHoldTime(int step) const;
    bool getSetpointAlert(int step) const;
    bool getHoldTimeAlert(int step) const;
    bool getAux1Output(int step) const;
    bool getAux2Output(int step) const;

    // The most steps a schedule may hold; the step numbers of the editors'
    // tables and of the firing page are shown in two digits.
    static constexpr int maxSteps = 99;

    // More than three entries, none empty; the values are not checked.
    static bool validateSchedule(const QStringList& candidate);

    // Whether a step's stored value is one the schedule editors can give, in
    // either display unit: a ramp of 1 to 2500 degrees per hour or "9999", a
    // setpoint of 70 to 3200 degrees (each less the little that a °C round
    // trip of the stored °F value can cut off), a hold of up to three digits
    // with up to two after the point, or "9999". Anything else (not a
    // number, not finite, out of range) cannot be fired. The setpoint's
    // bound by the maximum temperature setting is the safety checks' own.
    bool isRampRateValid(int step) const;
    bool isSetpointValid(int step) const;
    bool isHoldTimeValid(int step) const;

    // The same checks on one stored text, for a record not yet written.
    static bool isRampRateText(const QString& text);
    static bool isSetpointText(const QString& text);
    static bool isHoldTimeText(const QString& text);

    void updateSchedule(const QString& title);

    // Hands the record, already in its stored form (formatSchedule), to the
    // writer thread and returns at once. Once the disk has answered, a
    // written file is re-read and scheduleUpdated emitted, then written gets
    // the result: false, with nothing re-read or emitted, when the title is
    // unsafe or the file could not be written. written runs on context's
    // thread and is dropped once context is gone; the re-read and the signal
    // are skipped once this object is gone, which a page may replace while
    // its save waits.
    void writeSchedule(QObject* context, const QStringList& stored, std::function<void(bool written)> written);

    // The stored form: "AFAP" ramps become "9999"; with celsius, the other
    // ramps and the setpoints are converted to °F. Everything else is kept.
    static QStringList formatSchedule(QStringList edited, bool celsius);

signals:
    void scheduleUpdated(QString title);

private:
    QString stepEntry(int step, int offset) const;
    bool stepFlag(int step, int offset) const;

    QStringList record;
};
