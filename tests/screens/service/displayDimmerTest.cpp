/*
 * Checks the display-dimmer page: how the slider's floor depends on the display-module string in
 * the configuration, when live brightness levels are emitted, and that Back stores the last level
 * once. The fixture shows the page, finds the slider and spies on setBrightness,
 * saveBrightnessSetting and returnToSettings. start sends the configuration before the stored
 * brightness.
 */
#include "constants/ConfigConstants.h"
#include "screens/service/displayDimmer.h"

#include <gtest/gtest.h>

#include <QJsonObject>
#include <QPushButton>
#include <QSignalSpy>
#include <QSlider>
#include <QTest>

#include <memory>

namespace {

QJsonObject displayModule(const QString& text)
{
    // A configuration holding only the display-module key.
    return {{ConfigConstants::dmConfigKey, text}};
}

// The page as the window feeds it: the configuration first, then the stored
// brightness, with its three signals watched.
class DisplayDimmerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        page = std::make_unique<displayDimmer>();
        page->show();
        slider = page->findChild<QSlider*>(QStringLiteral("brightnessSlider"));
        ASSERT_NE(slider, nullptr);
        live = std::make_unique<QSignalSpy>(page.get(), &displayDimmer::setBrightness);
        stored = std::make_unique<QSignalSpy>(page.get(), &displayDimmer::saveBrightnessSetting);
        returned = std::make_unique<QSignalSpy>(page.get(), &displayDimmer::returnToSettings);
    }

    void start(const QString& module, int brightness)
    {
        page->updateConfig(displayModule(module));
        page->updateBrightness(brightness);
    }

    void back() { QTest::mouseClick(page->findChild<QPushButton*>(QStringLiteral("displayGoBackPushButton")), Qt::LeftButton); }

    std::unique_ptr<displayDimmer> page;
    QSlider* slider = nullptr;
    std::unique_ptr<QSignalSpy> live;
    std::unique_ptr<QSignalSpy> stored;
    std::unique_ptr<QSignalSpy> returned;
};

TEST_F(DisplayDimmerTest, SliderFloorAndCeilingFollowTheDisplayModule)
{
    // Only the exact Rev E string raises the floor to 2750000; a trailing space, other revisions
    // and the empty string all give 5000. Every module has a ceiling of 6850000.
    const struct {
        const char* module;
        int floor;
    } cases[] = {
        {"4720916-1 Rev E", 2750000},
        {"4720916-1 Rev C", 5000},
        {"4720916-1 Rev A", 5000},
        {"4720916-1 Rev E ", 5000},
        {"", 5000},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.module);
        start(QLatin1String(c.module), 4000000);
        // A stored brightness of 0 is raised to the floor.
        page->updateBrightness(0);
        EXPECT_EQ(slider->value(), c.floor);
        // 9000000 is above the ceiling and comes down to 6850000, which Back then stores.
        page->updateBrightness(9000000);
        EXPECT_EQ(slider->value(), 6850000);
        back();
        // takeLast checks only the value stored by this case's Back.
        EXPECT_EQ(stored->takeLast().at(0).toInt(), 6850000);
    }
}

TEST_F(DisplayDimmerTest, ConfigurationWithoutTheModuleGivesTheLowFloor)
{
    page->updateConfig(QJsonObject());
    page->updateBrightness(0);
    EXPECT_EQ(slider->minimum(), 5000);
    EXPECT_EQ(slider->value(), 5000);
}

TEST_F(DisplayDimmerTest, TheFirstRangeSendsNothingAndALaterFloorSendsTheValueOnce)
{
    // The first range emits nothing. Raising the floor from 5000 to 2750000 pulls the slider up
    // and emits 2750000 once.
    page->updateConfig(displayModule(QStringLiteral("4720916-1 Rev C")));
    EXPECT_EQ(live->count(), 0);
    page->updateConfig(displayModule(QStringLiteral("4720916-1 Rev E")));
    ASSERT_EQ(live->count(), 1);
    EXPECT_EQ(live->takeFirst().at(0).toInt(), 2750000);
}

TEST_F(DisplayDimmerTest, MovesSendLiveLevelsAndBackStoresTheLastOnce)
{
    start(QStringLiteral("4720916-1 Rev E"), 4000000);
    live->clear();
    // Each move emits a live level. Five steps of 100000 from 4000000 end at 4500000.
    for (int step = 1; step <= 5; ++step)
        slider->setValue(4000000 + step * 100000);
    EXPECT_EQ(live->count(), 5);
    EXPECT_EQ(live->last().at(0).toInt(), 4500000);
    EXPECT_EQ(stored->count(), 0);
    // Nothing is stored until Back, and Back stores only the last level.
    back();
    ASSERT_EQ(stored->count(), 1);
    EXPECT_EQ(stored->first().at(0).toInt(), 4500000);
    EXPECT_EQ(returned->count(), 1);
}

TEST_F(DisplayDimmerTest, ASettingsChangeBringsAnUnstoredLevelBack)
{
    start(QStringLiteral("4720916-1 Rev E"), 4000000);
    slider->setValue(6000000);
    live->clear();
    // Ten identical updates after an unstored move to 6000000 emit the stored 4000000 just once,
    // not ten times.
    for (int change = 0; change < 10; ++change)
        start(QStringLiteral("4720916-1 Rev E"), 4000000);
    ASSERT_EQ(live->count(), 1);
    EXPECT_EQ(live->first().at(0).toInt(), 4000000);
    live->clear();
    // Later moves still emit live levels and store nothing.
    slider->setValue(4100000);
    EXPECT_EQ(live->count(), 1);
    EXPECT_EQ(stored->count(), 0);
}

}  // namespace
