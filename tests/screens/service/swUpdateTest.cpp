// The software update page on a scratch board: the update files it offers,
// the confirmation, the install over the program file followed by one
// restart, and the installs that fail and must leave the running program
// whole.

#include "screens/service/swUpdate.h"

#include "Eventually.h"
#include "ModalDriver.h"
#include "QStringPrinting.h"
#include "SysrootFixture.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QIcon>
#include <QLabel>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QSignalSpy>
#include <QThread>
#include <QTimer>

#include <csignal>
#include <functional>
#include <memory>
#include <sys/resource.h>

namespace {

// As the downloader leaves an update: runnable by all, written by its owner.
const QFile::Permissions updatePermissions = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadUser
    | QFile::WriteUser | QFile::ExeUser | QFile::ReadGroup | QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther;

const QString timerName = QStringLiteral("msgBoxTimer");
constexpr int limitMs = 30000;

const QString program = QStringLiteral("/opt/controller/controller");
const QString updateFolder = QStringLiteral("/usr/swUpdate/");
const QString first = QStringLiteral("20230115_Tovik_controller_R72");
const QString second = QStringLiteral("20230301_Tovik_controller_R73");
const QString third = QStringLiteral("20230520_Tovik_controller_R8");
const QByteArray oldProgram = QByteArrayLiteral("\177ELF the program running now\n");

const QString failedText = QStringLiteral("<p align = 'center'><b>Software Update Failed</b></p>");
const QString restartFailedText = QStringLiteral("<p align = 'center'><b>Restart Failed</b></p>");

QString confirmText(const QString& name)
{
    return QStringLiteral("<p align='center'><b>Software Update<br></b>Are you sure you'd like to update to:<br> ")
        + name;
}

QString failedInformativeText(const QString& reason)
{
    return QStringLiteral("<p align='center'>") + reason + QStringLiteral("<br>The current software is unchanged.</p>");
}

// A program of a few hundred kB, different for each seed, so that a copy of
// the wrong file or a cut-off copy shows.
QByteArray updateContent(int seed)
{
    QByteArray content;
    content.reserve(256 * 1024);
    quint32 state = 2463534242u + quint32(seed);
    while (content.size() < 256 * 1024) {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        content.append(char(state & 0xff));
    }
    return content;
}

// Files of this process cannot grow past the limit while it lives, as on a
// card that fills up: a write past it fails part-way (EFBIG). Only the soft
// limit is lowered, so that it can be raised again.
class FileSizeCap
{
public:
    explicit FileSizeCap(rlim_t bytes)
    {
        savedHandler = std::signal(SIGXFSZ, SIG_IGN);
        ::getrlimit(RLIMIT_FSIZE, &saved);
        const rlimit cap{bytes, saved.rlim_max};
        applied = ::setrlimit(RLIMIT_FSIZE, &cap) == 0;
    }
    ~FileSizeCap()
    {
        ::setrlimit(RLIMIT_FSIZE, &saved);
        std::signal(SIGXFSZ, savedHandler);
    }
    bool applied = false;

private:
    rlimit saved{};
    void (*savedHandler)(int) = nullptr;
};

class SwUpdatePage : public SysrootFixture
{
public:
    using SysrootFixture::makeReadOnly;
    using SysrootFixture::rooted;
    using SysrootFixture::writeFile;

    void SetUp() override
    {
        SysrootFixture::SetUp();
        writeFile(program, oldProgram);
        ASSERT_TRUE(QDir().mkpath(rooted(updateFolder)));
        page = std::make_unique<swUpdate>();
        page->initialize();
    }

    void placeUpdates()
    {
        writeFile(updateFolder + first, updateContent(1));
        writeFile(updateFolder + second, updateContent(2));
        QFile::setPermissions(rooted(updateFolder + second), updatePermissions);
        writeFile(updateFolder + third, updateContent(3));
        writeFile(updateFolder + QStringLiteral("notes.txt"), "kept\n");
    }

    QListWidget* list() const { return page->findChild<QListWidget*>(QStringLiteral("softwareListView")); }
    QPushButton* button(const QString& name) const { return page->findChild<QPushButton*>(name); }

    QStringList rows() const
    {
        QStringList shown;
        for (int row = 0; row < list()->count(); ++row)
            shown << list()->item(row)->text();
        return shown;
    }

