/*
 * Tests for the standby splash: its layout over a black background widget, the temperature label
 * following zone one of each reading, and presses that turn into signals. SetUp records the name
 * of each emitted signal into emitted, in order. It shows the splash so that visibility checks and
 * mouse events work.
 */
#include "screens/home/standbySplash.h"

#include "QStringPrinting.h"

#include <gtest/gtest.h>

#include <QFrame>
#include <QLabel>
#include <QTest>

namespace {

const QString degreeF = QString(QChar(0x00B0)) + QStringLiteral("F");

// The splash as the window shows it, with the order of its signals recorded.
class StandbySplashTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The lambdas append in emission order, so a test can tell that returnToHome comes before
        // wakeup.
        QObject::connect(&splash, &standbySplash::returnToHome, [this] { emitted << QStringLiteral("returnToHome"); });
        QObject::connect(&splash, &standbySplash::wakeup, [this] { emitted << QStringLiteral("wakeup"); });
        splash.show();
    }

    QLabel* label(const char* name) const
    {
        auto* found = splash.findChild<QLabel*>(QString::fromLatin1(name));
        EXPECT_NE(found, nullptr) << name;
        return found;
    }

    standbySplash splash;
    QStringList emitted;
};

TEST_F(StandbySplashTest, ShowsTheBrandAndInstructionOverTheBlackBackground)
{
    EXPECT_EQ(splash.objectName(), "standbySplash");
    EXPECT_EQ(splash.size(), QSize(480, 272));
    auto* background = splash.findChild<QWidget*>(QStringLiteral("standbySplashBG"));
    ASSERT_NE(background, nullptr);
    // The background covers the whole 480x272 splash, and every label is its child.
    EXPECT_EQ(background->geometry(), QRect(0, 0, 480, 272));
    EXPECT_EQ(background->styleSheet(), "background-color: rgb(0, 0, 0);");

    EXPECT_EQ(label("logoLabel")->text(), "VARNEL KILNS");
    EXPECT_EQ(label("logoLabel")->geometry(), QRect(30, 25, 420, 72));
    EXPECT_EQ(label("kilnTempLabel")->geometry(), QRect(53, 97, 374, 72));
    EXPECT_EQ(label("instructionLabel")->text(), "Touch Screen to Return Home");
    EXPECT_EQ(label("instructionLabel")->geometry(), QRect(26, 240, 428, 20));
    for (const char* name : {"logoLabel", "kilnTempLabel", "instructionLabel"}) {
        EXPECT_EQ(label(name)->parentWidget(), background) << name;
        EXPECT_TRUE(label(name)->isVisible()) << name;
    }

    // The frame exists but stays hidden.
    auto* splashImage = splash.findChild<QFrame*>(QStringLiteral("backgroundFrame"));
    ASSERT_NE(splashImage, nullptr);
    EXPECT_FALSE(splashImage->isVisible());
}

TEST_F(StandbySplashTest, TemperatureFollowsEveryReadingNoTcIncluded)
{
    const QString readings[] = {QStringLiteral("1234") + degreeF, QStringLiteral("NO TC"),
                                QStringLiteral("-40") + degreeF};
    for (const QString& zone1 : readings) {
        // The other zones differ on purpose (999 and NO TC) to show that only zone one reaches the
        // label, whatever it holds.
        splash.updateKilnTemp({zone1, QStringLiteral("999") + degreeF, QStringLiteral("NO TC")});
        EXPECT_EQ(label("kilnTempLabel")->text(), zone1);
    }
}

TEST_F(StandbySplashTest, APressAnywhereReturnsHomeThenWakesUp)
{
    // The targets cover the splash itself, each label and the background, so a press on any of
    // them must have the same effect.
    QWidget* const targets[] = {&splash, label("kilnTempLabel"), label("logoLabel"), label("instructionLabel"),
                                splash.findChild<QWidget*>(QStringLiteral("standbySplashBG"))};
    for (QWidget* target : targets) {
        emitted.clear();
        // Both signals must fire on the press alone. The release afterwards leaves no button held
        // for the next target.
        QTest::mousePress(target, Qt::LeftButton);
        EXPECT_EQ(emitted, QStringList({QStringLiteral("returnToHome"), QStringLiteral("wakeup")}))
            << target->objectName().toStdString();
        QTest::mouseRelease(target, Qt::LeftButton);
    }
}

TEST_F(StandbySplashTest, AReleaseAloneDoesNothing)
{
    // The signals come from presses, so a lone release must emit nothing.
    QTest::mouseRelease(&splash, Qt::LeftButton);
    EXPECT_TRUE(emitted.isEmpty());
}

} // namespace
