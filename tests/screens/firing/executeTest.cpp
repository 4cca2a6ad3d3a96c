// The live firing page fed directly through its slots, as the top-level
// window and the engine host feed it; pulses are calls of pulseReceived().

#include "ModalDriver.h"
#include "QStringPrinting.h"

#include "screens/firing/execute.h"
#include "constants/ConfigConstants.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QHeaderView>
#include <QLabel>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTableWidget>
#include <QTimer>

#include <functional>

namespace {

namespace cc = ConfigConstants;

// Rows of the executionStatus table in display order; boardTempRow is the eleventh and last.
enum Row { scheduleRow, stepRow, zone1Row, zone2Row, zone3Row, rampRow, setpointRow, holdRow, elapsedRow, costRow, boardTempRow };

const QString degreeF = QString(QChar(0x00B0)) + QLatin1Char('F');
const QString degreeC = QString(QChar(0x00B0)) + QLatin1Char('C');

// tempFormat 0 gives Fahrenheit and 1 gives Celsius in the cells, as the table test shows.
QJsonObject settingsFor(int fireMode, int zones = 1, int tempFormat = 0)
{
    return {{cc::fireModeKey, fireMode}, {cc::zonesKey, zones}, {cc::tempFormatKey, tempFormat}};
}

// One second of a running firing after its delay; a test overrides the keys
// it is about.
QJsonObject firingObject(const QJsonObject& overrides = {})
{
    // Base values checked by the formatting tests: step 2 of 5, 600 s hold as "00:10:00", 3725 s
    // elapsed as "01:02:05", and cost 1.5 as "$1.50".
    QJsonObject data{
        {cc::firingCompleteKey, false},
        {cc::scheduleTitleKey, QStringLiteral("Slump")},
        {cc::currentStepKey, 2},
        {cc::totalStepsKey, 5},
        {cc::setpointKey, 1000.0},
        {cc::rampRateKey, 300.0},
        {cc::holdTimeKey, 600},
        {cc::holdTimeRemainingKey, 600},
        {cc::isHoldActiveKey, false},
        {cc::elapsedTimeKey, 3725},
        {cc::delayStartRemainingKey, 0},
        {cc::isDelayStartCompleteKey, true},
        {cc::cumCostKey, 1.5},
        {cc::currentFiringLogTitleKey, QStringLiteral("20240101_120000_Slump")},
    };
    // Each override replaces or adds a single key, so a test can also set keys the base lacks.
    for (auto it = overrides.begin(); it != overrides.end(); ++it)
        data[it.key()] = it.value();
    return data;
}

// The page as the window holds it: initialized once, then a firing started
// with the given settings and configuration.
class ExecuteTest : public ::testing::Test
{
protected:
    // initialize runs once per page; each firing then begins with startFiring.
    void SetUp() override
    {
        page.initialize();
        page.show();
    }

    // Config, then settings, then initializeGUI, which builds the rows and buttons from both.
    // Calling it again starts a new firing and resets its counts.
    void startFiring(const QJsonObject& settings = settingsFor(cc::glassMode), int advancedFireMode = cc::glassBit)
    {
        page.updateConfig({{cc::advancedFireModeKey, advancedFireMode}});
        page.updateSettings(settings);
        page.initializeGUI();
    }

    // One call is one pulse of the page's counters. The idle splash comes at 180 pulses, a
    // notification closes itself after 120, and a long title scrolls one character per pulse.
    void pulses(int count)
    {
        for (int i = 0; i < count; ++i)
            page.pulseReceived();
    }

    QTableWidget* table() const { return page.findChild<QTableWidget*>(QStringLiteral("executionStatus")); }
    // A missing item yields "<no item>", so the comparison fails with readable text.
    QString cell(int row) const
    {
        const QTableWidgetItem* item = table()->item(row, 0);
        return item ? item->text() : QStringLiteral("<no item>");
    }
    // Row labels are the vertical header items.
    QString label(int row) const { return table()->verticalHeaderItem(row)->text(); }
    QLabel* titleLine() const { return page.findChild<QLabel*>(QStringLiteral("breadcrumb")); }
    QPushButton* button(const char* name) const
    {
        auto* found = page.findChild<QPushButton*>(QLatin1String(name));
        EXPECT_NE(found, nullptr) << name;
        return found;
    }
    QTimer* errorTimer() const { return page.findChild<QTimer*>(QStringLiteral("errorTimer")); }

    // The one box that is up, for the boxes that do not block.
    static QMessageBox* onlyBox()
    {
        // value(0) is null when no box is up, and the callers check for that with ASSERT_NE.
        const QList<QMessageBox*> boxes = ModalDriver::visibleBoxes();
        EXPECT_EQ(boxes.size(), 1);
        return boxes.value(0);
    }

    // Closes a box that should have closed itself, so that a failure does
    // not leave the test waiting in the box's modal run.
    static void expectClosed(QMessageBox* box)
    {
        EXPECT_FALSE(box->isVisible());
        if (box->isVisible())
            ModalDriver::press(box, QStringLiteral("OK"));
    }

    // An empty spy counts as false. alarmOff needs each output to have emitted at least once with
    // false last, so a page that never touched the outputs reads as neither on nor off.
    static bool lastValue(const QSignalSpy& spy) { return !spy.isEmpty() && spy.last().at(0).toBool(); }
    bool alarmOn() const { return lastValue(buzzer) && lastValue(loudAlarm); }
    bool alarmOff() const { return !buzzer.isEmpty() && !loudAlarm.isEmpty() && !lastValue(buzzer) && !lastValue(loudAlarm); }

