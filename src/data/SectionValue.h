#pragma once

#include "constants/ConfigConstants.h"

#include <QJsonValue>
#include <QString>

// C++ types of the field kinds of SectionFields.h: the getter's result and
// the setter's argument.
#define SECTION_TYPE_Real double
#define SECTION_TYPE_Integer int
#define SECTION_TYPE_Flag bool
#define SECTION_TYPE_Text QString
#define SECTION_TYPE_FireMode ConfigConstants::fireMode
#define SECTION_TYPE_TcType ConfigConstants::tcType
#define SECTION_TYPE_AdvancedFireMode ConfigConstants::advancedFireMode
#define SECTION_TYPE_DisplayBoard int
#define SECTION_TYPE_MainBoard int
#define SECTION_TYPE_Count int
#define SECTION_TYPE_Time double

#define SECTION_ARG_Real double
#define SECTION_ARG_Integer int
#define SECTION_ARG_Flag bool
#define SECTION_ARG_Text QString
#define SECTION_ARG_FireMode ConfigConstants::fireMode
#define SECTION_ARG_TcType ConfigConstants::tcType
#define SECTION_ARG_AdvancedFireMode ConfigConstants::advancedFireMode
#define SECTION_ARG_DisplayBoard QString   // the board text; the getter decodes it
#define SECTION_ARG_MainBoard QString
#define SECTION_ARG_Count int
#define SECTION_ARG_Time double

// Declarations of the accessors of a field row.
#define SECTION_DECLARE_GETTER(kind, stem, json, Accessor, def, setter) \
    SECTION_TYPE_##kind get##Accessor();
#define SECTION_DECLARE_SETTER(kind, stem, json, Accessor, def, setter) \
    SECTION_DECLARE_SETTER_##setter(kind, Accessor)
#define SECTION_DECLARE_SETTER_Generated(kind, Accessor) void set##Accessor(SECTION_ARG_##kind value);
#define SECTION_DECLARE_SETTER_Own(kind, Accessor)
#define SECTION_DECLARE_SETTER_None(kind, Accessor)

// Reading rules that the three sections share.
class SectionValue
{
public:
    // Null, missing (undefined) or the empty string: the getter's default.
    static bool isUnset(const QJsonValue& value);

    // A number without fractional part that fits an int; 0 for anything
    // else (a fraction, a text, a boolean).
    static int wholeNumber(const QJsonValue& value);
    static bool isWholeNumber(const QJsonValue& value);

    // A number: its value; anything else 0.
    static double number(const QJsonValue& value);

    // A string: its text; anything else the empty text.
    static QString text(const QJsonValue& value);

    // JSON form of a setter's argument.
    static QJsonValue store(double value) { return QJsonValue(value); }
    static QJsonValue store(int value) { return QJsonValue(value); }
    static QJsonValue store(bool value) { return QJsonValue(value); }
    static QJsonValue store(const QString& value) { return QJsonValue(value); }
};
