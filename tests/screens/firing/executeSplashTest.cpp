/*
 * Tests the full-screen splash shown during a firing. The fixture shows the splash and feeds it
 * three kiln temperature texts, then drives it through two layouts. updateGUI, called bare or with
 * a bool for the salt-bath probe, opens the firing layout, where a tap returns to the live page.
 * initializeGUI opens the setpoint layout, where a tap opens a keypad child. A press and release
 * at the centre of the form act as a touch. ModalDriver fires the named holdTimer and keypadTimer
 * at once and answers the message boxes that block inside enter(). The keypad is created per tap
 * and deleted later, so tests flush deferred deletes before checking a QPointer to it.
 */
#include "screens/firing/executeSplash.h"

#include "ModalDriver.h"
#include "QStringPrinting.h"
#include "screens/common/keypad.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QEvent>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

namespace {

const QString degree = QString(QChar(0x00B0));
// Which of the three texts becomes the big figure depends on the layout: index 0 for the firing
// and setpoint layouts, 2 for the chamber probe and 1 for the immersion probe.
const QList<QString> kilnTexts = {QStringLiteral("1200") + degree + QStringLiteral("F"),
                                  QStringLiteral("1350") + degree + QStringLiteral("F"),
                                  QStringLiteral("1100") + degree + QStringLiteral("F")};

// The splash as the window shows it: on screen, with a kiln reading in.
class ExecuteSplashTest : public ::testing::Test
{
protected:
    // The kiln texts go in before any initializeGUI, which starts the setpoint from the kiln
    // reading (1200 here).
    void SetUp() override
    {
        splash.show();
        splash.updateKilnTemp(kilnTexts);
    }

    QLabel* label(const char* name) const
    {
        auto* found = splash.findChild<QLabel*>(name);
        EXPECT_NE(found, nullptr) << name;
        return found;
    }
    QString text(const char* name) const { return label(name)->text(); }
    bool shown(const char* name) const { return !label(name)->isHidden(); }
    QTimer* timer(const char* name) const { return splash.findChild<QTimer*>(name); }
    keypad* openKeypad() const { return splash.findChild<keypad*>(); }
    QString setpointEntry() const { return splash.findChild<QLineEdit*>(QStringLiteral("setpointEdit"))->text(); }

    // Point (240, 136) is the centre of the 480x272 form.
    void press() { QTest::mousePress(&splash, Qt::LeftButton, Qt::NoModifier, QPoint(240, 136)); }
    void release() { QTest::mouseRelease(&splash, Qt::LeftButton, Qt::NoModifier, QPoint(240, 136)); }
    void tap()
    {
        press();
        release();
    }
    // The press starts holdTimer, and each fireTimeout counts as one full hold period without
    // waiting; the release is left to the caller.
    void holdFor(int periods)
    {
        press();
        for (int i = 0; i < periods; ++i)
            ModalDriver::fireTimeout(&splash, QStringLiteral("holdTimer"));
    }

    // Clears the prefilled setpoint and types the entry on the keypad's keys.
    void type(keypad* pad, const QString& entry) const
    {
        // Clear comes first because the keypad opens prefilled with the current setpoint. The
        // entry may hold only digits, since each character names a Button key; an empty entry just
        // leaves the display cleared.
        QTest::mouseClick(pad->findChild<QPushButton*>(QStringLiteral("clear")), Qt::LeftButton);
        for (const QChar digit : entry)
            QTest::mouseClick(pad->findChild<QPushButton*>(QStringLiteral("Button") + digit), Qt::LeftButton);
    }
    void enter(keypad* pad) const
    {
        QTest::mouseClick(pad->findChild<QPushButton*>(QStringLiteral("enterButton")), Qt::LeftButton);
    }

    // Runs pending deleteLater deletions, after which a QPointer to a released keypad reads null.
    static void releaseDeleted() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