    execute page;
    // The spies are declared after page, so they are built once it exists. They record from then
    // on, so tests compare against earlier sizes or clear them.
    QSignalSpy buzzer{&page, &execute::setAlertEnable};
    QSignalSpy loudAlarm{&page, &execute::setLoudAlarmEnable};
    QSignalSpy splash{&page, &execute::gotoExecuteSplash};
    QSignalSpy home{&page, &execute::returnToHome};
    QSignalSpy aborted{&page, &execute::firingAborted};
};

// --- Form and status table -------------------------------------------------

TEST_F(ExecuteTest, PlacesTheButtonsTableAndTitleLine)
{
    // probePushButton shares viewSchedulePushButton's geometry, and only one of them is shown at a
    // time. The back button starts 10 px left of the page.
    const std::pair<const char*, QRect> widgets[] = {
        {"abortPushButton", {10, 183, 180, 51}},          {"skipStepPushButton", {10, 45, 90, 68}},
        {"editSchedulePushButton", {100, 45, 90, 68}},    {"viewGraphicallyPushButton", {10, 115, 90, 68}},
        {"viewSchedulePushButton", {100, 115, 90, 68}},   {"executionStatus", {199, 45, 271, 187}},
        {"breadcrumb", {89, 232, 371, 40}},               {"executeGoBackPushButton", {-10, 218, 70, 70}},
        {"probePushButton", {100, 115, 90, 68}},
    };
    EXPECT_EQ(page.objectName(), "execute");
    EXPECT_EQ(page.size(), QSize(480, 272));
    for (const auto& [name, geometry] : widgets) {
        const auto* widget = page.findChild<QWidget*>(QLatin1String(name));
        ASSERT_NE(widget, nullptr) << name;
        EXPECT_EQ(widget->geometry(), geometry) << name;
    }
    // Only direct children are checked; each must refuse focus and carry no text.
    for (const QPushButton* each : page.findChildren<QPushButton*>(QString(), Qt::FindDirectChildrenOnly)) {
        EXPECT_EQ(each->focusPolicy(), Qt::NoFocus) << each->objectName().toStdString();
        EXPECT_TRUE(each->text().isEmpty()) << each->objectName().toStdString();
    }
    EXPECT_EQ(table()->rowCount(), 11);
    EXPECT_EQ(table()->columnCount(), 1);
    EXPECT_FALSE(table()->horizontalHeader()->isVisible());
    EXPECT_EQ(table()->editTriggers(), QAbstractItemView::NoEditTriggers);
    EXPECT_EQ(table()->selectionMode(), QAbstractItemView::NoSelection);
}

TEST_F(ExecuteTest, StartsAFiringWithEmptyCellsFixedLabelsAndOnlyTheFiringButtons)
{
    startFiring();
    const QStringList fixedLabels = {"Current Step", "Ramp Rate", "Setpoint", "Hold Time", "Elapsed Time", "Accrued Cost"};
    const QList<int> fixedRows = {stepRow, rampRow, setpointRow, holdRow, elapsedRow, costRow};
    for (int i = 0; i < fixedRows.size(); ++i)
        EXPECT_EQ(label(fixedRows[i]), fixedLabels[i]);
    // All cells, the hidden board-temperature row included, start empty at a firing's start.
    for (int row = scheduleRow; row <= boardTempRow; ++row)
        EXPECT_EQ(cell(row), "") << row;
    EXPECT_TRUE(table()->isRowHidden(boardTempRow));
    EXPECT_EQ(titleLine()->text(), "");
    for (const char* name : {"abortPushButton", "skipStepPushButton", "editSchedulePushButton", "viewGraphicallyPushButton", "viewSchedulePushButton"})
        EXPECT_TRUE(button(name)->isVisible() && button(name)->isEnabled()) << name;
    EXPECT_FALSE(button("executeGoBackPushButton")->isVisible());
    EXPECT_FALSE(button("probePushButton")->isVisible());
}

struct ModeRows
{
    const char* name;
    QJsonObject settings;
    QString scheduleLabel;
    QString zone1Label;
    QString zone2Label;   // empty: row hidden
    QString zone3Label;   // empty: row hidden
    QString zone1;
    QString zone2;
    QString zone3;
};

// Kiln texts arrive as zones 1, 2, 3 in the input controller's order.
// The panel offers no way to scroll the table: every row a firing shows
// fits its height, the elapsed time and cost of a three-zone kiln included,
// whatever rows the last firing showed.
TEST_F(ExecuteTest, EveryShownRowFitsTheTableWithoutScrolling)
{
    // The cases run from three zones down to one and back to three, so rows a smaller layout left
    // hidden or resized would show up.
    const struct
    {
        const char* name;
        QJsonObject settings;
    } cases[] = {
        {"three zones", settingsFor(cc::glassMode, 3)},
        {"two zones", settingsFor(cc::ceramicMode, 2)},
        {"one zone", settingsFor(cc::glassMode, 1)},
        {"salt bath", settingsFor(cc::saltBathMode, 3)},
        {"three zones again", settingsFor(cc::glassMode, 3)},
    };
    for (const auto& each : cases) {
        SCOPED_TRACE(each.name);
        startFiring(each.settings);
        // processEvents lets the table's layout settle before the scroll bar's range is read.
        QCoreApplication::processEvents();
        EXPECT_EQ(table()->verticalScrollBar()->maximum(), 0);
        const QRect shown = table()->viewport()->rect();
        // The loop stops before boardTempRow, which every firing keeps hidden.
        for (int row = 0; row < boardTempRow; ++row) {
            if (table()->isRowHidden(row))
                continue;
            const QRect cellRect = table()->visualItemRect(table()->item(row, 0));
            EXPECT_TRUE(shown.contains(cellRect)) << "row " << row << " is out of sight";
            EXPECT_GE(cellRect.height(), table()->fontMetrics().height()) << "row " << row << " cuts its text";
        }
    }
}

TEST_F(ExecuteTest, RowsFollowTheZonesAndTheFireMode)
{
    const QString tc1 = QStringLiteral("1001") + degreeF;
    const QString tc3Channel = QStringLiteral("NO TC");
    const QString tc2Channel = QStringLiteral("1003") + degreeF;
    const ModeRows cases[] = {
        {"one zone", settingsFor(cc::glassMode, 1), "Schedule", "Kiln Temp", "", "", tc1, tc3Channel, tc2Channel},
        {"two zones", settingsFor(cc::ceramicMode, 2), "Schedule", "Zone 1", "Zone 2", "", tc1, tc3Channel, tc2Channel},
        {"three zones", settingsFor(cc::glassMode, 3), "Schedule", "Zone 1", "Zone 2", "Zone 3", tc1, tc2Channel, tc3Channel},
        {"salt bath", settingsFor(cc::saltBathMode, 3), "Schedule", "Chamber Active", "Immersion", "", tc2Channel, tc3Channel, "-"},
        {"roast", settingsFor(cc::roasterMode, 1), "Roast", "Bean Temp", "", "", tc1, tc3Channel, tc2Channel},
        {"roast with three zones", settingsFor(cc::roasterMode, 3), "Roast", "Bean Temp", "", "", tc1, tc2Channel, tc3Channel},
    };
    for (const ModeRows& each : cases) {
        SCOPED_TRACE(each.name);
        startFiring(each.settings);
        // Zone 3 is preset to "-" so a layout that does not write it is seen to leave it alone.
        table()->item(zone3Row, 0)->setText(QStringLiteral("-"));
        // The second and third inputs arrive in the order tc3Channel, tc2Channel. With one or two
        // zones the cells take them as given. With three zones, roasting included, zones 2 and 3
        // swap them. Salt bath puts the third input in zone 1 and the second in zone 2, leaving
        // zone 3's "-".
        page.updateKilnTemp({tc1, tc3Channel, tc2Channel});

        EXPECT_EQ(label(scheduleRow), each.scheduleLabel);
        EXPECT_EQ(label(zone1Row), each.zone1Label);
        EXPECT_EQ(table()->isRowHidden(zone2Row), each.zone2Label.isEmpty());
        EXPECT_EQ(table()->isRowHidden(zone3Row), each.zone3Label.isEmpty());
        if (!each.zone2Label.isEmpty()) {
            EXPECT_EQ(label(zone2Row), each.zone2Label);
        }
        if (!each.zone3Label.isEmpty()) {
            EXPECT_EQ(label(zone3Row), each.zone3Label);
        }
        EXPECT_EQ(cell(zone1Row), each.zone1);
        EXPECT_EQ(cell(zone2Row), each.zone2);
        EXPECT_EQ(cell(zone3Row), each.zone3);
        EXPECT_TRUE(table()->isRowHidden(boardTempRow));
    }
}

TEST_F(ExecuteTest, FillsTheTableFromTheFiringData)
{
    startFiring();
    // 1234.5678 shows as "1234.57", while 300.0 and later 1000.0 show without a decimal point.
    page.updateFiringData(firingObject({{cc::setpointKey, 1234.5678}}));
    EXPECT_EQ(cell(scheduleRow), "Slump");
    EXPECT_EQ(cell(stepRow), "2 of 5");
    EXPECT_EQ(cell(setpointRow), "1234.57" + degreeF);
    EXPECT_EQ(cell(rampRow), "300" + degreeF);
    EXPECT_EQ(cell(holdRow), "00:10:00");
    EXPECT_EQ(cell(elapsedRow), "01:02:05");
    EXPECT_EQ(cell(costRow), "$1.50");

    // New settings switch the unit to Celsius without a new firing. With the hold active, the hold
    // row shows the remaining 59 s rather than the hold time.
    page.updateSettings(settingsFor(cc::glassMode, 1, 1));
    page.updateFiringData(firingObject({{cc::isHoldActiveKey, true}, {cc::holdTimeRemainingKey, 59}}));
    EXPECT_EQ(cell(setpointRow), "1000" + degreeC);
    EXPECT_EQ(cell(holdRow), "00:00:59");
}

TEST_F(ExecuteTest, ShowsAfapRampsAndIndefiniteHoldsUntilTheHoldRuns)
{
    startFiring();
    // A ramp of 9999 shows as AFAP, and a hold time of -1 as Indefinite until the hold runs.
    page.updateFiringData(firingObject({{cc::rampRateKey, 9999.0}, {cc::holdTimeKey, -1}, {cc::holdTimeRemainingKey, 0}}));
    EXPECT_EQ(cell(rampRow), "AFAP");
    EXPECT_EQ(cell(holdRow), "Indefinite");

    page.updateFiringData(firingObject({{cc::holdTimeKey, -1}, {cc::isHoldActiveKey, true}, {cc::holdTimeRemainingKey, 3}}));
    EXPECT_EQ(cell(holdRow), "00:00:03");
}

TEST_F(ExecuteTest, MissingKeysReadAsZeroAndAnEmptyTitleLeavesTheTitle)
{
    startFiring();
    page.updateFiringData(firingObject());
    // This object holds only an empty title. Every other key reads as zero ("0 of 0", "$0.00"),
    // while the empty title keeps "Slump" in both the cell and the title line.
    page.updateFiringData(QJsonObject{{cc::scheduleTitleKey, QString()}});
    EXPECT_EQ(cell(scheduleRow), "Slump");
    EXPECT_EQ(titleLine()->text(), "EXECUTE - Slump");
    EXPECT_EQ(cell(stepRow), "0 of 0");
    EXPECT_EQ(cell(setpointRow), "0" + degreeF);
    EXPECT_EQ(cell(costRow), "$0.00");
}

// --- Title line ------------------------------------------------------------

TEST_F(ExecuteTest, ATitleOfTwentyCharactersIsDrawnRightAlignedAndStays)
{
    // Twenty characters fit after the prefix, so the line is right-aligned and pulses leave it
    // still; roast mode uses its own prefix.
    const QString title = QStringLiteral("Exactly twenty chars");
    ASSERT_EQ(title.size(), 20);
    for (const auto& [mode, prefix] : {std::pair{int(cc::glassMode), "EXECUTE - "}, std::pair{int(cc::roasterMode), "ROAST - "}}) {
        startFiring(settingsFor(mode));
        page.updateFiringData(firingObject({{cc::scheduleTitleKey, title}}));
        EXPECT_EQ(titleLine()->text(), prefix + title);
        EXPECT_EQ(titleLine()->alignment(), Qt::AlignRight | Qt::AlignVCenter);
        pulses(3);
        EXPECT_EQ(titleLine()->text(), prefix + title);
    }
}

TEST_F(ExecuteTest, ALongerTitleScrollsOneCharacterPerPulseThroughFiveBlanksEachSide)
{
    const QString title = QStringLiteral("Twenty-one characters");
    ASSERT_EQ(title.size(), 21);
    // The ring is 5 + 21 + 5 = 31 characters. Each pulse rotates it left by one, and the line
    // shows its first 20, so pulse 31 is back at the start.
    const QString ring = QStringLiteral("     ") + title + QStringLiteral("     ");
    startFiring();
    page.updateFiringData(firingObject({{cc::scheduleTitleKey, title}}));
    EXPECT_EQ(titleLine()->alignment(), Qt::AlignLeft | Qt::AlignVCenter);

    for (int pulse = 1; pulse <= ring.size(); ++pulse) {
        page.pulseReceived();
        const QString rotated = ring.mid(pulse) + ring.left(pulse);
        ASSERT_EQ(titleLine()->text(), "EXECUTE - " + rotated.left(20)) << "pulse " << pulse;
    }
    // The same title again does not restart the ring.
    page.updateFiringData(firingObject({{cc::scheduleTitleKey, title}}));
    page.pulseReceived();
    // One pulse after 31 is the same as pulse 1, so the shown text proves the ring kept its place.
    EXPECT_EQ(titleLine()->text(), "EXECUTE - " + (ring.mid(1) + ring.left(1)).left(20));
}

TEST_F(ExecuteTest, TheTitleScrollsOnlyWhileIdleCountingIsOn)
{
    startFiring();
    page.updateFiringData(firingObject({{cc::scheduleTitleKey, QStringLiteral("A title that is rather long")}}));
    page.pulseReceived();
    const QString shown = titleLine()->text();
    // Opening the summary stops idle counting and with it the scrolling; restartIdleTimer resumes
    // both.
    button("viewSchedulePushButton")->click();
    pulses(2);
    EXPECT_EQ(titleLine()->text(), shown);
    page.restartIdleTimer();
    page.pulseReceived();
    EXPECT_NE(titleLine()->text(), shown);
}

TEST_F(ExecuteTest, ADelayStartShowsItsRemainingTimeAndTheTitleReturnsAfterIt)
{
    const QString longTitle = QStringLiteral("A title that is rather long");
    auto delayObject = [&](int remaining, bool complete) {
        return firingObject({{cc::scheduleTitleKey, longTitle},
                             {cc::delayStartRemainingKey, remaining},
                             {cc::isDelayStartCompleteKey, complete}});
    };
    startFiring();
    // Remaining 7199 s shows as "01:59:59" in place of the title, and pulses do not change it.
    page.updateFiringData(delayObject(7200, false));
    page.updateFiringData(delayObject(7199, false));
    EXPECT_EQ(titleLine()->text(), "Delay Start - 01:59:59");
    pulses(3);
    EXPECT_EQ(titleLine()->text(), "Delay Start - 01:59:59");

    page.updateFiringData(delayObject(0, false));
    EXPECT_EQ(titleLine()->text(), "Delay Start - 00:00:00");
    // The first update with the delay complete still shows the delay line; the second brings the
    // title back. One pulse then gives four blanks plus the first 16 characters of the title.
    page.updateFiringData(delayObject(0, true));
    EXPECT_EQ(titleLine()->text(), "Delay Start - 00:00:00");
    page.updateFiringData(delayObject(0, true));
    page.pulseReceived();
    EXPECT_EQ(titleLine()->text(), "EXECUTE -     " + longTitle.left(16));
}

// --- Notifications ---------------------------------------------------------

struct Notification
{
    const char* name;
    std::function<void(execute&)> raise;
    QString text;
};

// Each entry raises one kind of notification with its step (and setpoint), paired with the box
// text it must show.
const Notification notifications[] = {
    {"setpoint", [](execute& page) { page.setpointReached(QStringLiteral("3"), QStringLiteral("1450.5")); },
     "The setpoint for step 3 has been reached.<br><br>Current Setpoint: 1450.5"},
    {"hold", [](execute& page) { page.holdTimeReached(QStringLiteral("4")); },
     "The hold time for step 4 has nearly passed."},
};

TEST_F(ExecuteTest, ANotificationBlinksBothOutputsUntilOk)
{
    for (const Notification& kind : notifications) {
        SCOPED_TRACE(kind.name);
        startFiring();
        // The handler runs inside the box's modal run. Pulses turn both outputs on, then off, and
        // OK ends the run so raise returns.
        ModalDriver::onNextBox([&](QMessageBox* box) {
            EXPECT_EQ(box->text(), kind.text);
            EXPECT_EQ(ModalDriver::buttonTexts(box), QStringList{"OK"});
            EXPECT_TRUE(box->windowFlags() & Qt::FramelessWindowHint);
            page.pulseReceived();
            EXPECT_TRUE(alarmOn());
            page.pulseReceived();
            EXPECT_TRUE(alarmOff());
            page.pulseReceived();
            ModalDriver::press(box, QStringLiteral("OK"));
        });
        kind.raise(page);
        EXPECT_TRUE(ModalDriver::visibleBoxes().isEmpty());
        EXPECT_TRUE(alarmOff());
        // Once the box is closed, pulses emit nothing more on the buzzer.
        const int emitted = buzzer.size();
        pulses(2);
        EXPECT_EQ(buzzer.size(), emitted) << "no blinking once closed";
    }
}

// The count of a box closed by OK carries over to the next box of its kind;
// a time-out resets it. The time-out here falls on an "on" blink phase, and
// must still leave both outputs off.
TEST_F(ExecuteTest, ANotificationClosesItselfAfterTheRestOfItsHundredAndTwentyPulses)
{
    for (const Notification& kind : notifications) {
        SCOPED_TRACE(kind.name);
        startFiring();
        ModalDriver::onNextBox([&](QMessageBox* box) {
            // These 31 pulses count toward the 120 of this kind of box, so the next one closes
            // after 89 more (88 then 1), with a full 120 after that.
            pulses(31);
            ModalDriver::press(box, QStringLiteral("OK"));
        });
        kind.raise(page);

        ModalDriver::onNextBox([&](QMessageBox* box) {
            pulses(88);
            EXPECT_TRUE(box->isVisible());
            page.pulseReceived();
            expectClosed(box);
        });
        kind.raise(page);
        EXPECT_TRUE(ModalDriver::visibleBoxes().isEmpty());
        ASSERT_GE(loudAlarm.size(), 2);
        // The second-to-last loudAlarm emission was on and the last is off, so the timeout turned
        // off an output that was blinking on.
        EXPECT_TRUE(loudAlarm.at(loudAlarm.size() - 2).at(0).toBool()) << "the last blink was on";
        EXPECT_TRUE(alarmOff());

        ModalDriver::onNextBox([&](QMessageBox* box) {
            pulses(119);
            EXPECT_TRUE(box->isVisible());
            page.pulseReceived();
            expectClosed(box);
        });
        kind.raise(page);
        EXPECT_TRUE(alarmOff());
    }
}

TEST_F(ExecuteTest, ANewFiringStartsTheNotificationCountsAfresh)
{
    startFiring();
    ModalDriver::onNextBox([&](QMessageBox* box) {
        // Box closed by OK after 100 pulses. Without the reset from the new startFiring, the next
        // box would close after 20.
        pulses(100);
        ModalDriver::press(box, QStringLiteral("OK"));
    });
    page.setpointReached(QStringLiteral("1"), QStringLiteral("900"));

    startFiring();
    ModalDriver::onNextBox([&](QMessageBox* box) {
        pulses(119);
        EXPECT_TRUE(box->isVisible());
        page.pulseReceived();
        expectClosed(box);
    });
    page.setpointReached(QStringLiteral("1"), QStringLiteral("900"));
}

TEST_F(ExecuteTest, WithBothNotificationsOpenTheOutputsKeepTheirState)
{
    startFiring();
    ModalDriver::onNextBox([&](QMessageBox* setpointBox) {
        page.pulseReceived();
        EXPECT_TRUE(alarmOn());
        ModalDriver::onNextBox([&](QMessageBox* holdBox) {
            const int emitted = buzzer.size();
            pulses(3);
            // Three pulses give six buzzer emissions, two per pulse, and the outputs still end on.
            EXPECT_EQ(buzzer.size(), emitted + 6);
            EXPECT_TRUE(alarmOn());
            ModalDriver::press(holdBox, QStringLiteral("OK"));
        });
        page.holdTimeReached(QStringLiteral("1"));
        ModalDriver::press(setpointBox, QStringLiteral("OK"));
    });
    page.setpointReached(QStringLiteral("1"), QStringLiteral("900"));
    EXPECT_TRUE(alarmOff());
}

// --- Errors ----------------------------------------------------------------

TEST_F(ExecuteTest, ANonAbortingErrorIsShownOncePerStepWithBothOutputsOnForAMinute)
{
    startFiring();
    page.updateFiringData(firingObject({{cc::currentStepKey, 2}}));
    page.firingError(QStringLiteral("Zone 1 is not heating"), false);
    QMessageBox* box = onlyBox();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->text(), "<b>Zone 1 is not heating</b>");
    EXPECT_TRUE(box->isModal());
    EXPECT_TRUE(alarmOn());
    ASSERT_NE(errorTimer(), nullptr);
    EXPECT_TRUE(errorTimer()->isActive());
    EXPECT_TRUE(errorTimer()->isSingleShot());
    EXPECT_EQ(errorTimer()->interval(), 60000);

