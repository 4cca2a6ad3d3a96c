/*
 * Drives the advanced fire mode page with pushed values and real clicks, then checks which of its
 * check boxes end up checked and which set signals it emits. The fixture builds a fresh, shown
 * page and connects a lambda to each of its three set signals. Each lambda writes one text line
 * into sent, so a whole sequence of emissions can be compared as one ordered list. Pushed updates
 * must leave sent empty. A test that pushes state and then clicks rebuilds the page first, so its
 * record starts empty.
 */
#include "screens/schedules/advancedFireMode.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include <memory>

namespace {

using ConfigConstants::advancedFireMode;

// A touch on a box's empty right part, beyond its short text, misses it.
QPoint onTheIndicator(const QWidget* box)
{
    // A point 8 pixels from the left edge, at half the box's height, stays inside the indicator
    // square whatever the box's width or text length, so the click toggles the box.
    return QPoint(8, box->height() / 2);
}

// The page with its three set signals written down in the order they come.
class AdvancedFireModeTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Registers the enum under its qualified name, so QSignalSpy and queued connections can
        // carry it as a signal argument; this is done before any page exists.
        qRegisterMetaType<advancedFireMode>("ConfigConstants::advancedFireMode");
        makePage();
    }

    void makePage()
    {
        // The leading :: names the page class in the global namespace, not the enum brought in by
        // the using declaration above; the two share the name advancedFireMode.
        page = std::make_unique<::advancedFireMode>();
        page->show();
        // Cleared before the new connections are made, so a rebuilt page starts with an empty
        // record; the old page's connections end when unique_ptr destroys it.
        sent.clear();
        QObject::connect(page.get(), &::advancedFireMode::setAdvancedFireMode, [this](advancedFireMode mask) {
            // The mask is written in lowercase hex with no padding, so 0x50 becomes "set 0x50" and
            // 0 becomes "set 0x0", the forms the row tables expect.
            sent << QStringLiteral("set 0x%1").arg(int(mask), 0, 16);
        });
        QObject::connect(page.get(), &::advancedFireMode::setDualMode,
                         [this](bool on) { sent << QStringLiteral("dual %1").arg(on); });
        QObject::connect(page.get(), &::advancedFireMode::setSsr,
                         [this](bool on) { sent << QStringLiteral("ssr %1").arg(on); });
    }

    // Returns null when no child box has that object name.
    QCheckBox* box(const QString& objectName) const { return page->findChild<QCheckBox*>(objectName); }

    void click(const QString& objectName)
    {
        QCheckBox* target = box(objectName);
        // An ASSERT in a void helper returns only from click, not from the test; the streamed name
        // shows which box was missing.
        ASSERT_NE(target, nullptr) << objectName.toStdString();
        QTest::mouseClick(target, Qt::LeftButton, {}, onTheIndicator(target));
    }

    QStringList checked() const
    {
        QStringList names;
        // findChildren searches recursively, so every check box anywhere under the page is
        // counted.
        for (const QCheckBox* each : page->findChildren<QCheckBox*>()) {
            if (each->isChecked())
                names << each->objectName();
        }
        // Sorted so results do not depend on child order; every expected list in the tables is
        // written in alphabetical order to match.
        names.sort();
        return names;
    }

    std::unique_ptr<::advancedFireMode> page;
    QStringList sent;
};

TEST_F(AdvancedFireModeTest, NoBoxIsCheckedWhenThePageIsMade)
{
    // Nine boxes: the seven mode boxes named in the tables, plus dual mode and SSR.
    EXPECT_EQ(page->findChildren<QCheckBox*>().size(), 9);
    EXPECT_TRUE(checked().isEmpty());
}

struct PushRow
{
    int mask;
    QStringList checkedAfter;
};

TEST_F(AdvancedFireModeTest, PushedSetChecksExactlyItsModes)
{
    // All rows run on one page in turn, so each push must also clear whatever the row before it
    // set; the last row, 0x0, checks that nothing stays checked. From these rows, glass is 0x1,
    // ceramic 0x2, knife 0x4, metal clay 0x8, salt bath 0x10, simple setpoint 0x20 and roaster
    // 0x40.
    const PushRow rows[] = {
        {0x1, {"glassCheckBox"}},
        {0xF, {"ceramicCheckBox", "glassCheckBox", "knifeCheckBox", "metalClayCheckBox"}},
        {0x10, {"saltBathCheckBox"}},
        {0x20, {"simpleSetpointCheckBox"}},
        {0x50, {"roasterCheckBox", "saltBathCheckBox"}},
        {0x6, {"ceramicCheckBox", "knifeCheckBox"}},
        {0x0, {}},
    };
    for (const PushRow& row : rows) {
        page->updateAdvancedFireMode(advancedFireMode(row.mask));
        EXPECT_EQ(checked(), row.checkedAfter) << row.mask;
    }
    EXPECT_TRUE(sent.isEmpty());
}

