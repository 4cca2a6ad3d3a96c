// The schedule selector: its lists and favourites read afresh from the
// schedules folder and the favourites file, the start at once or after a
// delay entered on the keypad, and its boxes answered or timed out.

#include "ModalDriver.h"
#include "PageVisit.h"
#include "QStringPrinting.h"
#include "SysrootFixture.h"
#include "WrittenFiles.h"

#include "screens/common/keypad.h"
#include "screens/schedules/scheduleSelector.h"
#include "storage/fileIO.h"

#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTimer>

#include <functional>
#include <memory>

namespace {

// Tests for the schedule selector page, each run against a sysroot fixture: schedule and
// favourites files are written through fileIO, the page is loaded, then its buttons are clicked or
// its list signals emitted. Every message box is handled by a ModalDriver callback registered
// before the click that opens it. That callback checks the box's text, its buttons and the page's
// timers, then presses a button or fires the timer's time-out. QSignalSpy catches what the page
// emits, and the favourites file is read back to see what the page wrote. The Tab values double as
// QTabWidget indexes and pick which list a helper reads.
enum Tab {
    schedulesTab = 0,
    favoritesTab = 1
};

// A title with an inner dot, so listing it whole shows that only the ".txt" suffix is stripped,
// not everything after the first dot.
const QString dotted = QStringLiteral("A.B");
const QString bisque = QStringLiteral("Bisque");
// Given as the path inside the sysroot; readFile takes it as is, while QFile::remove needs it
// passed through rooted first.
const QString favoritesPath = QStringLiteral("/usr/favorites.txt");

// Nine fields with the title first; the other eight are the same for every schedule written here.
QStringList scheduleRecord(const QString& title)
{
    return {title, QStringLiteral("0"), QStringLiteral("300"), QStringLiteral("200"), QStringLiteral("2"),
            QStringLiteral("No"), QStringLiteral("No"), QStringLiteral("No"), QStringLiteral("No")};
}

// The question names the schedule about to start.
QString delayQuestion(const QString& shownTitle)
{
    return QStringLiteral("<p align='center'><b>DELAY START?</b>"
                          "<br><br>Would you like to add a delayed start to %1?<br>"
                          "<br><br>This delay start will only apply to this firing!</p>")
        .arg(shownTitle);
}

// Collects texts in row order, so comparing the result checks order as well as content.
QStringList rows(const QListWidget* list)
{
    QStringList texts;
    for (int row = 0; row < list->count(); ++row)
        texts << list->item(row)->text();
    return texts;
}

// The selector as the window has it: initialised, on a folder holding
// "A.B.txt" and "Bisque.txt", with "A.B" the one favourite, lists loaded.
class ScheduleSelectorTest : public SysrootFixture
{
protected:
    // The files are written before the page is built, so the explicit list updates that follow
    // load exactly these two schedules and one favourite.
    void SetUp() override
    {
        SysrootFixture::SetUp();
        ASSERT_TRUE(fileIO().writeSchedule(scheduleRecord(dotted)));
        ASSERT_TRUE(fileIO().writeSchedule(scheduleRecord(bisque)));
        ASSERT_TRUE(fileIO().writeFavorites({dotted}));
        page = std::make_unique<scheduleSelector>();
        page->initialize();
        page->show();
        page->updateScheduleList();
        page->updateFavoriteList();
    }

    // The page is destroyed before the fixture's own teardown, the reverse of SetUp's order.
    void TearDown() override
    {
        page.reset();
        SysrootFixture::TearDown();
    }

    // A missing child records a non-fatal failure naming it, but the null pointer still goes back
    // to the caller.
    template <typename T>
    T* child(const QString& name) const
    {
        auto* found = page->findChild<T*>(name);
        EXPECT_NE(found, nullptr) << name.toStdString();
        return found;
    }
    QListWidget* scheduleList() const { return child<QListWidget>(QStringLiteral("scheduleListView")); }
    QListWidget* favoriteList() const { return child<QListWidget>(QStringLiteral("favoriteScheduleListView")); }
    // Any value other than favoritesTab gives the schedule list.
    QListWidget* list(Tab tab) const { return tab == favoritesTab ? favoriteList() : scheduleList(); }
    QTimer* timer(const QString& name) const { return child<QTimer>(name); }
    keypad* delayKeypad() const { return child<keypad>(QStringLiteral("delayStartKeypad")); }
    void click(const QString& button) const { child<QPushButton>(button)->click(); }

