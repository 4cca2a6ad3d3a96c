// The firing-log list: the host's names shown newest first, a selected log
// viewed as a chart, and the erase of one or all logs after a confirmation,
// run against the real log manager the way the host relays it.

#include "screens/logs/firingLog.h"

#include "Eventually.h"
#include "ModalDriver.h"
#include "PageVisit.h"
#include "QStringPrinting.h"
#include "SysrootFixture.h"
#include "engine/logsManager.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QIcon>
#include <QLabel>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <functional>

namespace {

const QString timerName = QStringLiteral("msgBoxTimer");
constexpr int limitMs = 5000;

const QString bisque = QStringLiteral("20221201_090000_Bisque");
const QString glaze = QStringLiteral("20221212_101500_Glaze");
const QString dotted = QStringLiteral("20221213_120000_Cone 6.5");

const QString clearOneText = QStringLiteral("<p align = 'center'><b>Confirm Clear Firing Log</b></p>");
// The question names the log it would erase.
QString clearOneInformative(const QString& title)
{
    return QStringLiteral("<p align='center'>Are you sure you want to erase this Firing Log %1?<br><br>"
                          "<b>Warning:</b> This action cannot be undone!</p>")
        .arg(title);
}
const QString clearAllText = QStringLiteral("<p align = 'center'><b>Confirm Clear Firing Logs</b></p>");
const QString clearAllInformativeText =
    QStringLiteral("<p align='center'>Are you sure you want to erase ALL Firing Logs?<br><br>"
                   "<b>Warning:</b> This action cannot be undone!</p>");

QString txt(const QString& title)
{
    return title + QStringLiteral(".txt");
}

QListWidget* listOf(const firingLog& page)
{
    return page.findChild<QListWidget*>(QStringLiteral("firingLogSummary"));
}

// The rows as read on the panel, without the invisible line-break
// opportunity after each title's date and time.
QStringList rowsOf(const firingLog& page)
{
    QStringList rows;
    QListWidget* list = listOf(page);
    for (int row = 0; row < list->count(); ++row)
        rows << list->item(row)->text().remove(QChar(0x200B));
    return rows;
}

void click(const firingLog& page, const QString& buttonName)
{
    page.findChild<QPushButton*>(buttonName)->click();
}

class FiringLogPage : public ::testing::Test
{
protected:
    void SetUp() override
    {
        page.initialize();
        QObject::connect(&page, &firingLog::viewLogGraphical, [this](const QString& title, bool isFiring) {
            requests << QStringLiteral("view %1 %2").arg(title, isFiring ? QStringLiteral("firing")
                                                                        : QStringLiteral("stored"));
        });
        QObject::connect(&page, &firingLog::viewGraphical, [this] { requests << QStringLiteral("show chart"); });
        QObject::connect(&page, &firingLog::clearFiringLog,
                         [this](int index) { requests << QStringLiteral("clear %1").arg(index); });
        QObject::connect(&page, &firingLog::deleteFiringLog,
                         [this](const QString& title) { requests << QStringLiteral("delete ") + title; });
    }

