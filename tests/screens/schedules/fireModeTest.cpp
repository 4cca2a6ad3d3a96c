/*
 * Tests the fire-mode selection page on its own and, in a round trip, together with the advanced
 * fire-mode page and the settings data object. FireModeTest builds a shown page with a spy on its
 * setFireMode signal. It pushes the offered mask with updateAdvancedFireMode and the stored mode
 * with updateFireMode, then reads back which named radio buttons are visible and checked.
 * FireModeRoundTripTest wires both pages' requests into the settings object and a pushPending
 * flag. Its settle() replays the host's pushes until no request is left, so each test calls
 * start() before touching either page.
 */
#include "RadioButtons.h"

#include "data/settingsData.h"
#include "screens/schedules/advancedFireMode.h"
#include "screens/schedules/fireMode.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTest>

#include <memory>

namespace {

using ConfigConstants::advancedFireMode;
using ConfigConstants::fireMode;

// Index n is fire mode n: buttonOf, sentModes and the loops over modes rely on this order, and in
// the rows below bit n of an offered mask offers entry n (0x3 shows glass and ceramic).
const char* const modeButtonNames[] = {"glassRadioButton", "ceramicRadioButton", "knifeRadioButton",
                                       "metalClayRadioButton", "saltBathRadioButton", "simpleSetpointRadioButton",
                                       "roasterRadioButton"};

QString buttonOf(int mode)
{
    // No range check: mode must be 0 to 6, so callers turn noMode into an empty list before
    // calling this.
    return QString::fromLatin1(modeButtonNames[mode]);
}

// Marks "nothing pushed before" and "nothing checked after" in the table rows.
constexpr int noMode = -1;

// A touch on a button's empty right part, beyond its short text, misses it.
template <typename Button>
void touch(const QWidget* page, const char* objectName)
{
    auto* button = page->findChild<Button*>(QString::fromLatin1(objectName));
    // ASSERT_NE only returns from this helper, so a missing button fails the test but the caller
    // carries on.
    ASSERT_NE(button, nullptr) << objectName;
    // x = 8 keeps the click at the left end, and the y value centres it vertically whatever the
    // button's height.
    QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(8, button->height() / 2));
}

class FireModeTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The spy can only store and hand back the enum argument once the type is registered under
        // this name; sentModes reads it with value<fireMode>().
        qRegisterMetaType<fireMode>("ConfigConstants::fireMode");
        page = std::make_unique<::fireMode>();
        page->show();
        // The spy is made after show(), so it counts only emissions from the test's own pushes and
        // clicks.
        sent = std::make_unique<QSignalSpy>(page.get(), &::fireMode::setFireMode);
    }

    QStringList checked() const { return RadioButtons::checked(page.get()); }

    QStringList shown() const
    {
        QStringList names;
        for (const char* name : modeButtonNames) {
            // isVisible() is only true on a shown page. The list keeps modeButtonNames order, so
            // expected lists must use that order too.
            if (page->findChild<QRadioButton*>(QString::fromLatin1(name))->isVisible())
                names << QString::fromLatin1(name);
        }
        return names;
    }

    QList<int> sentModes() const
    {
        QList<int> modes;
        // Each recorded emission's first argument is the mode, turned into its int value.
        for (const QList<QVariant>& arguments : *sent)
            modes << int(arguments.at(0).value<fireMode>());
        return modes;
    }

    std::unique_ptr<::fireMode> page;
    std::unique_ptr<QSignalSpy> sent;
};

TEST_F(FireModeTest, ShowsEveryModeWithNoneCheckedBeforeTheFirstPush)
{
    // All seven buttons are visible while no offered set has been pushed.
    EXPECT_EQ(shown().size(), 7);
    EXPECT_TRUE(checked().isEmpty());
}

struct OfferedRow
{
    // mask is the offered set pushed, and checkedBefore is the mode pushed before it or noMode for
    // none. The After fields hold the expected visible buttons, checked mode and emitted modes.
    int mask;
    int checkedBefore;
    QStringList shownAfter;
    int checkedAfter;
    QList<int> sent;
};