    ModalDriver::fireTimeout(&page, QStringLiteral("errorTimer"));
    EXPECT_FALSE(box->isVisible());
    EXPECT_TRUE(alarmOff());

    // Step 2 again: the second error is ignored even though the first box has closed.
    page.updateFiringData(firingObject({{cc::currentStepKey, 2}}));
    page.firingError(QStringLiteral("Second error"), false);
    EXPECT_FALSE(box->isVisible()) << "same step: ignored";

    page.updateFiringData(firingObject({{cc::currentStepKey, 3}}));
    // A new step lets the next error reuse the same box object with new text.
    page.firingError(QStringLiteral("Third error"), false);
    EXPECT_TRUE(box->isVisible());
    EXPECT_EQ(box->text(), "<b>Third error</b>");
    ModalDriver::press(box, QStringLiteral("OK"));
    EXPECT_FALSE(box->isVisible());
    EXPECT_TRUE(alarmOff());
    EXPECT_TRUE(button("abortPushButton")->isVisible());
    EXPECT_TRUE(aborted.isEmpty());
}

TEST_F(ExecuteTest, AnAbortingErrorEndsTheFiringAndSoundsUntilOk)
{
    // An aborting error emits firingAborted at once, swaps Abort for Back, disables the other
    // buttons, and sounds steadily. 200 pulses emit nothing and never reach the idle splash.
    for (const auto& [mode, titleText] : {std::pair{int(cc::glassMode), "FIRING ABORTED"}, std::pair{int(cc::roasterMode), "ROAST ABORTED"}}) {
        SCOPED_TRACE(titleText);
        startFiring(settingsFor(mode));
        page.updateFiringData(firingObject());
        const int abortsBefore = aborted.size();
        page.firingError(QStringLiteral("Over temperature"), true);

        EXPECT_EQ(aborted.size(), abortsBefore + 1);
        EXPECT_EQ(titleLine()->text(), titleText);
        EXPECT_EQ(titleLine()->alignment(), Qt::AlignRight | Qt::AlignVCenter);
        EXPECT_FALSE(button("abortPushButton")->isVisible());
        EXPECT_TRUE(button("executeGoBackPushButton")->isVisible());
        for (const char* name : {"skipStepPushButton", "editSchedulePushButton", "viewGraphicallyPushButton", "viewSchedulePushButton", "probePushButton"})
            EXPECT_FALSE(button(name)->isEnabled()) << name;
        EXPECT_FALSE(errorTimer()->isActive());
        EXPECT_TRUE(alarmOn());

        const int emitted = buzzer.size();
        pulses(200);
        EXPECT_EQ(buzzer.size(), emitted);
        EXPECT_TRUE(splash.isEmpty());

        QMessageBox* box = onlyBox();
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->text(), "<b>Over temperature</b>");
        ModalDriver::press(box, QStringLiteral("OK"));
        EXPECT_TRUE(alarmOff());
    }
}

