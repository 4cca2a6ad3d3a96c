/*
 * Checks the zone control page, where three radio buttons choose one, two or three zones. A click
 * sends setZones with its count and checks its button, but leaves the wiring instruction as it
 * was. updateZoneControl checks a button and shows the wiring text for the stored count, without
 * sending. The instruction strings are compared in full, line breaks included.
 */
#include "RadioButtons.h"

#include "screens/settings/zoneControl.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTest>

#include <memory>

namespace {

// Shown before any count is pushed. It differs from singleZoneInstruction and stays through
// clicks, so a test can tell whether a push has happened.
const QString firstInstruction = QStringLiteral("For Single Zone, use Thermocouple 1 Input \nand Outputs 1, 2, and 3");
const QString singleZoneInstruction =
    QStringLiteral("For Single Zone, use Thermocouple 1 Input.\nOutputs 1, 2, and 3 respond to TC1");
const QString dualZoneInstruction = QStringLiteral(
    "For Dual Zone, use Thermocouple 1 and 3 Inputs.\nOutputs 1 and 2 respond to TC1\nOutput 3 responds to TC3");
const QString triZoneInstruction = QStringLiteral(
    "For Three Zones, use Thermocouple 1, 2, and 3 Inputs.\nOutput 1 responds to TC1\nOutput 2 responds to TC2\n"
    "Output 3 responds to TC3");

// The page on show, as the window shows it, with its set signal watched.
class ZoneControlTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        page = std::make_unique<zoneControl>();
        page->show();
        sent = std::make_unique<QSignalSpy>(page.get(), &zoneControl::setZones);
    }

    void click(const char* objectName) { RadioButtons::click(page.get(), objectName); }

    QStringList checked() const { return RadioButtons::checked(page.get()); }

    QList<int> sentZones() const
    {
        QList<int> zones;
        for (const QList<QVariant>& arguments : *sent)
            zones << arguments.at(0).toInt();
        return zones;
    }

    QString instruction() const
    {
        return page->findChild<QLabel*>(QStringLiteral("zoneInstructionLabel"))->text();
    }

    std::unique_ptr<zoneControl> page;
    std::unique_ptr<QSignalSpy> sent;
};

TEST_F(ZoneControlTest, NothingIsCheckedBeforeTheFirstPush)
{
    EXPECT_TRUE(checked().isEmpty());
    EXPECT_EQ(instruction(), firstInstruction);
}

// The instruction follows the stored count only, not the click.
TEST_F(ZoneControlTest, EachClickSendsItsCountAndLeavesTheInstruction)
{
    const struct
    {
        const char* objectName;
        int zones;
    } clicks[] = {{"singleZoneRadioButton", 1}, {"dualZoneRadioButton", 2}, {"triZoneRadioButton", 3}};
    for (const auto& row : clicks) {
        SCOPED_TRACE(row.objectName);
        sent->clear();
        click(row.objectName);
        // Each click sends exactly one count: 1, 2 or 3, depending on the button.
        EXPECT_EQ(sentZones(), QList<int>{row.zones});
        EXPECT_EQ(checked(), QStringList{QString::fromLatin1(row.objectName)});
        EXPECT_EQ(instruction(), firstInstruction);
    }
}

TEST_F(ZoneControlTest, EachPushedCountChecksItsButtonAndShowsItsWiring)
{
    // Each of the rows for 0, 4 and -1 follows a push of 3. A count outside 1 to 3 therefore
    // visibly moves the page to single zone, with its instruction, rather than leaving tri zone
    // checked.
    const struct
    {
        int zones;
        const char* checked;
        QString instruction;
    } pushes[] = {
        {2, "dualZoneRadioButton", dualZoneInstruction},
        {3, "triZoneRadioButton", triZoneInstruction},
        {1, "singleZoneRadioButton", singleZoneInstruction},
        {3, "triZoneRadioButton", triZoneInstruction},
        {0, "singleZoneRadioButton", singleZoneInstruction},
        {3, "triZoneRadioButton", triZoneInstruction},
        {4, "singleZoneRadioButton", singleZoneInstruction},
        {3, "triZoneRadioButton", triZoneInstruction},
        {-1, "singleZoneRadioButton", singleZoneInstruction},
    };
    for (const auto& row : pushes) {
        page->updateZoneControl(row.zones);
        EXPECT_EQ(checked(), QStringList{QString::fromLatin1(row.checked)}) << row.zones;
        EXPECT_EQ(instruction(), row.instruction) << row.zones;
    }
    // Pushes never emit setZones.
    EXPECT_TRUE(sent->isEmpty());
}

// The salt bath fire mode stores three zones whatever the page sends; the
// page shows what came back.
TEST_F(ZoneControlTest, StoredCountOverridesTheClickedOne)
{
    page->updateZoneControl(3);
    click("singleZoneRadioButton");
    // The single zone click still goes out as 1; the second push of 3 then brings back the tri
    // zone button and text.
    EXPECT_EQ(sentZones(), QList<int>{1});
    page->updateZoneControl(3);
    EXPECT_EQ(checked(), QStringList{QStringLiteral("triZoneRadioButton")});
    EXPECT_EQ(instruction(), triZoneInstruction);
}

TEST_F(ZoneControlTest, ClickingTheCheckedCountSendsItAgain)
{
    // Clicking the button that a push of 2 already checked sends 2 again.
    page->updateZoneControl(2);
    click("dualZoneRadioButton");
    EXPECT_EQ(sentZones(), QList<int>{2});
}

TEST_F(ZoneControlTest, BackReturnsToSettings)
{
    QSignalSpy returned(page.get(), &zoneControl::returnToSettings);
    QTest::mouseClick(page->findChild<QPushButton*>(QStringLiteral("zoneControlGoBackPushButton")), Qt::LeftButton);
    EXPECT_EQ(returned.count(), 1);
}

}  // namespace