TEST_F(FireModeTest, OfferedSetShowsItsModesPicksOneAndSendsIt)
{
    // Worked rows: {0x7, 3} offers glass, ceramic and knife but not metal clay, so glass (0) is
    // checked and sent. {0x50} offers salt bath and roaster, and roaster (6) wins. An empty mask
    // re-sends a checked mode, but sends nothing when none is checked.
    const OfferedRow rows[] = {
        {0x3, noMode, {"glassRadioButton", "ceramicRadioButton"}, 0, {0}},
        {0x3, 1, {"glassRadioButton", "ceramicRadioButton"}, 1, {1}},
        {0xC, 0, {"knifeRadioButton", "metalClayRadioButton"}, 2, {2}},
        {0x7, 3, {"glassRadioButton", "ceramicRadioButton", "knifeRadioButton"}, 0, {0}},
        {0x10, noMode, {"saltBathRadioButton"}, 4, {4}},
        {0x10, 1, {"saltBathRadioButton"}, 4, {4}},
        {0x20, 0, {"simpleSetpointRadioButton"}, 5, {5}},
        {0x40, noMode, {"roasterRadioButton"}, 6, {6}},
        {0x50, noMode, {"saltBathRadioButton", "roasterRadioButton"}, 6, {6}},
        {0x7F,
         1,
         {"glassRadioButton", "ceramicRadioButton", "knifeRadioButton", "metalClayRadioButton", "saltBathRadioButton",
          "simpleSetpointRadioButton", "roasterRadioButton"},
         6,
         {6}},
        {0x0, 1, {}, 1, {1}},
        {0x0, noMode, {}, noMode, {}},
    };
    for (const OfferedRow& row : rows) {
        SCOPED_TRACE(QStringLiteral("mask 0x%1, checked %2").arg(row.mask, 0, 16).arg(row.checkedBefore).toStdString());
        // Each row gets a fresh page and spy so no checked state or emission leaks between rows;
        // the old page goes before its spy.
        page = std::make_unique<::fireMode>();
        page->show();
        sent = std::make_unique<QSignalSpy>(page.get(), &::fireMode::setFireMode);
        // The mode is pushed before the mask, as the host does, so the mask push sees it already
        // checked.
        if (row.checkedBefore != noMode)
            page->updateFireMode(fireMode(row.checkedBefore));
        page->updateAdvancedFireMode(advancedFireMode(row.mask));
        EXPECT_EQ(shown(), row.shownAfter);
        EXPECT_EQ(checked(), row.checkedAfter == noMode ? QStringList{} : QStringList{buttonOf(row.checkedAfter)});
        EXPECT_EQ(sentModes(), row.sent);
    }
}

TEST_F(FireModeTest, SameOfferedSetIsAnsweredOnceAndANewOneAgain)
{
    // A repeat of an identical mask must not emit a second time, while a different mask is
    // answered once more.
    page->updateAdvancedFireMode(advancedFireMode(0x3));
    page->updateAdvancedFireMode(advancedFireMode(0x3));
    EXPECT_EQ(sentModes(), QList<int>{0});
    page->updateAdvancedFireMode(advancedFireMode(0x10));
    page->updateAdvancedFireMode(advancedFireMode(0x10));
    EXPECT_EQ(sentModes(), (QList<int>{0, 4}));
}

TEST_F(FireModeTest, EachClickSendsItsModeAndChecksOnlyItsButton)
{
    for (int mode = 0; mode < 7; ++mode) {
        SCOPED_TRACE(mode);
        // Clearing per iteration makes each check see only the current click's emission.
        sent->clear();
        touch<QRadioButton>(page.get(), modeButtonNames[mode]);
        EXPECT_EQ(sentModes(), QList<int>{mode});
        EXPECT_EQ(checked(), QStringList{buttonOf(mode)});
    }
}

TEST_F(FireModeTest, EachPushedModeChecksItsButtonEvenWhenHiddenAndSendsNothing)
{
    // Only roaster is offered, so six of the pushed modes land on hidden buttons.
    page->updateAdvancedFireMode(advancedFireMode(0x40));
    sent->clear();
    for (int mode = 0; mode < 7; ++mode) {
        page->updateFireMode(fireMode(mode));
        EXPECT_EQ(checked(), QStringList{buttonOf(mode)}) << mode;
    }
    // Pushes from the host never echo back as requests.
    EXPECT_TRUE(sent->isEmpty());
}

// 7 is the one value beyond the known modes that the type can hold.
TEST_F(FireModeTest, PushedModeOutsideTheKnownOnesLeavesTheButtonsAsTheyAre)
{
    page->updateFireMode(ConfigConstants::knifeMode);
    page->updateFireMode(fireMode(7));
    EXPECT_EQ(checked(), QStringList{QStringLiteral("knifeRadioButton")});
}

TEST_F(FireModeTest, BackReturnsToSettings)
{
    QSignalSpy returned(page.get(), &::fireMode::returnToSettings);
    // The back button is clicked at its centre, unlike the radio buttons.
    QTest::mouseClick(page->findChild<QPushButton*>(QStringLiteral("fireModeGoBackPushButton")), Qt::LeftButton);
    EXPECT_EQ(returned.count(), 1);
    EXPECT_TRUE(sent->isEmpty());
}

