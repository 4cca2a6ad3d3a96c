/*
 * Checks the thermocouple type page, where six radio buttons each stand for one ConfigConstants
 * type. A click sends setTcType with its button's type and checks only that button, while
 * updateTcType checks the matching button without sending. A pushed value outside the six leaves
 * the buttons as they were. The typeButtons table pairs each button's object name with its type
 * and drives both directions.
 */
#include "RadioButtons.h"

#include "screens/settings/tcType.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTest>

#include <memory>

namespace {

using ConfigConstants::tcType;

struct TypeButton
{
    const char* objectName;
    tcType type;
};

// Both loop tests walk this table, so each button is checked for clicks and for pushes.
const TypeButton typeButtons[] = {
    {"kTypeRadioButton", ConfigConstants::typeK},
    {"tTypeRadioButton", ConfigConstants::typeT},
    {"jTypeRadioButton", ConfigConstants::typeJ},
    {"nTypeRadioButton", ConfigConstants::typeN},
    {"rTypeRadioButton", ConfigConstants::typeR},
    {"sTypeRadioButton", ConfigConstants::typeS},
};

// The page on show, as the window shows it, with its set signal watched.
class TcTypeTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // QSignalSpy can record an argument of this enum type only after the type is registered
        // with Qt's meta-type system, so registration comes before the spy is built.
        qRegisterMetaType<tcType>("ConfigConstants::tcType");
        page = std::make_unique<::tcType>();
        page->show();
        sent = std::make_unique<QSignalSpy>(page.get(), &::tcType::setTcType);
    }

    void click(const char* objectName) { RadioButtons::click(page.get(), objectName); }

    QStringList checked() const { return RadioButtons::checked(page.get()); }

    QList<tcType> sentTypes() const
    {
        QList<tcType> types;
        for (const QList<QVariant>& arguments : *sent)
            types << arguments.at(0).value<tcType>();
        return types;
    }

    std::unique_ptr<::tcType> page;
    std::unique_ptr<QSignalSpy> sent;
};

// The page keeps offering every type and says which ones this board reads,
// as the host tells.
TEST_F(TcTypeTest, ThePageSaysWhichTypesTheBoardReads)
{
    // The readable types arrive as one ready-made phrase that the label embeds as it stands, while
    // all six buttons stay on the page.
    page->updateReadableTypes(QStringLiteral("K, R and S"));

    const auto* line = page->findChild<QLabel*>(QStringLiteral("readableTypesLabel"));
    ASSERT_NE(line, nullptr);
    EXPECT_TRUE(line->isVisible());
    EXPECT_EQ(line->text(), QStringLiteral("This board reads K, R and S thermocouples."));
    EXPECT_EQ(page->findChildren<QRadioButton*>().size(), 6);
}

TEST_F(TcTypeTest, NoTypeIsCheckedBeforeTheFirstPush)
{
    EXPECT_TRUE(checked().isEmpty());
}

TEST_F(TcTypeTest, EachClickSendsItsTypeAndChecksOnlyItsButton)
{
    for (const TypeButton& row : typeButtons) {
        SCOPED_TRACE(row.objectName);
        // Clearing before each click makes each row expect exactly one emission.
        sent->clear();
        click(row.objectName);
        EXPECT_EQ(sentTypes(), QList<tcType>{row.type});
        EXPECT_EQ(checked(), QStringList{QString::fromLatin1(row.objectName)});
    }
}

TEST_F(TcTypeTest, EachPushedTypeChecksOnlyItsButtonAndSendsNothing)
{
    for (const TypeButton& row : typeButtons) {
        SCOPED_TRACE(row.objectName);
        page->updateTcType(row.type);
        EXPECT_EQ(checked(), QStringList{QString::fromLatin1(row.objectName)});
    }
    // Pushes only move the check mark; none of the six pushes emitted setTcType.
    EXPECT_TRUE(sent->isEmpty());
}

// 6 and 7 are the values beyond the offered ones that the type can hold.
TEST_F(TcTypeTest, PushedTypeOutsideTheOfferedOnesLeavesTheButtonsAsTheyAre)
{
    page->updateTcType(ConfigConstants::typeR);
    for (int outside : {6, 7}) {
        page->updateTcType(static_cast<tcType>(outside));
        EXPECT_EQ(checked(), QStringList{QStringLiteral("rTypeRadioButton")}) << outside;
    }
}

TEST_F(TcTypeTest, ClickingTheCheckedTypeSendsItAgain)
{
    // A click on the button a push already checked still sends, so two clicks give two emissions
    // of typeJ.
    page->updateTcType(ConfigConstants::typeJ);
    click("jTypeRadioButton");
    click("jTypeRadioButton");
    EXPECT_EQ(sentTypes(), (QList<tcType>{ConfigConstants::typeJ, ConfigConstants::typeJ}));
    EXPECT_EQ(checked(), QStringList{QStringLiteral("jTypeRadioButton")});
}

// No push follows a type change, so the click shows until the next push of
// the stored settings.
TEST_F(TcTypeTest, ClickedTypeShowsUntilTheNextPushShowsTheStoredOne)
{
    page->updateTcType(ConfigConstants::typeK);
    click("nTypeRadioButton");
    EXPECT_EQ(checked(), QStringList{QStringLiteral("nTypeRadioButton")});
    page->updateTcType(ConfigConstants::typeK);
    EXPECT_EQ(checked(), QStringList{QStringLiteral("kTypeRadioButton")});
}

TEST_F(TcTypeTest, BackReturnsToSettings)
{
    QSignalSpy returned(page.get(), &::tcType::returnToSettings);
    QTest::mouseClick(page->findChild<QPushButton*>(QStringLiteral("tcTypeGoBackPushButton")), Qt::LeftButton);
    EXPECT_EQ(returned.count(), 1);
    EXPECT_TRUE(sent->isEmpty());
}

}  // namespace
