/*
 * Tests the notifications page's two on/off switches, each a pair of radio buttons, by pushing
 * values through its update slots and by clicking buttons, with one spy per set signal. The
 * switchButtons table maps every button to its switch and value, and it drives both the click test
 * and the push test. spyOf and otherSpy pick the spy for a switch and the one for the other
 * switch, so a click can be shown to emit on its own switch only.
 */
#include "RadioButtons.h"

#include "screens/settings/notifications.h"

#include <gtest/gtest.h>

#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTest>

#include <memory>

namespace {

enum class Switch { alerts,
                    alarms };

struct SwitchButton
{
    const char* objectName;
    Switch which;
    bool on;
};

// Each pair lists true before false, so in the push test each push moves that switch's check.
const SwitchButton switchButtons[] = {
    {"alertsEnabledButton", Switch::alerts, true},
    {"alertsDisabledButton", Switch::alerts, false},
    {"alarmsEnabledButton", Switch::alarms, true},
    {"alarmsDisabledButton", Switch::alarms, false},
};

// The page on show, as the window shows it, with both set signals watched.
class NotificationsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        page = std::make_unique<notifications>();
        page->show();
        // Attached after show(), so only emissions caused by the tests are counted.
        alertsSent = std::make_unique<QSignalSpy>(page.get(), &notifications::setAlertsEnable);
        alarmsSent = std::make_unique<QSignalSpy>(page.get(), &notifications::setAlarmsEnable);
    }

    void click(const char* objectName) { RadioButtons::click(page.get(), objectName); }

    void push(Switch which, bool on)
    {
        if (which == Switch::alerts)
            page->updateAlertsEnable(on);
        else
            page->updateAlarmsEnable(on);
    }

    QStringList checked() const
    {
        QStringList names = RadioButtons::checked(page.get());
        names.sort();
        return names;
    }

    // Turns a spy's recorded calls into the booleans sent, in emission order.
    static QList<bool> values(const QSignalSpy& spy)
    {
        QList<bool> sent;
        for (const QList<QVariant>& arguments : spy)
            sent << arguments.at(0).toBool();
        return sent;
    }

    QSignalSpy& spyOf(Switch which) { return which == Switch::alerts ? *alertsSent : *alarmsSent; }
    QSignalSpy& otherSpy(Switch which) { return which == Switch::alerts ? *alarmsSent : *alertsSent; }

    std::unique_ptr<notifications> page;
    std::unique_ptr<QSignalSpy> alertsSent;
    std::unique_ptr<QSignalSpy> alarmsSent;
};

TEST_F(NotificationsTest, NothingIsCheckedBeforeTheFirstPush)
{
    EXPECT_TRUE(checked().isEmpty());
}

TEST_F(NotificationsTest, EachClickSendsItsValueOnItsOwnSwitchOnly)
{
    for (const SwitchButton& row : switchButtons) {
        SCOPED_TRACE(row.objectName);
        // Cleared before each click so the expectation sees that click alone.
        alertsSent->clear();
        alarmsSent->clear();
        click(row.objectName);
        EXPECT_EQ(values(spyOf(row.which)), QList<bool>{row.on});
        EXPECT_TRUE(otherSpy(row.which).isEmpty());
        // The test uses contains because the other switch keeps whatever check it already had.
        EXPECT_TRUE(checked().contains(QString::fromLatin1(row.objectName)));
    }
}

TEST_F(NotificationsTest, EachPushedValueChecksItsButtonAndSendsNothing)
{
    for (const SwitchButton& row : switchButtons) {
        SCOPED_TRACE(row.objectName);
        push(row.which, row.on);
        EXPECT_TRUE(checked().contains(QString::fromLatin1(row.objectName)));
    }
    EXPECT_TRUE(alertsSent->isEmpty());
    EXPECT_TRUE(alarmsSent->isEmpty());
}

// Each switch is a pair of its own: one button checked per switch.
TEST_F(NotificationsTest, TheTwoSwitchesShowTheirValuesIndependently)
{
    page->updateAlertsEnable(true);
    page->updateAlarmsEnable(false);
    // The expected list is in sorted order because checked() sorts the names.
    EXPECT_EQ(checked(), (QStringList{QStringLiteral("alarmsDisabledButton"), QStringLiteral("alertsEnabledButton")}));
    click("alarmsEnabledButton");
    EXPECT_EQ(checked(), (QStringList{QStringLiteral("alarmsEnabledButton"), QStringLiteral("alertsEnabledButton")}));
    page->updateAlertsEnable(false);
    EXPECT_EQ(checked(), (QStringList{QStringLiteral("alarmsEnabledButton"), QStringLiteral("alertsDisabledButton")}));
}

TEST_F(NotificationsTest, ClickingTheCheckedButtonSendsItsValueAgain)
{
    // The push already checks the button, yet the click still emits false.
    page->updateAlertsEnable(false);
    click("alertsDisabledButton");
    EXPECT_EQ(values(*alertsSent), QList<bool>{false});
}

TEST_F(NotificationsTest, BackReturnsToSettings)
{
    QSignalSpy returned(page.get(), &notifications::returnToSettings);
    QTest::mouseClick(page->findChild<QPushButton*>(QStringLiteral("notificationsGoBackPushButton")), Qt::LeftButton);
    EXPECT_EQ(returned.count(), 1);
}

}  // namespace