// Both pages against the settings data object as the host relays them: every
// request stores its value and then every value is pushed back, the offered
// set before the fire mode. An advanced set stores the data model's default
// fire mode for it.
class FireModeRoundTripTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        qRegisterMetaType<fireMode>("ConfigConstants::fireMode");
        qRegisterMetaType<advancedFireMode>("ConfigConstants::advancedFireMode");
        // A page request stores the value and flags that the host must push everything again.
        QObject::connect(&modePage, &::fireMode::setFireMode, [this](fireMode mode) {
            settings.setFireMode(mode);
            pushPending = true;
        });
        // The new offered set is kept for the next push, and the settings object stores a default
        // fire mode for it.
        QObject::connect(&advancedPage, &::advancedFireMode::setAdvancedFireMode, [this](advancedFireMode mask) {
            offered = mask;
            settings.setDefaultFireMode(mask);
            pushPending = true;
        });
        // The dual flag is only recorded, and it is pushed back on the next settle.
        QObject::connect(&advancedPage, &::advancedFireMode::setDualMode, [this](bool on) { dualMode = on; });
        modePage.show();
        advancedPage.show();
    }

    // Seeds what the host would hold at start and pushes it once; answers to that push may trigger
    // more rounds.
    void start(int mask, fireMode storedMode, bool dual = false)
    {
        offered = advancedFireMode(mask);
        settings.setFireMode(storedMode);
        dualMode = dual;
        pushPending = true;
        settle();
    }

    // The host's pushes are queued: answers to a push start the next one.
    void settle()
    {
        for (int pushes = 0; pushPending; ++pushes) {
            // Ten rounds is the bound on a request loop; ASSERT_LT returns from settle, so the
            // test ends without a further push.
            ASSERT_LT(pushes, 10) << "the pages never settle";
            pushPending = false;
            // The advanced page is updated first, then the mode page gets the offered set before
            // the stored mode.
            advancedPage.updateAdvancedFireMode(offered);
            advancedPage.updateDualMode(dualMode);
            modePage.updateAdvancedFireMode(offered);
            modePage.updateFireMode(settings.getFireMode());
        }
    }

    void clickAdvanced(const char* objectName)
    {
        touch<QCheckBox>(&advancedPage, objectName);
        settle();
    }

    // Built from an empty JSON object, so it starts from the data model's own defaults.
    settingsData settings{QJsonObject{}};
    ::fireMode modePage;
    ::advancedFireMode advancedPage;
    advancedFireMode offered = advancedFireMode(0);
    bool dualMode = false;
    bool pushPending = false;
};

TEST_F(FireModeRoundTripTest, StartUpPicksTheFirstOfferedKilnModeOverTheStoredOne)
{
    // Ceramic is stored but 0x3 is offered, and the mode page's answer replaces it with glass, its
    // first offered mode.
    start(0x3, ConfigConstants::ceramicMode);
    EXPECT_EQ(settings.getFireMode(), ConfigConstants::glassMode);
    EXPECT_EQ(RadioButtons::checked(&modePage), QStringList{QStringLiteral("glassRadioButton")});
}

TEST_F(FireModeRoundTripTest, ChosenKilnModeStaysWhenAnotherKilnModeIsWithdrawn)
{
    start(0xF, ConfigConstants::glassMode);
    touch<QRadioButton>(&modePage, "ceramicRadioButton");
    settle();
    QSignalSpy sent(&modePage, &::fireMode::setFireMode);
    // Unchecking metal clay narrows 0xF to 0x7; ceramic is still offered, so one request re-sends
    // it and it stays.
    clickAdvanced("metalClayCheckBox");
    EXPECT_EQ(int(offered), 0x7);
    EXPECT_EQ(sent.count(), 1);
    EXPECT_EQ(settings.getFireMode(), ConfigConstants::ceramicMode);
    EXPECT_EQ(RadioButtons::checked(&modePage), QStringList{QStringLiteral("ceramicRadioButton")});
}

// The unchanged set is not answered, so the data model's default stands.
TEST_F(FireModeRoundTripTest, UnchangedSetLeavesTheDataModelsDefault)
{
    start(0x3, ConfigConstants::glassMode, true);
    touch<QRadioButton>(&modePage, "ceramicRadioButton");
    settle();
    QSignalSpy sent(&modePage, &::fireMode::setFireMode);
    clickAdvanced("knifeCheckBox");
    EXPECT_EQ(int(offered), 0x3);
    EXPECT_TRUE(sent.isEmpty());
    EXPECT_FALSE(advancedPage.findChild<QCheckBox*>(QStringLiteral("knifeCheckBox"))->isChecked());
    EXPECT_EQ(settings.getFireMode(), ConfigConstants::glassMode);
    EXPECT_EQ(RadioButtons::checked(&modePage), QStringList{QStringLiteral("glassRadioButton")});
}

TEST_F(FireModeRoundTripTest, SaltBathOnTheAdvancedPageLeavesOnlySaltBathInUse)
{
    start(0x3, ConfigConstants::glassMode, true);
    // Checking salt bath also clears dual mode and narrows the offered set to 0x10, which leads to
    // salt bath being stored.
    clickAdvanced("saltBathCheckBox");
    EXPECT_FALSE(dualMode);
    EXPECT_EQ(int(offered), 0x10);
    EXPECT_EQ(settings.getFireMode(), ConfigConstants::saltBathMode);
    EXPECT_EQ(RadioButtons::checked(&modePage), QStringList{QStringLiteral("saltBathRadioButton")});
    // isVisibleTo(&modePage) checks visibility relative to the page itself.
    EXPECT_TRUE(modePage.findChild<QRadioButton*>(QStringLiteral("saltBathRadioButton"))->isVisibleTo(&modePage));
    EXPECT_FALSE(modePage.findChild<QRadioButton*>(QStringLiteral("glassRadioButton"))->isVisibleTo(&modePage));
}

}  // namespace
