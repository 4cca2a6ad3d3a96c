/*
 * Tests InstallationSettings::load against a file at a fixed board path, mapped under the
 * fixture's scratch root by rooted(). When the file is missing, load creates it with mode 0600 and
 * the defaults. An existing object is read member by member. Members that are not strings, and
 * files that cannot be read or parsed, fall back to the defaults. Looser modes are tightened to
 * 0600. No value ever appears in a message. The members() table lets each test walk all fourteen
 * string members the same way, and MessageCapture collects what load prints.
 */
#include "MessageCapture.h"
#include "SysrootFixture.h"

#include "storage/InstallationSettings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>

#include <string>
#include <sys/stat.h>
#include <utility>
#include <vector>

namespace {

// The path as the board sees it; tests pass it through rooted() or the fixture's file helpers so
// nothing outside the scratch root is touched.
const QString boardPath = QStringLiteral("/usr/configs/installation.json");

using Member = std::pair<const char*, QString InstallationSettings::*>;

// Pairs each JSON key with a pointer to the matching member, so settings.*member.second reads that
// field; the static table is built once and shared by every test.
const std::vector<Member>& members()
{
    static const std::vector<Member> table = {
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

// Only the two access codes have non-empty defaults; every other key defaults to an empty QString.
QString defaultOf(const char* key)
{
    if (QLatin1String(key) == QLatin1String("limitedAccessCode"))
        return QStringLiteral("76093");
    if (QLatin1String(key) == QLatin1String("fullAccessCode"))
        return QStringLiteral("96042870");
    return QString();
}

// A distinct value per member that cannot appear in a path or a message by
// chance.
QString secretOf(const char* key)
{
    // For example, secretOf("mailUser") gives "S3cr3t-mailUser-9f1c".
    return QStringLiteral("S3cr3t-") + QLatin1String(key) + QStringLiteral("-9f1c");
}

class InstallationSettingsTest : public SysrootFixture
{
protected:
    // Returns the permission bits plus the setuid, setgid and sticky bits of the board file, or -1
    // when stat fails, so a missing file fails the 0600 check instead of passing by chance.
    int fileMode() const
    {
        struct stat info {};
        if (::stat(QFile::encodeName(rooted(boardPath)).constData(), &info) != 0)
            return -1;
        return int(info.st_mode & 07777);
    }

    // Writes the object as indented JSON through the fixture, so load sees ordinary well-formed
    // text.
    void writeObject(const QJsonObject& object) const
    {
        writeFile(boardPath, QJsonDocument(object).toJson());
    }
};

TEST_F(InstallationSettingsTest, FilePathIsUnderTheDataRoot)
{
    // load and the tests must agree on the location, or every other check would read the wrong
    // file.
    EXPECT_EQ(InstallationSettings::filePath(), rooted(boardPath));
}

TEST_F(InstallationSettingsTest, MissingFileIsCreatedPrivateWithTheDefaults)
{
    // Precondition: even the parent folder is absent, so load must create the folders as well as
    // the file.
    ASSERT_FALSE(QFileInfo::exists(rooted(QStringLiteral("/usr/configs"))));

    const InstallationSettings settings = InstallationSettings::load();

    for (const Member& member : members())
        EXPECT_EQ(settings.*member.second, defaultOf(member.first)) << member.first;

    ASSERT_TRUE(QFileInfo(rooted(boardPath)).isFile());
    EXPECT_EQ(fileMode(), 0600);
    QJsonParseError error{};
    const QJsonObject stored = QJsonDocument::fromJson(readFile(boardPath), &error).object();
    ASSERT_EQ(error.error, QJsonParseError::NoError);
    // The count proves load stores every member and adds no other keys.
    EXPECT_EQ(stored.size(), int(members().size()));
    for (const Member& member : members()) {
        // toString() of a number or null gives an empty string, which would match the empty
        // defaults, so the type is checked on its own.
        EXPECT_TRUE(stored.value(QLatin1String(member.first)).isString()) << member.first;
        EXPECT_EQ(stored.value(QLatin1String(member.first)).toString(), defaultOf(member.first))
            << member.first;
    }

    // A second load reads the created file and gives the same values.
    const InstallationSettings again = InstallationSettings::load();
    for (const Member& member : members())
        EXPECT_EQ(again.*member.second, defaultOf(member.first)) << member.first;
}

TEST_F(InstallationSettingsTest, ReadsEveryStringMemberOfAnExistingFile)
{
    QJsonObject object;
    for (const Member& member : members())
        object.insert(QLatin1String(member.first), secretOf(member.first));
    writeObject(object);
    // Snapshot of the bytes, to prove load does not rewrite a file that already exists.
    const QByteArray before = readFile(boardPath);

    const InstallationSettings settings = InstallationSettings::load();

    for (const Member& member : members())
        EXPECT_EQ(settings.*member.second, secretOf(member.first)) << member.first;
    EXPECT_EQ(readFile(boardPath), before) << "an existing file is not rewritten";
}

// Each row sets one member to a value that is not usable text; that member
// keeps its default while a neighbour that is text is still read.
struct MemberCase {
    const char* name;
    QJsonValue value;  // Undefined: the member is left out
};

class InstallationSettingsMember : public InstallationSettingsTest,
                                   public ::testing::WithParamInterface<MemberCase> {};

TEST_P(InstallationSettingsMember, NonTextMembersKeepTheirDefaults)
{
    QJsonObject object;
    // The same bad value goes into two members with non-empty defaults and one with an empty
    // default. Inserting QJsonValue::Undefined removes the key, which gives the "Missing" case.
    object.insert(QStringLiteral("fullAccessCode"), GetParam().value);
    object.insert(QStringLiteral("limitedAccessCode"), GetParam().value);
    object.insert(QStringLiteral("mailPassword"), GetParam().value);
    // A text neighbour shows that one bad member does not make load drop the whole object.
    object.insert(QStringLiteral("cloudApiKey"), QStringLiteral("0f8fad5b-d9cb-469f-a165-70867728950e"));
    writeObject(object);

    const InstallationSettings settings = InstallationSettings::load();

    EXPECT_EQ(settings.fullAccessCode, QStringLiteral("96042870"));
    EXPECT_EQ(settings.limitedAccessCode, QStringLiteral("76093"));
    EXPECT_EQ(settings.mailPassword, QString());
    EXPECT_EQ(settings.cloudApiKey, QStringLiteral("0f8fad5b-d9cb-469f-a165-70867728950e"));
}

// Test names come from the case names, for example NonTextMembersKeepTheirDefaults/Null.
INSTANTIATE_TEST_SUITE_P(
    Table, InstallationSettingsMember,
    ::testing::Values(MemberCase{"Missing", QJsonValue(QJsonValue::Undefined)},
                      MemberCase{"Number", QJsonValue(12345)},
                      MemberCase{"Null", QJsonValue()},
                      MemberCase{"Bool", QJsonValue(true)},
                      MemberCase{"Object", QJsonObject{{QStringLiteral("code"), QStringLiteral("1")}}}),
    [](const ::testing::TestParamInfo<MemberCase>& info) { return std::string(info.param.name); });

// An empty string is still a string, so it replaces the default "76093" rather than falling back
// to it.
TEST_F(InstallationSettingsTest, EmptyTextIsReadAsAValue)
{
    writeObject({{QStringLiteral("limitedAccessCode"), QString()}});
    EXPECT_EQ(InstallationSettings::load().limitedAccessCode, QString());
}

// A file that exists but is not a usable object gives the defaults and is
// left for the installer to mend, not overwritten.
struct BrokenCase {
    const char* name;
    QByteArray content;
};

class InstallationSettingsBroken : public InstallationSettingsTest,
                                   public ::testing::WithParamInterface<BrokenCase> {};

TEST_P(InstallationSettingsBroken, GivesDefaultsKeepsTheFileAndWarns)
{
    // Raw bytes rather than writeObject, so the content need not be JSON at all.
    writeFile(boardPath, GetParam().content);

    MessageCapture capture;
    const InstallationSettings settings = InstallationSettings::load();
    // The warning must contain the word "damaged".
    EXPECT_TRUE(capture.contains(QStringLiteral("damaged"))) << "a damaged file must not pass silently";

    for (const Member& member : members())
        EXPECT_EQ(settings.*member.second, defaultOf(member.first)) << member.first;
    // The file is left byte for byte as it was, not replaced with the defaults.
    EXPECT_EQ(readFile(boardPath), GetParam().content);
}

// Empty input, a string cut off mid-value, an array at the top level and key=value text all fail
// to give a JSON object.
INSTANTIATE_TEST_SUITE_P(
    Table, InstallationSettingsBroken,
    ::testing::Values(BrokenCase{"Empty", QByteArray()},
                      BrokenCase{"Truncated", "{\"cloudApiKey\": \"abc"},
                      BrokenCase{"Array", "[\"cloudApiKey\", \"abc\"]"},
                      BrokenCase{"NotJson", "cloudApiKey=abc\n"}),
    [](const ::testing::TestParamInfo<BrokenCase>& info) { return std::string(info.param.name); });

// An existing file that others may read or write is made private at load,
// which says so without any of its values; a private one is left as it is.
struct ModeCase {
    const char* name;
    int before;
    int after;
};

class InstallationSettingsMode : public InstallationSettingsTest,
                                 public ::testing::WithParamInterface<ModeCase> {};

TEST_P(InstallationSettingsMode, LooserThanPrivateIsSetTo0600AtLoad)
{
    QJsonObject object;
    for (const Member& member : members())
        object.insert(QLatin1String(member.first), secretOf(member.first));
    writeObject(object);
    // The mode is set after writing, because the fixture writes with its own default mode.
    ASSERT_EQ(::chmod(QFile::encodeName(rooted(boardPath)).constData(), mode_t(GetParam().before)), 0);

    MessageCapture capture;
    const InstallationSettings settings = InstallationSettings::load();

    EXPECT_EQ(fileMode(), GetParam().after);
    EXPECT_EQ(settings.cloudApiKey, secretOf("cloudApiKey"));
    const QString printed = capture.text();
    // For Private and OwnerReadOnly, before equals after, so no "set to 600" message may appear.
    const bool changed = GetParam().before != GetParam().after;
    EXPECT_EQ(printed.contains(QStringLiteral("set to 600")), changed) << printed.toStdString();
    if (changed) {
        // The old mode must be printed in octal; for example, 0644 is printed as "644".
        EXPECT_TRUE(printed.contains(QString::number(GetParam().before, 8))) << printed.toStdString();
    }
    for (const Member& member : members())
        EXPECT_FALSE(printed.contains(secretOf(member.first))) << printed.toStdString();
}

// Any bit beyond owner read/write is removed, even owner execute in 0700; 0400 is already stricter
// than 0600 and is kept.
INSTANTIATE_TEST_SUITE_P(
    Table, InstallationSettingsMode,
    ::testing::Values(ModeCase{"WorldReadable", 0644, 0600},
                      ModeCase{"GroupReadable", 0640, 0600},
                      ModeCase{"OthersWritable", 0602, 0600},
                      ModeCase{"Everything", 0777, 0600},
                      ModeCase{"OwnerExecutable", 0700, 0600},
                      ModeCase{"Private", 0600, 0600},
                      ModeCase{"OwnerReadOnly", 0400, 0400}),
    [](const ::testing::TestParamInfo<ModeCase>& info) { return std::string(info.param.name); });

TEST_F(InstallationSettingsTest, UnreadableFileGivesDefaults)
{
    // With a folder at that path, load can neither read the file nor create it, and must still
    // return the defaults.
    ASSERT_TRUE(QDir().mkpath(rooted(boardPath)));  // a folder in the file's place
    const InstallationSettings settings = InstallationSettings::load();
    EXPECT_EQ(settings.fullAccessCode, QStringLiteral("96042870"));
    EXPECT_EQ(settings.cloudApiKey, QString());
}

TEST_F(InstallationSettingsTest, NeverPrintsAValue)
{
    // One capture spans all three loads: creation, reading the secrets, and the unreadable path.
    MessageCapture capture;

    // Creating the file holds the default access codes.
    InstallationSettings::load();

    QJsonObject object;
    for (const Member& member : members())
        object.insert(QLatin1String(member.first), secretOf(member.first));
    writeObject(object);
    InstallationSettings::load();

    // The unreadable path warns too.
    ASSERT_TRUE(QFile::remove(rooted(boardPath)));
    ASSERT_TRUE(QDir().mkpath(rooted(boardPath)));
    InstallationSettings::load();

    // A known line proves that the capture receives warnings; an empty capture would pass the
    // checks below without testing anything.
    qWarning("capture works");
    const QString printed = capture.text();
    ASSERT_TRUE(printed.contains(QStringLiteral("capture works")));
    // The defaults count as values too, so creating the file must not print them.
    for (const QString& secret : {QStringLiteral("76093"), QStringLiteral("96042870")})
        EXPECT_FALSE(printed.contains(secret)) << printed.toStdString();
    for (const Member& member : members())
        EXPECT_FALSE(printed.contains(secretOf(member.first))) << printed.toStdString();
}

}  // namespace
