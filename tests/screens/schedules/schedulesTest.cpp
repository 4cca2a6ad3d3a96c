// The schedule list page: its two lists read afresh from the schedules
// folder and the favourites file, the signals that open the other schedule
// pages, the favourites kept in their file, and the confirmed deletion.

#include "screens/schedules/schedules.h"

#include "ModalDriver.h"
#include "PageVisit.h"
#include "QStringPrinting.h"
#include "StallLimit.h"
#include "StepTableDriver.h"
#include "SysrootFixture.h"
#include "WrittenFiles.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTimer>

#include <chrono>
#include <functional>
#include <memory>
#include <sys/stat.h>

namespace {

const QString favoritesPath = QStringLiteral("/usr/favorites.txt");
const QString timerName = QStringLiteral("messageTimer");
constexpr int schedulesTab = 0;
constexpr int favoritesTab = 1;
constexpr int writeLimitMs = 10000;

const QString reminderText = QStringLiteral("<p align='center'><b>Select a Schedule</b>"
                                            "<br><br>Please select a schedule to get started!<br>");
// The question names the schedule it would delete.
QString deleteQuestion(const QString& shownTitle)
{
    return QStringLiteral("<p align='center'><b>DELETE SCHEDULE?</b>"
                          "<br><br>Are you sure you want to delete the selected schedule %1?<br>"
                          "<br><br>This operation cannot be undone!</p>")
        .arg(shownTitle);
}

// How a test answers a box (by one of its buttons or by letting the page's
// message timer run out), and what the box showed while it was up: as for
// the editors' boxes.
using Answer = StepTableDriver::Answer;
using ShownBox = StepTableDriver::ShownBox;

QString scheduleFile(const QString& fileName)
{
    return QStringLiteral("/usr/schedules/") + fileName;
}

ino_t inode(const QString& path)
{
    struct stat info {};
    return ::stat(QFile::encodeName(path).constData(), &info) == 0 ? info.st_ino : 0;
}

// The page as the window sets it up at start-up.
class SchedulesTest : public SysrootFixture
{
protected:
    void SetUp() override
    {
        SysrootFixture::SetUp();
        page = std::make_unique<schedules>();
        page->initialize();
    }

    void TearDown() override
    {
        page.reset();
        SysrootFixture::TearDown();
    }

    void plantSchedules(const QStringList& fileNames) const
    {
        for (const QString& fileName : fileNames)
            writeFile(scheduleFile(fileName), fileContent({fileName}));
    }

    void plantFavorites(const QStringList& titles) const { writeFile(favoritesPath, fileContent(titles)); }

    // As the menu opens the page.
    void reload() const
    {
        page->updateScheduleList();
        page->updateFavoriteList();
    }

    QListWidget* list(int tab) const
    {
        return page->findChild<QListWidget*>(tab == schedulesTab ? QStringLiteral("scheduleListView")
                                                                 : QStringLiteral("favoriteScheduleListView"));
    }

    QStringList shown(int tab) const
    {
        QStringList texts;
        for (int row = 0; row < list(tab)->count(); ++row)
            texts << list(tab)->item(row)->text();
        return texts;
    }

    QListWidgetItem* row(int tab, const QString& title) const
    {
        const QList<QListWidgetItem*> found = list(tab)->findItems(title, Qt::MatchExactly);
        EXPECT_FALSE(found.isEmpty()) << title.toStdString();
        return found.value(0);
    }

    void select(int tab, const QString& title) const
    {
        page->findChild<QTabWidget*>(QStringLiteral("tabWidget"))->setCurrentIndex(tab);
        list(tab)->setCurrentItem(row(tab, title));
    }

    void doubleClick(int tab, const QString& title) const { emit list(tab)->itemDoubleClicked(row(tab, title)); }

    void press(const char* buttonName) const
    {
        auto* button = page->findChild<QPushButton*>(QString::fromLatin1(buttonName));
        ASSERT_NE(button, nullptr) << buttonName;
        button->click();
    }