TEST_F(ExecuteTest, AnAbortingErrorOverAnOpenErrorReplacesItsTextAndKeepsItsTimer)
{
    startFiring();
    page.updateFiringData(firingObject());
    page.firingError(QStringLiteral("Zone 1 is not heating"), false);
    // The aborting error takes over the open box and its running timer, so that timeout closes it
    // and silences both outputs.
    page.firingError(QStringLiteral("Relay failure"), true);
    QMessageBox* box = onlyBox();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->text(), "<b>Relay failure</b>");
    EXPECT_TRUE(errorTimer()->isActive());

    ModalDriver::fireTimeout(&page, QStringLiteral("errorTimer"));
    EXPECT_FALSE(box->isVisible());
    EXPECT_TRUE(alarmOff());
}

// A log that cannot be written is told without the alarm and without a
// time-out; over an abort's box it goes below the abort's text, once.
TEST_F(ExecuteTest, AFailedLogWriteIsShownWithoutTheAlarmAndKeepsAnAbortsText)
{
    startFiring();
    page.updateFiringData(firingObject());
    const QString logText = QStringLiteral("The log could not be written.");
    // Without the alarm and without the error timer, the box stays until OK.
    page.logWriteFailed(logText);
    QMessageBox* box = onlyBox();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->text(), "<b>The log could not be written.</b>");
    EXPECT_TRUE(buzzer.isEmpty());
    EXPECT_TRUE(loudAlarm.isEmpty());
    EXPECT_FALSE(errorTimer()->isActive());
    ModalDriver::press(box, QStringLiteral("OK"));

    page.firingError(QStringLiteral("Over temperature"), true);
    // Two failures over the abort's box append the log text once, below a blank line.
    page.logWriteFailed(logText);
    page.logWriteFailed(logText);
    EXPECT_EQ(box->text(), "<b>Over temperature</b><br><br><b>The log could not be written.</b>");
    EXPECT_TRUE(alarmOn());
    ModalDriver::press(box, QStringLiteral("OK"));
}