TEST_F(AdvancedFireModeTest, PushedDualModeAndSsrSetTheirBoxesBothWays)
{
    // Running true and then false means the boxes set by the first pass must be cleared by the
    // second.
    for (bool on : {true, false}) {
        page->updateDualMode(on);
        page->updateSsr(on);
        EXPECT_EQ(box(QStringLiteral("dualModeCheckBox"))->isChecked(), on);
        EXPECT_EQ(box(QStringLiteral("ssrCheckBox"))->isChecked(), on);
    }
    EXPECT_TRUE(sent.isEmpty());
}

struct ClickRow
{
    int pushedMask;
    bool pushedDualMode;
    bool pushedSsr;
    const char* clicked;
    QStringList checkedAfter;
    QStringList sent;
};

TEST_F(AdvancedFireModeTest, ClickSendsTheSetTheBoxesNowMakeUp)
{
    // Worked example, third row: pushing 0x3 checks glass and ceramic, and clicking glass unchecks
    // it, so only ceramic is left and the page sends "set 0x2". Whenever a click changes Dual
    // Mode, its line comes before the set line.
    const ClickRow rows[] = {
        {0x0, false, false, "glassCheckBox", {"glassCheckBox"}, {"set 0x1"}},
        {0x1, false, false, "knifeCheckBox", {"glassCheckBox", "knifeCheckBox"}, {"set 0x5"}},
        {0x3, false, false, "glassCheckBox", {"ceramicCheckBox"}, {"set 0x2"}},
        {0x1, false, false, "glassCheckBox", {}, {"set 0x0"}},
        {0x10, false, false, "metalClayCheckBox", {"metalClayCheckBox"}, {"set 0x8"}},
        {0x50, false, false, "glassCheckBox", {"glassCheckBox"}, {"set 0x1"}},
        // Dual Mode allows exactly glass and ceramic.
        {0x3, true, false, "knifeCheckBox", {"ceramicCheckBox", "dualModeCheckBox", "glassCheckBox"}, {"set 0x3"}},
        {0x3, true, false, "glassCheckBox", {"ceramicCheckBox", "dualModeCheckBox", "glassCheckBox"}, {"set 0x3"}},
        {0xC, false, false, "dualModeCheckBox", {"ceramicCheckBox", "dualModeCheckBox", "glassCheckBox"}, {"dual 1", "set 0x3"}},
        {0x20, false, false, "dualModeCheckBox", {"ceramicCheckBox", "dualModeCheckBox", "glassCheckBox"}, {"dual 1", "set 0x3"}},
        {0x3, true, false, "dualModeCheckBox", {"ceramicCheckBox", "glassCheckBox"}, {"dual 0", "set 0x3"}},
        // A special mode stands alone, without Dual Mode.
        {0x3, true, false, "saltBathCheckBox", {"saltBathCheckBox"}, {"dual 0", "set 0x10"}},
        {0x5, false, false, "roasterCheckBox", {"roasterCheckBox"}, {"dual 0", "set 0x40"}},
        {0x50, false, false, "simpleSetpointCheckBox", {"simpleSetpointCheckBox"}, {"dual 0", "set 0x20"}},
        {0x50, false, false, "saltBathCheckBox", {"roasterCheckBox"}, {"dual 0", "set 0x40"}},
        {0x10, false, false, "saltBathCheckBox", {}, {"dual 0", "set 0x0"}},
        // A special mode unchecked while Dual Mode is on falls back to glass and ceramic.
        {0x40, true, false, "roasterCheckBox", {"ceramicCheckBox", "dualModeCheckBox", "glassCheckBox"}, {"dual 1", "set 0x3"}},
        // SSR is the relay type only.
        {0x3, false, false, "ssrCheckBox", {"ceramicCheckBox", "glassCheckBox", "ssrCheckBox"}, {"ssr 1"}},
        {0x3, true, true, "ssrCheckBox", {"ceramicCheckBox", "dualModeCheckBox", "glassCheckBox"}, {"ssr 0"}},
    };
    for (const ClickRow& row : rows) {
        SCOPED_TRACE(QStringLiteral("0x%1 dual %2 ssr %3, %4")
                         .arg(row.pushedMask, 0, 16)
                         .arg(row.pushedDualMode)
                         .arg(row.pushedSsr)
                         .arg(QString::fromLatin1(row.clicked))
                         .toStdString());
        // A fresh page for each row keeps earlier rows' boxes and lines out. The pushes before the
        // click add no lines, so sent holds only what the click caused.
        makePage();
        page->updateAdvancedFireMode(advancedFireMode(row.pushedMask));
        page->updateDualMode(row.pushedDualMode);
        page->updateSsr(row.pushedSsr);
        click(QString::fromLatin1(row.clicked));
        EXPECT_EQ(checked(), row.checkedAfter);
        EXPECT_EQ(sent, row.sent);
    }
}

TEST_F(AdvancedFireModeTest, BackReturnsToSettings)
{
    // Spied on directly, because returnToSettings is not one of the signals the fixture records.
    QSignalSpy returned(page.get(), &::advancedFireMode::returnToSettings);
    QTest::mouseClick(page->findChild<QPushButton*>(QStringLiteral("advancedFireModeGoBackPushButton")),
                      Qt::LeftButton);
    EXPECT_EQ(returned.count(), 1);
    EXPECT_TRUE(sent.isEmpty());
}

}  // namespace