    // False when the tab does not list the title once: a test goes no
    // further, since a start without a selection would wait on a box.
    bool select(Tab tab, const QString& title) const
    {
        // The tab is switched first, because chosenTitle and the page both act on the current
        // tab's list.
        child<QTabWidget>(QStringLiteral("tabWidget"))->setCurrentIndex(tab);
        const QList<QListWidgetItem*> found = list(tab)->findItems(title, Qt::MatchExactly);
        // Zero matches and duplicate matches are both refused.
        if (found.size() != 1)
            return false;
        list(tab)->setCurrentItem(found.first());
        return true;
    }

    // Types on the keypad's own keys, then presses its Enter.
    void typeAndEnter(const QString& entry) const
    {
        keypad* pad = delayKeypad();
        for (const QChar key : entry) {
            // A dot presses "decimalButton" and any other character presses "Button" plus that
            // character; "2.45" presses Button2, decimalButton, Button4, Button5. An empty entry
            // presses only Enter.
            const QString name = key == QLatin1Char('.') ? QStringLiteral("decimalButton") : QStringLiteral("Button") + key;
            pad->findChild<QPushButton*>(name)->click();
        }
        pad->findChild<QPushButton*>(QStringLiteral("enterButton"))->click();
    }

    // Presses Start with the delay question answered by the action; the
    // question's timer is checked while the question is up.
    void startAnswering(std::function<void(QMessageBox*)> answer)
    {
        // Read before the click, because the handler compares the box's text with the question
        // built from this title.
        const QString title = chosenTitle();
        // Registered before the click, because Start opens the question while the click is still
        // running.
        ModalDriver::onNextBox([this, answer, title](QMessageBox* box) {
            // Any other box fails the test and is closed with No, so the click can return instead
            // of waiting.
            if (box->objectName() != QStringLiteral("delayQuestion")) {
                ADD_FAILURE() << "not the delay question: " << box->text().toStdString();
                box->done(QMessageBox::No);
                return;
            }
            EXPECT_EQ(box->text(), delayQuestion(title));
            EXPECT_EQ(ModalDriver::buttonTexts(box), (QStringList{QStringLiteral("Yes"), QStringLiteral("No")}));
            EXPECT_TRUE(timer(QStringLiteral("delayStartTimer"))->isActive());
            // 480000 ms is eight minutes, and the timer must already be running while the question
            // is up.
            EXPECT_EQ(timer(QStringLiteral("delayStartTimer"))->interval(), 480000);
            answer(box);
        });
        click(QStringLiteral("executePushButton"));
    }
    // The title of the row chosen on the current tab.
    QString chosenTitle() const
    {
        // The current index is cast to Tab; with no current row the title is empty.
        const QListWidgetItem* item =
            list(Tab(child<QTabWidget>(QStringLiteral("tabWidget"))->currentIndex()))->currentItem();
        return item ? item->text() : QString();
    }

    void startWithDelay(const QString& entry)
    {
        // Yes opens the keypad once the question closes, so the entry is typed only after
        // startAnswering returns.
        startAnswering([](QMessageBox* box) { ModalDriver::press(box, QStringLiteral("Yes")); });
        typeAndEnter(entry);
    }

