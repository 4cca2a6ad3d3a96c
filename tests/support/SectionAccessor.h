#pragma once

// Reaching every field of a configuration-file section by its key, for the
// section tests' tables of keys.

#include <QJsonObject>
#include <QJsonValue>
#include <QString>

#include <functional>
#include <vector>

// One field's getter and setter, values carried as JSON so one table serves
// every kind of field. A field without a setter has an empty one.
template <typename Section>
struct SectionAccessor
{
    using Table = std::vector<SectionAccessor>;

    QString key;
    std::function<QJsonValue(Section&)> get;
    std::function<void(Section&, const QJsonValue&)> set;

    // The table's row for the key; null if the section has no such field.
    static const SectionAccessor* find(const Table& table, const QString& key)
    {
        for (const SectionAccessor& row : table)
            if (row.key == key)
                return &row;
        return nullptr;
    }
};

// Stored values the rows of the section tests share.
namespace SectionValues {
inline const QJsonValue missing = QJsonValue(QJsonValue::Undefined);
inline const QJsonValue null = QJsonValue(QJsonValue::Null);
inline const QString empty = QStringLiteral("");
}  // namespace SectionValues

// A section holding the one key with the value, or nothing for a missing
// value.
inline QJsonObject sectionWith(const QString& key, const QJsonValue& value)
{
    QJsonObject section;
    if (!value.isUndefined())
        section.insert(key, value);
    return section;
}
