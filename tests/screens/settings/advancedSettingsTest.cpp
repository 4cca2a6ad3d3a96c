// The advanced settings page: the buttons of each access level, the schedule
// copy to a USB stick (run against the stick stand-in under the scratch
// root), and the confirmed deletion of every schedule.

#include "screens/settings/advancedSettings.h"

#include "Eventually.h"
#include "ModalDriver.h"
#include "PageWorkProbe.h"
#include "QStringPrinting.h"
#include "StallLimit.h"
#include "StepTableDriver.h"
#include "UsbStickFixture.h"
#include "WrittenFiles.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <functional>
#include <memory>

namespace {

const QString timerName = QStringLiteral("msgBoxTimer");
const QString validMarker = QStringLiteral("0123456789abcdef0123456789abcdef");
const QStringList actionButtons{QStringLiteral("maxTempPushButton"),
                                QStringLiteral("tcTypePushButton"),
                                QStringLiteral("advancedFiringModePushButton"),
                                QStringLiteral("deleteSchedulesPushButton"),
                                QStringLiteral("zoneControlPushButton"),
                                QStringLiteral("PIDsettingsPushButton"),
                                QStringLiteral("copySchedulesPushButton")};
const QStringList fullAccessOnly{QStringLiteral("maxTempPushButton"), QStringLiteral("tcTypePushButton")};

using Answer = StepTableDriver::Answer;

// What a box showed while it was up.
struct ShownBox
{
    bool shown = false;
    QString title;
    QString text;
    QStringList buttons;
    QString defaultButton;
    int timeoutMs = 0;
};

// The page on show as the window shows it, in a scratch root that holds two
// schedules, a favourite and an installation with a valid stick marker.
class AdvancedSettingsTest : public UsbStickFixture
{
protected:
    void SetUp() override
    {
        UsbStickFixture::SetUp();
        setMarker(validMarker);
        writeFile(QStringLiteral("/usr/schedules/Bisque.txt"), "Bisque\n0\n");
        writeFile(QStringLiteral("/usr/schedules/Glaze fire.txt"), "Glaze fire\n0\n");
        writeFile(QStringLiteral("/usr/favorites.txt"), "Glaze fire\n");
        page = std::make_unique<advancedSettings>();
        page->initialize();
        page->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(page.get()));
    }

    void setMarker(const QString& marker) const
    {
        writeFile(QStringLiteral("/usr/configs/installation.json"),
                  "{\n    \"usbStickMarker\": \"" + marker.toUtf8() + "\"\n}");
    }

    QByteArray onStick(const QString& relative) const { return readFile(stickDevice + '/' + relative); }

    QPushButton* button(const QString& name) const { return page->findChild<QPushButton*>(name); }

    QStringList shownButtons() const
    {
        QStringList shown;
        for (const QString& name : actionButtons) {
            if (button(name)->isVisible())
                shown << name;
        }
        return shown;
    }

    // Arranges the answer to the next box and records what it showed, with
    // the time-out the page started for it; then, if given, arranges what
    // follows that box.
    void answerNextBox(Answer answer, ShownBox& seen, std::function<void()> then = {}) const
    {
        advancedSettings* shownOn = page.get();
        ModalDriver::onNextBox([answer, &seen, shownOn, then](QMessageBox* box) {
            seen.shown = true;
            seen.title = ModalDriver::shownTitle(box);
            seen.text = box->informativeText().isEmpty() ? box->text() : box->informativeText();
            seen.buttons = ModalDriver::buttonTexts(box);
            if (const QPushButton* defaultButton = box->defaultButton())
                seen.defaultButton = defaultButton->text();
            const auto* timer = shownOn->findChild<QTimer*>(timerName);
            seen.timeoutMs = timer && timer->isActive() ? timer->interval() : 0;
            if (answer == Answer::TimeOut)
                ModalDriver::fireTimeout(shownOn, timerName);
            else
                ModalDriver::press(box, StepTableDriver::buttonText(answer));
            if (then)
                then();
        });
    }

    // Presses the copy button and answers the box it ends with.
    ShownBox copy()
    {
        ShownBox seen;
        answerNextBox(Answer::Ok, seen);
        QTest::mouseClick(button(QStringLiteral("copySchedulesPushButton")), Qt::LeftButton);
        EXPECT_TRUE(queuedWritesAnswered());
        return seen;
    }

