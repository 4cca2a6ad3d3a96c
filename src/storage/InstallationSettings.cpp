/*
 * Reads this installation's values from a JSON file of text members, first creating the file with
 * default values when it is missing and narrowing its permissions to owner read and write. One
 * table ties each JSON key to its member, so creating and reading use the same names. load calls
 * the steps in a fixed order: create, make private, then read.
 */
#include "storage/InstallationSettings.h"

#include "storage/AtomicFile.h"
#include "storage/JsonWriter.h"
#include "storage/LogCategories.h"
#include "storage/PathUtils.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>

#include <sys/stat.h>
#include <utility>
#include <vector>

namespace {

using Field = std::pair<const char*, QString InstallationSettings::*>;

// Built once on first call; its order does not set the order in the file, since the JSON writer
// sorts the keys.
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
    // The configuration folder must exist before the atomic write can put its temporary file
    // there; mkpath also succeeds when the folder already exists.
    QDir().mkpath(QFileInfo(path).absolutePath());
    // A failure is only logged: load then cannot open the file and returns the defaults held in
    // memory.
    if (AtomicFile::write(path, JsonWriter::indented(object), 0600))
        qCInfo(storageLog) << "Created the installation file" << path;
    else
        qCWarning(storageLog) << "Cannot create the installation file" << path;
}

// The file holds secrets: one with any permission beyond its owner's read
// and write (copied in by hand, or restored from a backup) is made private
// again.
void makePrivate(const QString& path)
{
    constexpr mode_t privateMode = 0600;
    const QByteArray name = QFile::encodeName(path);
    struct stat status {};
    if (::stat(name.constData(), &status) != 0 || !S_ISREG(status.st_mode))
        return;
    // Keeps the setuid, setgid and sticky bits with the permission bits, so any of those also
    // counts as extra.
    const mode_t mode = status.st_mode & 07777;
    // Only bits within 0600 may remain: 0644 leaves 0044 and is changed, while 0400 leaves 0 and
    // is kept, since setting it to 0600 would add write.
    if ((mode & ~privateMode) == 0)
        return;
    if (::chmod(name.constData(), privateMode) == 0)
        qCWarning(storageLog).noquote() << "The installation file" << path << "had mode" << QString::number(mode, 8)
                             << "and is set to 600";
    else
        qCWarning(storageLog).noquote() << "Cannot set the installation file" << path << "of mode" << QString::number(mode, 8)
                             << "to 600";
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
    // Also runs on a freshly created file, where it finds 0600 and changes nothing.
    makePrivate(path);

    InstallationSettings settings;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        qCWarning(storageLog) << "Cannot read the installation file" << path;
        return settings;
    }
    const QJsonDocument document = QJsonDocument::fromJson(file.readAll());
    if (!document.isObject())
        qCWarning(storageLog) << "The installation file" << path << "is damaged; using the default values";
    // A damaged or non-object document gives an empty object here, so every member keeps its
    // default; non-text values are skipped below as well.
    const QJsonObject object = document.object();
    for (const Field& field : fields()) {
        const QJsonValue value = object.value(QLatin1String(field.first));
        if (value.isString())
            settings.*field.second = value.toString();
    }
    return settings;
}
