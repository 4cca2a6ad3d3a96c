// The settings menu: its carousel turned both ways through every position,
// and the access gate, whose codes come from the installation file.

#include "screens/settings/Settings.h"

#include "Eventually.h"
#include "MessageCapture.h"
#include "QStringPrinting.h"
#include "StepTableDriver.h"
#include "SysrootFixture.h"

#include <gtest/gtest.h>

#include <QIcon>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <cctype>
#include <memory>
#include <string>
#include <vector>

namespace {

const QString installationFile = QStringLiteral("/usr/configs/installation.json");

struct RingButton
{
    const char* name;
    const char* image;
};

// Carousel order.
const RingButton ring[] = {
    {"auxOutputPushButton", "auxOutputButton.png"},
    {"costPushButton", "costButton.png"},
    {"dateTimePushButton", "dateTimeButton.png"},
    {"displayPushButton", "displayButton.png"},
    {"dispModePushButton", "displaySettingsButton.png"},
    {"fireModePushButton", "fireModeButton.png"},
    {"networkPushButton", "networkButton.png"},
    {"notificationsPushButton", "notificationsButton.png"},
    {"pmmpPushButton", "preventiveMainButton.png"},
    {"thermocouplePushButton", "thermocoupleButton.png"},
    {"currentSettingsPushButton", "currentSettingsButton.png"},
    {"advancedSettingsPushButton", "advancedButton.png"},
};
constexpr int positionCount = 12;

const QRect visiblePlaces[] = {{100, 110, 90, 68}, {195, 110, 90, 68}, {290, 110, 90, 68}};
const QRect offScreen(-290, -110, 90, 68);

// One carousel position: the page label and the three buttons shown, left
// to right.
struct Position
{
    const char* label;
    const char* shown[3];
};

const Position positions[positionCount] = {
    {"1/12", {"auxOutputPushButton", "costPushButton", "dateTimePushButton"}},
    {"2/12", {"costPushButton", "dateTimePushButton", "displayPushButton"}},
    {"3/12", {"dateTimePushButton", "displayPushButton", "dispModePushButton"}},
    {"4/12", {"displayPushButton", "dispModePushButton", "fireModePushButton"}},
    {"5/12", {"dispModePushButton", "fireModePushButton", "networkPushButton"}},
    {"6/12", {"fireModePushButton", "networkPushButton", "notificationsPushButton"}},
    {"7/12", {"networkPushButton", "notificationsPushButton", "pmmpPushButton"}},
    {"8/12", {"notificationsPushButton", "pmmpPushButton", "thermocouplePushButton"}},
    {"9/12", {"pmmpPushButton", "thermocouplePushButton", "currentSettingsPushButton"}},
    {"10/12", {"thermocouplePushButton", "currentSettingsPushButton", "advancedSettingsPushButton"}},
    {"11/12", {"currentSettingsPushButton", "advancedSettingsPushButton", "auxOutputPushButton"}},
    {"12/12", {"advancedSettingsPushButton", "auxOutputPushButton", "costPushButton"}},
};

QImage drawn(const QIcon& icon)
{
    return icon.pixmap(QSize(90, 68)).toImage();
}

QImage editionImage(const char* file)
{
    return drawn(QIcon(QStringLiteral(":/resources/varnel/") + QString::fromLatin1(file)));
}

// The page as the window sets it up at start-up, on an installation file
// written first when a test gives one.
class SettingsTest : public SysrootFixture
{
protected:
    // Order matters here: the installation file is written before the page is constructed, so its
    // codes are already in place when the page is built and initialized. The driver is made only
    // once the page is shown. The wait of up to 5000 ms for "1/12" makes every test begin at the
    // first position, after start-up has settled.
    void start(const char* installation = nullptr)
    {
        if (installation)
            writeFile(installationFile, installation);
        page = std::make_unique<Settings>();
        page->initialize();
        page->show();
        driver = std::make_unique<StepTableDriver>(page.get());
        ASSERT_TRUE(eventually([this] { return pageLabel() == "1/12"; }, 5000));
    }

    // Deleted objects are released first. Then the driver, which was built on page.get(), goes
    // before the page it was given, and the fixture's own teardown runs last.
    void TearDown() override
    {
        StepTableDriver::releaseDeleted();
        driver.reset();
        page.reset();
        SysrootFixture::TearDown();
    }

