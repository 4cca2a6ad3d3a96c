/*
 * Checks the storage path helpers against a temporary system root. The data paths all lie under
 * the root's "/usr/", and the CONTROLLER_SYSROOT variable picks that root: without it the board's
 * own paths come back, and trailing slashes on it are dropped. generateUniqueSubDir must name the
 * first free numbered folder after a base without creating it. isSafeTitle accepts ordinary
 * titles, including non-ASCII letters, but refuses path parts, hidden names, control and separator
 * characters, and titles past a byte limit. titleOfListedFile strips only a final ".txt".
 */
#include "SysrootFixture.h"

#include "storage/PathUtils.h"

#include <QDir>

#include <functional>
#include <string>

namespace {

// ---------------------------------------------------------------- data paths

struct PathCase {
    // Becomes the gtest name suffix through the lambda given to INSTANTIATE_TEST_SUITE_P, so it
    // must be unique and a valid identifier.
    const char* name;
    // Wraps a static PathUtils getter so each row can call it inside the fixture, after the system
    // root is set.
    std::function<QString()> path;
    // The text expected after the rooted "/usr/"; an empty suffix means the getter must give the
    // home folder itself.
    const char* underDataRoot;
};

class PathUtilsPaths : public SysrootFixture, public ::testing::WithParamInterface<PathCase> {};

TEST_P(PathUtilsPaths, LieUnderTheDataRootOfTheSystemRoot)
{
    // For configFile the expected value is the rooted "/usr/" followed by
    // "configs/tovik.tovikconfig". The suffixes show which paths keep a trailing slash, such as
    // the home, config and temp offload folders, and which do not, such as the firing log and html
    // folders.
    EXPECT_EQ(GetParam().path(), rooted(QStringLiteral("/usr/")) + QLatin1String(GetParam().underDataRoot));
}

INSTANTIATE_TEST_SUITE_P(
    Table, PathUtilsPaths,
    ::testing::Values(
        PathCase{"home", &PathUtils::homeDirPath, ""},
        PathCase{"configDir", &PathUtils::configDirPath, "configs/"},
        PathCase{"configFile", &PathUtils::configFilePath, "configs/tovik.tovikconfig"},
        PathCase{"tempConfigFile", &PathUtils::tempConfigFilePath, "configs/tovik.tovikconfig.temp"},
        PathCase{"rev70RunOnce", &PathUtils::rev70RunOncePath, "rev70RunOnce.txt"},
        PathCase{"firingLogsDir", &PathUtils::firingLogsDirPath, "firingLogs"},
        PathCase{"htmlLogsDir", &PathUtils::htmlLogsDirPath, "html"},
        PathCase{"errorLog", &PathUtils::errorLogFilePath, "errorLog/errorLog.txt"},
        PathCase{"generalLog", &PathUtils::generalLogFilePath, "generalLog/generalLog.txt"},
        PathCase{"scheduleLog", &PathUtils::scheduleLogFilePath, "scheduleLog/scheduleLog.txt"},
        PathCase{"tempOffloadLogsDir", &PathUtils::tempOffloadLogsDirPath, "tempOffloadLogs/"}),
    [](const ::testing::TestParamInfo<PathCase>& info) { return std::string(info.param.name); });

// Without a system root the paths are the board's own; a root given with
// trailing slashes gives no doubled slash.
class PathUtilsRoot : public ::testing::Test
{
protected:
    // Saves the variable before a test changes it, so TearDown can put back whatever root the rest
    // of the run expects.
    void SetUp() override { saved = qgetenv("CONTROLLER_SYSROOT"); }
    void TearDown() override
    {
        // An empty saved value is taken to mean the variable was absent, so it is removed again
        // rather than set to an empty string.
        if (saved.isEmpty())
            qunsetenv("CONTROLLER_SYSROOT");
        else
            qputenv("CONTROLLER_SYSROOT", saved);
    }
    // Raw bytes of CONTROLLER_SYSROOT as they were before the test.
    QByteArray saved;
};

TEST_F(PathUtilsRoot, WithoutSystemRootPathsAreTheBoards)
{
    // With no root, the expected paths are the literal board paths under "/usr/".
    qunsetenv("CONTROLLER_SYSROOT");
    EXPECT_EQ(PathUtils::homeDirPath(), QStringLiteral("/usr/"));
    EXPECT_EQ(PathUtils::configFilePath(), QStringLiteral("/usr/configs/tovik.tovikconfig"));
    EXPECT_EQ(PathUtils::firingLogsDirPath(), QStringLiteral("/usr/firingLogs"));
}

TEST_F(PathUtilsRoot, TrailingSlashesOfTheSystemRootAreDropped)
{
    // Two trailing slashes: "/scratch/root//" plus "/usr/" must give "/scratch/root/usr/", so
    // every trailing slash is dropped, not just one.
    qputenv("CONTROLLER_SYSROOT", "/scratch/root//");
    EXPECT_EQ(PathUtils::homeDirPath(), QStringLiteral("/scratch/root/usr/"));
    EXPECT_EQ(PathUtils::errorLogFilePath(), QStringLiteral("/scratch/root/usr/errorLog/errorLog.txt"));
}

// ---------------------------------------------------------------- unique folder

class GenerateUniqueSubDir : public SysrootFixture
{
protected:
    // Creates each named folder under the rooted "/x/" and fails the test at once if any mkpath
    // fails.
    void makeDirs(const QStringList& names)
    {
        // Builds each folder path as "/x/" followed by the bare name, so "log0" becomes "/x/log0".
        for (const QString& name : names)
            ASSERT_TRUE(QDir().mkpath(rooted(QStringLiteral("/x/") + name)));
    }
    // Lists everything in "/x" except "." and "..", sorted by name. The tests compare it with the
    // folders they made, to show the generator creates nothing.
    QStringList entries() const
    {
        // AllEntries also counts files, so even a stray file left by the generator would fail the
        // comparison.
        return QDir(rooted(QStringLiteral("/x"))).entryList(QDir::AllEntries | QDir::NoDotAndDotDot,
                                                             QDir::Name);
    }
};

// With log0, log1 and log3 present, the count runs 0 (taken), 1 (taken), 2 (free). The result is
// "log2/" with a trailing slash, and /x still holds only the three folders.
TEST_F(GenerateUniqueSubDir, TakesTheFirstFreeNumberAndCreatesNothing)
{
    // The gap at 2 shows the search takes the lowest free number, not one past the highest.
    makeDirs({QStringLiteral("log0"), QStringLiteral("log1"), QStringLiteral("log3")});
    QString out;
    ASSERT_TRUE(PathUtils::generateUniqueSubDir(rooted(QStringLiteral("/x/log")), out));
    EXPECT_EQ(out, rooted(QStringLiteral("/x/log2/")));
    EXPECT_EQ(entries(), (QStringList{QStringLiteral("log0"), QStringLiteral("log1"),
                                      QStringLiteral("log3")}));
}

// "log" and "logA" do not count as numbered folders, and "log10" does not block 0, so the first
// free number is 0.
TEST_F(GenerateUniqueSubDir, StartsAtZeroAndIgnoresOtherNames)
{
    // "log" itself and "logA" are not numbered folders of the base.
    makeDirs({QStringLiteral("log"), QStringLiteral("logA"), QStringLiteral("log10")});
    QString out;
    ASSERT_TRUE(PathUtils::generateUniqueSubDir(rooted(QStringLiteral("/x/log")), out));
    // The first free number is 0, even though log10 exists.
    EXPECT_EQ(out, rooted(QStringLiteral("/x/log0/")));
}

// The number is added straight after the base with no separator: base "/x/" with "0" taken gives
// "/x/1/".
TEST_F(GenerateUniqueSubDir, NumberIsAppendedToABaseEndingInASlash)
{
    // Only "0" exists, so the generator must skip to 1.
    makeDirs({QStringLiteral("0")});
    QString out;
    ASSERT_TRUE(PathUtils::generateUniqueSubDir(rooted(QStringLiteral("/x/")), out));
    EXPECT_EQ(out, rooted(QStringLiteral("/x/1/")));
}

// ---------------------------------------------------------------- titles

struct TitleCase {
    const char* name;
    QString title;
    bool safe;
};

// Needs no file system, so it uses a plain parameterised test without the system root fixture.
class IsSafeTitle : public ::testing::TestWithParam<TitleCase> {};

TEST_P(IsSafeTitle, AcceptsOrdinaryTitlesOnly)
{
    // Streams the title into the failure message, so a failing row shows which text was judged.
    EXPECT_EQ(PathUtils::isSafeTitle(GetParam().title), GetParam().safe)
        << GetParam().title.toStdString();
}

// Used to build titles whose UTF-8 byte length is twice their character count.
const QString eAcute = QString::fromUtf8("\xc3\xa9");  // two UTF-8 bytes

INSTANTIATE_TEST_SUITE_P(
    Table, IsSafeTitle,
    ::testing::Values(
        TitleCase{"Ordinary", QStringLiteral("Bisque 04"), true},
        TitleCase{"Word", QStringLiteral("Glaze"), true},
        TitleCase{"Punctuation", QStringLiteral("Cone 6 (slow) - v2.1"), true},
        TitleCase{"InnerDots", QStringLiteral("a..b"), true},
        TitleCase{"NonAsciiLetters", QString::fromUtf8("Gl\xc3\xa4sur \xe6\xb8\xa9\xe5\xba\xa6"), true},
        TitleCase{"Empty", QString(), false},
        TitleCase{"ParentFolder", QStringLiteral("../x"), false},
        TitleCase{"DotDot", QStringLiteral(".."), false},
        TitleCase{"Slash", QStringLiteral("a/b"), false},
        TitleCase{"TrailingSlash", QStringLiteral("ab/"), false},
        TitleCase{"Backslash", QStringLiteral("a\\b"), false},
        TitleCase{"Hidden", QStringLiteral(".hidden"), false},
        TitleCase{"Newline", QStringLiteral("a\nb"), false},
        TitleCase{"CarriageReturn", QStringLiteral("a\rb"), false},
        TitleCase{"Tab", QStringLiteral("a\tb"), false},
        TitleCase{"Nul", QString(QStringLiteral("ab")).insert(1, QChar(0)), false},
        TitleCase{"Escape", QStringLiteral("a\x1b[0m"), false},
        TitleCase{"Delete", QStringLiteral("a\x7f"), false},
        TitleCase{"C1Control", QString(QStringLiteral("ab")).insert(1, QChar(0x85)), false},
        TitleCase{"LineSeparator", QString(QStringLiteral("ab")).insert(1, QChar(0x2028)), false},
        TitleCase{"ParagraphSeparator", QString(QStringLiteral("ab")).insert(1, QChar(0x2029)), false},
        // The limit counts UTF-8 bytes, not characters.
        TitleCase{"AtByteLimit", QString(PathUtils::maxTitleBytes, QLatin1Char('a')), true},
        TitleCase{"OverByteLimit", QString(PathUtils::maxTitleBytes + 1, QLatin1Char('a')), false},
        TitleCase{"TwoByteAtLimit", eAcute.repeated(PathUtils::maxTitleBytes / 2), true},
        TitleCase{"TwoByteOverLimit", eAcute.repeated(PathUtils::maxTitleBytes / 2) + QLatin1Char('a'),
                  false}),
    [](const ::testing::TestParamInfo<TitleCase>& info) { return std::string(info.param.name); });

// The file name, as it appears in a listing, paired with the title expected from it.
struct ListedFileCase {
    const char* name;
    QString fileName;
    QString title;
};

class TitleOfListedFile : public ::testing::TestWithParam<ListedFileCase> {};

// Only a final ".txt" goes. Other suffixes and earlier dots stay part of the title.
TEST_P(TitleOfListedFile, DropsOnlyTheTrailingTextSuffix)
{
    // The file name is printed on failure so the row can be found.
    EXPECT_EQ(PathUtils::titleOfListedFile(GetParam().fileName), GetParam().title)
        << GetParam().fileName.toStdString();
}

// "notes.txt.bak.txt" becomes "notes.txt.bak", so only one trailing ".txt" is removed.
// "Glaze.html" and "Glaze" come back unchanged.
INSTANTIATE_TEST_SUITE_P(
    Table, TitleOfListedFile,
    ::testing::Values(
        ListedFileCase{"Plain", QStringLiteral("20221212_101500_Glaze.txt"), QStringLiteral("20221212_101500_Glaze")},
        ListedFileCase{"DotInTitle", QStringLiteral("20221213_120000_Cone 6.5.txt"),
                       QStringLiteral("20221213_120000_Cone 6.5")},
        ListedFileCase{"SuffixInsideTitle", QStringLiteral("notes.txt.bak.txt"), QStringLiteral("notes.txt.bak")},
        ListedFileCase{"OtherSuffixKept", QStringLiteral("Glaze.html"), QStringLiteral("Glaze.html")},
        ListedFileCase{"NoSuffix", QStringLiteral("Glaze"), QStringLiteral("Glaze")}),
    [](const ::testing::TestParamInfo<ListedFileCase>& info) { return std::string(info.param.name); });

}  // namespace