// --- Completion ------------------------------------------------------------

TEST_F(ExecuteTest, CompletionLocksThePageShowsCompleteAndBringsItBack)
{
    // Completion emits returnToExecute once and fills four cells with COMPLETE. The schedule row
    // keeps "Slump" though the completing object says "Other".
    for (const auto& [mode, titleText] : {std::pair{int(cc::glassMode), "FIRING COMPLETE"}, std::pair{int(cc::roasterMode), "ROAST COMPLETE"}}) {
        SCOPED_TRACE(titleText);
        startFiring(settingsFor(mode));
        QSignalSpy shown(&page, &execute::returnToExecute);
        page.updateFiringData(firingObject());
        page.updateFiringData(firingObject({{cc::firingCompleteKey, true}, {cc::scheduleTitleKey, QStringLiteral("Other")}}));

        EXPECT_EQ(shown.size(), 1);
        EXPECT_EQ(titleLine()->text(), titleText);
        EXPECT_EQ(titleLine()->alignment(), Qt::AlignRight | Qt::AlignVCenter);
        for (int row : {stepRow, rampRow, setpointRow, holdRow})
            EXPECT_EQ(cell(row), "COMPLETE") << row;
        EXPECT_EQ(cell(scheduleRow), "Slump");
        EXPECT_FALSE(button("abortPushButton")->isVisible());
        EXPECT_TRUE(button("executeGoBackPushButton")->isVisible());
        EXPECT_FALSE(button("skipStepPushButton")->isEnabled());
        EXPECT_TRUE(alarmOff());

        // No idle counting after completion, and returning from the splash leaves the firing
        // buttons disabled.
        pulses(200);
        EXPECT_TRUE(splash.isEmpty());
        page.returnFromExecuteSplash();
        EXPECT_FALSE(button("skipStepPushButton")->isEnabled());
    }
}