    QStringList enabledButtons() const { return ::enabledButtons(page.get()); }
    QString workLine() const { return ::workLine(page.get()); }

    std::unique_ptr<advancedSettings> page;
};

// --- Access levels ------------------------------------------------------

struct LevelCase
{
    const char* name;
    QList<bool> levels;  // the codes entered one after another, true the full one
    QStringList hidden;
};

void PrintTo(const LevelCase& c, std::ostream* os)
{
    *os << c.name;
}

class AccessLevels : public AdvancedSettingsTest, public ::testing::WithParamInterface<LevelCase>
{
};

TEST_P(AccessLevels, TheLastLevelSetDecidesWhichButtonsShow)
{
    for (bool full : GetParam().levels)
        page->configureDisplay(full);
    QStringList expected = actionButtons;
    for (const QString& name : GetParam().hidden)
        expected.removeAll(name);
    EXPECT_EQ(shownButtons(), expected);
}

INSTANTIATE_TEST_SUITE_P(
    Levels, AccessLevels,
    ::testing::Values(LevelCase{"Limited", {false}, fullAccessOnly}, LevelCase{"Full", {true}, {}},
                      LevelCase{"LimitedThenFull", {false, true}, {}},
                      LevelCase{"FullThenLimited", {true, false}, fullAccessOnly}),
    [](const ::testing::TestParamInfo<LevelCase>& info) { return std::string(info.param.name); });

// The limited level's first row closes up to its two buttons, side by side
// on one line above the second row.
TEST_F(AdvancedSettingsTest, TheLimitedFirstRowClosesUp)
{
    page->configureDisplay(false);
    QCoreApplication::processEvents();
    const QRect fireMode = button(QStringLiteral("advancedFiringModePushButton"))->geometry();
    const QRect remove = button(QStringLiteral("deleteSchedulesPushButton"))->geometry();
    const QRect zones = button(QStringLiteral("zoneControlPushButton"))->geometry();
    EXPECT_EQ(fireMode.top(), remove.top());
    EXPECT_LT(fireMode.right(), remove.left());
    EXPECT_LT(remove.bottom(), zones.top());
}

TEST_F(AdvancedSettingsTest, BackReturnsToTheSettingsMenu)
{
    QSignalSpy back(page.get(), &advancedSettings::returnToSettings);
    QTest::mouseClick(button(QStringLiteral("advancedSettingsGoBackPushButton")), Qt::LeftButton);
    EXPECT_EQ(back.count(), 1);
}

// --- Schedule copy --------------------------------------------------------

TEST_F(AdvancedSettingsTest, WithAStickTheStickHoldsTheSchedulesAndTheMarker)
{
    insertStick();
    const Tree before = boardFiles();

    const ShownBox box = copy();

    EXPECT_EQ(box.title, QStringLiteral("Transfer Complete"));
    EXPECT_EQ(box.text, QStringLiteral("Schedules have been transferred"));
    EXPECT_EQ(box.buttons, QStringList{QStringLiteral("OK")});
    EXPECT_EQ(box.timeoutMs, 0);
    EXPECT_EQ(onStick(QStringLiteral("softwareUpdate/.md5.txt")), validMarker.toUtf8() + '\n');
    EXPECT_FALSE(QFile::exists(rooted(stickDevice + QStringLiteral("/softwareUpdate/md5.txt"))));
    EXPECT_EQ(QDir(rooted(stickDevice + QStringLiteral("/schedules"))).entryList(QDir::Files),
              (QStringList{QStringLiteral("Bisque.txt"), QStringLiteral("Glaze fire.txt")}));
    EXPECT_EQ(onStick(QStringLiteral("schedules/Glaze fire.txt")), "Glaze fire\n0\n");
    EXPECT_EQ(boardFiles(), before);
    expectUnmounted();
    // Mounted with the options that keep an untrusted stick harmless, and
    // unmounted again, as the stand-in's own record tells.
    EXPECT_EQ(readFile(QStringLiteral("/var/log/usb-stick.log")),
              "mount: mounted /dev/sda1 on /media/sda1 (nosuid,nodev,noexec)\n"
              "umount: unmounted /dev/sda1 from /media/sda1\n");
}

