#pragma once

// Helpers for tests that compare JSON values of the data objects.

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonValue>
#include <QString>

#include <ostream>
#include <type_traits>

// Readable JSON values in failure messages.
inline void PrintTo(const QJsonValue& value, std::ostream* os)
{
    if (value.isUndefined()) {
        *os << "<missing>";
        return;
    }
    const QByteArray text = QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact);
    *os << text.mid(1, text.size() - 2).toStdString();
}

// An accessor's value carried as JSON, so one table serves every kind.
template <typename T>
QJsonValue asJson(T value)
{
    if constexpr (std::is_enum_v<T>)
        return int(value);
    else
        return QJsonValue(value);
}

template <typename T>
T fromJson(const QJsonValue& value)
{
    if constexpr (std::is_same_v<T, double>)
        return value.toDouble();
    else if constexpr (std::is_same_v<T, bool>)
        return value.toBool();
    else if constexpr (std::is_same_v<T, QString>)
        return value.toString();
    else
        return T(value.toInt());
}
