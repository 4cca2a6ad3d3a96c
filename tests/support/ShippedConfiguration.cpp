/*
 * Builds configuration-file texts for tests from the shipped file in the compiled-in resources.
 * object() parses that file, and with() lays the given keys over its settings, configuration and
 * diagnostics sections before writing it out again.
 */
#include "ShippedConfiguration.h"

#include "constants/ConfigConstants.h"

#include <QFile>
#include <QJsonDocument>

namespace {

// Overwrites or adds only the keys in changes, so the section's other keys keep their shipped
// values. A missing or non-object section starts out empty.
void merge(QJsonObject& file, const QString& section, const QJsonObject& changes)
{
    QJsonObject values = file.value(section).toObject();
    for (auto it = changes.begin(); it != changes.end(); ++it)
        values[it.key()] = it.value();
    file[section] = values;
}

}  // namespace

QString ShippedConfiguration::boardPath()
{
    return QStringLiteral("/usr/configs/tovik.tovikconfig");
}

QByteArray ShippedConfiguration::text()
{
    QFile file(QStringLiteral(":/resources/updateFiles/tovik.tovikconfig"));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QJsonObject ShippedConfiguration::object()
{
    return QJsonDocument::fromJson(text()).object();
}

QByteArray ShippedConfiguration::with(const QJsonObject& settings, const QJsonObject& configuration,
                                      const QJsonObject& diagnostics)
{
    QJsonObject file = object();
    merge(file, ConfigConstants::settingsKey, settings);
    merge(file, ConfigConstants::configurationKey, configuration);
    merge(file, ConfigConstants::diagnosticsKey, diagnostics);
    return QJsonDocument(file).toJson();
}
