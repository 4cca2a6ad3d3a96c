// Every value field that opens a pop-up keyboard or keypad opens it on a
// plain tap (a mouse click) as well as on a press that moves: once per
// press, on each page that has one.

#include "StepTableDriver.h"
#include "SysrootFixture.h"

#include "constants/ConfigConstants.h"
#include "screens/schedules/newSchedule.h"
#include "screens/settings/cost.h"
#include "screens/settings/maxTemp.h"
#include "screens/settings/pidSettings.h"
#include "screens/settings/pmmp.h"
#include "screens/settings/thermocouple.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QJsonObject>
#include <QLineEdit>
#include <QTest>

#include <functional>
#include <memory>
#include <string>

namespace {

// One test case: the name used for the gtest instance, a factory that builds the page, and the
// objectName of the page's QLineEdit under test.
struct PageField
{
    const char* name;
    std::function<std::unique_ptr<QWidget>()> page;
    const char* field;
};

// Builds a page and calls initialize() on it. This is used for pages whose fields need no other
// step first.
template <typename Page>
std::unique_ptr<QWidget> initialized()
{
    auto page = std::make_unique<Page>();
    page->initialize();
    return page;
}

// The schedule page also gets a settings map with tempFormatKey set to 0, and then initializeUI(),
// in that order, after initialize().
std::unique_ptr<QWidget> openedNewSchedule()
{
    auto page = std::make_unique<newSchedule>();
    page->initialize();
    page->updateSettings({{ConfigConstants::tempFormatKey, 0}});
    page->initializeUI();
    return page;
}

class FieldTouchTest : public SysrootFixture, public ::testing::WithParamInterface<PageField>
{
protected:
    // Shows the page and waits until it is the active window, so the mouse events QTest sends go
    // to an active window. The field is then found by objectName; a missing field stops the test.
    void SetUp() override
    {
        SysrootFixture::SetUp();
        page = GetParam().page();
        page->show();
        QApplication::setActiveWindow(page.get());
        ASSERT_TRUE(QTest::qWaitForWindowActive(page.get()));
        field = page->findChild<QLineEdit*>(QString::fromLatin1(GetParam().field));
        ASSERT_NE(field, nullptr);
    }

    // Destroys the page first, then calls StepTableDriver::releaseDeleted(), then runs the base
    // fixture's teardown.
    void TearDown() override
    {
        page.reset();
        StepTableDriver::releaseDeleted();
        SysrootFixture::TearDown();
    }

    // Adds keypads and keyboards together, so one of each would also count as 2 and fail the
    // tests.
    int shownPopUps() const
    {
        const StepTableDriver driver(page.get());
        return driver.shownKeypads().size() + driver.shownKeyboards().size();
    }

    std::unique_ptr<QWidget> page;
    // A child of page, owned by it and valid only until TearDown resets page.
    QLineEdit* field = nullptr;
};

TEST_P(FieldTouchTest, APlainTapOpensOnePopUp)
{
    QTest::mouseClick(field, Qt::LeftButton);

    EXPECT_EQ(shownPopUps(), 1);
}

// The panel's finger moves while pressed and changes the selection; its
// release must not open a second pop-up over the first.
TEST_P(FieldTouchTest, APressThatMovesOpensOnePopUp)
{
    // Changing the selection between press and release reproduces the moving press described above
    // without sending any mouse move events.
    QTest::mousePress(field, Qt::LeftButton);
    field->selectAll();
    QTest::mouseRelease(field, Qt::LeftButton);

    EXPECT_EQ(shownPopUps(), 1);
}

// Each instance takes its name from the first field, so the cost page appears twice as KwhCost and
// Power, once for each of its two fields.
INSTANTIATE_TEST_SUITE_P(
    ValueFields, FieldTouchTest,
    ::testing::Values(PageField{"ScheduleTitle", openedNewSchedule, "scheduleTitle"},
                      PageField{"KwhCost", initialized<cost>, "newKwhCost"},
                      PageField{"Power", initialized<cost>, "newCostPower"},
                      PageField{"MaximumTemperature", initialized<maxTemp>, "newSettingLineEdit"},
                      PageField{"Offset", initialized<thermocouple>, "newOffset"},
                      PageField{"RelayLife", initialized<pmmp>, "newRelayLifeSettingLineEdit"},
                      PageField{"Kp", initialized<pidSettings>, "proportionalLineEdit"}),
    [](const ::testing::TestParamInfo<PageField>& info) { return std::string(info.param.name); });

}  // namespace