TEST_F(ExecuteTest, CompletionClosesAnOpenNotificationWithBothOutputsOff)
{
    startFiring();
    ModalDriver::onNextBox([&](QMessageBox* box) {
        page.pulseReceived();
        EXPECT_TRUE(alarmOn());
        // Completion arriving inside the notification's modal run closes the box from there.
        page.updateFiringData(firingObject({{cc::firingCompleteKey, true}}));
        expectClosed(box);
    });
    page.holdTimeReached(QStringLiteral("5"));
    EXPECT_TRUE(ModalDriver::visibleBoxes().isEmpty());
    EXPECT_TRUE(alarmOff());
}

TEST_F(ExecuteTest, BackSilencesTheOutputsAndGoesHome)
{
    startFiring();
    page.firingError(QStringLiteral("Over temperature"), true);
    const int homesBefore = home.size();
    button("executeGoBackPushButton")->click();
    EXPECT_EQ(home.size(), homesBefore + 1);
    EXPECT_TRUE(alarmOff());
}

// --- Confirmations ---------------------------------------------------------

TEST_F(ExecuteTest, AbortAsksFirstAndYesEndsTheFiring)
{
    for (const auto& [mode, question] :
         {std::pair{int(cc::glassMode), "Are you sure you want to abort this firing?"},
          std::pair{int(cc::roasterMode), "Are you sure you want to abort this roast?"}}) {
        SCOPED_TRACE(question);
        const QString expectedQuestion = QString::fromLatin1(question);
        startFiring(settingsFor(mode));
        // The spies still hold emissions from earlier passes.
        home.clear();
        aborted.clear();

        ModalDriver::onNextBox([&](QMessageBox* box) {
            EXPECT_EQ(box->text(), "<b>Confirm ABORT</b>");
            EXPECT_EQ(box->informativeText(), expectedQuestion);
            // The box is parented to the page. No changes nothing; Yes emits returnToHome and
            // firingAborted once each and ends idle counting.
            EXPECT_EQ(box->parentWidget(), &page);
            ModalDriver::press(box, QStringLiteral("No"));
        });
        button("abortPushButton")->click();
        EXPECT_TRUE(home.isEmpty());
        EXPECT_TRUE(aborted.isEmpty());

        ModalDriver::answerNextBox(QStringLiteral("Yes"));
        button("abortPushButton")->click();
        EXPECT_EQ(home.size(), 1);
        EXPECT_EQ(aborted.size(), 1);
        pulses(200);
        EXPECT_TRUE(splash.isEmpty()) << "no idle counting after the abort";
    }
}