    // A missing child is reported with its name as a test failure, and null is still returned to
    // the caller.
    QPushButton* button(const char* name) const
    {
        auto* found = page->findChild<QPushButton*>(QString::fromLatin1(name));
        EXPECT_NE(found, nullptr) << name;
        return found;
    }

    // Both helpers look the child up by object name on each call, so they always see the page's
    // current widgets. pageLabel assumes the label exists.
    QString pageLabel() const { return page->findChild<QLabel*>(QStringLiteral("pageLabel"))->text(); }
    QTimer* keypadTimer() const { return page->findChild<QTimer*>(QStringLiteral("keypadTimer")); }

    // Every ring button is either in its visible place or off the screen;
    // the themes button is never shown.
    void expectPosition(const Position& expected) const
    {
        // For each ring entry, the helper searches the expected three. A hit's index picks its
        // slot, and anything else must be off the screen. For example, at "12/12" costPushButton
        // is index 2, so it must sit at (290, 110, 90, 68).
        EXPECT_EQ(pageLabel(), expected.label);
        for (const RingButton& entry : ring) {
            const auto* shown = std::find_if(std::begin(expected.shown), std::end(expected.shown),
                                             [&entry](const char* name) { return qstrcmp(name, entry.name) == 0; });
            const bool visible = shown != std::end(expected.shown);
            const QRect place = visible ? visiblePlaces[shown - std::begin(expected.shown)] : offScreen;
            EXPECT_EQ(button(entry.name)->geometry(), place) << expected.label << ' ' << entry.name;
        }
        // The themes button is not in the ring, so it is checked on its own.
        EXPECT_FALSE(button("themesPushButton")->isVisible()) << expected.label;
    }

    void turn(const char* arrow) const { button(arrow)->click(); }

    // The press opens the keypad, and the digits go into whichever keypad the driver finds shown.
    void enterCode(const QString& typed) const
    {
        button("advancedSettingsPushButton")->click();
        StepTableDriver::enterOnKeypad(driver->shownKeypad(), typed);
    }