    void choose(const QString& name) const
    {
        const QList<QListWidgetItem*> found = list()->findItems(name, Qt::MatchExactly);
        ASSERT_EQ(found.size(), 1);
        list()->setCurrentItem(found.first());
    }

    QStringList entriesOf(const QString& boardPath) const
    {
        return QDir(rooted(boardPath))
            .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
    }

    // The update folder's files with their content.
    QMap<QString, QByteArray> updateFolderFiles() const
    {
        QMap<QString, QByteArray> files;
        for (const QString& name : entriesOf(updateFolder))
            files.insert(name, readFile(updateFolder + name));
        return files;
    }

    // The install thread has ended and its outcome has reached the page.
    bool installEnded() const
    {
        return eventually([&] { return !page->findChild<QThread*>(QStringLiteral("installThread")); }, limitMs);
    }

    std::unique_ptr<swUpdate> page;
    // Set while a case fills the card up.
    std::unique_ptr<FileSizeCap> cap;
};

TEST_F(SwUpdatePage, ShowsItsTextsButtonsAndList)
{
    const struct
    {
        const char* objectName;
        const char* text;
    } labels[] = {
        {"breadcrumb", "SOFTWARE UPDATE"},
        {"label", "Current Software Version:"},
        {"softwareVer", "7.2"},
        {"label_2", "Available Versions:"},
    };
    for (const auto& label : labels) {
        SCOPED_TRACE(label.objectName);
        const QLabel* shown = page->findChild<QLabel*>(QString::fromLatin1(label.objectName));
        ASSERT_NE(shown, nullptr);
        EXPECT_EQ(shown->text(), QString::fromLatin1(label.text));
    }
    EXPECT_EQ(page->findChild<QLabel*>(QStringLiteral("softwareVer"))->textFormat(), Qt::RichText);
    for (const QString& name : {QStringLiteral("pushButton"), QStringLiteral("swUpdateGoBackPushButton")}) {
        SCOPED_TRACE(name.toStdString());
        ASSERT_NE(button(name), nullptr);
        EXPECT_TRUE(button(name)->text().isEmpty());
        EXPECT_FALSE(button(name)->icon().availableSizes().isEmpty());
    }
    EXPECT_EQ(list()->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    EXPECT_EQ(list()->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    EXPECT_EQ(list()->editTriggers(), QAbstractItemView::NoEditTriggers);
    EXPECT_EQ(list()->textElideMode(), Qt::ElideNone);
    EXPECT_EQ(list()->spacing(), 3);
    EXPECT_TRUE(list()->wordWrap());

    QSignalSpy back(page.get(), &swUpdate::returnToMenu);
    button(QStringLiteral("swUpdateGoBackPushButton"))->click();
    EXPECT_EQ(back.count(), 1);
}

// Only whole update-file names are offered, in name order; each opening
// reads the folder afresh and selects nothing.
TEST_F(SwUpdatePage, ListsTheUpdateFilesWithNothingSelected)
{
    placeUpdates();
    writeFile(updateFolder + QStringLiteral("md5"), "0123\n");
    writeFile(updateFolder + second + QStringLiteral("_temp"), "half a download");
    writeFile(updateFolder + QStringLiteral("20230115_Other_controller_R72"), "x");
    page->getSoftwareList();
    EXPECT_EQ(rows(), (QStringList{first, second, third}));
    EXPECT_TRUE(list()->selectedItems().isEmpty());

    choose(second);
    QFile::remove(rooted(updateFolder + first));
    page->getSoftwareList();
    EXPECT_EQ(rows(), (QStringList{second, third}));
    EXPECT_EQ(list()->currentRow(), -1);
    EXPECT_TRUE(list()->selectedItems().isEmpty());
}

// With nothing to install, or nothing chosen, the button asks nothing and
// changes nothing.
TEST_F(SwUpdatePage, InstallButtonDoesNothingWithoutAChosenUpdate)
{
    const struct
    {
        const char* name;
        std::function<void(SwUpdatePage&)> arrange;
    } cases[] = {
        {"empty folder", [](SwUpdatePage&) {}},
        {"no update-file names",
         [](SwUpdatePage& f) {
             f.writeFile(updateFolder + QStringLiteral("md5"), "0123\n");
             f.writeFile(updateFolder + QStringLiteral("controller_R72"), "x");
         }},
        {"nothing selected", [](SwUpdatePage& f) { f.placeUpdates(); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        c.arrange(*this);
        page->getSoftwareList();
        const auto before = snapshot();
        int boxes = 0;
        QTimer closer;
        QObject::connect(&closer, &QTimer::timeout, [&] {
            for (QMessageBox* box : ModalDriver::visibleBoxes()) {
                ++boxes;
                box->done(QMessageBox::No);
            }
        });
        closer.start(10);

        // A box would hold the click in its modal run until the closer ends it.
        button(QStringLiteral("pushButton"))->click();

        EXPECT_EQ(boxes, 0);
        EXPECT_EQ(snapshot(), before);
        EXPECT_FALSE(page->findChild<QThread*>(QStringLiteral("installThread")));
    }
}

// No, or no answer before the time-out, leaves the program and the update
// folder as they were.
TEST_F(SwUpdatePage, ConfirmationNamesTheUpdateAndOnlyYesInstalls)
{
    placeUpdates();
    for (const QString& answer : {QStringLiteral("No"), QString()}) {
        SCOPED_TRACE(answer.isEmpty() ? "time-out" : "No");
        page->getSoftwareList();
        choose(second);
        const auto before = snapshot();
        ModalDriver::SeenBox box;
        ModalDriver::captureNextBox(page.get(), timerName, answer, box);

        button(QStringLiteral("pushButton"))->click();

        EXPECT_EQ(box.text, confirmText(second));
        EXPECT_EQ(box.buttons.size(), 2);
        EXPECT_TRUE(box.buttons.contains(QStringLiteral("Yes")) && box.buttons.contains(QStringLiteral("No")));
        EXPECT_TRUE(box.noIsDefault);
        EXPECT_EQ(box.timeoutMs, 480000);
        EXPECT_FALSE(page->findChild<QTimer*>(timerName)->isActive());
        EXPECT_FALSE(page->findChild<QThread*>(QStringLiteral("installThread")));
        EXPECT_EQ(snapshot(), before);
    }
}

// The chosen update replaces the program byte for byte, with its own
// permissions and no temporary file left beside it; the other update files
// go, the chosen one and other files stay; the board restarts once, after
// everything else.
TEST_F(SwUpdatePage, YesInstallsTheChosenUpdateOverTheProgramAndRestartsOnce)
{
    placeUpdates();
    page->getSoftwareList();
    choose(second);
    ModalDriver::answerNextBox(QStringLiteral("Yes"));

    button(QStringLiteral("pushButton"))->click();

    ASSERT_TRUE(installEnded());
    EXPECT_TRUE(readFile(program) == updateContent(2)) << "the program is not the chosen update";
    EXPECT_EQ(QFileInfo(rooted(program)).permissions(), updatePermissions);
    EXPECT_EQ(entriesOf(QStringLiteral("/opt/controller")), QStringList{QStringLiteral("controller")});
    EXPECT_EQ(entriesOf(updateFolder), (QStringList{second, QStringLiteral("notes.txt")}));
    EXPECT_TRUE(readFile(updateFolder + second) == updateContent(2));
    EXPECT_EQ(countCommand(QStringLiteral("reboot")), 1);
    EXPECT_EQ(recordedCommands().last(), QStringList{QStringLiteral("reboot")});
    EXPECT_TRUE(ModalDriver::visibleBoxes().isEmpty());
    EXPECT_FALSE(button(QStringLiteral("pushButton"))->isEnabled()) << "the page waits for the restart";
}

// An install that cannot finish leaves the old program whole and alone in
// its folder, every update file in place, no restart, and a box that says
// so; the page can then be used again.
struct FailureCase
{
    const char* name;
    // Runs before the install button is pressed.
    std::function<void(SwUpdatePage&)> arrange;
    // Runs while the confirmation is open, before Yes.
    std::function<void(SwUpdatePage&)> underTheBox;
    QString reason;
};

void PrintTo(const FailureCase& c, std::ostream* os)
{
    *os << c.name;
}

class SwUpdateFailure : public SwUpdatePage, public ::testing::WithParamInterface<FailureCase>
{
};

TEST_P(SwUpdateFailure, LeavesTheOldProgramWholeAndSaysSo)
{
    const FailureCase& failure = GetParam();
    placeUpdates();
    page->getSoftwareList();
    choose(second);
    failure.arrange(*this);
    QMap<QString, QByteArray> updatesBefore;
    ModalDriver::onNextBox([&](QMessageBox* box) {
        failure.underTheBox(*this);
        updatesBefore = updateFolderFiles();
        ModalDriver::press(box, QStringLiteral("Yes"));
    });

    button(QStringLiteral("pushButton"))->click();
    ModalDriver::SeenBox box;
    ModalDriver::captureNextBox(page.get(), timerName, QStringLiteral("OK"), box);
    const bool reported = eventually([&] { return !box.text.isEmpty(); }, limitMs);
    cap.reset();

    ASSERT_TRUE(reported);
    EXPECT_EQ(box.text, failedText);
    EXPECT_EQ(box.informativeText, failedInformativeText(failure.reason));
    EXPECT_EQ(box.buttons, QStringList{QStringLiteral("OK")});
    EXPECT_EQ(box.timeoutMs, 480000);
    ASSERT_TRUE(installEnded());
    EXPECT_TRUE(readFile(program) == oldProgram);
    EXPECT_EQ(entriesOf(QStringLiteral("/opt/controller")), QStringList{QStringLiteral("controller")});
    EXPECT_TRUE(updateFolderFiles() == updatesBefore) << "the update folder changed";
    EXPECT_TRUE(recordedCommands().isEmpty())
        << "a command ran: " << recordedCommands().value(0).join(' ').toStdString();
    EXPECT_TRUE(button(QStringLiteral("pushButton"))->isEnabled());
    EXPECT_TRUE(button(QStringLiteral("swUpdateGoBackPushButton"))->isEnabled());
}

INSTANTIATE_TEST_SUITE_P(
    Failures, SwUpdateFailure,
    ::testing::Values(
        FailureCase{"updateRemovedUnderTheBox", [](SwUpdatePage&) {},
                    [](SwUpdatePage& f) { QFile::remove(f.rooted(updateFolder + second)); },
                    QStringLiteral("The update file could not be read.")},
        FailureCase{"emptyUpdate", [](SwUpdatePage& f) { f.writeFile(updateFolder + second, QByteArray()); },
                    [](SwUpdatePage&) {}, QStringLiteral("The update file is empty.")},
        FailureCase{"readOnlyProgramFolder",
                    [](SwUpdatePage& f) {
                        ASSERT_TRUE(f.makeReadOnly(QStringLiteral("/opt/controller")));
                    },
                    [](SwUpdatePage&) {}, QStringLiteral("The program folder could not be written.")},
        // The card fills up a quarter of the way through the copy.
        FailureCase{"copyCutShort", [](SwUpdatePage&) {},
                    [](SwUpdatePage& f) {
                        f.cap = std::make_unique<FileSizeCap>(64 * 1024);
                        ASSERT_TRUE(f.cap->applied);
                    },
                    QStringLiteral("The program folder could not be written.")}),
    [](const ::testing::TestParamInfo<FailureCase>& info) { return std::string(info.param.name); });

// The update is in place but the board did not restart: the page says how
// to start the new program.
TEST_F(SwUpdatePage, FailedRestartIsReported)
{
    writeFile(QStringLiteral("/tmp/failing/reboot"), "#!/bin/sh\nexit 1\n");
    QFile::setPermissions(rooted(QStringLiteral("/tmp/failing/reboot")),
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    qputenv("PATH", QFile::encodeName(rooted(QStringLiteral("/tmp/failing"))) + ':' + qgetenv("PATH"));
    placeUpdates();
    page->getSoftwareList();
    choose(first);
    ModalDriver::answerNextBox(QStringLiteral("Yes"));

    button(QStringLiteral("pushButton"))->click();
    ModalDriver::SeenBox box;
    ModalDriver::captureNextBox(page.get(), timerName, QStringLiteral("OK"), box);

    ASSERT_TRUE(eventually([&] { return !box.text.isEmpty(); }, limitMs));
    EXPECT_EQ(box.text, restartFailedText);
    EXPECT_EQ(box.informativeText,
              QStringLiteral("<p align='center'>The new software is installed. Turn the kiln off and on to start "
                             "it.</p>"));
    ASSERT_TRUE(installEnded());
    EXPECT_TRUE(readFile(program) == updateContent(1));
}

}  // namespace
