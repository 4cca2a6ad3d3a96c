// The event-logs menu: its form, the clear of every log, the offload to a
// USB stick (run against the stick stand-in under the scratch root) and the
// offload by e-mail through a stand-in of the mailing script and through
// the real script with no mail server listening.

#include "screens/logs/eventLog.h"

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
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QHostAddress>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTest>
#include <QTimer>

#include <functional>
#include <memory>
#include <string>

namespace {

const QString msgBoxTimerName = QStringLiteral("msgBoxTimer");
const QString keyboardTimerName = QStringLiteral("keyboardTimer");
const QString scriptPath = QStringLiteral("/usr/scripts/emailLogs.sh");
const QString scriptRuns = QStringLiteral("/var/log/mail-runs.log");
const QString outside = QStringLiteral("/usr/elsewhere");
const QStringList logFolders{QStringLiteral("scheduleLog"), QStringLiteral("errorLog"), QStringLiteral("firingLogs"),
                             QStringLiteral("generalLog"), QStringLiteral("html")};
constexpr int mailWaitMs = 60000;

const QString transferComplete = QStringLiteral("<p align = 'center'><b>Transfer Complete</b></p>");
const QString transferFailed = QStringLiteral("<p align = 'center'><b>Transfer Failed</b></p>");
const QString logsSent = QStringLiteral("<p align = 'center'><b>Logs Sent</b></p>");
const QString emailFailed = QStringLiteral("<p align = 'center'><b>Email Failed</b></p>");
const QString emailFailedText =
    QStringLiteral("<p align='center'>The logs could not be e-mailed. Check the address and the network.</p>");

// What a box showed while it was up, and the time-out it ran under.
struct ShownBox
{
    bool shown = false;
    QString text;
    QString informativeText;
    QStringList buttons;
    int timeoutMs = 0;
};

// The page on show as the window shows it, in a scratch root that holds a
// file in each log folder and a folder outside the logs that nothing may
// touch.
class EventLogTest : public UsbStickFixture
{
protected:
    void SetUp() override
    {
        UsbStickFixture::SetUp();
        writeFile(QStringLiteral("/usr/scheduleLog/scheduleLog.txt"), "Bisque started\n");
        writeFile(QStringLiteral("/usr/errorLog/errorLog.txt"), "[2026-March-02 14:03] Thermocouple 1 open\n");
        writeFile(QStringLiteral("/usr/firingLogs/Bisque.txt"), "Bisque\n0,70\n");
        writeFile(QStringLiteral("/usr/generalLog/generalLog.txt"), "Started\n");
        writeFile(QStringLiteral("/usr/html/Bisque.html"), "<html></html>\n");
        writeFile(outside + QStringLiteral("/keep.txt"), "not a log\n");
        page = std::make_unique<eventLog>();
        page->initialize();
        page->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(page.get()));
    }

    QPushButton* button(const QString& name) const { return page->findChild<QPushButton*>(name); }

    QStringList enabledButtons() const { return ::enabledButtons(page.get()); }
    QString workLine() const { return ::workLine(page.get()); }

    // Arranges the answer to the next box (a button's text, or empty for
    // the time-out) and records what it showed; then arranges what follows.
    void answerNextBox(const QString& answer, ShownBox& seen, std::function<void()> then = {},
                       int limitMs = 5000) const
    {
        eventLog* shownOn = page.get();
        ModalDriver::onNextBox(
            [answer, &seen, shownOn, then](QMessageBox* box) {
                seen.shown = true;
                seen.text = box->text();
                seen.informativeText = box->informativeText();
                seen.buttons = ModalDriver::buttonTexts(box);
                seen.buttons.sort();
                const auto* timer = shownOn->findChild<QTimer*>(msgBoxTimerName);
                seen.timeoutMs = timer && timer->isActive() ? timer->interval() : 0;
                if (answer.isEmpty())
                    ModalDriver::fireTimeout(shownOn, msgBoxTimerName);
                else
                    ModalDriver::press(box, answer);
                if (then)
                    then();
            },
            limitMs);
    }

    // Presses the offload button, answers its box and then the report.
    ShownBox offloadToDrive(const QString& choice = QStringLiteral("Drive"))
    {
        ShownBox choiceBox;
        ShownBox report;
        answerNextBox(choice, choiceBox, [this, &report] { answerNextBox(QStringLiteral("OK"), report); });
        QTest::mouseClick(button(QStringLiteral("offloadLogsPushButton")), Qt::LeftButton);
        EXPECT_TRUE(queuedWritesAnswered());
        EXPECT_TRUE(choiceBox.shown);
        return report;
    }