    std::unique_ptr<Settings> page;
    std::unique_ptr<StepTableDriver> driver;
};

// ---------------------------------------------------------------- carousel

TEST_F(SettingsTest, StartsAtTheFirstPositionWithTheEditionImages)
{
    start();
    expectPosition(positions[0]);
    // The arrows and the back button keep fixed geometry, whatever the position.
    EXPECT_EQ(button("rightButton")->geometry(), QRect(385, 110, 90, 68));
    EXPECT_EQ(button("leftButton")->geometry(), QRect(5, 110, 90, 68));
    EXPECT_EQ(button("settingsGoBackPushButton")->geometry(), QRect(-10, 218, 70, 70));
    EXPECT_EQ(page->findChild<QLabel*>(QStringLiteral("breadcrumb"))->text(), "SETTINGS");
    EXPECT_EQ(page->findChild<QLabel*>(QStringLiteral("pageLabel"))->geometry(), QRect(210, 180, 60, 40));

    // The ring's twelve buttons plus three more carry images. Each must show no text, and its icon
    // must match its edition resource drawn the same way.
    std::vector<RingButton> imaged(std::begin(ring), std::end(ring));
    imaged.push_back({"themesPushButton", "themesButton.png"});
    imaged.push_back({"rightButton", "rightArrowButton.png"});
    imaged.push_back({"leftButton", "leftArrowButton.png"});
    for (const RingButton& entry : imaged) {
        EXPECT_TRUE(button(entry.name)->text().isEmpty()) << entry.name;
        const QImage expected = editionImage(entry.image);
        // A null expected image means the resource did not load, so comparing against it would
        // prove nothing.
        ASSERT_FALSE(expected.isNull()) << entry.image;
        EXPECT_EQ(drawn(button(entry.name)->icon()), expected) << entry.name;
    }
}

TEST_F(SettingsTest, TurnsAllTheWayRoundEitherWay)
{
    start();
    // Going right, press n lands on n % 12, so the twelfth press returns to index 0, "1/12". Going
    // left, (12 - n) % 12 gives 11 ("12/12") on the first press and 0 again on the twelfth.
    for (int press = 1; press <= positionCount; ++press) {
        turn("rightButton");
        expectPosition(positions[press % positionCount]);
    }
    for (int press = 1; press <= positionCount; ++press) {
        turn("leftButton");
        expectPosition(positions[(positionCount - press) % positionCount]);
    }
}

TEST_F(SettingsTest, TurnsBothWaysFromWhereverItStands)
{
    start();
    // Left from the start wraps to index 11. Two presses right then go 11 → 0 → 1, which is
    // "2/12".
    turn("leftButton");
    expectPosition(positions[11]);
    turn("rightButton");
    turn("rightButton");
    expectPosition(positions[1]);
}

TEST_F(SettingsTest, KeepsItsPositionWhileAwayFromThePage)
{
    start();
    // Six presses right reach index 6, "7/12". Hiding and showing the page must not reset it.
    for (int press = 0; press < 6; ++press)
        turn("rightButton");
    page->hide();
    page->show();
    expectPosition(positions[6]);
}

TEST_F(SettingsTest, BackButtonReturnsToTheMenu)
{
    start();
    // The spy counts returnToMenu emissions, and exactly one is expected per press.
    QSignalSpy menu(page.get(), &Settings::returnToMenu);
    button("settingsGoBackPushButton")->click();
    EXPECT_EQ(menu.count(), 1);
}

// ---------------------------------------------------------------- access gate

struct CodeCase
{
    const char* name;
    const char* installation;  // nullptr: no file, so the installed defaults
    // The digits entered on the keypad.
    const char* typed;
    QList<bool> opened;  // the levels gotoAdvancedSettings emitted
};

// These JSON bodies replace the default codes. The empty ones check that an empty stored code is
// not matched by typing nothing. oneCode checks that the full level wins when both codes are
// equal.
const char* const ownCodes = R"({"limitedAccessCode": "11111", "fullAccessCode": "22222222"})";
const char* const noCodes = R"({"limitedAccessCode": "", "fullAccessCode": ""})";
const char* const noLimitedCode = R"({"limitedAccessCode": "", "fullAccessCode": "22222222"})";
const char* const noFullCode = R"({"limitedAccessCode": "11111", "fullAccessCode": ""})";
const char* const oneCode = R"({"limitedAccessCode": "55555", "fullAccessCode": "55555"})";

// Without a file the default codes apply. A code with a digit too many or too few opens nothing,
// and the defaults stop opening once an installation has its own codes.
const CodeCase codeCases[] = {
    {"default full code", nullptr, "96042870", {true}},
    {"default limited code", nullptr, "76093", {false}},
    {"limited code and more digits", nullptr, "760930", {}},
    {"full code missing a digit", nullptr, "9604287", {}},
    {"wrong code", nullptr, "12345", {}},
    {"nothing typed", nullptr, "", {}},
    {"installation's full code", ownCodes, "22222222", {true}},
    {"installation's limited code", ownCodes, "11111", {false}},
    {"default code on an installation with its own", ownCodes, "76093", {}},
    {"nothing typed, empty stored codes", noCodes, "", {}},
    {"default code, empty stored codes", noCodes, "96042870", {}},
    {"nothing typed, empty limited code", noLimitedCode, "", {}},
    {"full code beside an empty limited code", noLimitedCode, "22222222", {true}},
    {"nothing typed, empty full code", noFullCode, "", {}},
    {"one code for both levels opens the full", oneCode, "55555", {true}},
};

// This lets gtest name a failing case by its name instead of dumping the struct's bytes.
void PrintTo(const CodeCase& codeCase, std::ostream* os)
{
    *os << codeCase.name;
}

class AccessCodeTest : public SettingsTest, public ::testing::WithParamInterface<CodeCase>
{
};

// Whatever the code, the keypad closes, its time-out stops and the typed
// text is kept nowhere; no code reaches the debug stream.
TEST_P(AccessCodeTest, OpensOnlyTheLevelOfAStoredCode)
{
    // The capture is made before start, so messages logged during start-up are searched as well.
    const MessageCapture messages;
    start(GetParam().installation);
    // The spy is attached after start, so only emissions caused by the code entry are counted.
    QSignalSpy opened(page.get(), &Settings::gotoAdvancedSettings);

    enterCode(QString::fromLatin1(GetParam().typed));

    QList<bool> levels;
    // Each emission's first argument is the level. They are collected in order, so a repeated
    // emission shows as a second entry.
    for (const QList<QVariant>& emission : opened)
        levels << emission.at(0).toBool();
    EXPECT_EQ(levels, GetParam().opened);
    EXPECT_TRUE(driver->shownKeypads().isEmpty());
    EXPECT_FALSE(keypadTimer()->isActive());
    // The hidden field that received the typed code must be empty afterwards.
    EXPECT_EQ(page->findChild<QLineEdit*>(QStringLiteral("accessCodeField"))->text(), QString());
    for (const QString& message : messages.lines()) {
        for (const char* code : {"76093", "96042870", "11111", "22222222", "55555"})
            EXPECT_FALSE(message.contains(QLatin1String(code))) << message.toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(Codes, AccessCodeTest, ::testing::ValuesIn(codeCases),
                         [](const ::testing::TestParamInfo<CodeCase>& info) {
                             // Test names may hold only letters, digits and underscores. Every
                             // other character becomes '_', so "default full code" becomes
                             // "default_full_code".
                             std::string name = info.param.name;
                             std::replace_if(
                                 name.begin(), name.end(), [](char c) { return !std::isalnum(c); }, '_');
                             return name;
                         });

TEST_F(SettingsTest, AdvancedButtonOpensAnEmptyKeypadUnderItsTimeOut)
{
    start();
    button("advancedSettingsPushButton")->click();
    // shownKeypad gives the keypad currently open, or null when none is.
    keypad* open = driver->shownKeypad();
    ASSERT_NE(open, nullptr);
    EXPECT_EQ(StepTableDriver::keypadTitle(open), "Please Enter Advanced Settings Password");
    EXPECT_EQ(StepTableDriver::keypadDetails(open), "Press Enter to go back / exit.");
    EXPECT_EQ(StepTableDriver::keypadText(open), QString());
    EXPECT_TRUE(open->windowFlags().testFlag(Qt::FramelessWindowHint));
    EXPECT_EQ(open->windowModality(), Qt::WindowModal);
    EXPECT_TRUE(keypadTimer()->isActive());
    // 480000 ms is eight minutes before the keypad is closed unanswered.
    EXPECT_EQ(keypadTimer()->interval(), 480000);

    // A second press while the keypad is up must not stack another keypad. The list must still
    // hold only the first.
    button("advancedSettingsPushButton")->click();
    EXPECT_EQ(driver->shownKeypads(), QList<keypad*>({open})) << "one keypad at a time";
}

TEST_F(SettingsTest, KeypadTimeOutClosesItOpeningNothingAndTheNextPressStartsAfresh)
{
    start();
    QSignalSpy opened(page.get(), &Settings::gotoAdvancedSettings);
    button("advancedSettingsPushButton")->click();
    keypad* first = driver->shownKeypad();
    ASSERT_NE(first, nullptr);
    // Two digits are typed and then the time-out fires. The keypad closes, nothing is emitted, and
    // the partial "76" must not carry into the next keypad.
    for (const char* key : {"Button7", "Button6"})
        QTest::mouseClick(first->findChild<QPushButton*>(QString::fromLatin1(key)), Qt::LeftButton);
    ModalDriver::fireTimeout(page.get(), QStringLiteral("keypadTimer"));

    EXPECT_TRUE(driver->shownKeypads().isEmpty());
    EXPECT_FALSE(keypadTimer()->isActive());
    EXPECT_TRUE(opened.isEmpty());

    button("advancedSettingsPushButton")->click();
    keypad* next = driver->shownKeypad();
    ASSERT_NE(next, nullptr);
    EXPECT_EQ(StepTableDriver::keypadText(next), QString()) << "a fresh, empty keypad";
    EXPECT_TRUE(keypadTimer()->isActive());
    // "76093" is the default limited code in the cases above, so a single false emission is
    // expected.
    StepTableDriver::enterOnKeypad(next, QStringLiteral("76093"));
    ASSERT_EQ(opened.count(), 1);
    EXPECT_EQ(opened.first().at(0).toBool(), false);
}

} // namespace
