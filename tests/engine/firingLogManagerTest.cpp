#include "SysrootFixture.h"

#include "constants/ConfigConstants.h"
#include "engine/firingLogManager.h"
#include "storage/PathUtils.h"

#include <QDateTime>
#include <QDir>
#include <QJsonArray>
#include <QRegularExpression>

namespace {

namespace keys = ConfigConstants;

// "yyyyMMdd_hhmmss_" before the schedule title.
constexpr int stampLength = 16;

class FiringLogManagerTest : public SysrootFixture
{
protected:
    QStringList filesIn(const QString& boardDir) const
    {
        return QDir(rooted(boardDir)).entryList(QDir::Files, QDir::Name);
    }

    QByteArray page(const firingLogManager& log) const
    {
        return readFile(QStringLiteral("/usr/html/") + log.getCurrentFiringLogTitle() + QStringLiteral(".html"));
    }

    QByteArray txtLog(const firingLogManager& log) const
    {
        return readFile(QStringLiteral("/usr/firingLogs/") + log.getCurrentFiringLogTitle() + QStringLiteral(".txt"));
    }
};

// ------------------------------------------------------------- value texts

struct ValueCase {
    const char* name;
    QJsonValue value;
    QString text;
};

class FiringLogValueText : public ::testing::TestWithParam<ValueCase>
{
};

TEST_P(FiringLogValueText, WritesTheValueAsTheLogShowsIt)
{
    EXPECT_EQ(firingLogManager::valueText(GetParam().value), GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(
    ByJsonType, FiringLogValueText,
    ::testing::Values(
        ValueCase{"wholeNumber", 1500, QStringLiteral("1500")},
        ValueCase{"fraction", 0.25, QStringLiteral("0.25")},
        ValueCase{"failedThermocouple", -9999, QStringLiteral("-9999")},
        ValueCase{"sixDigitsStayPlain", 999999, QStringLiteral("999999")},
        ValueCase{"millionTakesExponent", 3141592.6, QStringLiteral("3.14159e+06")},
        ValueCase{"roundedToSixDigits", 72.123456, QStringLiteral("72.1235")},
        ValueCase{"true", true, QStringLiteral("True")},
        ValueCase{"false", false, QStringLiteral("False")},
        ValueCase{"presetEmptyString", QStringLiteral(""), QStringLiteral("")},
        ValueCase{"stringWithCommaUnescaped", QStringLiteral("a,\"b\""), QStringLiteral("a,\"b\"")},
        ValueCase{"null", QJsonValue(QJsonValue::Null), QStringLiteral("Null")},
        ValueCase{"array", QJsonArray{1}, QStringLiteral("Null")},
        ValueCase{"object", QJsonObject{{QStringLiteral("a"), 1}}, QStringLiteral("Null")}),
    [](const ::testing::TestParamInfo<ValueCase>& info) { return std::string(info.param.name); });

// Capital letters sort before small ones, so "Alpha" < "Zeta" < "alpha".
TEST_F(FiringLogManagerTest, HeaderAndRowsFollowTheKeysInCodeUnitOrder)
{
    writeFile(QStringLiteral("/usr/html/jsChart.html"), "dataPoints: [\n");
    const QJsonObject data{{QStringLiteral("alpha"), 3}, {QStringLiteral("Zeta"), true}, {QStringLiteral("Alpha"), QStringLiteral("x")},
                           {keys::scheduleTitleKey, QStringLiteral("Glass, slow")}};
    firingLogManager log;
    log.initializeFiringLog(data);
    log.updateFiringLog(data);

    EXPECT_EQ(firingLogManager::getObjectValues(data),
              (QStringList{QStringLiteral("x"), QStringLiteral("True"), QStringLiteral("3"), QStringLiteral("Glass, slow")}));
    // The comma in the title adds a field to every row: nothing is escaped.
    EXPECT_EQ(txtLog(log), QByteArray("Glass, slow\n"
                                      "Alpha,Zeta,alpha,currentFiringSchedule\n"
                                      "x,True,3,Glass, slow\n"));
}

// ------------------------------------------------------------------- title

TEST_F(FiringLogManagerTest, TitleIsTheStartDateAndTimeThenTheScheduleTitleUnchanged)
{
    const QDateTime before = QDateTime::currentDateTime();
    const QString title = firingLogManager::formatLogTitle(QStringLiteral("Bisque 04"));
    const QDateTime after = QDateTime::currentDateTime();

    const QRegularExpressionMatch match = QRegularExpression(QStringLiteral("^(\\d{8}_\\d{6})_Bisque 04$")).match(title);
    ASSERT_TRUE(match.hasMatch()) << title.toStdString();
    const QDateTime stamp = QDateTime::fromString(match.captured(1), QStringLiteral("yyyyMMdd_hhmmss"));
    EXPECT_GE(stamp, before.addMSecs(-before.time().msec()));
    EXPECT_LE(stamp, after);
}

// Every title a schedule may have (PathUtils::isSafeTitle, up to its byte
// limit) gives a log title that passes the same check: the end of a long
// schedule title gives way to the stamp, cut between characters.
TEST_F(FiringLogManagerTest, LongScheduleTitlesAreCutToFitBetweenCharacters)
{
    const QString eAcute = QString::fromUtf8("\xc3\xa9");                // two bytes
    const QString flame = QString::fromUtf8("\xf0\x9f\x94\xa5");       // four bytes, two UTF-16 units
    const int room = PathUtils::maxTitleBytes - stampLength;
    const struct {
        const char* name;
        QString schedule;
        int keptBytes;
    } cases[] = {
        {"fits", QString(room, QLatin1Char('a')), room},
        {"one byte over", QString(room + 1, QLatin1Char('a')), room},
        {"longest schedule title", QString(PathUtils::maxTitleBytes, QLatin1Char('a')), room},
        {"two-byte characters", eAcute.repeated(PathUtils::maxTitleBytes / 2), room},
        {"two-byte characters off the boundary", QLatin1Char('a') + eAcute.repeated(99), room - 1},
        {"four-byte characters", flame.repeated(PathUtils::maxTitleBytes / 4), room},
        {"four-byte characters off the boundary", QStringLiteral("ab") + flame.repeated(49), room - 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(PathUtils::isSafeTitle(c.schedule));
        const QString title = firingLogManager::formatLogTitle(c.schedule);
        EXPECT_TRUE(PathUtils::isSafeTitle(title));
        const QString kept = title.mid(stampLength);
        EXPECT_TRUE(c.schedule.startsWith(kept));
        EXPECT_EQ(kept.toUtf8().size(), c.keptBytes);
        EXPECT_EQ(QString::fromUtf8(kept.toUtf8()), kept) << "no character is split";
    }
}

// The longest title the editor saves still gets both logs, and a rename to
// another long title keeps the start stamp.
TEST_F(FiringLogManagerTest, LongestScheduleTitleGetsBothLogsAndKeepsThemOnRename)
{
    writeFile(QStringLiteral("/usr/html/jsChart.html"), "dataPoints: [\n]\n");
    const QString schedule = QString(PathUtils::maxTitleBytes, QLatin1Char('a'));
    firingLogManager log;
    QJsonObject data{{keys::scheduleTitleKey, schedule}, {keys::zone1TempKey, 72}};
    log.initializeFiringLog(data);
    log.updateFiringLog(data);
    const QString title = log.getCurrentFiringLogTitle();

    EXPECT_EQ(filesIn(QStringLiteral("/usr/firingLogs")), QStringList{title + QStringLiteral(".txt")});
    EXPECT_EQ(filesIn(QStringLiteral("/usr/html")),
              (QStringList{title + QStringLiteral(".html"), QStringLiteral("jsChart.html")}));
    EXPECT_TRUE(txtLog(log).startsWith(schedule.toUtf8() + "\n")) << "the whole title heads the text log";

    const QString renamed = QString(PathUtils::maxTitleBytes, QLatin1Char('b'));
    log.renameFiringLog(renamed);
    const QString newTitle = log.getCurrentFiringLogTitle();
    EXPECT_EQ(newTitle, title.left(stampLength) + renamed.left(title.size() - stampLength));
    EXPECT_EQ(filesIn(QStringLiteral("/usr/firingLogs")), QStringList{newTitle + QStringLiteral(".txt")});
    EXPECT_EQ(filesIn(QStringLiteral("/usr/html")),
              (QStringList{newTitle + QStringLiteral(".html"), QStringLiteral("jsChart.html")}));
    EXPECT_TRUE(txtLog(log).startsWith(renamed.toUtf8() + "\n"));
}

// -------------------------------------------------------------- chart page

struct PageCase {
    const char* name;
    QByteArray templateText;  // empty: no template file
    QStringList page;         // after the start (tc1 72) and one row (3725 s, tc1 -9999)
};

class FiringLogPage : public FiringLogManagerTest, public ::testing::WithParamInterface<PageCase>
{
};

const QString startPoint = QStringLiteral("{ x: new Date(0,0,0,0,0,0), y: 72 },");
const QString rowPoint = QStringLiteral("{ x: new Date(0,0,0,1,2,5), y: -9999 },");

// The start point stands at zero time even when the firing data says otherwise.
TEST_P(FiringLogPage, PointsFollowTheFirstMarkerLineInOrder)
{
    if (!GetParam().templateText.isEmpty())
        writeFile(QStringLiteral("/usr/html/jsChart.html"), GetParam().templateText);
    firingLogManager log;
    log.initializeFiringLog({{keys::elapsedTimeKey, 61}, {keys::zone1TempKey, 72}});
    log.updateFiringLog({{keys::elapsedTimeKey, 3725}, {keys::zone1TempKey, -9999}});

    EXPECT_EQ(page(log), fileContent(GetParam().page));
}

INSTANTIATE_TEST_SUITE_P(
    Templates, FiringLogPage,
    ::testing::Values(
        PageCase{"twoSeriesFillsTheFirst", "<a>\n  dataPoints: [\n  ]\n  dataPoints: [\n  ]\n",
                 {QStringLiteral("<a>"), QStringLiteral("  dataPoints: ["), startPoint, rowPoint, QStringLiteral("  ]"),
                  QStringLiteral("  dataPoints: ["), QStringLiteral("  ]")}},
        PageCase{"markerInCapitals", "DATAPOINTS: [\n]\n",
                 {QStringLiteral("DATAPOINTS: ["), startPoint, rowPoint, QStringLiteral("]")}},
        PageCase{"noMarkerPutsPointsOnTop", "<a>\n</a>\n",
                 {startPoint, rowPoint, QStringLiteral("<a>"), QStringLiteral("</a>")}},
        PageCase{"missingTemplate", "",
                 {startPoint, rowPoint, QStringLiteral("Read Error")}}),
    [](const ::testing::TestParamInfo<PageCase>& info) { return std::string(info.param.name); });

// The page stays in memory: an edit on disk between rows is overwritten.
TEST_F(FiringLogManagerTest, EveryRowRewritesTheWholePageFromMemory)
{
    writeFile(QStringLiteral("/usr/html/jsChart.html"), "dataPoints: [\n]\n");
    firingLogManager log;
    log.initializeFiringLog({{keys::zone1TempKey, 72}});
    writeFile(QStringLiteral("/usr/html/") + log.getCurrentFiringLogTitle() + QStringLiteral(".html"), "edited\n");
    log.updateFiringLog({{keys::elapsedTimeKey, 90000}, {keys::zone1TempKey, 1500}});

    EXPECT_EQ(page(log), fileContent({QStringLiteral("dataPoints: ["), startPoint,
                                      QStringLiteral("{ x: new Date(0,0,0,25,0,0), y: 1500 },"), QStringLiteral("]")}));
}

// ---------------------------------------------------------- unsafe titles

// A schedule title that cannot be a file name writes neither log.
TEST_F(FiringLogManagerTest, UnsafeScheduleTitleWritesNoFile)
{
    writeFile(QStringLiteral("/usr/html/jsChart.html"), "dataPoints: [\n]\n");
    firingLogManager log;
    const QJsonObject data{{keys::scheduleTitleKey, QStringLiteral("../../etc/x")}, {keys::zone1TempKey, 72}};
    log.initializeFiringLog(data);
    log.updateFiringLog(data);
    log.finalizeTxtLog(data);

    EXPECT_EQ(filesIn(QStringLiteral("/usr/html")), QStringList{QStringLiteral("jsChart.html")});
    EXPECT_FALSE(QDir(rooted(QStringLiteral("/usr/firingLogs"))).exists());
    EXPECT_FALSE(QDir(rooted(QStringLiteral("/etc"))).exists());
}

}  // namespace
