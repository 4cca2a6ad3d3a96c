// The schedule selector's stand-in: the stored schedules, each a button that
// starts it at once, so that a firing can be started from the screen.

#include "SysrootFixture.h"

#include "screens/schedules/scheduleSelector.h"
#include "storage/fileIO.h"

#include <QPushButton>
#include <QSignalSpy>

namespace {

QStringList scheduleRecord(const QString& title)
{
    return {title, QStringLiteral("0"), QStringLiteral("300"), QStringLiteral("200"), QStringLiteral("2"),
            QStringLiteral("No"), QStringLiteral("No"), QStringLiteral("No"), QStringLiteral("No")};
}

QStringList buttonTexts(const scheduleSelector& page)
{
    QStringList texts;
    for (const QPushButton* button : page.findChild<QWidget*>(QStringLiteral("scheduleButtons"))
                                         ->findChildren<QPushButton*>())
        texts.append(button->text());
    return texts;
}

class ScheduleSelectorTest : public SysrootFixture
{
};

} // namespace

TEST_F(ScheduleSelectorTest, ListsTheStoredSchedulesAndStartsTheOnePressedWithoutDelay)
{
    ASSERT_TRUE(fileIO().writeSchedule(scheduleRecord(QStringLiteral("Bisque"))));
    ASSERT_TRUE(fileIO().writeSchedule(scheduleRecord(QStringLiteral("Glaze"))));
    scheduleSelector page;
    page.updateScheduleList();
    QStringList shown = buttonTexts(page);
    shown.sort();
    ASSERT_EQ(shown, (QStringList{QStringLiteral("Bisque"), QStringLiteral("Glaze")}));

    QSignalSpy started(&page, &scheduleSelector::executeFiring);
    for (QPushButton* button : page.findChildren<QPushButton*>())
        if (button->text() == QStringLiteral("Glaze"))
            button->click();
    ASSERT_EQ(started.count(), 1);
    EXPECT_EQ(started.at(0).at(0).toString(), QStringLiteral("Glaze"));
    EXPECT_EQ(started.at(0).at(1).toInt(), 0);

    // A second refresh replaces the buttons rather than adding to them.
    ASSERT_TRUE(fileIO().deleteSchedule(QStringLiteral("Bisque.txt")));
    page.updateScheduleList();
    EXPECT_EQ(buttonTexts(page), QStringList{QStringLiteral("Glaze")});
}

TEST_F(ScheduleSelectorTest, BackReturnsHome)
{
    scheduleSelector page;
    QSignalSpy home(&page, &scheduleSelector::returnToHome);
    page.findChild<QPushButton*>(QStringLiteral("backPushButton"))->click();
    EXPECT_EQ(home.count(), 1);
}
