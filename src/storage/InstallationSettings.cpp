#include "storage/InstallationSettings.h"

#include "storage/AtomicFile.h"
#include "storage/JsonWriter.h"
#include "storage/PathUtils.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>

#include <utility>
#include <vector>

namespace {

using Field = std::pair<const char*, QString InstallationSettings::*>;

const std::vector<Field>& fields()
{
    static const std::vector<Field> table = {
        {"cloudSocketUrl", &InstallationSettings::cloudSocketUrl},
        {"cloudRestBaseUrl", &InstallationSettings::cloudRestBaseUrl},
        {"cloudApiKey", &InstallationSettings::cloudApiKey},
        {"updateFolderUrl", &InstallationSettings::updateFolderUrl},
        {"updateUser", &InstallationSettings::updateUser},
        {"updatePassword", &InstallationSettings::updatePassword},
        {"limitedAccessCode", &InstallationSettings::limitedAccessCode},
        {"fullAccessCode", &InstallationSettings::fullAccessCode},
        {"usbStickMarker", &InstallationSettings::usbStickMarker},
        {"mailServer", &InstallationSettings::mailServer},
        {"mailUser", &InstallationSettings::mailUser},
        {"mailPassword", &InstallationSettings::mailPassword},
        {"makerAddress", &InstallationSettings::makerAddress},
        {"makerEmail", &InstallationSettings::makerEmail},
    };
    return table;
}

void createWithDefaults(const QString& path)
{
    const InstallationSettings defaults;
    QJsonObject object;
    for (const Field& field : fields())
        object.insert(QLatin1String(field.first), defaults.*field.second);
    QDir().mkpath(QFileInfo(path).absolutePath());
    if (AtomicFile::write(path, JsonWriter::indented(object), 0600))
        qInfo() << "Created the installation file" << path;
    else
        qWarning() << "Cannot create the installation file" << path;
}

}  // namespace

QString InstallationSettings::filePath()
{
    return PathUtils::configDirPath() + QStringLiteral("installation.json");
}

InstallationSettings InstallationSettings::load()
{
    const QString path = filePath();
    if (!QFileInfo::exists(path))
        createWithDefaults(path);

    InstallationSettings settings;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        qWarning() << "Cannot read the installation file" << path;
        return settings;
    }
    const QJsonDocument document = QJsonDocument::fromJson(file.readAll());
    if (!document.isObject())
        qWarning() << "The installation file" << path << "is damaged; using the default values";
    const QJsonObject object = document.object();
    for (const Field& field : fields()) {
        const QJsonValue value = object.value(QLatin1String(field.first));
        if (value.isString())
            settings.*field.second = value.toString();
    }
    return settings;
}