constexpr int copyWaitMs = 60000;

// The copy flushes the stick with "sync": while the disk stalls the page
// says that it copies and none of its buttons takes a press (no second copy,
// no deletion of what is being copied, no leaving before the outcome).
TEST_F(AdvancedSettingsTest, WhileTheCopyRunsThePageSaysSoAndTakesNoPress)
{
    insertStick();
    const QString gate = stallSync();
    const StallLimit limit(gate, std::chrono::seconds(30));
    const QStringList buttons = enabledButtons();
    ShownBox seen;
    answerNextBox(Answer::Ok, seen);

    QTest::mouseClick(button(QStringLiteral("copySchedulesPushButton")), Qt::LeftButton);

    ASSERT_TRUE(QFileInfo::exists(gate)) << "the copy returned only once the disk had answered";
    EXPECT_EQ(enabledButtons(), QStringList());
    EXPECT_EQ(workLine(), QStringLiteral("Copying the schedules to the USB stick. Leave it in."));
    EXPECT_TRUE(eventually(
        [this] { return QFileInfo::exists(rooted(stickDevice + QStringLiteral("/schedules"))); }, copyWaitMs));
    EXPECT_FALSE(seen.shown);
    ASSERT_TRUE(QFile::remove(gate));
    EXPECT_TRUE(eventually([&seen] { return seen.shown; }, copyWaitMs));
    EXPECT_EQ(seen.title, QStringLiteral("Transfer Complete"));
    EXPECT_EQ(enabledButtons(), buttons);
    EXPECT_EQ(workLine(), QString());
}

// Only the listed schedules go, the entries whose places on the stick were
// checked for links; a hidden file or folder beside them stays behind.
TEST_F(AdvancedSettingsTest, HiddenEntriesOfTheScheduleFolderStayOnTheBoard)
{
    writeFile(QStringLiteral("/usr/schedules/.hidden.txt"), "hidden\n");
    writeFile(QStringLiteral("/usr/schedules/.folder/inner.txt"), "inner\n");
    insertStick();

    EXPECT_EQ(copy().title, QStringLiteral("Transfer Complete"));
    EXPECT_EQ(tree(stickDevice + QStringLiteral("/schedules")),
              (Tree{{"Bisque.txt", "Bisque\n0\n"}, {"Glaze fire.txt", "Glaze fire\n0\n"}}));
}

struct FailureCase
{
    const char* name;
    bool stick;
    const char* linkOnStick;  // an entry of the stick made a link to a board folder
    const char* text;
};

void PrintTo(const FailureCase& c, std::ostream* os)
{
    *os << c.name;
}

class CopyFailures : public AdvancedSettingsTest, public ::testing::WithParamInterface<FailureCase>
{
};

