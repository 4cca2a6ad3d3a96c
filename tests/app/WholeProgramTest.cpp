// The whole program on the board simulator: the window starts the engine as
// at power-up, and a kiln owner fires from the real schedule selector, once
// at once and once after a delay typed on its keypad, edits schedules during
// a firing (once while the disk stalls), and changes a setting on its page.

#include "BoardSimulatorProcess.h"
#include "Eventually.h"
#include "ModalDriver.h"
#include "ShippedConfiguration.h"
#include "StepTableDriver.h"
#include "SysrootFixture.h"

#include "app/stackWidget.h"
#include "constants/ConfigConstants.h"
#include "host/backend.h"
#include "screens/common/keypad.h"
#include "screens/firing/execute.h"
#include "screens/home/home.h"
#include "screens/logs/eventLog.h"
#include "screens/logs/firingLog.h"
#include "screens/schedules/ScheduleEditor.h"
#include "screens/schedules/editSchedule.h"
#include "screens/schedules/newSchedule.h"
#include "screens/schedules/scheduleSelector.h"
#include "screens/schedules/schedules.h"
#include "screens/service/diagnostics.h"
#include "screens/settings/cost.h"
#include "storage/fileIO.h"

#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableWidget>
#include <QTextEdit>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <iostream>
#include <memory>
#include <string>
#include <thread>

