#pragma once

#include "constants/ConfigConstants.h"

#include <QList>
#include <QString>

#include <memory>

class adc;
class ThermocoupleSensor;

// The one place that maps a main-board revision to its converters: the
// on-chip converter with lookup tables before revision J, the AD7799 with
// polynomials from J on. Both kinds keep the board sensor on an on-chip
// converter channel.
class ThermocoupleFactory
{
public:
    static constexpr int connectorCount = 3;

    // mainBoard as configurationData::decodeMainBoard gives it.
    explicit ThermocoupleFactory(int mainBoard);

    // The converter of connector 0 (TC1), 1 (TC2) or 2 (TC3), set up for the
    // board but without a type: the first reading applies one.
    std::unique_ptr<ThermocoupleSensor> createThermocouple(int connector) const;

    // The board's ambient (cold-junction) sensor, its table not yet loaded.
    std::unique_ptr<adc> createAmbientSensor() const;

    // The thermocouple types the board's converters can read (a table or a
    // curve of the type), in the order of ConfigConstants::tcType.
    QList<ConfigConstants::tcType> readableTypes() const;
    bool readsType(int type) const;

    // A type's letter: "K", "T", "J", "N", "R" or "S".
    static QString typeLetter(int type);
    // The letters of the readable types, "K, N, R and S".
    QString readableTypesText() const;

    // The converter kind of a revision: its first revision, the device of
    // the board sensor and how one of its converters is made.
    struct Kind;

private:
    int mainBoard;
    const Kind* kind;
};