// A failed step is reported and stops the copy: nothing lands on the board
// outside the stick nor on the stick, and a mounted stick is unmounted again.
TEST_P(CopyFailures, ABoxSaysWhatFailedAndNothingIsWrittenOutsideTheStick)
{
    const FailureCase& c = GetParam();
    if (c.stick)
        insertStick();
    if (*c.linkOnStick) {
        ASSERT_TRUE(QDir().mkpath(rooted(QStringLiteral("/usr/elsewhere"))));
        ASSERT_TRUE(QDir().mkpath(QFileInfo(rooted(stickDevice + '/' + c.linkOnStick)).absolutePath()));
        ASSERT_TRUE(QFile::link(rooted(QStringLiteral("/usr/elsewhere")), rooted(stickDevice + '/' + c.linkOnStick)));
    }
    const Tree before = boardFiles();
    const QStringList stickBefore = snapshot().keys().filter(QStringLiteral("dev/sda1/"));

    const ShownBox box = copy();

    EXPECT_EQ(box.title, QStringLiteral("Transfer Failed"));
    EXPECT_EQ(box.text, QString::fromLatin1(c.text));
    EXPECT_EQ(box.timeoutMs, 480000);
    EXPECT_EQ(boardFiles(), before);
    EXPECT_EQ(snapshot().keys().filter(QStringLiteral("dev/sda1/")), stickBefore);
    expectUnmounted();
    EXPECT_EQ(countSyncs(), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Failures, CopyFailures,
    ::testing::Values(
        FailureCase{"NoStick", false, "",
                    "No USB stick could be mounted. Insert a stick and try again."},
        FailureCase{"SchedulesALink", true, "schedules",
                    "The stick's schedules is a symbolic link. Nothing was copied."},
        FailureCase{"MarkerFolderALink", true, "softwareUpdate",
                    "The stick's softwareUpdate is a symbolic link. Nothing was copied."},
        FailureCase{"MarkerALink", true, "softwareUpdate/.md5.txt",
                    "The stick's softwareUpdate/.md5.txt is a symbolic link. Nothing was copied."},
        FailureCase{"AScheduleALink", true, "schedules/Bisque.txt",
                    "The stick's schedules/Bisque.txt is a symbolic link. Nothing was copied."}),
    [](const ::testing::TestParamInfo<FailureCase>& info) { return std::string(info.param.name); });

// The marker is refused before anything runs: no stick is even mounted.
class BadMarkers : public AdvancedSettingsTest, public ::testing::WithParamInterface<const char*>
{
};

TEST_P(BadMarkers, AreRefusedBeforeTheStickIsMounted)
{
    setMarker(QString::fromLatin1(GetParam()));
    insertStick();
    const QMap<QString, QByteArray> before = snapshot();

    const ShownBox box = copy();

    EXPECT_EQ(box.title, QStringLiteral("Transfer Failed"));
    EXPECT_EQ(box.text, QStringLiteral("This controller has no valid USB stick marker, so no stick can be prepared."
                                       " Nothing was copied."));
    EXPECT_TRUE(recordedCommands().isEmpty());
    EXPECT_EQ(snapshot(), before);
}

INSTANTIATE_TEST_SUITE_P(Markers, BadMarkers,
                         ::testing::Values("",                                   // the installation's default
                                           "0123456789ABCDEF0123456789ABCDEF",   // capitals
                                           "0123456789abcdef0123456789abcde",    // 31 digits
                                           "0123456789abcdef0123456789abcdef0",  // 33 digits
                                           "0123456789abcdef0123456789abcdeg",   // not hexadecimal
                                           "0123456789abcdef0123456789abcdef\\n"));

TEST_F(AdvancedSettingsTest, AStickThatMountsWithoutTheSafeOptionsIsRefusedAndUnmounted)
{
    insertStick();
    // A mount that drops its options, as a careless mount helper could: it
    // runs the stand-in, next on PATH after its own folder.
    writeFile(QStringLiteral("/tmp/careless/mount"), "#!/bin/sh\nshift 2\nPATH=${PATH#*:} exec mount \"$@\"\n");
    QFile::setPermissions(rooted(QStringLiteral("/tmp/careless/mount")), QFile::ReadOwner | QFile::ExeOwner);
    qputenv("PATH", QFile::encodeName(rooted(QStringLiteral("/tmp/careless"))) + ':' + qgetenv("PATH"));

    const ShownBox box = copy();

    EXPECT_EQ(box.text, QStringLiteral("No USB stick could be mounted. Insert a stick and try again."));
    EXPECT_TRUE(QDir(rooted(stickDevice)).isEmpty());
    expectUnmounted();
}

TEST_F(AdvancedSettingsTest, TheFailureBoxClosesAtItsTimeOut)
{
    ShownBox box;
    answerNextBox(Answer::TimeOut, box);
    QTest::mouseClick(button(QStringLiteral("copySchedulesPushButton")), Qt::LeftButton);
    ASSERT_TRUE(queuedWritesAnswered());
    EXPECT_EQ(box.title, QStringLiteral("Transfer Failed"));
    EXPECT_TRUE(ModalDriver::visibleBoxes().isEmpty());
}

// --- Delete all -----------------------------------------------------------

const QString deleteQuestion = QStringLiteral("Delete all 2 schedules and the favourites?");

class DeleteAll : public AdvancedSettingsTest
{
protected:
    // Presses DELETE and gives this answer to its question; then, if given,
    // arranges what follows.
    ShownBox pressDelete(Answer answer, std::function<void()> then = {})
    {
        ShownBox question;
        answerNextBox(answer, question, std::move(then));
        QTest::mouseClick(button(QStringLiteral("deleteSchedulesPushButton")), Qt::LeftButton);
        EXPECT_TRUE(queuedWritesAnswered());
        EXPECT_TRUE(question.shown);
        return question;
    }

    QStringList schedules() const { return QDir(rooted(QStringLiteral("/usr/schedules"))).entryList(QDir::Files); }
};

// The question names what goes, No being the default and the answer at the
// time-out; either keeps every schedule and the favourites.
class DeleteAllRefused : public DeleteAll, public ::testing::WithParamInterface<Answer>
{
};

TEST_P(DeleteAllRefused, KeepsEveryScheduleAndTheFavorites)
{
    const ShownBox question = pressDelete(GetParam());

    EXPECT_EQ(question.text, deleteQuestion);
    EXPECT_EQ(question.buttons, QStringList({"Yes", "No"}));
    EXPECT_EQ(question.defaultButton, QStringLiteral("No"));
    EXPECT_EQ(question.timeoutMs, 480000);
    EXPECT_TRUE(ModalDriver::visibleBoxes().isEmpty());
    EXPECT_EQ(schedules(), QStringList({"Bisque.txt", "Glaze fire.txt"}));
    EXPECT_EQ(readFile(QStringLiteral("/usr/favorites.txt")), QByteArray("Glaze fire\n"));
}

INSTANTIATE_TEST_SUITE_P(Answers, DeleteAllRefused, ::testing::Values(Answer::No, Answer::TimeOut),
                         [](const ::testing::TestParamInfo<Answer>& info) {
                             return std::string(info.param == Answer::No ? "No" : "TimeOut");
                         });

// Yes deletes every schedule and empties the favourites, a missing
// favourites file included; the notice then says how many schedules went.
class DeleteAllConfirmed : public DeleteAll, public ::testing::WithParamInterface<bool>
{
};

TEST_P(DeleteAllConfirmed, DeletesEveryScheduleAndSaysHowManyWent)
{
    const bool favoritesFile = GetParam();
    if (!favoritesFile)
        QFile::remove(rooted(QStringLiteral("/usr/favorites.txt")));
    ShownBox notice;

    pressDelete(Answer::Yes, [this, &notice] { answerNextBox(Answer::Ok, notice); });

    EXPECT_EQ(notice.title, QStringLiteral("Schedules Deleted"));
    EXPECT_EQ(notice.text, QStringLiteral("2 schedules and the favourites were deleted."));
    EXPECT_TRUE(ModalDriver::visibleBoxes().isEmpty());
    EXPECT_TRUE(page->isVisible());
    EXPECT_TRUE(schedules().isEmpty());
    EXPECT_TRUE(QFile::exists(rooted(QStringLiteral("/usr/favorites.txt"))));
    EXPECT_EQ(readFile(QStringLiteral("/usr/favorites.txt")), QByteArray());
}

INSTANTIATE_TEST_SUITE_P(FavoritesFile, DeleteAllConfirmed, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return std::string(info.param ? "Present" : "Missing");
                         });

