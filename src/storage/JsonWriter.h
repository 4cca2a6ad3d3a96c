#pragma once

#include <QByteArray>
#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>

// The system's JSON text form. Keys are sorted by UTF-16 code units, every
// number is written as a double rounded to 17 significant digits, and only
// the quote, the backslash and \b \f \n \r \t are escaped. The indented form
// (four spaces a level, no final newline) is the configuration file's; the
// compact form is the body of every request the system sends.
class JsonWriter
{
public:
    static QByteArray indented(const QJsonObject& object);
    static QByteArray compact(const QJsonObject& object);
    static QByteArray compact(const QJsonArray& array);

    static QByteArray number(double value);
    static QByteArray string(const QString& text);
};