    // Arranges the answer to the next box and records what it showed; the
    // time-out read is that of the timer the page started for it. Then, if
    // given, arranges what follows that box.
    void answerNextBox(Answer answer, ShownBox& seen, std::function<void()> then = {}) const
    {
        schedules* shownOn = page.get();
        ModalDriver::onNextBox([answer, &seen, shownOn, then](QMessageBox* box) {
            seen.text = box->text();
            seen.title = ModalDriver::shownTitle(box);
            seen.informativeText = box->informativeText();
            seen.buttons = ModalDriver::buttonTexts(box);
            const auto* timer = shownOn->findChild<QTimer*>(timerName);
            seen.timeoutMs = timer && timer->isActive() ? timer->interval() : 0;
            if (answer == Answer::TimeOut)
                ModalDriver::fireTimeout(shownOn, timerName);
            else
                ModalDriver::press(box, StepTableDriver::buttonText(answer));
            // Also closes a box that lacked the button, rather than hang.
            if (box->isVisible())
                ModalDriver::fireTimeout(shownOn, timerName);
            if (then)
                then();
        });
    }

    std::unique_ptr<schedules> page;
};

// ------------------------------------------------------------------ lists

TEST_F(SchedulesTest, ListsEveryScheduleFileUpToItsSuffixAndTheFavoritesInFileOrder)
{
    plantSchedules({"A.B.txt", "bisque 04.txt", "A.txt", "Cone.6.glaze.txt", "notes"});
    plantFavorites({"Glaze", "A.B", "Gone"});
    reload();
    EXPECT_EQ(shown(schedulesTab), (QStringList{"A.B", "A", "bisque 04", "Cone.6.glaze", "notes"}));
    EXPECT_EQ(shown(favoritesTab), (QStringList{"Glaze", "A.B", "Gone"}));
    for (int tab : {schedulesTab, favoritesTab}) {
        EXPECT_EQ(list(tab)->currentRow(), -1) << tab;
        EXPECT_TRUE(list(tab)->alternatingRowColors()) << tab;
    }
}

TEST_F(SchedulesTest, MissingFolderAndFavoritesFileGiveEmptyLists)
{
    reload();
    EXPECT_TRUE(shown(schedulesTab).isEmpty());
    EXPECT_TRUE(shown(favoritesTab).isEmpty());
}

// Every reload reads the folder and the file again and leaves nothing
// selected, so summary at once asks for a selection.
TEST_F(SchedulesTest, AReloadReadsAfreshAndClearsTheSelection)
{
    plantSchedules({"Bisque.txt", "Glaze.txt"});
    plantFavorites({"Bisque"});
    reload();
    select(schedulesTab, QStringLiteral("Glaze"));
    ASSERT_EQ(list(schedulesTab)->currentRow(), 1);

    ASSERT_TRUE(QFile::remove(rooted(scheduleFile(QStringLiteral("Bisque.txt")))));
    plantSchedules({"Slump.txt"});
    plantFavorites({"Glaze", "Slump"});
    reload();
    EXPECT_EQ(shown(schedulesTab), (QStringList{"Glaze", "Slump"}));
    EXPECT_EQ(shown(favoritesTab), (QStringList{"Glaze", "Slump"}));
    EXPECT_EQ(list(schedulesTab)->currentRow(), -1);

    QSignalSpy summary(page.get(), &schedules::updateScheduleSummary);
    ShownBox reminder;
    answerNextBox(Answer::Ok, reminder);
    press("summaryPushButton");
    EXPECT_EQ(reminder.text, reminderText);
    EXPECT_EQ(summary.count(), 0);
}

// --------------------------------------------------- opening other pages

struct OpenCase
{
    const char* name;
    int tab;
    const char* button;
    const char* signal;
};

void PrintTo(const OpenCase& c, std::ostream* os)
{
    *os << c.name;
}

class SchedulesOpen : public SchedulesTest, public ::testing::WithParamInterface<OpenCase>
{
};

// A title with a dot of its own reaches the summary and the editor whole.
TEST_P(SchedulesOpen, TheSelectedTitleGoesOutWhole)
{
    plantSchedules({"A.txt", "A.B.txt"});
    plantFavorites({"A", "A.B"});
    reload();
    select(GetParam().tab, QStringLiteral("A.B"));
    QSignalSpy summary(page.get(), &schedules::updateScheduleSummary);
    QSignalSpy editor(page.get(), &schedules::scheduleEditor);
    press(GetParam().button);
    QSignalSpy& expected = qstrcmp(GetParam().signal, "summary") == 0 ? summary : editor;
    QSignalSpy& other = &expected == &summary ? editor : summary;
    ASSERT_EQ(expected.count(), 1);
    EXPECT_EQ(expected.at(0).at(0).toString(), QStringLiteral("A.B"));
    EXPECT_EQ(other.count(), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Buttons, SchedulesOpen,
    ::testing::Values(OpenCase{"SummaryFromSchedules", schedulesTab, "summaryPushButton", "summary"},
                      OpenCase{"EditFromSchedules", schedulesTab, "editSchedulePushButton", "editor"},
                      OpenCase{"SummaryFromFavorites", favoritesTab, "summaryPushButton", "summary"},
                      OpenCase{"EditFromFavorites", favoritesTab, "editSchedulePushButton", "editor"}),
    [](const ::testing::TestParamInfo<OpenCase>& info) { return std::string(info.param.name); });

struct UnselectedCase
{
    const char* name;
    const char* button;
    bool emptyFolder;
};

void PrintTo(const UnselectedCase& c, std::ostream* os)
{
    *os << c.name;
}

class SchedulesUnselected : public SchedulesTest, public ::testing::WithParamInterface<UnselectedCase>
{
};

// Without a selection the reminder shows for eight minutes, nothing goes
// out and no file is touched.
TEST_P(SchedulesUnselected, ShowsTheReminderAndDoesNothingElse)
{
    if (!GetParam().emptyFolder)
        plantSchedules({"Bisque.txt"});
    plantFavorites({"Bisque"});
    reload();
    const auto before = snapshot();
    QSignalSpy summary(page.get(), &schedules::updateScheduleSummary);
    QSignalSpy editor(page.get(), &schedules::scheduleEditor);
    QSignalSpy deleted(page.get(), &schedules::deleteSchedule);

    ShownBox reminder;
    answerNextBox(Answer::Ok, reminder);
    press(GetParam().button);
    EXPECT_EQ(reminder.text, reminderText);
    EXPECT_EQ(reminder.buttons, QStringList{"OK"});
    EXPECT_EQ(reminder.timeoutMs, 480000);
    EXPECT_EQ(summary.count() + editor.count() + deleted.count(), 0);
    EXPECT_EQ(snapshot(), before);
}

INSTANTIATE_TEST_SUITE_P(
    Buttons, SchedulesUnselected,
    ::testing::Values(UnselectedCase{"Summary", "summaryPushButton", false},
                      UnselectedCase{"Edit", "editSchedulePushButton", false},
                      UnselectedCase{"Delete", "deletePushButton", false},
                      UnselectedCase{"SummaryOnEmptyList", "summaryPushButton", true},
                      UnselectedCase{"DeleteOnEmptyList", "deletePushButton", true}),
    [](const ::testing::TestParamInfo<UnselectedCase>& info) { return std::string(info.param.name); });

TEST_F(SchedulesTest, NewAndBackNeedNoSelection)
{
    QSignalSpy created(page.get(), &schedules::newScheduleCreator);
    QSignalSpy menu(page.get(), &schedules::returnToMenu);
    press("newSchedulePushButton");
    press("schedulesGoBackPushButton");
    EXPECT_EQ(created.count(), 1);
    EXPECT_EQ(menu.count(), 1);
}

// ------------------------------------------------------------- favourites

struct FavoriteCase
{
    const char* name;
    QStringList before;
    int tab;
    const char* title;
    Answer answer;
    QString boxText;
    int timeoutMs;
    QStringList after;
};

void PrintTo(const FavoriteCase& c, std::ostream* os)
{
    *os << c.name;
}

class SchedulesFavorites : public SchedulesTest, public ::testing::WithParamInterface<FavoriteCase>
{
};

// A double-click on a schedule adds it as the last favourite, one on a
// favourite removes every line of it (adjacent or not) once confirmed.
TEST_P(SchedulesFavorites, TheFileHoldsTheTitlesAsListed)
{
    const FavoriteCase& c = GetParam();
    plantSchedules({"A.txt", "A.B.txt", "Glaze.txt"});
    if (!c.before.isEmpty())
        plantFavorites(c.before);
    reload();
    const QByteArray fileBefore = readFile(favoritesPath);

    ShownBox box;
    answerNextBox(c.answer, box);
    doubleClick(c.tab, QString::fromLatin1(c.title));
    ASSERT_TRUE(queuedWritesAnswered());
    EXPECT_EQ(box.text, c.boxText);
    EXPECT_EQ(box.timeoutMs, c.timeoutMs);
    EXPECT_FALSE(page->findChild<QTimer*>(timerName)->isActive());

    const QByteArray expected = c.after == c.before ? fileBefore : fileContent(c.after);
    EXPECT_EQ(readFile(favoritesPath), expected);
    EXPECT_EQ(shown(favoritesTab), c.after);
}

const QString added = QStringLiteral("Schedule A.B has been added to your favorites");
const QString removal = QStringLiteral("Are you sure you want to remove A.B from your favorites?");

INSTANTIATE_TEST_SUITE_P(
    DoubleClicks, SchedulesFavorites,
    ::testing::Values(
        FavoriteCase{"AddToNoFile", {}, schedulesTab, "A.B", Answer::Ok, added, 5000, {"A.B"}},
        FavoriteCase{"AddAsLast", {"Glaze", "A"}, schedulesTab, "A.B", Answer::Ok, added, 5000, {"Glaze", "A", "A.B"}},
        FavoriteCase{"AddNoticeTimedOut", {"Glaze"}, schedulesTab, "A.B", Answer::TimeOut, added, 5000, {"Glaze", "A.B"}},
        FavoriteCase{"AlreadyAFavorite", {"A.B", "Glaze"}, schedulesTab, "A.B", Answer::Ok,
                     QStringLiteral("A.B is already a favorite"), 5000, {"A.B", "Glaze"}},
        FavoriteCase{"RemoveEveryLineOfIt", {"A.B", "A.B", "Glaze", "A.B"}, favoritesTab, "A.B", Answer::Yes, removal,
                     480000, {"Glaze"}},
        FavoriteCase{"RemoveKeepsTheOtherLines", {"A.B", "A.B", "Glaze", "A", "A.B"}, favoritesTab, "Glaze", Answer::Yes,
                     QStringLiteral("Are you sure you want to remove Glaze from your favorites?"), 480000,
                     {"A.B", "A.B", "A", "A.B"}},
        FavoriteCase{"RemoveLeavesOtherTitles", {"A", "A.B", "Glaze"}, favoritesTab, "A.B", Answer::Yes, removal,
                     480000, {"A", "Glaze"}},
        FavoriteCase{"RemoveAnsweredNo", {"A", "A.B"}, favoritesTab, "A.B", Answer::No, removal, 480000, {"A", "A.B"}},
        FavoriteCase{"RemoveTimedOut", {"A", "A.B"}, favoritesTab, "A.B", Answer::TimeOut, removal, 480000,
                     {"A", "A.B"}}),
    [](const ::testing::TestParamInfo<FavoriteCase>& info) { return std::string(info.param.name); });

// The notice comes first: while it is up the file is as it was, and the
// favourite is written only once the notice has closed.
TEST_F(SchedulesTest, AFavoriteIsWrittenOnceItsNoticeHasClosed)
{
    plantSchedules({"A.B.txt", "Glaze.txt"});
    plantFavorites({"Glaze"});
    reload();
    const QByteArray fileBefore = readFile(favoritesPath);

    QByteArray fileWhileOpen;
    ModalDriver::onNextBox([this, &fileWhileOpen](QMessageBox* box) {
        EXPECT_TRUE(queuedWritesAnswered()) << "any write queued before the notice has run";
        fileWhileOpen = readFile(favoritesPath);
        ModalDriver::press(box, QStringLiteral("OK"));
    });
    doubleClick(schedulesTab, QStringLiteral("A.B"));
    ASSERT_TRUE(queuedWritesAnswered());
    EXPECT_EQ(fileWhileOpen, fileBefore);
    EXPECT_EQ(readFile(favoritesPath), fileContent({"Glaze", "A.B"}));
    EXPECT_EQ(shown(favoritesTab), (QStringList{"Glaze", "A.B"}));
}

// ---------------------------------------------------------------- delete

struct DeleteCase
{
    const char* name;
    int tab;
    Answer answer;
    QStringList favoritesBefore;
    bool deleted;
    QStringList favoritesAfter;
};

void PrintTo(const DeleteCase& c, std::ostream* os)
{
    *os << c.name;
}

class SchedulesDelete : public SchedulesTest, public ::testing::WithParamInterface<DeleteCase>
{
};

// "A.B" is deleted by its own file name: "A.txt" beside it stays.
TEST_P(SchedulesDelete, OnlyAConfirmedDeletionRemovesTheListedFile)
{
    const DeleteCase& c = GetParam();
    const QStringList files{"A.B.txt", "A.txt", "Glaze.txt"};
    plantSchedules(files);
    plantFavorites(c.favoritesBefore);
    reload();
    const ino_t favoritesInode = inode(rooted(favoritesPath));
    select(c.tab, QStringLiteral("A.B"));
    QSignalSpy deleted(page.get(), &schedules::deleteSchedule);

    ShownBox question;
    answerNextBox(c.answer, question);
    press("deletePushButton");
    ASSERT_TRUE(queuedWritesAnswered());
    EXPECT_EQ(question.text, deleteQuestion(QStringLiteral("A.B")));
    EXPECT_EQ(question.buttons, (QStringList{"Yes", "No"}));
    EXPECT_EQ(question.timeoutMs, 480000);

    const QStringList left = QDir(rooted(QStringLiteral("/usr/schedules"))).entryList(QDir::Files, QDir::Name);
    EXPECT_EQ(left, c.deleted ? (QStringList{"A.txt", "Glaze.txt"}) : files);
    if (c.deleted) {
        ASSERT_EQ(deleted.count(), 1);
        EXPECT_EQ(deleted.at(0).at(0).toString(), QStringLiteral("A.B"));
    } else {
        EXPECT_EQ(deleted.count(), 0);
    }
    EXPECT_EQ(readFile(favoritesPath), fileContent(c.favoritesAfter));
    if (c.favoritesAfter == c.favoritesBefore) {
        EXPECT_EQ(inode(rooted(favoritesPath)), favoritesInode) << "the favourites file was rewritten";
    }

    // Both lists are read again, with nothing selected.
    EXPECT_EQ(shown(schedulesTab), c.deleted ? (QStringList{"A", "Glaze"}) : (QStringList{"A.B", "A", "Glaze"}));
    EXPECT_EQ(shown(favoritesTab), c.favoritesAfter);
    EXPECT_EQ(list(schedulesTab)->currentRow(), -1);
    EXPECT_EQ(list(favoritesTab)->currentRow(), -1);
}

INSTANTIATE_TEST_SUITE_P(
    Answers, SchedulesDelete,
    ::testing::Values(
        DeleteCase{"YesFromSchedules", schedulesTab, Answer::Yes, {"A", "A.B", "Glaze"}, true, {"A", "Glaze"}},
        DeleteCase{"YesFromSchedulesNotAFavorite", schedulesTab, Answer::Yes, {"A", "Glaze"}, true, {"A", "Glaze"}},
        DeleteCase{"YesFromFavorites", favoritesTab, Answer::Yes, {"A.B", "A", "A.B"}, true, {"A"}},
        DeleteCase{"No", schedulesTab, Answer::No, {"A.B"}, false, {"A.B"}},
        DeleteCase{"NoFromFavorites", favoritesTab, Answer::No, {"A.B"}, false, {"A.B"}},
        DeleteCase{"TimedOut", schedulesTab, Answer::TimeOut, {"A.B"}, false, {"A.B"}},
        DeleteCase{"TimedOutFromFavorites", favoritesTab, Answer::TimeOut, {"A.B"}, false, {"A.B"}}),
    [](const ::testing::TestParamInfo<DeleteCase>& info) { return std::string(info.param.name); });

// The deletion's "sync" stalls: the page answers meanwhile, and the cloud
// and the lists hear of the deletion only once the disk has answered.
TEST_F(SchedulesTest, ADeletionOnAStalledDiskIsToldOnceTheDiskAnswers)
{
    plantSchedules({"A.B.txt", "Glaze.txt"});
    plantFavorites({"A.B"});
    reload();
    select(schedulesTab, QStringLiteral("A.B"));
    QSignalSpy deleted(page.get(), &schedules::deleteSchedule);
    const QString gate = stallSync();
    const StallLimit limit(gate, std::chrono::seconds(30));
    ShownBox question;
    answerNextBox(Answer::Yes, question);

    press("deletePushButton");

    ASSERT_TRUE(QFile::exists(gate)) << "the deletion returned only once the disk had answered";
    ASSERT_TRUE(eventually([this] { return !QFile::exists(rooted(QStringLiteral("/usr/schedules/A.B.txt"))); },
                           writeLimitMs))
        << "the file is removed; its sync waits";
    QTest::qWait(200);
    EXPECT_EQ(deleted.count(), 0) << "nothing is told while the disk holds the deletion";
    EXPECT_EQ(shown(schedulesTab), (QStringList{"A.B", "Glaze"}));

    QFile::remove(gate);
    ASSERT_TRUE(queuedWritesAnswered());
    ASSERT_EQ(deleted.count(), 1);
    EXPECT_EQ(shown(schedulesTab), QStringList{"Glaze"});
    EXPECT_TRUE(shown(favoritesTab).isEmpty());
    EXPECT_EQ(readFile(favoritesPath), fileContent(QStringList{}));
}

// A favourite whose schedule is already gone: it leaves the favourites and
// the cloud still hears of the deletion.
TEST_F(SchedulesTest, DeletingAStaleFavoriteRemovesItAndTellsTheCloud)
{
    plantSchedules({"Glaze.txt"});
    plantFavorites({"Gone", "Glaze"});
    reload();
    select(favoritesTab, QStringLiteral("Gone"));
    QSignalSpy deleted(page.get(), &schedules::deleteSchedule);
    ShownBox question;
    answerNextBox(Answer::Yes, question);
    press("deletePushButton");
    ASSERT_TRUE(queuedWritesAnswered());
    ASSERT_EQ(deleted.count(), 1);
    EXPECT_EQ(deleted.at(0).at(0).toString(), QStringLiteral("Gone"));
    EXPECT_EQ(readFile(favoritesPath), fileContent({"Glaze"}));
    EXPECT_EQ(shown(schedulesTab), QStringList{"Glaze"});
}

// ------------------------------------------------------ the user's choice

// The page as the window shows it, in its stack: a row touched, then
// another page viewed (the summary, say) and the way back, on which the
// window reloads the Schedules tab. The list that gets the focus back makes
// its first row current; the buttons do not take that for a choice, nor a
// row chosen before the page was left.
TEST_F(SchedulesTest, AfterComingBackNoButtonActsOnARowWithoutANewChoice)
{
    plantSchedules({"Bisque.txt", "Glaze.txt"});
    plantFavorites({"Bisque", "Glaze"});
    reload();
    PageVisit visit(page.get());
    QSignalSpy summary(page.get(), &schedules::updateScheduleSummary);
    QSignalSpy editor(page.get(), &schedules::scheduleEditor);
    QSignalSpy deleted(page.get(), &schedules::deleteSchedule);
    for (int tab : {schedulesTab, favoritesTab}) {
        for (const char* button : {"deletePushButton", "summaryPushButton", "editSchedulePushButton"}) {
            SCOPED_TRACE(std::string(button) + (tab == schedulesTab ? " on Schedules" : " on Favorites"));
            page->findChild<QTabWidget*>(QStringLiteral("tabWidget"))->setCurrentIndex(tab);
            PageVisit::touchRow(list(tab), 1);
            ASSERT_EQ(list(tab)->currentRow(), 1);
            visit.leaveAndComeBack([this] { page->updateScheduleList(); });
            ASSERT_TRUE(list(tab)->hasFocus());

            QString shown;
            ModalDriver::onNextBox([&shown](QMessageBox* box) {
                shown = box->text();
                box->done(QMessageBox::No);
            });
            press(button);
            ASSERT_TRUE(queuedWritesAnswered());
            EXPECT_EQ(shown, reminderText);
        }
    }
    EXPECT_EQ(summary.count(), 0);
    EXPECT_EQ(editor.count(), 0);
    EXPECT_EQ(deleted.count(), 0);
    EXPECT_EQ(QDir(rooted(QStringLiteral("/usr/schedules"))).entryList(QDir::Files, QDir::Name),
              (QStringList{"Bisque.txt", "Glaze.txt"}));
    EXPECT_EQ(readFile(favoritesPath), fileContent({"Bisque", "Glaze"}));
}

// A row touched on this visit is the one the buttons act on and the delete
// question names, as the list shows it and never read as markup.
TEST_F(SchedulesTest, ARowTouchedOnThisVisitIsActedOnAndNamed)
{
    plantSchedules({"Bisque.txt", "Cone <6> & 7.txt", "Glaze.txt"});
    reload();
    PageVisit visit(page.get());
    visit.leaveAndComeBack();
    PageVisit::touchRow(list(schedulesTab), 1);
    QSignalSpy summary(page.get(), &schedules::updateScheduleSummary);
    press("summaryPushButton");
    ASSERT_EQ(summary.count(), 1);
    EXPECT_EQ(summary.at(0).at(0).toString(), QStringLiteral("Cone <6> & 7"));

    PageVisit::touchRow(list(schedulesTab), 2);
    ShownBox question;
    answerNextBox(Answer::No, question);
    press("deletePushButton");
    ASSERT_TRUE(queuedWritesAnswered());
    EXPECT_EQ(question.text, deleteQuestion(QStringLiteral("Glaze")));

    reload();
    PageVisit::touchRow(list(schedulesTab), 1);
    answerNextBox(Answer::No, question);
    press("deletePushButton");
    ASSERT_TRUE(queuedWritesAnswered());
    EXPECT_EQ(question.text, deleteQuestion(QStringLiteral("Cone &lt;6&gt; &amp; 7")));
}

// ---------------------------------------------------------------- failures

const QString failureTitle = QStringLiteral("File Write Error");
const QString favoritesFailure = QStringLiteral("The favorites could not be saved. The disk may be full or read-only.");

// A folder stands where the favourites file belongs: its rewrite cannot be
// renamed into place, whoever runs the test. The notice has closed before
// the write is tried, so the failure follows it.
TEST_F(SchedulesTest, AFavoriteThatCannotBeSavedIsReportedAfterItsNotice)
{
    plantSchedules({"A.B.txt"});
    reload();
    ASSERT_TRUE(QDir().mkpath(rooted(favoritesPath + QStringLiteral("/inside"))));

    ShownBox notice;
    ShownBox failure;
    answerNextBox(Answer::Ok, notice, [&] { answerNextBox(Answer::Ok, failure); });
    doubleClick(schedulesTab, QStringLiteral("A.B"));
    ASSERT_TRUE(queuedWritesAnswered());
    EXPECT_EQ(notice.text, QStringLiteral("Schedule A.B has been added to your favorites"));
    EXPECT_EQ(failure.title, failureTitle);
    EXPECT_EQ(failure.informativeText, favoritesFailure);
    EXPECT_TRUE(shown(favoritesTab).isEmpty());
}

TEST_F(SchedulesTest, ARemovalThatCannotBeSavedIsReported)
{
    plantFavorites({"A.B", "Glaze"});
    reload();
    QFile::remove(rooted(favoritesPath));
    ASSERT_TRUE(QDir().mkpath(rooted(favoritesPath + QStringLiteral("/inside"))));

    ShownBox question;
    ShownBox failure;
    answerNextBox(Answer::Yes, question, [&] { answerNextBox(Answer::Ok, failure); });
    doubleClick(favoritesTab, QStringLiteral("A.B"));
    ASSERT_TRUE(queuedWritesAnswered());
    EXPECT_EQ(question.text, QStringLiteral("Are you sure you want to remove A.B from your favorites?"));
    EXPECT_EQ(failure.title, failureTitle);
    EXPECT_EQ(failure.informativeText, favoritesFailure);
    EXPECT_EQ(failure.timeoutMs, 480000);
}

// A file the file layer refuses to touch (its title is longer than any
// title it writes) stays on the disk: the user is told, the favourite stays
// and the cloud hears nothing.
TEST_F(SchedulesTest, AScheduleThatCannotBeDeletedIsReportedAndNotAnnounced)
{
    const QString longTitle(201, QLatin1Char('x'));
    const QString fileName = longTitle + QStringLiteral(".txt");
    plantSchedules({fileName, "Glaze.txt"});
    plantFavorites({longTitle});
    reload();
    select(schedulesTab, longTitle);
    QSignalSpy deleted(page.get(), &schedules::deleteSchedule);

    ShownBox question;
    ShownBox failure;
    answerNextBox(Answer::Yes, question, [&] { answerNextBox(Answer::Ok, failure); });
    press("deletePushButton");
    ASSERT_TRUE(queuedWritesAnswered());
    EXPECT_EQ(failure.title, failureTitle);
    EXPECT_EQ(failure.informativeText, QStringLiteral("The schedule %1 could not be deleted.").arg(longTitle));
    EXPECT_EQ(deleted.count(), 0);
    EXPECT_TRUE(QFile::exists(rooted(scheduleFile(fileName))));
    EXPECT_EQ(readFile(favoritesPath), fileContent({longTitle}));
    EXPECT_EQ(shown(schedulesTab), (QStringList{"Glaze", longTitle}));
}

} // namespace