    executeSplash splash;
};

TEST_F(ExecuteSplashTest, BuildsTheFullScreenFormWithTheConstructorsGeometries)
{
    EXPECT_EQ(splash.objectName(), "executeSplash");
    EXPECT_EQ(splash.size(), QSize(480, 272));
    EXPECT_EQ(label("kilnTempLabel")->geometry(), QRect(53, 77, 374, 72));
    EXPECT_EQ(label("holdTimeLabel")->geometry(), QRect(53, 159, 374, 72));
    EXPECT_EQ(text("holdTimeLabel"), "");
    EXPECT_EQ(text("logoLabel"), "VARNEL KILNS");
    EXPECT_FALSE(shown("holdLabel"));
    EXPECT_TRUE(splash.findChild<QWidget*>(QStringLiteral("backgroundFrame"))->isHidden());
    EXPECT_TRUE(splash.findChild<QLineEdit*>(QStringLiteral("setpointEdit"))->isHidden());
    EXPECT_EQ(timer("holdTimer")->isActive(), false);
    EXPECT_EQ(timer("keypadTimer")->isActive(), false);

    // Bottom to top, so the big figures lie over everything else.
    const QObjectList& stack = splash.children();
    // children() order is the stacking order, with later siblings drawn above earlier ones;
    // indexOf gives -1 for a name that is not found.
    const auto position = [&](const char* name) { return stack.indexOf(splash.findChild<QObject*>(name)); };
    EXPECT_LT(position("executeSplashBG"), position("holdLabel"));
    EXPECT_LT(position("holdLabel"), position("holdTimeLabel"));
    EXPECT_LT(position("holdTimeLabel"), position("instructionLabel"));
    EXPECT_LT(position("instructionLabel"), position("kilnTempLabel"));
    EXPECT_LT(position("kilnTempLabel"), position("setpointTempLabel"));
}

// One layout: choose opens it, and the other fields are the labels and geometries it must leave
// afterwards.
struct LayoutCase
{
    const char* name;
    std::function<void(executeSplash&)> choose;
    bool probeShown;
    QString probe;
    bool setpointShown;
    QRect kilnGeometry;
    QRect instructionGeometry;
    QString instruction;
    QString bigFigure;
};

TEST_F(ExecuteSplashTest, EachLayoutShowsItsLabelsAndTheRightZone)
{
    const QString firingLine = QStringLiteral("TOUCH SCREEN TO RETURN TO FIRING DETAILS");
    const QString setpointLine =
        QStringLiteral("TAP SCREEN TO ADJUST SETPOINT<br>TAP AND HOLD SCREEN 5 SECONDS TO END FIRING");
    const QRect upper(53, 77, 374, 72);
    const QRect lower(53, 159, 374, 72);
    const QRect foot(26, 240, 431, 20);
    // The setpoint case calls updateGUI and then initializeGUI, so the later call decides the
    // layout. The kiln figure moves to the lower zone, and the instruction label starts at 220
    // with a 40 px height for its two lines.
    const LayoutCase cases[] = {
        {"firing", [](executeSplash& s) { s.updateGUI(); }, false, "", false, upper, foot, firingLine, kilnTexts[0]},
        {"salt bath, chamber", [](executeSplash& s) { s.updateGUI(false); }, true, "Chamber", false, upper, foot,
         firingLine, kilnTexts[2]},
        {"salt bath, immersion", [](executeSplash& s) { s.updateGUI(true); }, true, "Immersion", false, upper, foot,
         firingLine, kilnTexts[1]},
        {"simple setpoint",
         [](executeSplash& s) {
             s.updateGUI();
             s.initializeGUI();
         },
         false, "", true, lower,
         QRect(26, 220, 431, 40), setpointLine, kilnTexts[0]},
    };
    for (const LayoutCase& each : cases) {
        SCOPED_TRACE(each.name);
        // Each layout replaces whatever the previous opening left.
        splash.updateGUI(true);
        splash.initializeGUI();
        each.choose(splash);
        // The kiln texts are fed again after the layout is chosen, to check that the figure goes
        // to the label the chosen layout picks.
        splash.updateKilnTemp(kilnTexts);

        EXPECT_EQ(shown("probeLabel"), each.probeShown);
        if (each.probeShown) {
            EXPECT_EQ(text("probeLabel"), each.probe);
        }
        EXPECT_EQ(shown("setpointTempLabel"), each.setpointShown);
        EXPECT_EQ(label("kilnTempLabel")->geometry(), each.kilnGeometry);
        EXPECT_EQ(label("instructionLabel")->geometry(), each.instructionGeometry);
        EXPECT_EQ(text("instructionLabel"), each.instruction);
        EXPECT_EQ(text("kilnTempLabel"), each.bigFigure);
    }
}

TEST_F(ExecuteSplashTest, TheSetpointSplashStartsFromTheKilnTemperature)
{
    // initializeGUI announces the setpoint once with its unit, while the entry field holds only
    // the digits "1200".
    QSignalSpy announced(&splash, &executeSplash::setpointUpdated);
    splash.initializeGUI();
    EXPECT_EQ(text("setpointTempLabel"), "Set: 1200" + degree + "F");
    EXPECT_EQ(label("setpointTempLabel")->geometry(), QRect(10, 77, 460, 72));
    EXPECT_EQ(setpointEntry(), "1200");
    ASSERT_EQ(announced.count(), 1);
    EXPECT_EQ(announced.at(0).at(0).toString(), "1200" + degree + "F");
}

TEST_F(ExecuteSplashTest, AKilnWithoutThermocoupleStartsTheSetpointAtNoTc)
{
    // A "NO TC" reading is taken as is, for both the label and the entry.
    splash.updateKilnTemp({QStringLiteral("NO TC"), QStringLiteral("NO TC"), QStringLiteral("NO TC")});
    splash.initializeGUI();
    EXPECT_EQ(text("setpointTempLabel"), "Set: NO TC");
    EXPECT_EQ(setpointEntry(), "NO TC");
}

TEST_F(ExecuteSplashTest, ATapOnTheFiringSplashReturnsToTheLivePage)
{
    for (bool saltBath : {false, true}) {
        SCOPED_TRACE(saltBath ? "salt bath" : "firing");
        // updateGUI(false) opens the salt-bath layout with the chamber probe.
        saltBath ? splash.updateGUI(false) : splash.updateGUI();
        // The spies are made inside the loop, so each layout's counts start at zero.
        QSignalSpy returned(&splash, &executeSplash::returnToExecute);
        QSignalSpy completed(&splash, &executeSplash::firingComplete);
        press();
        EXPECT_TRUE(timer("holdTimer")->isActive());
        EXPECT_EQ(timer("holdTimer")->interval(), 5000);
        // A release before the 5000 ms hold period ends stops the timer and counts as a tap.
        release();
        EXPECT_FALSE(timer("holdTimer")->isActive());
        EXPECT_EQ(returned.count(), 1);
        EXPECT_EQ(completed.count(), 0);
        EXPECT_EQ(openKeypad(), nullptr);
    }
}

struct HoldCase
{
    const char* name;
    std::function<void(executeSplash&)> choose;
};

// Holding ends the firing once per 5 s; the release after it neither opens
// the keypad nor returns to the live page of the firing just ended.
TEST_F(ExecuteSplashTest, HoldingEndsTheFiringEveryFiveSecondsAndTheReleaseDoesNothing)
{
    const HoldCase cases[] = {
        {"firing", [](executeSplash& s) { s.updateGUI(); }},
        {"salt bath", [](executeSplash& s) { s.updateGUI(true); }},
        {"simple setpoint", [](executeSplash& s) { s.initializeGUI(); }},
    };
    for (const HoldCase& each : cases) {
        // firingComplete is expected once per timeout, so holding for two periods emits it twice;
        // the timer keeps running after a timeout.
        for (int periods : {1, 2}) {
            SCOPED_TRACE(std::string(each.name) + ", periods " + std::to_string(periods));
            // Each pass reopens the layout, which must also forget the hold of the pass before.
            each.choose(splash);
            QSignalSpy returned(&splash, &executeSplash::returnToExecute);
            QSignalSpy completed(&splash, &executeSplash::firingComplete);
            holdFor(periods);
            EXPECT_EQ(completed.count(), periods);
            release();
            EXPECT_FALSE(timer("holdTimer")->isActive());
            EXPECT_EQ(returned.count(), 0);
            EXPECT_EQ(openKeypad(), nullptr);
        }
    }
}

// A release that follows a hold is swallowed. Reopening either layout clears that state, so the
// next plain tap returns to the live page or opens the keypad.
TEST_F(ExecuteSplashTest, ANewOpeningForgetsAnEarlierHold)
{
    splash.updateGUI();
    holdFor(1);
    release();
    splash.updateGUI();
    QSignalSpy returned(&splash, &executeSplash::returnToExecute);
    tap();
    EXPECT_EQ(returned.count(), 1);

    splash.initializeGUI();
    holdFor(1);
    release();
    splash.initializeGUI();
    tap();
    EXPECT_NE(openKeypad(), nullptr);
}

// The keypad opens prefilled with the setpoint digits, and keypadTimer runs for 120000 ms, which
// is two minutes.
TEST_F(ExecuteSplashTest, ATapOnTheSetpointSplashOpensTheKeypadForTwoMinutes)
{
    splash.initializeGUI();
    QSignalSpy returned(&splash, &executeSplash::returnToExecute);
    tap();
    keypad* pad = openKeypad();
    ASSERT_NE(pad, nullptr);
    EXPECT_TRUE(pad->isVisible());
    EXPECT_EQ(pad->findChild<QLabel*>(QStringLiteral("titleLabel"))->text(), "Please Enter New Setpoint");
    EXPECT_EQ(pad->findChild<QLabel*>(QStringLiteral("detailsLabel"))->text(),
              "Valid Entries: 70 - Max Temp<br>Blank will abort step entry<br>Max Temp is defined in settings");
    EXPECT_EQ(pad->findChild<QLineEdit*>(QStringLiteral("lineEdit"))->text(), "1200");
    EXPECT_TRUE(timer("keypadTimer")->isActive());
    EXPECT_EQ(timer("keypadTimer")->interval(), 120000);
    EXPECT_EQ(returned.count(), 0);
}

// The timeout hides the keypad and schedules its deletion, and the setpoint stays as it was
// without a signal.
TEST_F(ExecuteSplashTest, TheKeypadTimeOutClosesAndReleasesTheKeypad)
{
    splash.initializeGUI();
    QSignalSpy announced(&splash, &executeSplash::setpointUpdated);
    tap();
    QPointer<keypad> pad = openKeypad();
    ASSERT_TRUE(pad);

    ModalDriver::fireTimeout(&splash, QStringLiteral("keypadTimer"));
    EXPECT_FALSE(timer("keypadTimer")->isActive());
    EXPECT_FALSE(pad->isVisible());
    releaseDeleted();
    EXPECT_TRUE(pad.isNull());
    EXPECT_EQ(text("setpointTempLabel"), "Set: 1200" + degree + "F");
    EXPECT_EQ(announced.count(), 0);

    // A second timeout with no keypad open must not stop the next tap from opening one.
    ModalDriver::fireTimeout(&splash, QStringLiteral("keypadTimer"));
    tap();
    EXPECT_NE(openKeypad(), nullptr);
}

struct EntryCase
{
    const char* entry;
    bool accepted;
};

TEST_F(ExecuteSplashTest, TakesWholeSetpointsFrom70To3200AndRefusesTheRest)
{
    // Only digit strings from 70 to 3200 inclusive pass. "0700" is refused although its value is
    // 700, "7" is below range, and an empty entry is refused with the same box.
    const EntryCase cases[] = {
        {"69", false},  {"3201", false}, {"0700", false}, {"", false},    {"7", false},
        {"70", true},   {"999", true},   {"3000", true},  {"3199", true}, {"3200", true},
    };
    for (const EntryCase& each : cases) {
        SCOPED_TRACE(std::string("entry \"") + each.entry + "\"");
        splash.initializeGUI();
        const QString shownBefore = text("setpointTempLabel");
        QSignalSpy announced(&splash, &executeSplash::setpointUpdated);
        tap();
        QPointer<keypad> pad = openKeypad();
        ASSERT_TRUE(pad);
        type(pad, QString::fromLatin1(each.entry));

        QString boxText;
        if (!each.accepted) {
            // The box is modal, so enter() does not return until this handler presses OK. Inside
            // it, keypadTimer is still running.
            ModalDriver::onNextBox([&](QMessageBox* box) {
                boxText = box->text();
                EXPECT_TRUE(timer("keypadTimer")->isActive());
                ModalDriver::press(box, QStringLiteral("OK"));
            });
        }
        enter(pad);
        releaseDeleted();

        // Accepted or refused, Enter releases the keypad and stops its timer.
        EXPECT_TRUE(pad.isNull());
        EXPECT_FALSE(timer("keypadTimer")->isActive());
        if (each.accepted) {
            EXPECT_EQ(text("setpointTempLabel"), "Set: " + QString::fromLatin1(each.entry) + degree + "F");
            ASSERT_EQ(announced.count(), 1);
            EXPECT_EQ(announced.at(0).at(0).toString(), each.entry);
        } else {
            EXPECT_EQ(boxText, "<p align='center'><b>INVALID INPUT</b><br>Please enter setpoint temperature<br>"
                               "<br>Acceptable Input: 70 - Max Temp</p>");
            // A refused entry leaves both the label and the splash's setpointEdit at the last
            // accepted value, here the starting 1200.
            EXPECT_EQ(text("setpointTempLabel"), shownBefore);
            EXPECT_EQ(setpointEntry(), "1200");
            EXPECT_EQ(announced.count(), 0);
        }
    }
}

TEST_F(ExecuteSplashTest, ARefusalAfterAnAcceptedEntryRestoresTheAcceptedSetpoint)
{
    splash.initializeGUI();
    tap();
    // 1500 is accepted first, so the reopened keypad is prefilled with 1500, and a refused 5000
    // falls back to 1500 rather than the kiln's 1200.
    type(openKeypad(), QStringLiteral("1500"));
    enter(openKeypad());
    releaseDeleted();

    tap();
    keypad* pad = openKeypad();
    EXPECT_EQ(pad->findChild<QLineEdit*>(QStringLiteral("lineEdit"))->text(), "1500");
    type(pad, QStringLiteral("5000"));
    ModalDriver::answerNextBox(QStringLiteral("OK"));
    enter(pad);
    EXPECT_EQ(setpointEntry(), "1500");
    EXPECT_EQ(text("setpointTempLabel"), "Set: 1500" + degree + "F");
}

// The keypad's time-out while the invalid-input box is up: the box stays
// until OK and the keypad goes once, after the entry is done.
TEST_F(ExecuteSplashTest, ATimeOutDuringTheInvalidInputBoxKeepsTheBoxAndReleasesTheKeypadOnce)
{
    splash.initializeGUI();
    tap();
    QPointer<keypad> pad = openKeypad();
    type(pad, QStringLiteral("12"));
    bool boxStayed = false;
    ModalDriver::onNextBox([&](QMessageBox* box) {
        // The timeout fires while the box's modal run is up. processEvents lets anything it queued
        // run before the box is checked.
        ModalDriver::fireTimeout(&splash, QStringLiteral("keypadTimer"));
        QCoreApplication::processEvents();
        boxStayed = box->isVisible();
        ModalDriver::press(box, QStringLiteral("OK"));
    });
    enter(pad);
    EXPECT_TRUE(boxStayed);
    releaseDeleted();
    EXPECT_TRUE(pad.isNull());
    EXPECT_EQ(openKeypad(), nullptr);
}

TEST_F(ExecuteSplashTest, TheTimeLineShowsTheDelayThenTheHoldThenNothing)
{
    splash.updateGUI();
    // The delay is not complete, so its 3725 s show as 1 h 2 min 5 s, "01:02:05".
    splash.updateFiringData({{"delayStartComplete", false}, {"currentFiringDelayStartTime", 3725},
                             {"isHoldActive", false}, {"holdTimeRemaining", 0}});
    EXPECT_TRUE(shown("holdTimeLabel"));
    EXPECT_EQ(text("holdTimeLabel"), "01:02:05");

    // During an active hold the remaining 600 s show as "00:10:00".
    splash.updateFiringData({{"delayStartComplete", true}, {"currentFiringDelayStartTime", 0},
                             {"isHoldActive", true}, {"holdTimeRemaining", 600}});
    EXPECT_TRUE(shown("holdTimeLabel"));
    EXPECT_EQ(text("holdTimeLabel"), "00:10:00");

    // With neither a pending delay nor an active hold, the time label is hidden.
    splash.updateFiringData({{"delayStartComplete", true}, {"isHoldActive", false}});
    EXPECT_FALSE(shown("holdTimeLabel"));
}

TEST_F(ExecuteSplashTest, TheSaltBathAlternatesTheHoldTimeWithTheProbeNameAndEndsOnTheName)
{
    splash.updateGUI(true);
    const QJsonObject holding{{"delayStartComplete", true}, {"isHoldActive", true}, {"holdTimeRemaining", 90}};
    QList<bool> timeShown;
    QList<bool> probeShown;
    // Each update flips between the hold time and the probe name, so over four updates the time
    // shows on alternate calls; which phase comes first is left open.
    for (int second = 0; second < 4; ++second) {
        splash.updateFiringData(holding);
        timeShown << shown("holdTimeLabel");
        probeShown << shown("probeLabel");
    }
    EXPECT_NE(timeShown[0], timeShown[1]);
    EXPECT_EQ(timeShown[0], timeShown[2]);
    EXPECT_NE(timeShown[2], timeShown[3]);
    for (int second = 0; second < 4; ++second)
        EXPECT_NE(timeShown[second], probeShown[second]) << second;
    // If the fourth update left the time hidden, one more update brings it back so its text can be
    // read: 90 s is "00:01:30".
    if (!timeShown[3])
        splash.updateFiringData(holding);
    EXPECT_EQ(text("holdTimeLabel"), "00:01:30");

    // When the hold ends, the probe name stays up.
    splash.updateFiringData({{"delayStartComplete", true}, {"isHoldActive", false}});
    EXPECT_FALSE(shown("holdTimeLabel"));
    EXPECT_TRUE(shown("probeLabel"));
    EXPECT_EQ(text("probeLabel"), "Immersion");
}

} // namespace
