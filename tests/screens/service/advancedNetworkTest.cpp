// The advanced network page: its title and the way back to the network page.

#include "screens/service/advancedNetwork.h"

#include <gtest/gtest.h>

#include <QIcon>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>

namespace {

TEST(AdvancedNetworkTest, ShowsItsTitleAndBackReturnsToTheNetworkPage)
{
    advancedNetwork page;
    QSignalSpy back(&page, &advancedNetwork::returnToNetworkSettings);

    EXPECT_EQ(page.findChild<QLabel*>(QStringLiteral("breadcrumb"))->text(), QStringLiteral("ADVANCED NETWORK"));
    QPushButton* button = page.findChild<QPushButton*>(QStringLiteral("advancedNetworkGoBackPushButton"));
    ASSERT_NE(button, nullptr);
    EXPECT_FALSE(button->icon().availableSizes().isEmpty());
    button->click();

    EXPECT_EQ(back.count(), 1);
}

}  // namespace