    firingLog page;
    // What the page asked for, in order.
    QStringList requests;
};

TEST_F(FiringLogPage, ShowsItsTitleButtonsAndList)
{
    EXPECT_EQ(page.findChild<QLabel*>(QStringLiteral("breadcrumb"))->text(), QStringLiteral("FIRING LOGS"));
    for (const QString& name : {QStringLiteral("clearLogPushButton"), QStringLiteral("viewLogPushButton"),
                                QStringLiteral("firingLogGoBackPushButton")}) {
        SCOPED_TRACE(name.toStdString());
        QPushButton* button = page.findChild<QPushButton*>(name);
        ASSERT_NE(button, nullptr);
        EXPECT_TRUE(button->text().isEmpty());
        EXPECT_FALSE(button->icon().availableSizes().isEmpty());
    }
    QListWidget* list = listOf(page);
    EXPECT_EQ(list->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    EXPECT_TRUE(list->alternatingRowColors());
    EXPECT_EQ(list->styleSheet(), QStringLiteral("alternate-background-color: rgb(200,200,200); "
                                                 "background-color: rgb(255,255,255);"));
    EXPECT_EQ(list->textElideMode(), Qt::ElideNone);
    EXPECT_EQ(list->spacing(), 2);
    EXPECT_TRUE(list->wordWrap());

    QSignalSpy back(&page, &firingLog::returnToEventLogs);
    click(page, QStringLiteral("firingLogGoBackPushButton"));
    EXPECT_EQ(back.count(), 1);
}

struct OrderCase
{
    const char* name;
    QStringList names;
    QStringList rows;
};

void PrintTo(const OrderCase& c, std::ostream* os)
{
    *os << c.name;
}

class FiringLogOrder : public FiringLogPage, public ::testing::WithParamInterface<OrderCase>
{
};

// A refill replaces the rows and drops the selection of the list before it.
TEST_P(FiringLogOrder, ListsTheNamesNewestFirstWithoutTheirSuffixAndNothingSelected)
{
    page.updateLogTitles({txt(bisque), txt(glaze), txt(dotted)});
    listOf(page)->setCurrentRow(1);

    page.updateLogTitles(GetParam().names);

    EXPECT_EQ(rowsOf(page), GetParam().rows);
    EXPECT_EQ(listOf(page)->currentRow(), -1);
    EXPECT_TRUE(listOf(page)->selectedItems().isEmpty());
}

INSTANTIATE_TEST_SUITE_P(
    Names, FiringLogOrder,
    ::testing::Values(OrderCase{"glazeAboveBisque", {txt(bisque), txt(glaze)}, {glaze, bisque}},
                      // Only the suffix goes: the title's own dot stays.
                      OrderCase{"dottedTitle", {txt(dotted), QStringLiteral("20221214_070000_v1.2.txt")},
                                {QStringLiteral("20221214_070000_v1.2"), dotted}},
                      OrderCase{"empty", {}, {}}),
    [](const ::testing::TestParamInfo<OrderCase>& info) { return std::string(info.param.name); });

// A schedule title without spaces goes onto a line of its own rather than
// running off the list's right edge.
TEST_F(FiringLogPage, SpacelessScheduleTitleWrapsAfterTheDateAndTime)
{
    page.updateLogTitles({txt(glaze), QStringLiteral("20221214_070000_Cone6SlowGlazeFiring.txt")});
    page.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&page));

    QListWidget* list = listOf(page);
    const QRect spaceless = list->visualItemRect(list->item(0));
    const QRect shortTitle = list->visualItemRect(list->item(1));
    EXPECT_GE(spaceless.height(), 2 * shortTitle.height() - 2 * list->spacing());
    EXPECT_LE(spaceless.right(), list->viewport()->width());
}

struct ViewCase
{
    const char* name;
    int row;
    QStringList requests;
};

void PrintTo(const ViewCase& c, std::ostream* os)
{
    *os << c.name;
}

class FiringLogView : public FiringLogPage, public ::testing::WithParamInterface<ViewCase>
{
};

TEST_P(FiringLogView, OpensTheSelectedStoredLogAsAChart)
{
    page.updateLogTitles({txt(bisque), txt(glaze), txt(dotted)});
    listOf(page)->setCurrentRow(GetParam().row);

    click(page, QStringLiteral("viewLogPushButton"));

    EXPECT_EQ(requests, GetParam().requests);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, FiringLogView,
    ::testing::Values(ViewCase{"nothingSelected", -1, {}},
                      ViewCase{"newest", 0, {QStringLiteral("view ") + dotted + QStringLiteral(" stored"),
                                             QStringLiteral("show chart")}},
                      ViewCase{"oldest", 2, {QStringLiteral("view ") + bisque + QStringLiteral(" stored"),
                                             QStringLiteral("show chart")}}),
    [](const ::testing::TestParamInfo<ViewCase>& info) { return std::string(info.param.name); });

struct ClearCase
{
    const char* name;
    QStringList names;
    int row;
    QString answer;  // empty: the box's time-out
    QString text;
    QString informativeText;
    QStringList requests;
};

void PrintTo(const ClearCase& c, std::ostream* os)
{
    *os << c.name;
}

class FiringLogClear : public FiringLogPage, public ::testing::WithParamInterface<ClearCase>
{
};

// A selected log is erased by its title, every log by -1; only Yes erases.
TEST_P(FiringLogClear, AsksAboutTheSelectedLogOrAllAndErasesOnlyOnYes)
{
    const ClearCase& clearCase = GetParam();
    page.updateLogTitles(clearCase.names);
    listOf(page)->setCurrentRow(clearCase.row);
    ModalDriver::SeenBox box;
    ModalDriver::captureNextBox(&page, timerName, clearCase.answer, box);

    click(page, QStringLiteral("clearLogPushButton"));

    EXPECT_EQ(box.text, clearCase.text);
    EXPECT_EQ(box.informativeText.remove(QChar(0x200B)), clearCase.informativeText);
    EXPECT_EQ(box.buttons.size(), 2);
    EXPECT_TRUE(box.buttons.contains(QStringLiteral("Yes")) && box.buttons.contains(QStringLiteral("No")));
    EXPECT_TRUE(box.noIsDefault);
    EXPECT_EQ(box.timeoutMs, 480000);
    EXPECT_FALSE(page.findChild<QTimer*>(timerName)->isActive());
    EXPECT_EQ(requests, clearCase.requests);
}

