/*
 * Checks the auxiliary settings page as the window sets it up: initialize, show, then a spy on
 * each of its two relay signals. Clicks on output one's radio buttons must send that output's
 * value. Values pushed in through the update slots must only check buttons and send nothing, and
 * output two's widgets stay hidden throughout. The spies are made after initialize and show, so
 * anything the page sends while setting itself up is not counted.
 */
#include "RadioButtons.h"

#include "screens/settings/auxiliary.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTest>

#include <memory>

namespace {

const char* const aux2Widgets[] = {"aux2OutputLabel", "aux2EnabledRadioButton", "aux2DisabledRadioButton"};

// The page as the window sets it up at start-up and shows it.
class AuxiliaryTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        page = std::make_unique<auxiliary>();
        page->initialize();
        page->show();
        aux1Sent = std::make_unique<QSignalSpy>(page.get(), &auxiliary::setAux1RelayEnable);
        aux2Sent = std::make_unique<QSignalSpy>(page.get(), &auxiliary::setAux2RelayEnable);
    }

    // Looks a radio button up by object name. A missing one marks the test failed with the name
    // and returns nullptr.
    QRadioButton* radio(const char* objectName) const
    {
        auto* button = page->findChild<QRadioButton*>(QString::fromLatin1(objectName));
        EXPECT_NE(button, nullptr) << objectName;
        return button;
    }

    // Sorted so comparisons don't depend on the order RadioButtons::checked reports the buttons
    // in. Output one's name then always comes before output two's.
    QStringList checked() const
    {
        QStringList names = RadioButtons::checked(page.get());
        names.sort();
        return names;
    }

    std::unique_ptr<auxiliary> page;
    std::unique_ptr<QSignalSpy> aux1Sent;
    std::unique_ptr<QSignalSpy> aux2Sent;
};

TEST_F(AuxiliaryTest, OnlyOutputOneIsOfferedAndItStartsUnchecked)
{
    // Output two's label and both its buttons must be hidden, even though one of those buttons is
    // checked below.
    for (const char* name : aux2Widgets)
        EXPECT_FALSE(page->findChild<QWidget*>(QString::fromLatin1(name))->isVisible()) << name;
    EXPECT_TRUE(radio("aux1EnabledRadioButton")->isVisible());
    EXPECT_TRUE(radio("aux1DisabledRadioButton")->isVisible());
    EXPECT_TRUE(page->findChild<QLabel*>(QStringLiteral("aux1OutputLabel"))->isVisible());
    // At start only the hidden output-two Disabled button is checked; neither output-one button
    // is.
    EXPECT_EQ(checked(), QStringList{QStringLiteral("aux2DisabledRadioButton")});
}

TEST_F(AuxiliaryTest, EachClickSendsItsValueForOutputOne)
{
    const struct
    {
        const char* objectName;
        bool on;
    } clicks[] = {{"aux1EnabledRadioButton", true}, {"aux1DisabledRadioButton", false}};
    for (const auto& row : clicks) {
        SCOPED_TRACE(row.objectName);
        // Cleared per row, so each click must send exactly one signal, and its single bool
        // argument must match the row.
        aux1Sent->clear();
        QTest::mouseClick(radio(row.objectName), Qt::LeftButton);
        ASSERT_EQ(aux1Sent->count(), 1);
        EXPECT_EQ(aux1Sent->at(0).at(0).toBool(), row.on);
        EXPECT_TRUE(radio(row.objectName)->isChecked());
    }
    // Neither click may reach output two's signal.
    EXPECT_TRUE(aux2Sent->isEmpty());
}

// Output two's hidden switch follows its stored value and leaves output
// one's alone.
TEST_F(AuxiliaryTest, EachPushedValueChecksItsButtonAndSendsNothing)
{
    const struct
    {
        bool aux1;
        bool aux2;
        QStringList checked;
    } pushes[] = {
        {true, false, {QStringLiteral("aux1EnabledRadioButton"), QStringLiteral("aux2DisabledRadioButton")}},
        {false, true, {QStringLiteral("aux1DisabledRadioButton"), QStringLiteral("aux2EnabledRadioButton")}},
        {true, true, {QStringLiteral("aux1EnabledRadioButton"), QStringLiteral("aux2EnabledRadioButton")}},
    };
    // Rows run in turn on the same page, so each row's expected set also proves the previous row's
    // buttons were unchecked; row two, for example, moves both outputs to their other button.
    for (const auto& row : pushes) {
        page->updateAux1RelayEnable(row.aux1);
        page->updateAux2RelayEnable(row.aux2);
        EXPECT_EQ(checked(), row.checked) << row.aux1 << row.aux2;
    }
    // Checking the hidden button by a push does not make it visible.
    EXPECT_FALSE(radio("aux2EnabledRadioButton")->isVisible());
    EXPECT_TRUE(aux1Sent->isEmpty());
    EXPECT_TRUE(aux2Sent->isEmpty());
}

TEST_F(AuxiliaryTest, ClickedValueShowsUntilThePushShowsTheStoredOne)
{
    page->updateAux1RelayEnable(false);
    // The second click lands on a button that is already checked and still sends, giving two
    // signals. The clicked value stays checked until the push of false puts Disabled back.
    QTest::mouseClick(radio("aux1EnabledRadioButton"), Qt::LeftButton);
    QTest::mouseClick(radio("aux1EnabledRadioButton"), Qt::LeftButton);
    EXPECT_EQ(aux1Sent->count(), 2);
    EXPECT_TRUE(radio("aux1EnabledRadioButton")->isChecked());
    page->updateAux1RelayEnable(false);
    EXPECT_TRUE(radio("aux1DisabledRadioButton")->isChecked());
}

TEST_F(AuxiliaryTest, BackReturnsToSettings)
{
    QSignalSpy returned(page.get(), &auxiliary::returnToSettings);
    QTest::mouseClick(page->findChild<QPushButton*>(QStringLiteral("auxiliaryGoBackPushButton")), Qt::LeftButton);
    EXPECT_EQ(returned.count(), 1);
}

}  // namespace
