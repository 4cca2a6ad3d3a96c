/*
 * Serializes Qt JSON objects and arrays to UTF-8 bytes in an indented or a compact layout, with
 * object keys sorted so that equal content gives equal bytes. A Writer walks the value tree
 * recursively and appends to one buffer. Numbers and strings are formatted by static helpers that
 * can also be called alone.
 */
#include "storage/JsonWriter.h"

#include <QStringList>

#include <algorithm>
#include <charconv>
#include <cmath>

namespace {

class Writer
{
public:
    explicit Writer(bool indent) : indent_(indent) {}

    void value(const QJsonValue& v, int level)
    {
        switch (v.type()) {
        case QJsonValue::Bool:
            out_ += v.toBool() ? "true" : "false";
            break;
        case QJsonValue::Double:
            out_ += JsonWriter::number(v.toDouble());
            break;
        case QJsonValue::String:
            out_ += JsonWriter::string(v.toString());
            break;
        case QJsonValue::Array:
            array(v.toArray(), level);
            break;
        case QJsonValue::Object:
            object(v.toObject(), level);
            break;
        // Undefined has no JSON form and is written as null, like Null.
        case QJsonValue::Null:
        case QJsonValue::Undefined:
            out_ += "null";
            break;
        }
    }

    void object(const QJsonObject& o, int level)
    {
        QStringList keys = o.keys();
        // Sorting fixes the key order, whatever order the object was built in.
        std::sort(keys.begin(), keys.end());  // QString orders by UTF-16 code units
        open('{');
        for (int i = 0; i < keys.size(); ++i) {
            separator(i, level + 1);
            out_ += JsonWriter::string(keys.at(i));
            // Traced indented, an object with a = 1 comes out as {, newline, four spaces, "a": 1,
            // newline, }; compact, the same object gives {"a":1}.
            out_ += indent_ ? ": " : ":";
            value(o.value(keys.at(i)), level + 1);
        }
        close('}', level);
    }

    void array(const QJsonArray& a, int level)
    {
        open('[');
        for (int i = 0; i < a.size(); ++i) {
            separator(i, level + 1);
            value(a.at(i), level + 1);
        }
        close(']', level);
    }

    QByteArray result() const { return out_; }

private:
    // Indented, an empty object comes out as "{", two newlines, the
    // indentation and "}".
    void open(char bracket)
    {
        out_ += bracket;
        if (indent_)
            out_ += '\n';
    }

    // The comma goes before every element but the first, so none trails; indentation is four
    // spaces per level.
    void separator(int index, int level)
    {
        if (index > 0)
            out_ += indent_ ? ",\n" : ",";
        if (indent_)
            out_ += QByteArray(4 * level, ' ');
    }

    void close(char bracket, int level)
    {
        if (indent_) {
            out_ += '\n';
            out_ += QByteArray(4 * level, ' ');
        }
        out_ += bracket;
    }

    bool indent_;
    QByteArray out_;
};

}  // namespace

QByteArray JsonWriter::indented(const QJsonObject& object)
{
    Writer writer(true);
    writer.object(object, 0);
    return writer.result();
}

QByteArray JsonWriter::compact(const QJsonObject& object)
{
    Writer writer(false);
    writer.object(object, 0);
    return writer.result();
}

QByteArray JsonWriter::compact(const QJsonArray& array)
{
    Writer writer(false);
    writer.array(array, 0);
    return writer.result();
}

QByteArray JsonWriter::number(double value)
{
    // NaN and the infinities have no JSON form and are written as null.
    if (!std::isfinite(value))
        return QByteArrayLiteral("null");
    // Shortest form of the value rounded to 17 significant digits, as
    // printf("%.17g"), independent of the C locale's decimal point.
    char buffer[32];
    // In general format with precision 17, trailing zeros are dropped: 2.0 gives 2, 0.1 gives
    // 0.10000000000000001 and 1e20 gives 1e+20. The 32-byte buffer holds the longest such text.
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value,
                                      std::chars_format::general, 17);
    return QByteArray(buffer, int(result.ptr - buffer));
}

QByteArray JsonWriter::string(const QString& text)
{
    QByteArray out;
    out.reserve(text.size() + 2);
    out += '"';
    // Works on the UTF-8 bytes, so characters outside ASCII are copied through as their encoded
    // bytes, never as backslash-u escapes.
    for (const char c : text.toUtf8()) {
        switch (c) {
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        case '\b': out += "\\b"; break;
        case '\f': out += "\\f"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        default: out += c; break;
        }
    }
    out += '"';
    return out;
}