// One schedule is named as one, in the question and in the notice.
TEST_F(DeleteAll, OneScheduleIsCountedAsOne)
{
    ASSERT_TRUE(QFile::remove(rooted(QStringLiteral("/usr/schedules/Bisque.txt"))));
    ShownBox notice;

    const ShownBox question = pressDelete(Answer::Yes, [this, &notice] { answerNextBox(Answer::Ok, notice); });

    EXPECT_EQ(question.text, QStringLiteral("Delete the 1 schedule and the favourites?"));
    EXPECT_EQ(notice.text, QStringLiteral("1 schedule and the favourites were deleted."));
}

TEST_F(DeleteAll, SchedulesThatStayAreReported)
{
    if (!makeReadOnly(QStringLiteral("/usr/schedules")))
        GTEST_SKIP() << "the file system cannot make a folder refuse changes";
    ShownBox failure;

    pressDelete(Answer::Yes, [this, &failure] { answerNextBox(Answer::Ok, failure); });

    EXPECT_EQ(failure.title, QStringLiteral("File Write Error"));
    EXPECT_EQ(failure.text, QStringLiteral("Not every schedule could be deleted."));
    EXPECT_EQ(failure.timeoutMs, 480000);
    EXPECT_EQ(schedules().size(), 2);
}

}  // namespace
