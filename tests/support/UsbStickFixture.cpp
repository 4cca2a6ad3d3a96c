#include "UsbStickFixture.h"

#include <QDir>
#include <QFileInfo>
#include <QMap>

void UsbStickFixture::SetUp()
{
    SysrootFixture::SetUp();
    ASSERT_TRUE(QDir().mkpath(rooted(mountPoint)));
}

void UsbStickFixture::insertStick() const
{
    ASSERT_TRUE(QDir().mkpath(rooted(stickDevice)));
}

UsbStickFixture::Tree UsbStickFixture::tree(const QString& boardFolder) const
{
    Tree entries;
    // Snapshot keys are relative to the root, so the folder is made relative the same way. The
    // trailing slash keeps a sibling such as "media/sda10" from matching "media/sda1", and the
    // inequality test drops the folder's own entry.
    const QString prefix = QDir(root->path()).relativeFilePath(rooted(boardFolder)) + QLatin1Char('/');
    const QMap<QString, QByteArray> all = snapshot();
    for (auto it = all.begin(); it != all.end(); ++it) {
        if (it.key().startsWith(prefix) && it.key() != prefix)
            entries.emplace(it.key().mid(prefix.size()).toStdString(), it.value().toStdString());
    }
    return entries;
}

UsbStickFixture::Tree UsbStickFixture::boardFiles() const
{
    Tree files;
    const QMap<QString, QByteArray> entries = snapshot();
    for (auto it = entries.begin(); it != entries.end(); ++it) {
        const bool standIn = it.key().startsWith(QLatin1String("dev/sda1/"))
            || it.key().startsWith(QLatin1String("var/")) || it.key().startsWith(QLatin1String("proc/"));
        if (!standIn)
            files.emplace(it.key().toStdString(), it.value().toStdString());
    }
    return files;
}

void UsbStickFixture::expectUnmounted() const
{
    const QFileInfo point(rooted(mountPoint));
    EXPECT_TRUE(point.isDir() && !point.isSymLink());
    EXPECT_TRUE(QDir(rooted(mountPoint)).isEmpty());
    EXPECT_FALSE(readFile(QStringLiteral("/proc/mounts")).contains("/media/sda1"));
}
