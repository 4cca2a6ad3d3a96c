// The error log page: the host's lines shown as they come, and the clear
// confirmation answered Yes, No or not at all, run against the real error
// log manager the way the host relays it.

#include "screens/logs/errorLog.h"

#include "Eventually.h"
#include "ModalDriver.h"
#include "QStringPrinting.h"
#include "SysrootFixture.h"
#include "engine/errorLogManager.h"

#include <gtest/gtest.h>

#include <QDateTime>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QSignalSpy>
#include <QTextDocument>
#include <QTextEdit>
#include <QTimer>

namespace {

// The log file's path inside the scratch sysroot.
const QString errorLogPath = QStringLiteral("/usr/errorLog/errorLog.txt");
// Full month name, as in storedLines. clearedLine formats it with the C locale so the month is
// spelled in English whatever the machine's locale.
const QString stampFormat = QStringLiteral("yyyy-MMMM-dd hh:mm");
const QString timerName = QStringLiteral("msgBoxTimer");
constexpr int limitMs = 5000;

// Two stamped lines, oldest first. They seed the file and the page.
const QStringList storedLines{QStringLiteral("[2026-March-02 14:03] Thermocouple 1 open"),
                              QStringLiteral("[2026-March-03 08:41] Relay 1 stuck closed")};

QTextEdit* summaryOf(const errorLog& page)
{
    return page.findChild<QTextEdit*>(QStringLiteral("errorLogSummary"));
}

struct ShownLinesCase
{
    const char* name;
    QStringList lines;
    QString shown;
};

class ErrorLogLinesTest : public ::testing::TestWithParam<ShownLinesCase>
{
protected:
    void SetUp() override { page.initialize(); }

    errorLog page;
};

TEST_P(ErrorLogLinesTest, ReplacesTheTextWithTheLinesOneParagraphEach)
{
    const ShownLinesCase& shownCase = GetParam();
    // Preloads four lines so that each case shows the update replaces the text rather than
    // appending to it.
    page.updateErrorLog(storedLines + storedLines);

    page.updateErrorLog(shownCase.lines);

    QTextEdit* summary = summaryOf(page);
    EXPECT_EQ(summary->toPlainText(), shownCase.shown);
    // An empty document still has one block, hence max(1, n). Two lines give two blocks, one
    // paragraph each.
    EXPECT_EQ(summary->document()->blockCount(), std::max(1, int(shownCase.lines.size())));
}

INSTANTIATE_TEST_SUITE_P(
    Lines, ErrorLogLinesTest,
    ::testing::Values(ShownLinesCase{"empty", {}, QString()},
                      ShownLinesCase{"oldestFirst", storedLines, storedLines.join(QLatin1Char('\n'))},
                      // A message is shown as written, never read as markup.
                      ShownLinesCase{"markupLiteral",
                                     {QStringLiteral("[2026-March-04 10:00] <b>Zone 2</b> & <br>fault")},
                                     QStringLiteral("[2026-March-04 10:00] <b>Zone 2</b> & <br>fault")}),
    [](const ::testing::TestParamInfo<ShownLinesCase>& info) { return std::string(info.param.name); });

TEST(ErrorLogFormTest, ShowsItsTitleAndTakesNoFocusOrSelection)
{
    errorLog page;
    page.initialize();

    EXPECT_EQ(page.findChild<QLabel*>(QStringLiteral("breadcrumb"))->text(), QStringLiteral("ERROR LOG"));
    QPushButton* clear = page.findChild<QPushButton*>(QStringLiteral("clearLogPushButton"));
    ASSERT_NE(clear, nullptr);
    EXPECT_TRUE(clear->text().isEmpty());
    // The button has no text but carries an icon.
    EXPECT_FALSE(clear->icon().availableSizes().isEmpty());
    QTextEdit* summary = summaryOf(page);
    EXPECT_EQ(summary->focusPolicy(), Qt::NoFocus);
    EXPECT_EQ(summary->textInteractionFlags(), Qt::NoTextInteraction);

    QSignalSpy back(&page, &errorLog::returnToEventLogs);
    page.findChild<QPushButton*>(QStringLiteral("errorLogGoBackPushButton"))->click();
    EXPECT_EQ(back.count(), 1);
}

struct ClearCase
{
    const char* name;
    // An answer names the button to press.
    QString answer;  // empty: the box's time-out
    bool clears;
};

// The page wired to an error log manager on a scratch board holding two
// lines, as the host relays the clear and pushes the lines back.
class ErrorLogClearTest : public SysrootFixture, public ::testing::WithParamInterface<ClearCase>
{
protected:
    void SetUp() override
    {
        // The file is written before initializeErrorLog so the manager starts with the two stored
        // lines. The page's clear request goes to the manager, and the manager's updates come back
        // to the page.
        SysrootFixture::SetUp();
        writeFile(errorLogPath, fileContent(storedLines));
        log.initializeErrorLog();
        page.initialize();
        QObject::connect(&page, &errorLog::clearErrorLog, &log, &errorLogManager::clearErrorLog);
        QObject::connect(&log, QOverload<QStringList>::of(&errorLogManager::errorLogUpdated), &page,
                         &errorLog::updateErrorLog);
        page.updateErrorLog(log.getLines());
    }

