/*
 * Lenient JSON readers shared by the sections: each gives 0 or the empty text for a JSON type it
 * does not expect, instead of reporting an error.
 */
#include "data/SectionValue.h"

#include <climits>
#include <cmath>

bool SectionValue::isUnset(const QJsonValue& value)
{
    return value.isNull() || value.isUndefined() || (value.isString() && value.toString().isEmpty());
}

bool SectionValue::isWholeNumber(const QJsonValue& value)
{
    if (!value.isDouble())
        return false;
    const double d = value.toDouble();
    // floor(d) == d rejects fractions, and the bounds keep int(d) in range, so 3.0e9 fails.
    return std::floor(d) == d && d >= INT_MIN && d <= INT_MAX;
}

int SectionValue::wholeNumber(const QJsonValue& value)
{
    return isWholeNumber(value) ? int(value.toDouble()) : 0;
}

double SectionValue::number(const QJsonValue& value)
{
    return value.isDouble() ? value.toDouble() : 0.0;
}

QString SectionValue::text(const QJsonValue& value)
{
    return value.isString() ? value.toString() : QString();
}