    // Chooses Email: the keyboard it opens, or null.
    keyboard* openKeyboard()
    {
        ShownBox choiceBox;
        answerNextBox(QStringLiteral("Email"), choiceBox);
        QTest::mouseClick(button(QStringLiteral("offloadLogsPushButton")), Qt::LeftButton);
        const QList<keyboard*> boards = StepTableDriver(page.get()).shownKeyboards();
        EXPECT_EQ(boards.size(), 1);
        return boards.value(0);
    }

    // Types the address on a newly opened keyboard and waits for the box
    // that ends the e-mail offload, answered OK.
    ShownBox mail(const QString& address, int limitMs = mailWaitMs)
    {
        if (!openKeyboard())
            return {};
        ShownBox report;
        answerNextBox(QStringLiteral("OK"), report, {}, limitMs);
        StepTableDriver(page.get()).enterOnKeyboard(address);
        EXPECT_TRUE(eventually([&report] { return report.shown; }, limitMs));
        return report;
    }

    // A stand-in of the mailing script that records each run's arguments
    // and ends with the given exit code, once the gate file (if named) is
    // gone.
    void installScript(int exitCode, const QString& gate = QString()) const
    {
        QByteArray script = "#!/bin/sh\n"
                            "{ printf 'run %d\\n' \"$#\"; for a in \"$@\"; do printf 'arg %s\\n' \"$a\"; done; } >> \""
            + rooted(scriptRuns).toUtf8() + "\"\n";
        if (!gate.isEmpty())
            script += "i=0; while [ -e \"" + rooted(gate).toUtf8() + "\" ] && [ $i -lt 600 ]; do sleep 0.05; i=$((i+1)); done\n";
        script += "exit " + QByteArray::number(exitCode) + "\n";
        writeFile(scriptPath, script);
        QDir().mkpath(QFileInfo(rooted(scriptRuns)).absolutePath());
        QFile::setPermissions(rooted(scriptPath), QFile::ReadOwner | QFile::ExeOwner);
    }

    // The mailing script the controller installs.
    void installShippedScript() const
    {
        QFile shipped(QStringLiteral(":/resources/updateFiles/emailLogs.sh"));
        ASSERT_TRUE(shipped.open(QIODevice::ReadOnly));
        writeFile(scriptPath, shipped.readAll());
        QFile::setPermissions(rooted(scriptPath), QFile::ReadOwner | QFile::ExeOwner);
    }

    // The five log folders as the board holds them.
    Tree boardLogs() const
    {
        Tree logs;
        for (const QString& name : logFolders) {
            logs.emplace(name.toStdString() + '/', std::string());
            for (const auto& entry : tree(QStringLiteral("/usr/") + name))
                logs.emplace(name.toStdString() + '/' + entry.first, entry.second);
        }
        return logs;
    }

    std::unique_ptr<eventLog> page;
};

// --- Form -----------------------------------------------------------------

TEST_F(EventLogTest, TheFormHasItsButtonsWithTheirImagesAndItsTitle)
{
    for (const char* name : {"firingLogPushButton", "errorLogPushButton", "offloadLogsPushButton",
                             "clearAllLogsPushButton", "eventLogGoBackPushButton"}) {
        QPushButton* shown = button(QString::fromLatin1(name));
        ASSERT_NE(shown, nullptr) << name;
        EXPECT_TRUE(shown->text().isEmpty()) << name;
        EXPECT_FALSE(shown->icon().availableSizes().isEmpty()) << name;
    }
    EXPECT_EQ(page->findChild<QLabel*>(QStringLiteral("breadcrumb"))->text(), QStringLiteral("EVENT LOGS"));
    EXPECT_FALSE(page->findChild<QLineEdit*>(QStringLiteral("emailLineEdit"))->isVisible());
}

TEST_F(EventLogTest, BackReturnsToTheMenu)
{
    QSignalSpy back(page.get(), &eventLog::returnToMenu);
    QTest::mouseClick(button(QStringLiteral("eventLogGoBackPushButton")), Qt::LeftButton);
    EXPECT_EQ(back.count(), 1);
}

// --- Clear all ------------------------------------------------------------

struct ClearCase
{
    const char* name;
    QString answer;  // empty: the box's time-out
    int clears;
};