namespace {

const QStringList runOnceMarkers = {
    QStringLiteral("controllerShRunOnce.txt"), QStringLiteral("rev5RunOnce.txt"),
    QStringLiteral("rev55RunOnce.txt"),        QStringLiteral("rev61RunOnce.txt"),
    QStringLiteral("rev63RunOnce.txt"),        QStringLiteral("rev65RunOnce.txt"),
    QStringLiteral("rev70RunOnce.txt"),        QStringLiteral("rev71RunOnce.txt"),
};

constexpr int engineStartMs = 20000;
// A firing takes about 30 s; the margin serves loaded machines.
constexpr int firingLimitMs = 120000;

// A title with a point in it: the lists once cut titles at the first one.
const QString title = QStringLiteral("Quick.Bisque");
constexpr double setpointFahrenheit = 200.0;

// Logs of earlier firings, each a text log and its chart page.
const QStringList storedLogs = {QStringLiteral("20261201_090000_Cone 6.5"), QStringLiteral("20261212_101500_Glaze")};

// Heats as fast as possible ("AFAP") to a low setpoint, with no hold: the
// small kiln cools by some 60 °F during a one-minute delay.
QStringList quickSchedule()
{
    return {title, QStringLiteral("0"), QStringLiteral("9999"), QString::number(setpointFahrenheit),
            QStringLiteral("0"), QStringLiteral("No"), QStringLiteral("No"), QStringLiteral("No"),
            QStringLiteral("No")};
}

// Climbs so slowly that it runs until the test ends it.
const QString slowTitle = QStringLiteral("Slow Glaze");

QStringList slowSchedule()
{
    return {slowTitle, QStringLiteral("0"), QStringLiteral("60"), QStringLiteral("1000"), QStringLiteral("0"),
            QStringLiteral("No"), QStringLiteral("No"), QStringLiteral("No"), QStringLiteral("No")};
}

// The simulator's small kiln, started 30 °F below the setpoint.
constexpr double startBelowSetpointFahrenheit = 30.0;
constexpr int kilnSeed = 5;

QByteArray resource(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// How long the disk stalls in the stalled-save test: a few seconds show
// whether the screen waits on it; CONTROLLER_STALL_SECONDS sets a longer
// stall to measure what a long one does.
int stallSeconds()
{
    const int fromEnvironment = qEnvironmentVariableIntValue("CONTROLLER_STALL_SECONDS");
    return fromEnvironment > 0 ? fromEnvironment : 3;
}

// The longest interval between two runs of a short timer on the GUI thread
// while it lives: how long the screen stood still.
class GuiGapMeter
{
public:
    GuiGapMeter()
    {
        QObject::connect(&timer, &QTimer::timeout, [this] { longest = std::max(longest, sinceLast.restart()); });
        sinceLast.start();
        timer.setTimerType(Qt::PreciseTimer);
        timer.start(50);
    }

    qint64 longestMs() const { return std::max(longest, sinceLast.elapsed()); }

private:
    QTimer timer;
    QElapsedTimer sinceLast;
    qint64 longest = 0;
};

// Lets the disk answer again after the stall, from a thread of its own: the
// GUI thread may be the one waiting on it.
class StallEnd
{
public:
    StallEnd(const QString& gate, int stallMs)
        : worker([this, gate, stallMs] {
            std::this_thread::sleep_for(std::chrono::milliseconds(stallMs));
            QFile::remove(gate);
            ended = true;
        })
    {
    }

    ~StallEnd() { worker.join(); }

    bool over() const { return ended; }

private:
    std::atomic<bool> ended{false};
    std::thread worker;
};

// Answers every message box that shows while it lives with the button of
// this text, recording each as its shown title and its text.
class BoxRecorder
{
public:
    explicit BoxRecorder(const QString& answer = QStringLiteral("OK"))
    {
        QObject::connect(&poll, &QTimer::timeout, [this, answer] {
            for (QMessageBox* box : ModalDriver::visibleBoxes()) {
                boxes << ModalDriver::shownTitle(box) + QStringLiteral(" / ") + box->informativeText();
                ModalDriver::press(box, answer);
            }
        });
        poll.start(10);
    }

    QStringList boxes;

private:
    QTimer poll;
};

void click(QWidget* page, const QString& buttonName)
{
    auto* button = page->findChild<QPushButton*>(buttonName);
    ASSERT_NE(button, nullptr) << buttonName.toStdString();
    QTest::mouseClick(button, Qt::LeftButton, Qt::NoModifier, button->rect().center());
}

class WholeProgram : public SysrootFixture
{
protected:
    void SetUp() override
    {
        SysrootFixture::SetUp();
        for (const QString& marker : runOnceMarkers)
            writeFile(QStringLiteral("/usr/") + marker, "DONE");
        writeFile(ShippedConfiguration::boardPath(), ShippedConfiguration::text());
        writeFile(QStringLiteral("/usr/html/jsChart.html"),
                  resource(QStringLiteral(":/resources/updateFiles/jsChart.html")));
        ASSERT_TRUE(fileIO().writeSchedule(quickSchedule()));
        ASSERT_TRUE(fileIO().writeSchedule(slowSchedule()));
        for (const QString& log : storedLogs) {
            writeFile(QStringLiteral("/usr/firingLogs/") + log + QStringLiteral(".txt"), "log");
            writeFile(QStringLiteral("/usr/html/") + log + QStringLiteral(".html"), "page");
        }
        simulator.start(root->path(), BoardSimulatorProcess::smallKilnOptions(
                                          setpointFahrenheit - startBelowSetpointFahrenheit, kilnSeed));
        ASSERT_NO_FATAL_FAILURE(startWindow());
    }

    void TearDown() override
    {
        window.reset();
        simulator.stop();
        SysrootFixture::TearDown();
    }

    // Power-up: the start-up's safety warning is acknowledged, and the test
    // goes on once the engine has taken its first reading and the window is
    // wired to it.
    void startWindow()
    {
        window = std::make_unique<stackWidget>();
        window->show();
        QTimer acknowledge;
        QObject::connect(&acknowledge, &QTimer::timeout, [] {
            for (QMessageBox* box : ModalDriver::visibleBoxes())
                ModalDriver::press(box, QStringLiteral("OK"));
        });
        acknowledge.start(10);
        window->initialize();
        ASSERT_NE(window->host, nullptr);
        QObject::connect(window->host, &backend::kilnTempsUpdated, &here, [this](const QList<double>& temps) {
            lastTemps = temps;
            ++readings;
        });
        QObject::connect(window->host, &backend::firingDataUpdate, &here,
                         [this](const QJsonObject& data) { firingData << data; });
        QObject::connect(window->host, &backend::firingCompleted, &here, [this] { ++completions; });
        QObject::connect(window->host, &backend::diagnosticsUpdated, &here,
                         [this](const QJsonObject& counters) { diagnostics << counters; });
        QObject::connect(window->host, &backend::firingError, &here,
                         [this](const QString& text, bool) { firingErrors << text; });
        // The engine reads only once initialised, and the window is wired to
        // it on that news, which arrives here before the first reading.
        ASSERT_TRUE(eventually([this] { return !lastTemps.isEmpty(); }, engineStartMs));
        acknowledge.stop();
        ASSERT_TRUE(ModalDriver::visibleBoxes().isEmpty());
    }

    // Home's Start, then the schedule picked from the selector's list.
    void chooseSchedule(const QString& title = ::title)
    {
        ASSERT_NO_FATAL_FAILURE(click(window->page<home>(), QStringLiteral("startPushButton")));
        ASSERT_EQ(window->currentPage(), PageStack::scheduleSelectorIndex);
        auto* list = window->page<scheduleSelector>()->findChild<QListWidget*>(QStringLiteral("scheduleListView"));
        ASSERT_NE(list, nullptr);
        const QList<QListWidgetItem*> found = list->findItems(title, Qt::MatchExactly);
        ASSERT_EQ(found.size(), 1);
        QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, list->visualItemRect(found[0]).center());
        ASSERT_TRUE(found[0]->isSelected());
    }

    void waitForTheEnd()
    {
        const QDeadlineTimer deadline(firingLimitMs);
        while (completions == 0 && firingErrors.isEmpty() && !deadline.hasExpired())
            QTest::qWait(100);
        EXPECT_TRUE(firingErrors.isEmpty()) << firingErrors.value(0).toStdString();
        ASSERT_EQ(completions, 1) << "the firing did not complete; last reading " << lastTemps.value(0) << " F; "
                                  << QJsonDocument(firingData.value(firingData.size() - 1)).toJson().toStdString();
        EXPECT_NEAR(lastTemps.value(0), setpointFahrenheit, 10.0);
    }

    // The edit below, then saved.
    void editAndSave(const QString& setpoint, const QString& newTitle = {})
    {
        ASSERT_NO_FATAL_FAILURE(edit(setpoint, newTitle));
        ASSERT_NO_FATAL_FAILURE(click(window->page<editSchedule>(), QStringLiteral("savePushButton")));
    }

    // A new setpoint for the first step, and a new title when one is given,
    // typed into the schedule editor the window shows.
    void edit(const QString& setpoint, const QString& newTitle = {})
    {
        ASSERT_EQ(window->currentPage(), PageStack::editScheduleIndex);
        StepTableDriver editor(window->page<editSchedule>());
        editor.press(0, ScheduleEditor::setpointColumn);
        StepTableDriver::enterOnKeypad(editor.shownKeypad(), setpoint);
        ASSERT_EQ(editor.cell(0, ScheduleEditor::setpointColumn), setpoint);
        if (!newTitle.isEmpty()) {
            editor.touchTitle();
            editor.enterOnKeyboard(newTitle);
        }
    }

    void startSlowFiring()
    {
        ASSERT_NO_FATAL_FAILURE(chooseSchedule(slowTitle));
        ModalDriver::answerNextBox(QStringLiteral("No"));
        ASSERT_NO_FATAL_FAILURE(click(window->page<scheduleSelector>(), QStringLiteral("executePushButton")));
        ASSERT_TRUE(eventually([this] { return !firingData.isEmpty(); }, engineStartMs));
    }

    // The rows of the firing's log missing once the firing has ended and its
    // log is finished: one at every whole minute of the firing and one at
    // its end. -1 when the log is not finished in time.
    int firingLogRowsLost(const QString& logTitle)
    {
        const int endSeconds = firingData.last().value(ConfigConstants::elapsedTimeKey).toInt();
        QStringList lines;
        const auto finished = [&] {
            lines = QString::fromUtf8(readFile(QStringLiteral("/usr/firingLogs/") + logTitle + QStringLiteral(".txt")))
                        .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
            return !lines.isEmpty() && lines.last().startsWith(QLatin1Char('$'));
        };
        if (!eventually(finished, firingLimitMs) || lines.size() < 4)
            return -1;
        // Title and header first, the firing's time and cost last.
        const int elapsedColumn = lines.at(1).split(QLatin1Char(',')).indexOf(ConfigConstants::elapsedTimeKey);
        QList<int> rowSeconds;
        for (int row = 2; row < lines.size() - 2; ++row)
            rowSeconds << lines.at(row).split(QLatin1Char(',')).value(elapsedColumn).toInt();
        int lost = 0;
        for (int minute = 0; minute <= endSeconds; minute += 60)
            lost += rowSeconds.contains(minute) ? 0 : 1;
        if (rowSeconds.isEmpty() || rowSeconds.last() < endSeconds)
            ++lost;
        return lost;
    }

    // As text, which a failing check prints readably.
    std::string latest(const QString& key) const
    {
        return firingData.last().value(key).toVariant().toString().toStdString();
    }

    static int valueOf(const QJsonObject& data, const QString& key) { return data.value(key).toInt(); }

    BoardSimulatorProcess simulator;
    std::unique_ptr<stackWidget> window;
    QObject here;  // the test's end of the host's signals

    QList<double> lastTemps;
    int readings = 0;
    QList<QJsonObject> firingData;
    int completions = 0;
    QStringList firingErrors;
    QList<QJsonObject> diagnostics;
};

TEST_F(WholeProgram, StartedAtOnceFromTheSelectorRunsToItsEnd)
{
    ASSERT_NO_FATAL_FAILURE(chooseSchedule());
    ModalDriver::answerNextBox(QStringLiteral("No"));  // no delayed start
    ASSERT_NO_FATAL_FAILURE(click(window->page<scheduleSelector>(), QStringLiteral("executePushButton")));
    EXPECT_EQ(window->currentPage(), PageStack::executeIndex);

    ASSERT_NO_FATAL_FAILURE(waitForTheEnd());
    ASSERT_FALSE(firingData.isEmpty());
    EXPECT_EQ(firingData.first().value(ConfigConstants::scheduleTitleKey).toString(), title);
    EXPECT_EQ(valueOf(firingData.first(), ConfigConstants::delayStartKey), 0);
}

TEST_F(WholeProgram, StartedAfterADelayTypedOnTheKeypadWaitsWithoutHeatingThenRunsToItsEnd)
{
    ASSERT_NO_FATAL_FAILURE(chooseSchedule());
    ModalDriver::answerNextBox(QStringLiteral("Yes"));  // delay the start
    ASSERT_NO_FATAL_FAILURE(click(window->page<scheduleSelector>(), QStringLiteral("executePushButton")));
    auto* delayKeypad = window->page<scheduleSelector>()->findChild<keypad*>();
    ASSERT_NE(delayKeypad, nullptr);
    ASSERT_TRUE(delayKeypad->isVisible());
    // ".01": no hours and one minute.
    for (const QString& key : {QStringLiteral("decimalButton"), QStringLiteral("Button0"), QStringLiteral("Button1"),
                               QStringLiteral("enterButton")})
        ASSERT_NO_FATAL_FAILURE(click(delayKeypad, key));
    EXPECT_EQ(window->currentPage(), PageStack::executeIndex);

    ASSERT_TRUE(eventually([this] { return !firingData.isEmpty(); }, engineStartMs));
    EXPECT_EQ(valueOf(firingData.first(), ConfigConstants::delayStartKey), 60);
    const double startTemp = lastTemps.value(0);
    ASSERT_TRUE(eventually(
        [this] { return valueOf(firingData.last(), ConfigConstants::delayStartRemainingKey) <= 5; }, 90000));
    EXPECT_LT(lastTemps.value(0), startTemp + 3.0) << "the kiln heated during the delay";

    ASSERT_NO_FATAL_FAILURE(waitForTheEnd());
    EXPECT_TRUE(firingData.last().value(ConfigConstants::isDelayStartCompleteKey).toBool());
}

// During a firing, a save of another schedule leaves the kiln and its log
// as they were; a save of the running schedule from the live page reaches
// the firing, which takes the new setpoint and renames its log.
TEST_F(WholeProgram, OnlyTheRunningScheduleSavedFromTheLivePageChangesTheFiring)
{
    ASSERT_NO_FATAL_FAILURE(startSlowFiring());
    const std::string logTitle = latest(ConfigConstants::currentFiringLogTitleKey);
    ASSERT_NE(logTitle.find(slowTitle.toStdString()), std::string::npos) << logTitle;
    ASSERT_EQ(latest(ConfigConstants::setpointKey), "1000");
    // What the host hands to the cloud link's schedule upload.
    QStringList uploads;
    QObject uploadWatch;  // gone, and with it the connection, before the list
    QObject::connect(window->host, &backend::scheduleUpdated, &uploadWatch,
                     [&uploads](const QString& saved) { uploads << saved; });

    emit window->page<schedules>()->scheduleEditor(title);
    ASSERT_NO_FATAL_FAILURE(editAndSave(QStringLiteral("250")));
    ASSERT_TRUE(eventually([] { return fileIO().readSchedule(title).value(3) == QStringLiteral("250"); }, 5000));
    const int seen = firingData.size();
    ASSERT_TRUE(eventually([&] { return firingData.size() >= seen + 3; }, engineStartMs));
    EXPECT_EQ(latest(ConfigConstants::setpointKey), "1000");
    EXPECT_EQ(latest(ConfigConstants::scheduleTitleKey), slowTitle.toStdString());
    EXPECT_EQ(latest(ConfigConstants::currentFiringLogTitleKey), logTitle);

    window->showPage(PageStack::executeIndex);
    ASSERT_NO_FATAL_FAILURE(click(window->page<execute>(), QStringLiteral("editSchedulePushButton")));
    const QString renamed = QStringLiteral("Slow Glaze Two");
    ASSERT_NO_FATAL_FAILURE(editAndSave(QStringLiteral("900"), renamed));
    EXPECT_TRUE(eventually([&] { return latest(ConfigConstants::setpointKey) == "900"; }, 10000));
    EXPECT_EQ(latest(ConfigConstants::scheduleTitleKey), renamed.toStdString());
    const auto logTitleNow = [this] { return QString::fromStdString(latest(ConfigConstants::currentFiringLogTitleKey)); };
    EXPECT_TRUE(eventually([&] { return logTitleNow().endsWith(renamed); }, 10000)) << logTitleNow().toStdString();
    EXPECT_TRUE(eventually([&] {
        return QFile::exists(rooted(QStringLiteral("/usr/firingLogs/") + logTitleNow() + QStringLiteral(".txt")));
    }, 10000));
    // Every save is uploaded, the running firing's or not.
    EXPECT_TRUE(eventually([&] { return uploads.size() == 2; }, 5000));
    EXPECT_EQ(uploads, (QStringList{title, renamed}));
}

// The two editors a schedule is saved from during a firing.
enum class Editor {
    SavedSchedule,
    NewSchedule,
};

class WholeProgramStalledSave : public WholeProgram, public ::testing::WithParamInterface<Editor>
{
protected:
    // The editor open and filled in, not yet saved; returns its save button.
    QPushButton* fillEditor()
    {
        QWidget* page = nullptr;
        QString save;
        if (GetParam() == Editor::SavedSchedule) {
            window->showPage(PageStack::executeIndex);
            click(window->page<execute>(), QStringLiteral("editSchedulePushButton"));
            edit(editedSetpoint);
            page = window->page<editSchedule>();
            save = QStringLiteral("savePushButton");
        } else {
            window->newSchedulePushButton_clicked();
            StepTableDriver editor(window->page<newSchedule>());
            editor.touchTitle();
            editor.enterOnKeyboard(newTitle);
            click(window->page<newSchedule>(), QStringLiteral("addStepPushButton"));
            const BoxRecorder noSwitches(QStringLiteral("No"));
            for (const QString& entry : {QStringLiteral("100"), QStringLiteral("300"), QStringLiteral("0")})
                StepTableDriver::enterOnKeypad(editor.shownKeypad(), entry);
            page = window->page<newSchedule>();
            save = QStringLiteral("saveNewSchedulePushButton");
        }
        return page->findChild<QPushButton*>(save);
    }