TEST_F(ExecuteTest, SkipAsksFirstWithTheDelayOrStepWording)
{
    struct Case
    {
        const char* name;
        bool delayComplete;
        QString text;
        QString question;
    };
    const Case cases[] = {
        {"step", true, "<b>Confirm SKIP STEP</b>", "Are you sure you want to skip to the next step?"},
        {"delay", false, "<b>Confirm SKIP DELAY</b>", "Are you sure you want to skip to the delay start?"},
    };
    for (const Case& each : cases) {
        SCOPED_TRACE(each.name);
        startFiring();
        // While the delay is not complete, Skip skips the delay and its wording says so.
        page.updateFiringData(firingObject({{cc::isDelayStartCompleteKey, each.delayComplete}}));
        QSignalSpy skipped(&page, &execute::skipStep);
        for (const auto& [answer, skips] : {std::pair{"No", 0}, std::pair{"Yes", 1}}) {
            // A structured binding cannot be captured directly before C++20, so answer is copied
            // in through an init-capture.
            ModalDriver::onNextBox([&, answer = answer](QMessageBox* box) {
                EXPECT_EQ(box->text(), each.text);
                EXPECT_EQ(box->informativeText(), each.question);
                ModalDriver::press(box, QString::fromLatin1(answer));
            });
            button("skipStepPushButton")->click();
            // One spy spans both answers, so the count is 0 after No and 1 after Yes.
            EXPECT_EQ(skipped.size(), skips) << answer;
        }
    }
}

// --- Idle time-out and the other pages ---------------------------------------

TEST_F(ExecuteTest, AfterHundredAndEightyIdlePulsesTheSplashTakesOverAndReturns)
{
    startFiring();
    pulses(179);
    EXPECT_TRUE(splash.isEmpty());
    page.pulseReceived();
    // The 180th idle pulse emits gotoExecuteSplash(false, false) once and disables the firing
    // buttons.
    ASSERT_EQ(splash.size(), 1);
    EXPECT_EQ(splash.first(), (QList<QVariant>{false, false}));
    for (const char* name : {"abortPushButton", "skipStepPushButton", "editSchedulePushButton", "viewGraphicallyPushButton", "viewSchedulePushButton"})
        EXPECT_FALSE(button(name)->isEnabled()) << name;
    pulses(400);
    EXPECT_EQ(splash.size(), 1) << "no counting while the splash is shown";

    // Returning enables the buttons and restarts the count from zero, so 179 more pulses are
    // silent and the 180th emits again.
    page.returnFromExecuteSplash();
    for (const char* name : {"abortPushButton", "skipStepPushButton", "editSchedulePushButton", "viewGraphicallyPushButton", "viewSchedulePushButton"})
        EXPECT_TRUE(button(name)->isEnabled()) << name;
    pulses(179);
    EXPECT_EQ(splash.size(), 1);
    page.pulseReceived();
    EXPECT_EQ(splash.size(), 2);
}