    QStringList fileLines() const
    {
        // SkipEmptyParts drops the empty entry after a trailing newline.
        return QString::fromUtf8(readFile(errorLogPath)).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }

    static QString clearedLine(const QDateTime& at)
    {
        return QStringLiteral("[%1] Log cleared").arg(QLocale::c().toString(at, stampFormat));
    }

    errorLogManager log;
    errorLog page;
};

TEST_P(ErrorLogClearTest, OnlyYesClearsLeavingOneStampedLogClearedLine)
{
    const ClearCase& clearCase = GetParam();
    QSignalSpy clearRequests(&page, &errorLog::clearErrorLog);
    ModalDriver::SeenBox box;
    // Records the next box and answers it with clearCase.answer. An empty answer fires the named
    // timer instead.
    ModalDriver::captureNextBox(&page, timerName, clearCase.answer, box);

    // The stamp has minute resolution. Taking the time before and after the click lets the cleared
    // line match one of the two stamps even if the minute changes during the click.
    const QDateTime before = QDateTime::currentDateTime();
    page.findChild<QPushButton*>(QStringLiteral("clearLogPushButton"))->click();
    const QDateTime after = QDateTime::currentDateTime();

    EXPECT_EQ(box.text, QStringLiteral("<p align='center'><b>Confirm Clear Error Log</b></p>"));
    EXPECT_EQ(box.informativeText, QStringLiteral("<p align='center'>Are you sure you want to clear the Error Log?"
                                                  "<br><br><b>Warning:</b> This action cannot be undone!</p>"));
    EXPECT_TRUE(box.buttons.contains(QStringLiteral("Yes")) && box.buttons.contains(QStringLiteral("No")));
    EXPECT_EQ(box.buttons.size(), 2);
    EXPECT_TRUE(box.noIsDefault);
    EXPECT_EQ(box.timeoutMs, 480000);
    // In every case the timer must be stopped once the box has closed.
    EXPECT_FALSE(page.findChild<QTimer*>(timerName)->isActive());
    EXPECT_EQ(clearRequests.count(), clearCase.clears ? 1 : 0);

    QTextEdit* summary = summaryOf(page);
    if (clearCase.clears) {
        const QStringList possible{clearedLine(before), clearedLine(after)};
        // The cleared line reaches the page through the manager's update signal, so the test waits
        // up to limitMs for it.
        ASSERT_TRUE(eventually([&] { return possible.contains(summary->toPlainText()); }, limitMs))
            << summary->toPlainText().toStdString();
        // The file must then hold exactly the single line the page shows.
        EXPECT_EQ(fileLines(), QStringList{summary->toPlainText()});
    } else {
        // On No or a timeout, both the page and the file keep the two stored lines.
        EXPECT_EQ(summary->toPlainText(), storedLines.join(QLatin1Char('\n')));
        EXPECT_EQ(fileLines(), storedLines);
    }
}

INSTANTIATE_TEST_SUITE_P(Answers, ErrorLogClearTest,
                         ::testing::Values(ClearCase{"yes", QStringLiteral("Yes"), true},
                                           ClearCase{"no", QStringLiteral("No"), false},
                                           ClearCase{"timeOut", QString(), false}),
                         [](const ::testing::TestParamInfo<ClearCase>& info) { return std::string(info.param.name); });

}  // namespace