class ClearAll : public EventLogTest, public ::testing::WithParamInterface<ClearCase>
{
};

TEST_P(ClearAll, OnlyYesClearsEveryLog)
{
    QSignalSpy cleared(page.get(), &eventLog::clearAllLogs);
    ShownBox box;
    answerNextBox(GetParam().answer, box);

    QTest::mouseClick(button(QStringLiteral("clearAllLogsPushButton")), Qt::LeftButton);

    EXPECT_EQ(box.text, QStringLiteral("<p align = 'center'><b>Confirm Clear All Logs</b></p>"));
    EXPECT_EQ(box.informativeText, QStringLiteral("<p align='center'>Are you sure you want to clear All Logs?<br><br>"
                                                  "<b>Warning:</b> This action cannot be undone!</p>"));
    EXPECT_EQ(box.timeoutMs, 480000);
    EXPECT_EQ(cleared.count(), GetParam().clears);
    EXPECT_TRUE(ModalDriver::visibleBoxes().isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Answers, ClearAll,
                         ::testing::Values(ClearCase{"Yes", QStringLiteral("Yes"), 1},
                                           ClearCase{"No", QStringLiteral("No"), 0},
                                           ClearCase{"TimeOut", QString(), 0}),
                         [](const ::testing::TestParamInfo<ClearCase>& info) { return std::string(info.param.name); });

// One box serves every dialog of the page: each shows only its own buttons,
// whatever the one before offered.
TEST_F(EventLogTest, EachDialogOffersOnlyItsOwnButtons)
{
    ShownBox choice;
    ShownBox report;
    ShownBox confirmation;
    ShownBox choiceAgain;
    answerNextBox(QStringLiteral("Drive"), choice, [&] { answerNextBox(QStringLiteral("OK"), report); });
    QTest::mouseClick(button(QStringLiteral("offloadLogsPushButton")), Qt::LeftButton);
    ASSERT_TRUE(queuedWritesAnswered());
    answerNextBox(QStringLiteral("No"), confirmation);
    QTest::mouseClick(button(QStringLiteral("clearAllLogsPushButton")), Qt::LeftButton);
    answerNextBox(QStringLiteral("Drive"), choiceAgain, [&] { answerNextBox(QStringLiteral("OK"), report); });
    QTest::mouseClick(button(QStringLiteral("offloadLogsPushButton")), Qt::LeftButton);
    ASSERT_TRUE(queuedWritesAnswered());

    EXPECT_EQ(choice.text, QStringLiteral("<p align = 'center'><b>Confirm Offload Logs</b></p>"));
    EXPECT_EQ(choice.informativeText, QStringLiteral("<p align='center'>Offload via Email or Flash Drive?</p>"));
    EXPECT_EQ(choice.timeoutMs, 480000);
    EXPECT_EQ(choice.buttons, QStringList({QStringLiteral("Drive"), QStringLiteral("Email")}));
    EXPECT_EQ(confirmation.buttons, QStringList({QStringLiteral("No"), QStringLiteral("Yes")}));
    EXPECT_EQ(choiceAgain.buttons, choice.buttons);
    EXPECT_EQ(report.buttons, QStringList{QStringLiteral("OK")});
    EXPECT_EQ(report.timeoutMs, 480000);
}

// --- Drive offload --------------------------------------------------------

// What the stick holds before the offload.
enum class Stick { None, Empty, LogsLinkedOff, ErrorLogLinkedOff };

struct DriveCase
{
    const char* name;
    Stick stick;
    QString text;
    QString informativeText;
    bool copied;
};

void PrintTo(const DriveCase& c, std::ostream* os)
{
    *os << c.name;
}

class DriveOffload : public EventLogTest, public ::testing::WithParamInterface<DriveCase>
{
protected:
    void insert(Stick stick) const
    {
        if (stick == Stick::None)
            return;
        insertStick();
        if (stick == Stick::LogsLinkedOff) {
            ASSERT_TRUE(QFile::link(rooted(outside), rooted(stickDevice + QStringLiteral("/_Logs"))));
        }
        if (stick == Stick::ErrorLogLinkedOff) {
            ASSERT_TRUE(QDir().mkpath(rooted(stickDevice + QStringLiteral("/_Logs"))));
            ASSERT_TRUE(QFile::link(rooted(outside), rooted(stickDevice + QStringLiteral("/_Logs/errorLog"))));
        }
    }
};

// Whatever the stick holds, nothing lands on the board outside it, and a
// mounted stick is unmounted again; "Transfer Complete" only when the
// stick's _Logs holds the five log folders as the board has them.
TEST_P(DriveOffload, ReportsTheOutcomeAndWritesOnlyOnTheStick)
{
    const DriveCase& c = GetParam();
    insert(c.stick);
    const Tree board = boardFiles();
    const Tree stickBefore = tree(stickDevice);

    const ShownBox report = offloadToDrive();

    EXPECT_EQ(report.text, c.text);
    EXPECT_EQ(report.informativeText, c.informativeText);
    EXPECT_EQ(report.buttons, QStringList{QStringLiteral("OK")});
    EXPECT_EQ(boardFiles(), board);
    if (c.copied)
        EXPECT_EQ(tree(stickDevice + QStringLiteral("/_Logs")), boardLogs());
    else
        EXPECT_EQ(tree(stickDevice), stickBefore);
    expectUnmounted();
}

INSTANTIATE_TEST_SUITE_P(
    Sticks, DriveOffload,
    ::testing::Values(
        DriveCase{"WithAStick", Stick::Empty, transferComplete,
                  QStringLiteral("<p align='center'>Logs have been transferred.</p>"), true},
        DriveCase{"NoStick", Stick::None, transferFailed,
                  QStringLiteral("<p align='center'>No USB stick could be mounted. Insert a stick and try again.</p>"),
                  false},
        DriveCase{"LogsLinkedOffTheStick", Stick::LogsLinkedOff, transferFailed,
                  QStringLiteral("<p align='center'>The stick's _Logs is a symbolic link. Nothing was copied.</p>"),
                  false},
        // The planted link is replaced by the copy, not followed.
        DriveCase{"ALogFolderLinkedOffTheStick", Stick::ErrorLogLinkedOff, transferComplete,
                  QStringLiteral("<p align='center'>Logs have been transferred.</p>"), true}),
    [](const ::testing::TestParamInfo<DriveCase>& info) { return std::string(info.param.name); });

TEST_F(EventLogTest, ASecondDriveOffloadCopiesIntoTheSameFolderAgain)
{
    insertStick();
    ASSERT_EQ(offloadToDrive().text, transferComplete);
    writeFile(QStringLiteral("/usr/firingLogs/Glaze.txt"), "Glaze\n0,70\n");

    EXPECT_EQ(offloadToDrive().text, transferComplete);

    EXPECT_EQ(tree(stickDevice + QStringLiteral("/_Logs")), boardLogs());
    EXPECT_EQ(QDir(rooted(stickDevice)).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
              QStringList{QStringLiteral("_Logs")});
}

// The box's escape button is Drive: a box left alone offloads to the stick.
TEST_F(EventLogTest, AnOffloadBoxLeftAloneOffloadsToTheDrive)
{
    insertStick();

    const ShownBox report = offloadToDrive(QString());

    EXPECT_EQ(report.text, transferComplete);
    EXPECT_EQ(tree(stickDevice + QStringLiteral("/_Logs")), boardLogs());
    EXPECT_TRUE(StepTableDriver(page.get()).shownKeyboards().isEmpty());
}

// --- E-mail offload -------------------------------------------------------

struct AddressCase
{
    const char* name;
    QString address;
    bool accepted;
};

void PrintTo(const AddressCase& c, std::ostream* os)
{
    *os << c.name;
}

class EmailAddresses : public EventLogTest, public ::testing::WithParamInterface<AddressCase>
{
};

// The rule is the script's own: a refused address runs nothing, an accepted
// one runs the script once with exactly that address as its argument.
TEST_P(EmailAddresses, OnlyAnAcceptedAddressRunsTheScript)
{
    const AddressCase& c = GetParam();
    installScript(0);

    const ShownBox report = mail(c.address);

    EXPECT_EQ(eventLog::isEmailAddress(c.address), c.accepted);
    EXPECT_EQ(report.buttons, QStringList{QStringLiteral("OK")});
    if (c.accepted) {
        EXPECT_EQ(readFile(scriptRuns), "run 1\narg " + c.address.toUtf8() + '\n');
        EXPECT_EQ(report.text, logsSent);
        EXPECT_EQ(report.informativeText,
                  QStringLiteral("<p align='center'>The logs have been e-mailed to %1.</p>").arg(c.address));
    } else {
        EXPECT_FALSE(QFileInfo::exists(rooted(scriptRuns)));
        EXPECT_TRUE(report.informativeText.contains(QStringLiteral("not an e-mail address"))) << report.informativeText.toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(
    Addresses, EmailAddresses,
    ::testing::Values(AddressCase{"Plain", QStringLiteral("kiln.owner@example.com"), true},
                      AddressCase{"EveryAllowedCharacter", QStringLiteral("A.b_c%d+e-9@mail-1.Example.org"), true},
                      AddressCase{"Empty", QString(), false},
                      AddressCase{"TwoAts", QStringLiteral("a@b@c"), false},
                      AddressCase{"ShellText", QStringLiteral("x; rm -rf /"), false},
                      AddressCase{"Blank", QStringLiteral("a b@c.d"), false},
                      AddressCase{"AtFirst", QStringLiteral("@c.d"), false},
                      AddressCase{"AtLast", QStringLiteral("a@"), false},
                      AddressCase{"NoAt", QStringLiteral("owner.example.com"), false},
                      AddressCase{"LongestAddress", QString(242, QLatin1Char('a')) + QStringLiteral("@example.com"), true},
                      AddressCase{"LongerThanAnAddress", QString(243, QLatin1Char('a')) + QStringLiteral("@example.com"), false},
                      AddressCase{"HeaderBreak", QStringLiteral("a@b.c>\r\nBcc: <x@y.z"), false},
                      AddressCase{"NonAsciiLetter", QStringLiteral("j\u00f6rg@example.com"), false}),
    [](const ::testing::TestParamInfo<AddressCase>& info) { return std::string(info.param.name); });

TEST_F(EventLogTest, AScriptThatFailsIsReported)
{
    installScript(7);

    const ShownBox report = mail(QStringLiteral("owner@example.com"));

    EXPECT_EQ(report.text, emailFailed);
    EXPECT_EQ(report.informativeText, emailFailedText);
}

// The script waits on the mail server: the screen stays live meanwhile and
// the offload cannot start again until it has ended.
TEST_F(EventLogTest, TheScriptRunsOffTheScreenWithTheOffloadButtonDisabled)
{
    const QString gate = QStringLiteral("/tmp/mail-gate");
    writeFile(gate, "");
    installScript(0, gate);
    QPushButton* offload = button(QStringLiteral("offloadLogsPushButton"));
    ASSERT_NE(openKeyboard(), nullptr);
    ShownBox report;
    answerNextBox(QStringLiteral("OK"), report, {}, mailWaitMs);

    const QStringList buttons = enabledButtons();

    StepTableDriver(page.get()).enterOnKeyboard(QStringLiteral("owner@example.com"));

    EXPECT_FALSE(offload->isEnabled());
    EXPECT_EQ(enabledButtons(), QStringList());
    EXPECT_EQ(workLine(), QStringLiteral("E-mailing the logs."));
    EXPECT_TRUE(eventually([this] { return QFileInfo::exists(rooted(scriptRuns)); }, mailWaitMs));
    EXPECT_FALSE(report.shown);
    ASSERT_TRUE(QFile::remove(rooted(gate)));
    EXPECT_TRUE(eventually([&report] { return report.shown; }, mailWaitMs));
    EXPECT_EQ(report.text, logsSent);
    EXPECT_TRUE(offload->isEnabled());
    EXPECT_EQ(enabledButtons(), buttons);
    EXPECT_EQ(workLine(), QString());
}

// The copy to the stick flushes it with "sync": while the disk stalls the
// screen stays live and the offload cannot start again; the report comes
// once the disk has answered.
TEST_F(EventLogTest, TheDriveOffloadRunsOffTheScreenUntilTheStickIsFlushed)
{
    insertStick();
    const QString gate = stallSync();
    const StallLimit limit(gate, std::chrono::seconds(30));
    QPushButton* offload = button(QStringLiteral("offloadLogsPushButton"));
    ShownBox choiceBox;
    ShownBox report;
    answerNextBox(QStringLiteral("Drive"), choiceBox,
                  [this, &report] { answerNextBox(QStringLiteral("OK"), report, {}, mailWaitMs); });

    const QStringList buttons = enabledButtons();

    QTest::mouseClick(offload, Qt::LeftButton);

    ASSERT_TRUE(QFileInfo::exists(gate)) << "the offload returned only once the disk had answered";
    EXPECT_EQ(enabledButtons(), QStringList()) << "the page can be left or cleared while the logs are copied";
    EXPECT_EQ(workLine(), QStringLiteral("Copying the logs to the USB stick. Leave it in."));
    EXPECT_TRUE(eventually([this] { return QFileInfo::exists(rooted(stickDevice + QStringLiteral("/_Logs"))); },
                           mailWaitMs));
    EXPECT_FALSE(report.shown);
    ASSERT_TRUE(QFile::remove(gate));
    EXPECT_TRUE(eventually([&report] { return report.shown; }, mailWaitMs));
    EXPECT_EQ(report.text, transferComplete);
    EXPECT_EQ(enabledButtons(), buttons);
    EXPECT_EQ(workLine(), QString());
}

// Each entry gets a keyboard of its own that opens empty, whether the one
// before ran out or sent the logs; one that runs out mails nothing.
TEST_F(EventLogTest, EveryEmailEntryOpensAnEmptyKeyboard)
{
    installScript(0);
    keyboard* first = openKeyboard();
    ASSERT_NE(first, nullptr);
    const QTimer* timer = page->findChild<QTimer*>(keyboardTimerName);
    EXPECT_TRUE(timer->isActive());
    EXPECT_EQ(timer->interval(), 480000);
    EXPECT_EQ(first->findChild<QLabel*>(QStringLiteral("titleLabel"))->text(),
              QStringLiteral("Please Enter your Email Address"));
    EXPECT_TRUE(first->findChild<QPushButton*>(QStringLiteral("ButtonMore"))->isVisible());
    first->findChild<QLineEdit*>(QStringLiteral("lineEdit"))->setText(QStringLiteral("half@typed"));

    ModalDriver::fireTimeout(page.get(), keyboardTimerName);

    EXPECT_TRUE(StepTableDriver(page.get()).shownKeyboards().isEmpty());
    EXPECT_FALSE(timer->isActive());
    keyboard* second = openKeyboard();
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->findChild<QLineEdit*>(QStringLiteral("lineEdit"))->text(), QString());
    ShownBox report;
    answerNextBox(QStringLiteral("OK"), report, {}, mailWaitMs);
    StepTableDriver(page.get()).enterOnKeyboard(QStringLiteral("owner@example.com"));
    ASSERT_TRUE(eventually([&report] { return report.shown; }, mailWaitMs));
    EXPECT_EQ(readFile(scriptRuns), "run 1\narg owner@example.com\n");
    keyboard* third = openKeyboard();
    ASSERT_NE(third, nullptr);
    EXPECT_EQ(third->findChild<QLineEdit*>(QStringLiteral("lineEdit"))->text(), QString());
    ModalDriver::fireTimeout(page.get(), keyboardTimerName);
}

// The installed script itself, with the installation's mail server on a
// local port where nothing listens: the page says the mail did not go,
// long before its time bound.
TEST_F(EventLogTest, TheRealScriptWithNoMailServerReportsFailure)
{
    installShippedScript();
    QTcpServer probe;
    ASSERT_TRUE(probe.listen(QHostAddress::LocalHost));
    const quint16 port = probe.serverPort();
    probe.close();
    writeFile(QStringLiteral("/usr/configs/installation.json"),
              "{\n    \"mailServer\": \"127.0.0.1:" + QByteArray::number(port)
                  + "\",\n    \"mailUser\": \"kiln@example.com\",\n    \"mailPassword\": \"not-for-logs\"\n}\n");
    QElapsedTimer clock;
    clock.start();

    const ShownBox report = mail(QStringLiteral("owner@example.com"), mailWaitMs);

    EXPECT_EQ(report.text, emailFailed);
    EXPECT_LT(clock.elapsed(), eventLog::mailLimitMs / 2);
}

// An installation file without a mail account: the page says so and where
// the account is set, not that the address or the network failed.
TEST_F(EventLogTest, TheRealScriptWithoutAMailAccountSaysWhereToSetItUp)
{
    installShippedScript();
    writeFile(QStringLiteral("/usr/configs/installation.json"), "{\n    \"mailServer\": \"\"\n}\n");

    const ShownBox report = mail(QStringLiteral("owner@example.com"), mailWaitMs);

    EXPECT_EQ(report.text, emailFailed);
    EXPECT_TRUE(report.informativeText.contains(QStringLiteral("No mail account is set up")))
        << report.informativeText.toStdString();
    EXPECT_TRUE(report.informativeText.contains(QStringLiteral("/usr/configs/installation.json")));
}

}  // namespace
