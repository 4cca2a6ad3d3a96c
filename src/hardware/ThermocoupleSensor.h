#pragma once

#include "constants/ConfigConstants.h"

#include <QObject>
#include <QString>

class ColdJunction;

// One thermocouple connector, whatever converter reads it: what the input
// controller asks of every converter kind. ThermocoupleFactory builds the
// kind of a main board; a new kind is a subclass and one row there.
class ThermocoupleSensor : public QObject
{
    Q_OBJECT

public:
    // The code of a read that failed.
    static constexpr int failedRead = -1;

    using QObject::QObject;
    ~ThermocoupleSensor() override;

    // Degrees F above the cold junction, or ConfigConstants::failedReading.
    virtual double getTemp() = 0;

    // The converter's code behind the last getTemp as the converter gave it,
    // before any noise mask, conversion or compensation; failedRead when
    // that reading failed.
    virtual double getLastCode() const = 0;

    virtual int getType() const = 0;

    // The cold-junction term added to this kind's readings, asked of TC1's
    // converter: the term may follow TC1's code.
    virtual double coldJunctionTerm(ColdJunction& coldJunction, double ambient) = 0;

public slots:
    virtual void updateTcType(ConfigConstants::tcType newType) = 0;

signals:
    void error(QString title, QString text);

protected:
    // The converter's file at the path could not be opened.
    void reportOpenFailure(const QString& path);
};