    std::unique_ptr<scheduleSelector> page;
};

TEST_F(ScheduleSelectorTest, CarriesTheNamesTextsAndTabsOfItsForm)
{
    // The page has a fixed 480 by 272 size.
    EXPECT_EQ(page->size(), QSize(480, 272));
    EXPECT_EQ(child<QLabel>(QStringLiteral("breadcrumb"))->text(), QStringLiteral("SCHEDULE SELECTOR"));
    // These five buttons carry no text and never take focus, so clicking them leaves focus with
    // the lists.
    for (const char* name : {"summaryPushButton", "executePushButton", "editSchedulePushButton",
                             "newSchedulePushButton", "scheduleSelectorGoBackPushButton"}) {
        const QPushButton* button = child<QPushButton>(QString::fromLatin1(name));
        EXPECT_TRUE(button->text().isEmpty()) << name;
        EXPECT_EQ(button->focusPolicy(), Qt::NoFocus) << name;
    }
    const QTabWidget* tabs = child<QTabWidget>(QStringLiteral("tabWidget"));
    ASSERT_EQ(tabs->count(), 2);
    EXPECT_EQ(tabs->tabText(schedulesTab), QStringLiteral("Schedules"));
    EXPECT_EQ(tabs->tabText(favoritesTab), QStringLiteral("Favorites"));
    EXPECT_EQ(tabs->widget(schedulesTab)->objectName(), QStringLiteral("schedulesTab"));
    EXPECT_EQ(tabs->widget(favoritesTab)->objectName(), QStringLiteral("favoritesTab"));
    EXPECT_EQ(tabs->currentIndex(), schedulesTab);
}

// A title keeps its inner dots: only the ".txt" of its file goes.
TEST_F(ScheduleSelectorTest, ListsTitlesWholeAndSelectsNothingAfterAReload)
{
    // The schedules come in file-name order, with "A.B" before "Bisque".
    EXPECT_EQ(rows(scheduleList()), (QStringList{dotted, bisque}));
    EXPECT_EQ(rows(favoriteList()), QStringList{dotted});

    ASSERT_TRUE(select(schedulesTab, bisque));
    ASSERT_TRUE(select(favoritesTab, dotted));
    // A third schedule is added and the favourites are rewritten in reverse order, so the reload
    // must show the favourites file's own order.
    ASSERT_TRUE(fileIO().writeSchedule(scheduleRecord(QStringLiteral("Glaze 6"))));
    ASSERT_TRUE(fileIO().writeFavorites({bisque, dotted}));
    page->updateScheduleList();
    page->updateFavoriteList();
    EXPECT_EQ(rows(scheduleList()), (QStringList{dotted, bisque, QStringLiteral("Glaze 6")}));
    EXPECT_EQ(rows(favoriteList()), (QStringList{bisque, dotted}));
    // Rows chosen before the reload are not kept: both lists come back with no current row.
    EXPECT_EQ(scheduleList()->currentRow(), -1);
    EXPECT_EQ(favoriteList()->currentRow(), -1);
}

TEST_F(ScheduleSelectorTest, AMissingFolderAndFavouritesFileGiveEmptyLists)
{
    // Both schedule files and the favourites file go, so each list is loaded from nothing.
    ASSERT_TRUE(fileIO().deleteSchedule(dotted + QStringLiteral(".txt")));
    ASSERT_TRUE(fileIO().deleteSchedule(bisque + QStringLiteral(".txt")));
    ASSERT_TRUE(QFile::remove(rooted(favoritesPath)));
    page->updateScheduleList();
    page->updateFavoriteList();
    EXPECT_EQ(scheduleList()->count(), 0);
    EXPECT_EQ(favoriteList()->count(), 0);
}

// One selection to test: the tab to use and the title to pick on it.
struct SelectedCase
{
    const char* name;
    Tab tab;
    QString title;
};

// The title of the current tab's row goes out whole, from either tab.
TEST_F(ScheduleSelectorTest, SummaryEditAndNewEmitTheirSignals)
{
    // Both tabs are covered with "A.B", and a second title is used to show that the signal follows
    // the row.
    const SelectedCase cases[] = {{"schedule", schedulesTab, dotted}, {"favourite", favoritesTab, dotted},
                                  {"other schedule", schedulesTab, bisque}};
    for (const SelectedCase& each : cases) {
        SCOPED_TRACE(each.name);
        ASSERT_TRUE(select(each.tab, each.title));
        // The spies are made inside the loop, so each case counts only its own emissions.
        QSignalSpy summary(page.get(), &scheduleSelector::updateScheduleSummary);
        QSignalSpy editor(page.get(), &scheduleSelector::scheduleEditor);
        QSignalSpy creator(page.get(), &scheduleSelector::newScheduleCreator);
        click(QStringLiteral("summaryPushButton"));
        click(QStringLiteral("editSchedulePushButton"));
        click(QStringLiteral("newSchedulePushButton"));
        // One emission each, with the chosen title as the first argument; New takes no title.
        ASSERT_EQ(summary.count(), 1);
        EXPECT_EQ(summary.at(0).at(0).toString(), each.title);
        ASSERT_EQ(editor.count(), 1);
        EXPECT_EQ(editor.at(0).at(0).toString(), each.title);
        EXPECT_EQ(creator.count(), 1);
    }
}

TEST_F(ScheduleSelectorTest, NewNeedsNoSelectionAndBackLeavesTheListsAsTheyWere)
{
    // No row is chosen here, so New and Back must act without raising the reminder.
    QSignalSpy creator(page.get(), &scheduleSelector::newScheduleCreator);
    QSignalSpy home(page.get(), &scheduleSelector::returnToHome);
    click(QStringLiteral("newSchedulePushButton"));
    click(QStringLiteral("scheduleSelectorGoBackPushButton"));
    EXPECT_EQ(creator.count(), 1);
    EXPECT_EQ(home.count(), 1);
    EXPECT_EQ(rows(scheduleList()), (QStringList{dotted, bisque}));
    EXPECT_EQ(rows(favoriteList()), QStringList{dotted});
    // No box was opened by either click.
    EXPECT_TRUE(ModalDriver::visibleBoxes().isEmpty());
}

// One reminder to test: the button clicked, and whether the box is closed by its time-out or by
// OK.
struct ReminderCase
{
    const char* name;
    const char* button;
    bool timedOut;
};

// Without a row on the current tab the reminder shows and nothing goes
// out, however it closes; a row on the other tab does not count.
TEST_F(ScheduleSelectorTest, WithoutASelectionEachButtonRemindsAndEmitsNothing)
{
    const ReminderCase cases[] = {
        {"summary answered", "summaryPushButton", false},
        {"summary timed out", "summaryPushButton", true},
        {"edit answered", "editSchedulePushButton", false},
        {"edit timed out", "editSchedulePushButton", true},
        {"start answered", "executePushButton", false},
        {"start timed out", "executePushButton", true},
    };
    // A row is chosen on Favorites, then Schedules is made current, so the only selection is on a
    // tab that is not shown.
    ASSERT_TRUE(select(favoritesTab, dotted));
    child<QTabWidget>(QStringLiteral("tabWidget"))->setCurrentIndex(schedulesTab);
    // These spies live outside the loop, so the zero counts at the end cover all six cases.
    QSignalSpy summary(page.get(), &scheduleSelector::updateScheduleSummary);
    QSignalSpy editor(page.get(), &scheduleSelector::scheduleEditor);
    QSignalSpy started(page.get(), &scheduleSelector::executeFiring);
    for (const ReminderCase& each : cases) {
        SCOPED_TRACE(each.name);
        QString shown;
        ModalDriver::onNextBox([&](QMessageBox* box) {
            shown = box->text();
            EXPECT_EQ(ModalDriver::buttonTexts(box), QStringList{QStringLiteral("OK")});
            // The reminder waits eight minutes (480000 ms) before it times out.
            EXPECT_EQ(timer(QStringLiteral("messageTimer"))->interval(), 480000);
            if (each.timedOut)
                ModalDriver::fireTimeout(page.get(), QStringLiteral("messageTimer"));
            else
                ModalDriver::press(box, QStringLiteral("OK"));
        });
        click(QString::fromLatin1(each.button));
        EXPECT_EQ(shown, QStringLiteral("<p align='center'><b>Select a Schedule</b>"
                                        "<br><br>Please select a schedule to get started!<br>"));
        // The timer is stopped once the box closes, whether by OK or by the time-out.
        EXPECT_FALSE(timer(QStringLiteral("messageTimer"))->isActive());
    }
    EXPECT_EQ(summary.count(), 0);
    EXPECT_EQ(editor.count(), 0);
    EXPECT_EQ(started.count(), 0);
    // The delay keypad is never shown, because Start stopped at the reminder.
    EXPECT_FALSE(delayKeypad()->isVisible());
}

// The selector as the window shows it, in its stack: a row touched, then
// the summary or the editor viewed and the way back, on which the window
// reloads both tabs. The list that gets the focus back makes its first row
// current; Start does not take that for a choice.
TEST_F(ScheduleSelectorTest, AfterComingBackStartRemindsWithoutANewChoice)
{
    // PageVisit plays the window's stack around the page while it is left and shown again.
    PageVisit visit(page.get());
    QSignalSpy started(page.get(), &scheduleSelector::executeFiring);
    for (Tab tab : {schedulesTab, favoritesTab}) {
        SCOPED_TRACE(tab == schedulesTab ? "Schedules" : "Favorites");
        child<QTabWidget>(QStringLiteral("tabWidget"))->setCurrentIndex(tab);
        // The last row is touched before leaving, so it is not the first row that the list makes
        // current on its return.
        PageVisit::touchRow(list(tab), list(tab)->count() - 1);
        // The reload happens during the visit, as the window does it on the way back.
        visit.leaveAndComeBack([this] {
            page->updateScheduleList();
            page->updateFavoriteList();
        });
        // The case holds only if focus really came back to this list.
        ASSERT_TRUE(list(tab)->hasFocus());

        QString shown;
        ModalDriver::onNextBox([&shown](QMessageBox* box) {
            shown = box->text();
            // The box is closed with done(No) whatever buttons it has; only its text is checked.
            box->done(QMessageBox::No);
        });
        click(QStringLiteral("executePushButton"));
        EXPECT_EQ(shown, QStringLiteral("<p align='center'><b>Select a Schedule</b>"
                                        "<br><br>Please select a schedule to get started!<br>"));
    }
    EXPECT_EQ(started.count(), 0);

    // A row touched now starts, and the question names it.
    child<QTabWidget>(QStringLiteral("tabWidget"))->setCurrentIndex(schedulesTab);
    // Row 1 of the schedule list is "Bisque", so the firing must carry that title.
    PageVisit::touchRow(scheduleList(), 1);
    startAnswering([](QMessageBox* box) { ModalDriver::press(box, QStringLiteral("No")); });
    ASSERT_EQ(started.count(), 1);
    EXPECT_EQ(started.at(0).at(0).toString(), bisque);
}

// One way to answer the delay question; it gets the selector so a time-out can be fired on the
// page's own timer.
struct AnswerCase
{
    const char* name;
    Tab tab;
    std::function<void(scheduleSelector*, QMessageBox*)> answer;
};

// No, or the question left for its time-out, starts the firing at once.
TEST_F(ScheduleSelectorTest, StartWithoutDelayRequestsTheFiringAtOnce)
{
    // Presses No on the question.
    const auto no = [](scheduleSelector*, QMessageBox* box) { ModalDriver::press(box, QStringLiteral("No")); };
    // Fires the question's time-out instead of pressing a button.
    const auto timeout = [](scheduleSelector* selector, QMessageBox*) {
        ModalDriver::fireTimeout(selector, QStringLiteral("delayStartTimer"));
    };
    const AnswerCase cases[] = {{"No", schedulesTab, no},
                                {"time-out", schedulesTab, timeout},
                                {"No on a favourite", favoritesTab, no},
                                {"time-out on a favourite", favoritesTab, timeout}};
    for (const AnswerCase& each : cases) {
        SCOPED_TRACE(each.name);
        ASSERT_TRUE(select(each.tab, dotted));
        QSignalSpy started(page.get(), &scheduleSelector::executeFiring);
        // The case is captured by reference; it stays valid because the callback runs during this
        // iteration's click.
        startAnswering([&](QMessageBox* box) { each.answer(page.get(), box); });
        ASSERT_EQ(started.count(), 1);
        EXPECT_EQ(started.at(0).at(0).toString(), dotted);
        // The second argument is the delay in seconds, 0 when no delay is given.
        EXPECT_EQ(started.at(0).at(1).toInt(), 0);
        EXPECT_FALSE(delayKeypad()->isVisible());
        // No delay timer is left running after the question closes.
        EXPECT_FALSE(timer(QStringLiteral("delayStartTimer"))->isActive());
    }
}

// One keypad entry and the delay in seconds it must produce.
struct DelayCase
{
    QString entry;
    int seconds;
};

// Minutes, or hours.minutes; what is not a whole number counts 0, minutes
// are not limited to 59, parts after a second "." are ignored, and a delay
// beyond the request's signed 32-bit range is capped rather than wrapped.
TEST_F(ScheduleSelectorTest, EachDelayTextStartsTheFiringWithItsSeconds)
{
    // Traced: "90" is 90×60=5400; ".30" is 30×60=1800; "2.45" is 2×3600+45×60=9900; "2." is 7200;
    // "1.75" is 3600+75×60=8100; "1.2.3" uses 1 and 2, giving 3720; "35791395" minutes is
    // 2147483700 s, above 2147483647, so it stays at that maximum.
    const DelayCase cases[] = {
        {QString(), 0},
        {QStringLiteral("0"), 0},
        {QStringLiteral("."), 0},
        {QStringLiteral("90"), 5400},
        {QStringLiteral(".30"), 1800},
        {QStringLiteral("2.45"), 9900},
        {QStringLiteral("2."), 7200},
        {QStringLiteral("1.75"), 8100},
        {QStringLiteral("1.2.3"), 3720},
        {QStringLiteral("35791395"), 2147483647},
    };
    // One selection serves every case, since starting leaves the row chosen.
    ASSERT_TRUE(select(schedulesTab, dotted));
    for (const DelayCase& each : cases) {
        SCOPED_TRACE(each.entry.toStdString());
        QSignalSpy started(page.get(), &scheduleSelector::executeFiring);
        // Each case answers Yes and enters its text, and the firing is counted by a spy made for
        // that case.
        startWithDelay(each.entry);
        ASSERT_EQ(started.count(), 1);
        EXPECT_EQ(started.at(0).at(0).toString(), dotted);
        EXPECT_EQ(started.at(0).at(1).toInt(), each.seconds);
        EXPECT_FALSE(delayKeypad()->isVisible());
    }
}

TEST_F(ScheduleSelectorTest, AFavouriteStartsAfterADelayUnderItsTitle)
{
    ASSERT_TRUE(select(favoritesTab, dotted));
    QSignalSpy started(page.get(), &scheduleSelector::executeFiring);
    // The same entry as on the schedules tab gives the same 9900 seconds.
    startWithDelay(QStringLiteral("2.45"));
    ASSERT_EQ(started.count(), 1);
    EXPECT_EQ(started.at(0).at(0).toString(), dotted);
    EXPECT_EQ(started.at(0).at(1).toInt(), 9900);
}

// Once the user has chosen to delay, nothing but Enter ends the entry: no
// timer runs, and the keypad's Enter starts a firing only then.
TEST_F(ScheduleSelectorTest, TheDelayKeypadWaitsForEnterAndStartsOnlyOnce)
{
    // "Bisque" is chosen so the second delayed start can be checked by its title.
    ASSERT_TRUE(select(schedulesTab, bisque));
    QSignalSpy started(page.get(), &scheduleSelector::executeFiring);
    // Yes is pressed, but nothing is typed yet: the keypad must stay up with no firing started.
    startAnswering([](QMessageBox* box) { ModalDriver::press(box, QStringLiteral("Yes")); });
    EXPECT_TRUE(delayKeypad()->isVisible());
    EXPECT_EQ(delayKeypad()->findChild<QLabel*>(QStringLiteral("titleLabel"))->text(),
              QStringLiteral("Please Enter Delay Start Time"));
    EXPECT_EQ(delayKeypad()->findChild<QLabel*>(QStringLiteral("detailsLabel"))->text(),
              QStringLiteral("Valid Entries: Minutes or Hours.Minutes<br>"
                             "For Example: 2.45 is equivalent to 2 hours and 45 minutes."));
    // The entry begins empty, and neither timer runs while the keypad waits.
    EXPECT_TRUE(delayKeypad()->findChild<QLineEdit*>(QStringLiteral("lineEdit"))->text().isEmpty());
    EXPECT_FALSE(timer(QStringLiteral("delayStartTimer"))->isActive());
    EXPECT_FALSE(timer(QStringLiteral("messageTimer"))->isActive());
    EXPECT_EQ(started.count(), 0);

    // "5" means five minutes, which is 300 seconds.
    typeAndEnter(QStringLiteral("5"));
    ASSERT_EQ(started.count(), 1);
    EXPECT_EQ(started.at(0).at(1).toInt(), 300);

    // An Enter outside an entry, and a second delayed start, each start at
    // most one firing.
    delayKeypad()->findChild<QPushButton*>(QStringLiteral("enterButton"))->click();
    // The extra Enter, pressed after the entry has ended, does not start a second firing.
    EXPECT_EQ(started.count(), 1);
    // A fresh start with "1" gives 60 seconds for the same row.
    startWithDelay(QStringLiteral("1"));
    ASSERT_EQ(started.count(), 2);
    EXPECT_EQ(started.at(1).at(0).toString(), bisque);
    EXPECT_EQ(started.at(1).at(1).toInt(), 60);
}

// One way to close the favourite notice: by OK or by its time-out.
struct FavoriteCase
{
    const char* name;
    bool timedOut;
};

// The notice closes by OK or its 5 s time-out; either way the title is
// appended to the favourites file and the tab shows it.
TEST_F(ScheduleSelectorTest, DoubleClickOnAScheduleAddsItToTheFavourites)
{
    const FavoriteCase cases[] = {{"answered", false}, {"timed out", true}};
    for (const FavoriteCase& each : cases) {
        SCOPED_TRACE(each.name);
        // The file is reset to "A.B" alone for each case, so adding "Bisque" gives the same result
        // both times.
        ASSERT_TRUE(fileIO().writeFavorites({dotted}));
        page->updateFavoriteList();
        QString notice;
        ModalDriver::onNextBox([&](QMessageBox* box) {
            notice = box->text();
            EXPECT_EQ(ModalDriver::buttonTexts(box), QStringList{QStringLiteral("OK")});
            // This notice times out after 5000 ms, not the eight minutes used by the questions.
            EXPECT_EQ(timer(QStringLiteral("messageTimer"))->interval(), 5000);
            if (each.timedOut)
                ModalDriver::fireTimeout(page.get(), QStringLiteral("messageTimer"));
            else
                ModalDriver::press(box, QStringLiteral("OK"));
        });
        // Row 1 is "Bisque", which is not yet a favourite.
        emit scheduleList()->itemDoubleClicked(scheduleList()->item(1));
        // Must report true before the file and the list are checked.
        ASSERT_TRUE(queuedWritesAnswered());
        EXPECT_EQ(notice, QStringLiteral("Schedule Bisque has been added to your favorites"));
        // The new title is appended after the existing favourite.
        EXPECT_EQ(readFile(favoritesPath), fileContent({dotted, bisque}));
        EXPECT_EQ(rows(favoriteList()), (QStringList{dotted, bisque}));
    }
}

TEST_F(ScheduleSelectorTest, DoubleClickOnAFavouriteAlreadyThereChangesNothing)
{
    // Raw bytes taken before the double-click, for a byte-for-byte comparison afterwards.
    const QByteArray before = readFile(favoritesPath);
    QString notice;
    ModalDriver::onNextBox([&](QMessageBox* box) {
        notice = box->text();
        ModalDriver::press(box, QStringLiteral("OK"));
    });
    // Row 0 is "A.B", which is already in the favourites file.
    emit scheduleList()->itemDoubleClicked(scheduleList()->item(0));
    EXPECT_EQ(notice, QStringLiteral("A.B is already a favorite"));
    EXPECT_EQ(readFile(favoritesPath), before);
}

struct RemovalCase
{
    const char* name;
    std::function<void(scheduleSelector*, QMessageBox*)> answer;
    QStringList kept;
};

// Only Yes removes, and it removes every line holding the title.
TEST_F(ScheduleSelectorTest, DoubleClickOnAFavouriteAsksBeforeRemovingIt)
{
    // "A.B" appears twice, so Yes must remove both lines and leave only "Bisque".
    const QStringList stored{dotted, bisque, dotted};
    const RemovalCase cases[] = {
        {"Yes", [](scheduleSelector*, QMessageBox* box) { ModalDriver::press(box, QStringLiteral("Yes")); }, {bisque}},
        {"No", [](scheduleSelector*, QMessageBox* box) { ModalDriver::press(box, QStringLiteral("No")); }, stored},
        {"time-out",
         [](scheduleSelector* selector, QMessageBox*) {
             ModalDriver::fireTimeout(selector, QStringLiteral("messageTimer"));
         },
         stored},
    };
    for (const RemovalCase& each : cases) {
        SCOPED_TRACE(each.name);
        // The file is rewritten for each case, because the Yes case changes it.
        ASSERT_TRUE(fileIO().writeFavorites(stored));
        page->updateFavoriteList();
        QString question;
        ModalDriver::onNextBox([&](QMessageBox* box) {
            question = box->text();
            EXPECT_EQ(ModalDriver::buttonTexts(box), (QStringList{QStringLiteral("Yes"), QStringLiteral("No")}));
            EXPECT_EQ(timer(QStringLiteral("messageTimer"))->interval(), 480000);
            each.answer(page.get(), box);
        });
        // Row 0 of the favourites list is "A.B".
        emit favoriteList()->itemDoubleClicked(favoriteList()->item(0));
        ASSERT_TRUE(queuedWritesAnswered());
        EXPECT_EQ(question, QStringLiteral("Are you sure you want to remove A.B from your favorites?"));
        // No and the time-out both leave the file and the list exactly as they were stored.
        EXPECT_EQ(readFile(favoritesPath), fileContent(each.kept));
        EXPECT_EQ(rows(favoriteList()), each.kept);
    }
}

} // namespace