const QStringList threeLogs{txt(bisque), txt(glaze), txt(dotted)};

INSTANTIATE_TEST_SUITE_P(
    Answers, FiringLogClear,
    ::testing::Values(
        ClearCase{"allYes", threeLogs, -1, QStringLiteral("Yes"), clearAllText, clearAllInformativeText,
                  {QStringLiteral("clear -1")}},
        ClearCase{"allNo", threeLogs, -1, QStringLiteral("No"), clearAllText, clearAllInformativeText, {}},
        ClearCase{"allTimeOut", threeLogs, -1, QString(), clearAllText, clearAllInformativeText, {}},
        ClearCase{"emptyListAsksAboutAll", {}, -1, QStringLiteral("Yes"), clearAllText, clearAllInformativeText,
                  {QStringLiteral("clear -1")}},
        ClearCase{"oneYes", threeLogs, 1, QStringLiteral("Yes"), clearOneText, clearOneInformative(glaze),
                  {QStringLiteral("delete ") + glaze}},
        ClearCase{"dottedYes", threeLogs, 0, QStringLiteral("Yes"), clearOneText, clearOneInformative(dotted),
                  {QStringLiteral("delete ") + dotted}},
        ClearCase{"oneNo", threeLogs, 1, QStringLiteral("No"), clearOneText, clearOneInformative(glaze), {}},
        ClearCase{"oneTimeOut", threeLogs, 1, QString(), clearOneText, clearOneInformative(glaze), {}}),
    [](const ::testing::TestParamInfo<ClearCase>& info) { return std::string(info.param.name); });

// The page as the window shows it, in its stack: a log touched, then
// another page viewed (a chart, the event-log menu) and the way back, with
// or without the host refilling the list meanwhile. The list that gets the
// focus back makes its first row current; neither that nor a log chosen
// before the page was left is taken for a choice: Clear asks about all logs
// and View opens nothing.
TEST_F(FiringLogPage, AfterComingBackOnlyALogTouchedNowIsViewedOrErased)
{
    page.updateLogTitles(threeLogs);
    PageVisit visit(&page);
    for (const bool refilled : {false, true}) {
        SCOPED_TRACE(refilled ? "refilled meanwhile" : "not refilled");
        PageVisit::touchRow(listOf(page), 1);
        visit.leaveAndComeBack([this, refilled] {
            if (refilled)
                page.updateLogTitles(threeLogs);
        });
        ASSERT_TRUE(listOf(page)->hasFocus());

        click(page, QStringLiteral("viewLogPushButton"));
        ModalDriver::SeenBox box;
        ModalDriver::captureNextBox(&page, timerName, QStringLiteral("Yes"), box);
        click(page, QStringLiteral("clearLogPushButton"));
        EXPECT_EQ(box.text, clearAllText);
        EXPECT_EQ(requests, QStringList{QStringLiteral("clear -1")});
        requests.clear();
    }

    PageVisit::touchRow(listOf(page), 1);
    ModalDriver::SeenBox box;
    ModalDriver::captureNextBox(&page, timerName, QStringLiteral("Yes"), box);
    click(page, QStringLiteral("clearLogPushButton"));
    EXPECT_EQ(box.text, clearOneText);
    EXPECT_EQ(box.informativeText.remove(QChar(0x200B)), clearOneInformative(glaze));
    EXPECT_EQ(requests, QStringList{QStringLiteral("delete ") + glaze});
}