    // The edit of the running schedule reaches the firing; a new schedule
    // reaches its file and leaves the firing alone.
    bool saveArrived() const
    {
        if (GetParam() == Editor::SavedSchedule)
            return latest(ConfigConstants::setpointKey) == editedSetpoint.toStdString();
        return fileIO().readSchedule(newTitle).value(3) == QStringLiteral("300")
            && latest(ConfigConstants::setpointKey) == "1000";
    }

    const QString editedSetpoint = QStringLiteral("900");
    const QString newTitle = QStringLiteral("Stall Test");
};

// A disk that stops answering (an SD card whose "sync" hangs) while a
// schedule is saved during a firing, from the live page's editor of the
// running schedule or from the new-schedule editor: the firing goes on
// without an abort, the save arrives once the disk answers, the firing log
// keeps every row, and the screen keeps answering all along. The figures
// of a longer stall are this test run with CONTROLLER_STALL_SECONDS set;
// each run prints them.
TEST_P(WholeProgramStalledSave, AScheduleSavedWhileTheDiskStallsNeitherAbortsTheFiringNorFreezesTheScreen)
{
    ASSERT_NO_FATAL_FAILURE(startSlowFiring());
    const QString logTitle = QString::fromStdString(latest(ConfigConstants::currentFiringLogTitleKey));
    QPushButton* save = nullptr;
    ASSERT_NO_FATAL_FAILURE(save = fillEditor());
    ASSERT_NE(save, nullptr);

    BoxRecorder boxes;
    QSignalSpy inputReadAborts(window.get(), &stackWidget::inputReadErrorDetected);
    GuiGapMeter gaps;
    const int stallMs = stallSeconds() * 1000;
    {
        StallEnd stall(stallSync(), stallMs);
        QTest::mouseClick(save, Qt::LeftButton, Qt::NoModifier, save->rect().center());
        // Events go on while the stall ends; joining its thread would not.
        eventually([&] { return stall.over(); }, stallMs + engineStartMs);
    }
    const bool saveReached = eventually([&] { return saveArrived(); }, engineStartMs);
    const int seen = firingData.size();
    eventually([&] { return firingData.size() >= seen + 3; }, engineStartMs);  // a few ticks after the stall
    const qint64 longestGapMs = gaps.longestMs();

    if (completions == 0)
        emit window->host->abortFiring();
    ASSERT_TRUE(eventually([this] { return completions == 1; }, engineStartMs));
    const int rowsLost = firingLogRowsLost(logTitle);
    std::cout << "sync stalled " << stallSeconds() << " s during a save: longest GUI gap " << longestGapMs
              << " ms; input-read aborts " << inputReadAborts.count() << "; boxes ["
              << boxes.boxes.join(QStringLiteral(" | ")).toStdString() << "]; firing errors ["
              << firingErrors.join(QStringLiteral(" | ")).toStdString() << "]; firing-log rows lost " << rowsLost
              << "; save arrived " << (saveReached ? "yes" : "no") << std::endl;
    RecordProperty("longestGuiGapMs", int(longestGapMs));
    RecordProperty("rowsLost", rowsLost);

    EXPECT_EQ(inputReadAborts.count(), 0);
    EXPECT_TRUE(boxes.boxes.filter(QStringLiteral("Firing is ABORTED")).isEmpty()) << boxes.boxes.join('|').toStdString();
    EXPECT_TRUE(firingErrors.isEmpty()) << firingErrors.join('|').toStdString();
    EXPECT_TRUE(saveReached) << "setpoint " << latest(ConfigConstants::setpointKey);
    EXPECT_EQ(rowsLost, 0);
    // Fails while a page's save writes and syncs on the GUI thread: the
    // screen then stands still for the whole stall.
    EXPECT_LT(longestGapMs, 500) << "the screen stood still while the disk stalled";
}

INSTANTIATE_TEST_SUITE_P(From, WholeProgramStalledSave,
                         ::testing::Values(Editor::SavedSchedule, Editor::NewSchedule),
                         [](const ::testing::TestParamInfo<Editor>& info) {
                             return info.param == Editor::SavedSchedule ? "SavedScheduleEditor" : "NewScheduleEditor";
                         });

// An open thermocouple during a firing on the default (on-chip) board,
// whose converter then gives its full-scale code: the firing aborts with the
// thermocouple failure of its zone, told in one box and one error-log line,
// and neither home nor the live page shows that code as a temperature.
TEST_F(WholeProgram, AnOpenThermocoupleAbortsWithItsOwnFaultInOneBoxAndShowsNoTemperature)
{
    const QString tcFailure = QStringLiteral(
        "Kiln Thermocouple Failure. The controller could not detect thermocouple 1. Firing is aborted...");
    ASSERT_NO_FATAL_FAILURE(startSlowFiring());
    const int readingsBefore = readings;
    ASSERT_TRUE(eventually([&] { return readings >= readingsBefore + 2; }, engineStartMs));
    BoxRecorder boxes;
    ASSERT_EQ(simulator.send("fault open-tc 1"), "ok: open-tc 1");

    ASSERT_TRUE(eventually([this] { return completions == 1; }, engineStartMs)) << lastTemps.value(0);
    // A few readings after the end, for late boxes and for what the pages show.
    const int readingsAtEnd = readings;
    ASSERT_TRUE(eventually([&] { return readings >= readingsAtEnd + 3; }, engineStartMs));

    EXPECT_EQ(firingErrors, QStringList{tcFailure});
    EXPECT_EQ(boxes.boxes, QStringList{tcFailure + QStringLiteral(" / ")});
    const QStringList logLines = QString::fromUtf8(readFile(QStringLiteral("/usr/errorLog/errorLog.txt")))
                                     .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    ASSERT_EQ(logLines.size(), 1) << logLines.join('|').toStdString();
    EXPECT_TRUE(logLines.at(0).contains(tcFailure)) << logLines.at(0).toStdString();
    EXPECT_EQ(window->page<home>()->findChild<QLabel*>(QStringLiteral("kilnLabel"))->text(), QStringLiteral("KILN NO TC"));
    auto* liveTable = window->page<execute>()->findChild<QTableWidget*>(QStringLiteral("executionStatus"));
    ASSERT_NE(liveTable, nullptr);
    QStringList kilnRow;
    for (int row = 0; row < liveTable->rowCount(); ++row) {
        if (liveTable->verticalHeaderItem(row)->text() == QStringLiteral("Kiln Temp"))
            kilnRow << liveTable->item(row, 0)->text();
    }
    EXPECT_EQ(kilnRow, QStringList{QStringLiteral("NO TC")});
}

// The wear of the element relays during a firing, ended by ABORT on the
// live page: the closings and on-time that the simulated board measured on
// each relay reach the diagnostics counters and the diagnostics page.
TEST_F(WholeProgram, AFiringCountsTheElementRelaysClosingsAndOnTimeAsTheBoardSawThem)
{
    ASSERT_EQ(simulator.send("reset"), "ok: on-times measured from now");
    ASSERT_NO_FATAL_FAILURE(startSlowFiring());
    // Some control periods, in which the relays pulse.
    ASSERT_TRUE(eventually([this] { return valueOf(firingData.last(), ConfigConstants::elapsedTimeKey) >= 30; },
                           firingLimitMs));
    window->showPage(PageStack::executeIndex);
    const int announced = diagnostics.size();
    ModalDriver::answerNextBox(QStringLiteral("Yes"));
    ASSERT_NO_FATAL_FAILURE(click(window->page<execute>(), QStringLiteral("abortPushButton")));
    ASSERT_TRUE(eventually([this] { return completions == 1; }, engineStartMs));
    // The end writes the nine counters, the element relays' closings last.
    ASSERT_TRUE(eventually([&] { return diagnostics.size() >= announced + 9; }, engineStartMs));

    const auto relays = [this] {
        return QJsonDocument::fromJson(readFile(QStringLiteral("/var/lib/board-simulator/state.json")))
            .object()
            .value(QStringLiteral("relays"))
            .toArray();
    };
    const auto elementRelaysOpen = [&] {
        const QJsonArray all = relays();
        return all.size() == 6 && !all.at(0).toObject().value(QStringLiteral("on")).toBool()
            && !all.at(1).toObject().value(QStringLiteral("on")).toBool()
            && !all.at(2).toObject().value(QStringLiteral("on")).toBool();
    };
    ASSERT_TRUE(eventually(elementRelaysOpen, engineStartMs));
    const QJsonArray measured = relays();
    const QJsonObject counted = diagnostics.last();
    for (int relay = 1; relay <= 3; ++relay) {
        SCOPED_TRACE(testing::Message() << "relay " << relay);
        const QJsonObject board = measured.at(relay - 1).toObject();
        const int closings = board.value(QStringLiteral("switchOns")).toInt();
        const double onSeconds = board.value(QStringLiteral("onSeconds")).toDouble();
        // Both clocks read a switching a little after it: the board samples
        // the relays every 10 ms, the controller times its write, and a
        // loaded machine may hold up either for a fraction of a second.
        const double tolerance = 0.25 * (closings + 1);
        std::cout << "relay " << relay << ": board " << closings << " closings, " << onSeconds << " s on; counted "
                  << counted.value(QStringLiteral("relay%1Actuations").arg(relay)).toInt() << ", "
                  << counted.value(QStringLiteral("relay%1OnTime").arg(relay)).toDouble() << " s" << std::endl;
        EXPECT_GT(closings, 0);
        EXPECT_EQ(counted.value(QStringLiteral("relay%1Actuations").arg(relay)).toInt(), closings);
        EXPECT_NEAR(counted.value(QStringLiteral("relay%1OnTime").arg(relay)).toDouble(), onSeconds, tolerance);
        EXPECT_NEAR(counted.value(QStringLiteral("element%1OnTime").arg(relay)).toDouble(), onSeconds, tolerance);
    }

    auto* summary = window->page<::diagnostics>()->findChild<QTextEdit*>(QStringLiteral("diagnosticsSummary"));
    ASSERT_NE(summary, nullptr);
    const QString relay1Line = QStringLiteral("Relay 1 Actuations: %1").arg(counted.value(QStringLiteral("relay1Actuations")).toInt());
    EXPECT_TRUE(summary->toPlainText().contains(relay1Line)) << summary->toPlainText().toStdString();
}

// A value typed on a settings page goes through the host to the
// configuration file, and the page's Current field shows it only once the
// host has sent the stored value back.
TEST_F(WholeProgram, ASettingTypedOnItsPageReachesTheFileAndComesBackToThePage)
{
    window->showPage(PageStack::costIndex);
    auto* current = window->page<cost>()->findChild<QLineEdit*>(QStringLiteral("currentKwhCost"));
    auto* entry = window->page<cost>()->findChild<QLineEdit*>(QStringLiteral("newKwhCost"));
    ASSERT_NE(current, nullptr);
    ASSERT_NE(entry, nullptr);
    StepTableDriver page(window->page<cost>());
    emit entry->selectionChanged();
    StepTableDriver::enterOnKeypad(page.shownKeypad(), QStringLiteral("5."));

    const auto stored = [this] {
        const QJsonObject file = QJsonDocument::fromJson(readFile(ShippedConfiguration::boardPath())).object();
        return file.value(ConfigConstants::settingsKey).toObject().value(ConfigConstants::costPerKwhKey).toDouble();
    };
    EXPECT_TRUE(eventually([&] { return stored() == 5.0; }, 10000)) << stored();
    EXPECT_TRUE(eventually([&] { return current->text() == QStringLiteral("5.00"); }, 10000))
        << current->text().toStdString();
}

// The list the host sent at start-up, newest first; the log erased from it
// goes with its chart page, and the host sends the list again without it.
TEST_F(WholeProgram, AFiringLogErasedFromItsListGoesWithItsChartPage)
{
    window->showPage(PageStack::eventLogIndex);
    ASSERT_NO_FATAL_FAILURE(click(window->page<eventLog>(), QStringLiteral("firingLogPushButton")));
    ASSERT_EQ(window->currentPage(), PageStack::firingLogIndex);
    auto* list = window->page<firingLog>()->findChild<QListWidget*>(QStringLiteral("firingLogSummary"));
    ASSERT_NE(list, nullptr);
    // Rows may carry invisible line-break points.
    const auto rows = [list] {
        QStringList texts;
        for (int row = 0; row < list->count(); ++row)
            texts << list->item(row)->text().remove(QChar(0x200B));
        return texts;
    };
    ASSERT_EQ(rows(), (QStringList{storedLogs[1], storedLogs[0]}));

    list->setCurrentRow(1);
    ModalDriver::answerNextBox(QStringLiteral("Yes"));
    ASSERT_NO_FATAL_FAILURE(click(window->page<firingLog>(), QStringLiteral("clearLogPushButton")));
    EXPECT_TRUE(eventually([&] { return rows() == QStringList{storedLogs[1]}; }, 10000)) << rows().join('|').toStdString();
    EXPECT_FALSE(QFile::exists(rooted(QStringLiteral("/usr/firingLogs/") + storedLogs[0] + QStringLiteral(".txt"))));
    EXPECT_FALSE(QFile::exists(rooted(QStringLiteral("/usr/html/") + storedLogs[0] + QStringLiteral(".html"))));
    EXPECT_TRUE(QFile::exists(rooted(QStringLiteral("/usr/html/") + storedLogs[1] + QStringLiteral(".html"))));
}

}  // namespace
