// The schedule log's page: its title and the way back to the event logs.

#include "screens/logs/scheduleLog.h"

#include <gtest/gtest.h>

#include <QIcon>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>

namespace {

TEST(ScheduleLogTest, ShowsItsTitleAndBackReturnsToTheEventLogs)
{
    scheduleLog page;
    page.initialize();
    QSignalSpy back(&page, &scheduleLog::returnToEventLogs);

    EXPECT_EQ(page.findChild<QLabel*>(QStringLiteral("breadcrumb"))->text(), QStringLiteral("SCHEDULE LOG"));
    QPushButton* button = page.findChild<QPushButton*>(QStringLiteral("scheduleLogGoBackPushButton"));
    ASSERT_NE(button, nullptr);
    EXPECT_FALSE(button->icon().availableSizes().isEmpty());
    button->click();

    EXPECT_EQ(back.count(), 1);
}

}  // namespace