// The page wired to a log manager on a scratch board as the host relays it:
// the erase goes to the manager by title, and the manager's list comes back.
class FiringLogErase : public SysrootFixture
{
protected:
    void SetUp() override
    {
        SysrootFixture::SetUp();
        for (const QString& title : {bisque, glaze, dotted})
            makeFiringLog(title);
        page.initialize();
        QObject::connect(&page, &firingLog::deleteFiringLog, &logs, &logsManager::deleteFiringLog);
        QObject::connect(&page, &firingLog::clearFiringLog, &logs, &logsManager::clearFiringLog);
        QObject::connect(&logs, &logsManager::firingLogTitlesUpdated, &page, &firingLog::updateLogTitles);
        logs.getFiringLogTitles();
    }

public:
    void makeFiringLog(const QString& title) const
    {
        writeFile(QStringLiteral("/usr/firingLogs/") + txt(title), title.toUtf8() + '\n');
        writeFile(QStringLiteral("/usr/html/") + title + QStringLiteral(".html"), "<html></html>\n");
    }

    void removeFiringLog(const QString& title) const
    {
        QFile::remove(rooted(QStringLiteral("/usr/firingLogs/") + txt(title)));
        QFile::remove(rooted(QStringLiteral("/usr/html/") + title + QStringLiteral(".html")));
    }

    QStringList filesIn(const QString& boardPath) const
    {
        return QDir(rooted(boardPath)).entryList(QDir::Files, QDir::Name);
    }

protected:

    logsManager logs;
    firingLog page;
};

struct FolderChangeCase
{
    const char* name;
    int row;
    // Changes the folder while the box is open; the manager then announces it.
    std::function<void(const FiringLogErase&)> change;
    QStringList left;
};

void PrintTo(const FolderChangeCase& c, std::ostream* os)
{
    *os << c.name;
}

class FiringLogEraseWhileChanged : public FiringLogErase, public ::testing::WithParamInterface<FolderChangeCase>
{
};

const QString newer = QStringLiteral("20221220_080000_Raku");
const QString older = QStringLiteral("20221101_080000_Luster");

// The rows shift under the open box, yet Yes erases the log the user was
// asked about, text file and chart page, and nothing else (or, with no row
// selected, every log).
TEST_P(FiringLogEraseWhileChanged, ErasesTheConfirmedLogByName)
{
    const FolderChangeCase& changeCase = GetParam();
    listOf(page)->setCurrentRow(changeCase.row);
    ModalDriver::onNextBox([&](QMessageBox* box) {
        changeCase.change(*this);
        logs.getFiringLogTitles();
        EXPECT_EQ(listOf(page)->currentRow(), -1) << "the list was not refilled under the box";
        ModalDriver::press(box, QStringLiteral("Yes"));
    });

    click(page, QStringLiteral("clearLogPushButton"));

    QStringList texts, pages, rows;
    for (const QString& title : changeCase.left) {
        texts << txt(title);
        pages << title + QStringLiteral(".html");
        rows.prepend(title);
    }
    ASSERT_TRUE(eventually([&] { return filesIn(QStringLiteral("/usr/firingLogs")) == texts; }, limitMs))
        << filesIn(QStringLiteral("/usr/firingLogs")).join(QLatin1Char(',')).toStdString();
    EXPECT_EQ(filesIn(QStringLiteral("/usr/html")), pages);
    ASSERT_TRUE(eventually([&] { return rowsOf(page) == rows; }, limitMs))
        << rowsOf(page).join(QLatin1Char(',')).toStdString();
    EXPECT_EQ(listOf(page)->currentRow(), -1);
}

INSTANTIATE_TEST_SUITE_P(
    Changes, FiringLogEraseWhileChanged,
    ::testing::Values(
        FolderChangeCase{"newerLogArrives", 1, [](const FiringLogErase& f) { f.makeFiringLog(newer); },
                         {bisque, dotted, newer}},
        FolderChangeCase{"olderLogArrives", 1, [](const FiringLogErase& f) { f.makeFiringLog(older); },
                         {older, bisque, dotted}},
        FolderChangeCase{"anotherLogDeleted", 1, [](const FiringLogErase& f) { f.removeFiringLog(bisque); },
                         {dotted}},
        FolderChangeCase{"confirmedLogAlreadyGone", 1, [](const FiringLogErase& f) { f.removeFiringLog(glaze); },
                         {bisque, dotted}},
        FolderChangeCase{"dottedTitleWithOlderLogArriving", 0,
                         [](const FiringLogErase& f) { f.makeFiringLog(older); }, {older, bisque, glaze}},
        // Nothing selected: all means all, the dotted title and the newcomer too.
        FolderChangeCase{"allWithNewerLogArriving", -1, [](const FiringLogErase& f) { f.makeFiringLog(newer); },
                         {}}),
    [](const ::testing::TestParamInfo<FolderChangeCase>& info) { return std::string(info.param.name); });

}  // namespace