TEST_F(ExecuteTest, AFingerMovingOnThePageRestartsTheIdleCount)
{
    startFiring();
    pulses(170);
    // A move with the left button held restarts the count, so 170 pulses before it do not count
    // toward the 180.
    QMouseEvent move(QEvent::MouseMove, QPointF(300, 100), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&page, &move);
    pulses(179);
    EXPECT_TRUE(splash.isEmpty());
    page.pulseReceived();
    EXPECT_EQ(splash.size(), 1);
}

TEST_F(ExecuteTest, TheOtherPagesStopIdleCountingUntilTheWindowRestartsIt)
{
    startFiring();
    page.updateFiringData(firingObject({{cc::currentStepKey, 3}}));
    QSignalSpy edit(&page, &execute::editFiringSchedule);
    QSignalSpy summary(&page, &execute::updateScheduleSummary);
    QSignalSpy logGraph(&page, &execute::viewLogGraphical);
    QSignalSpy graph(&page, &execute::viewGraphical);

    const std::pair<const char*, const QSignalSpy*> buttons[] = {
        {"editSchedulePushButton", &edit}, {"viewSchedulePushButton", &summary}, {"viewGraphicallyPushButton", &graph}};
    for (const auto& [name, spy] : buttons) {
        SCOPED_TRACE(name);
        // Each button emits its signal and stops idle counting, so 300 pulses show no splash.
        // restartIdleTimer restarts from zero, so 179 pulses stay short of the splash, and the
        // second restart lets the next pass's 100 pulses count from zero.
        pulses(100);
        button(name)->click();
        EXPECT_EQ(spy->size(), 1);
        pulses(300);
        EXPECT_TRUE(splash.isEmpty());
        page.restartIdleTimer();
        pulses(179);
        EXPECT_TRUE(splash.isEmpty());
        page.restartIdleTimer();
    }
    // The edit signal carries the schedule title and the current step 3. viewLogGraphical must
    // also have been emitted, with the firing log title and true.
    EXPECT_EQ(edit.first(), (QList<QVariant>{QStringLiteral("Slump"), 3}));
    EXPECT_EQ(summary.first(), QList<QVariant>{QStringLiteral("Slump")});
    EXPECT_EQ(logGraph.first(), (QList<QVariant>{QStringLiteral("20240101_120000_Slump"), true}));
}

TEST_F(ExecuteTest, AnAbortFromAnySourceSendsTheUserHome)
{
    startFiring();
    // An abort from outside the page sends the user home and ends idle counting too.
    page.abortFiring();
    EXPECT_EQ(home.size(), 1);
    pulses(200);
    EXPECT_TRUE(splash.isEmpty());
}

// --- Probe chooser ---------------------------------------------------------

TEST_F(ExecuteTest, WithOnlySaltBathOfferedTheProbeChooserReplacesTheSummary)
{
    QSignalSpy probe(&page, &execute::activeProbeChanged);
    // With only the salt-bath bit the probe button replaces the summary, and the start emits
    // activeProbeChanged with 2, matching the chamber probe.
    startFiring(settingsFor(cc::saltBathMode, 3), cc::saltBathBit);
    EXPECT_FALSE(button("viewSchedulePushButton")->isVisible());
    EXPECT_TRUE(button("probePushButton")->isVisible());
    ASSERT_EQ(probe.size(), 1);
    // takeFirst empties the spy, so each later size check sees only new emissions.
    EXPECT_EQ(probe.takeFirst().at(0).toInt(), 2);

    ModalDriver::onNextBox([](QMessageBox* box) {
        EXPECT_EQ(ModalDriver::buttonTexts(box), (QStringList{"Chamber", "Immersion"}));
        EXPECT_EQ(box->text(), "<p align='center'>Please select the desired<br>Active Temperature Probe</p>");
        ModalDriver::press(box, QStringLiteral("Immersion"));
    });
    button("probePushButton")->click();
    ASSERT_EQ(probe.size(), 1);
    // Immersion gives 3 and moves "Active" from the zone 1 label to the zone 2 label.
    EXPECT_EQ(probe.takeFirst().at(0).toInt(), 3);
    EXPECT_EQ(label(zone1Row), "Chamber");
    EXPECT_EQ(label(zone2Row), "Immersion Active");

    pulses(180);
    ASSERT_EQ(splash.size(), 1);
    // With immersion active the idle splash is asked for with (true, true), and the probe button
    // is disabled until the return.
    EXPECT_EQ(splash.first(), (QList<QVariant>{true, true}));
    EXPECT_FALSE(button("probePushButton")->isEnabled());
    page.returnFromExecuteSplash();
    EXPECT_TRUE(button("probePushButton")->isEnabled());

    ModalDriver::answerNextBox(QStringLiteral("Chamber"));
    button("probePushButton")->click();
    ASSERT_EQ(probe.size(), 1);
    EXPECT_EQ(probe.takeFirst().at(0).toInt(), 2);
    EXPECT_EQ(label(zone1Row), "Chamber Active");
    EXPECT_EQ(label(zone2Row), "Immersion");

    // With another mode bit set as well, the summary button comes back and no probe change is
    // emitted.
    startFiring(settingsFor(cc::glassMode), cc::glassBit | cc::saltBathBit);
    EXPECT_TRUE(button("viewSchedulePushButton")->isVisible());
    EXPECT_FALSE(button("probePushButton")->isVisible());
    EXPECT_TRUE(probe.isEmpty());
}

} // namespace
