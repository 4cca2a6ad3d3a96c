/*
 * Drives the display-format settings page through its update slots and through clicks on its radio
 * buttons, with one spy on each of the three format signals. The fixture pairs each signal with a
 * Row, so sent() can gather every emitted format into one map, and checked() lists the checked
 * buttons by name in sorted order. Tests clear the spies with forget() before each click they
 * measure. A push must move a check and emit nothing, while a click must emit on its own row only.
 */
#include "RadioButtons.h"

#include "screens/settings/dispMode.h"

#include <gtest/gtest.h>

#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTest>

#include <memory>

namespace {

// Labels the three rows of buttons. sent() keys its map by these, so a row absent from the map
// emitted nothing.
enum class Row { unit,
                 date,
                 time };

// The page on show, as the window shows it, with its three set signals
// watched.
class DispModeTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        page = std::make_unique<dispMode>();
        page->show();
        // The spies are attached after show(), so nothing the page emits while first shown is
        // counted; every later emission is.
        unitSent = std::make_unique<QSignalSpy>(page.get(), &dispMode::setTempDisplayFormat);
        dateSent = std::make_unique<QSignalSpy>(page.get(), &dispMode::setDateDisplayFormat);
        timeSent = std::make_unique<QSignalSpy>(page.get(), &dispMode::setTimeDisplayFormat);
    }

    void click(const char* objectName) { RadioButtons::click(page.get(), objectName); }

    // Feeds a format to the row's update slot as the host would; it stands for a value arriving,
    // not for user input.
    void push(Row row, int format)
    {
        if (row == Row::unit)
            page->updateTempDisplayFormat(format);
        else if (row == Row::date)
            page->updateDateDisplayFormat(format);
        else
            page->updateTimeDisplayFormat(format);
    }

    QStringList checked() const
    {
        // Sorting makes the list independent of the page's child order, so tests can compare it
        // with a literal list.
        QStringList names = RadioButtons::checked(page.get());
        names.sort();
        return names;
    }

    // Every format sent, by row.
    QMap<Row, QList<int>> sent() const
    {
        QMap<Row, QList<int>> formats;
        // Only rows whose spy holds an emission get a key, so an equal comparison with a one-entry
        // map also proves the other two rows were silent.
        const std::pair<Row, QSignalSpy*> spies[] = {
            {Row::unit, unitSent.get()}, {Row::date, dateSent.get()}, {Row::time, timeSent.get()}};
        for (const auto& [row, spy] : spies) {
            for (const QList<QVariant>& arguments : *spy)
                formats[row] << arguments.at(0).toInt();
        }
        return formats;
    }

    // Spies accumulate across the steps of a test; clearing them lets each table row be judged on
    // its own click.
    void forget()
    {
        unitSent->clear();
        dateSent->clear();
        timeSent->clear();
    }

    std::unique_ptr<dispMode> page;
    std::unique_ptr<QSignalSpy> unitSent;
    std::unique_ptr<QSignalSpy> dateSent;
    std::unique_ptr<QSignalSpy> timeSent;
};

TEST_F(DispModeTest, NothingIsCheckedBeforeTheFirstPush)
{
    EXPECT_TRUE(checked().isEmpty());
}

TEST_F(DispModeTest, EachClickSendsItsFormatOnItsOwnRowOnly)
{
    const struct
    {
        const char* objectName;
        Row row;
        int format;
    } clicks[] = {
        {"fahrenheitRadioButton", Row::unit, 0},
        {"celsiusRadioButton", Row::unit, 1},
        {"mmDdRadioButton", Row::date, 0},
        {"ddMmmRadioButton", Row::date, 1},
        {"ddMmRadioButton", Row::date, 2},
        {"twelveHourRadioButton", Row::time, 0},
        {"twentyFourHourRadioButton", Row::time, 1},
    };
    // Each click sends the format listed beside it: 0 and 1 for the unit, 0 to 2 for the date, 0
    // and 1 for the time.
    for (const auto& row : clicks) {
        SCOPED_TRACE(row.objectName);
        forget();
        click(row.objectName);
        // For celsiusRadioButton the expected map is {unit: [1]}: one emission of 1, with no date
        // or time key.
        EXPECT_EQ(sent(), (QMap<Row, QList<int>>{{row.row, {row.format}}}));
        // The test uses contains rather than equality because the other rows keep the checks left
        // by earlier clicks in the loop.
        EXPECT_TRUE(checked().contains(QString::fromLatin1(row.objectName)));
    }
}

// A value the page does not know shows as the last choice of its row.
TEST_F(DispModeTest, EachPushedFormatChecksItsButtonAndSendsNothing)
{
    const struct
    {
        Row row;
        int format;
        const char* checked;
    } pushes[] = {
        {Row::unit, 0, "fahrenheitRadioButton"},
        {Row::unit, 1, "celsiusRadioButton"},
        {Row::unit, 0, "fahrenheitRadioButton"},
        {Row::unit, 2, "celsiusRadioButton"},
        {Row::unit, 0, "fahrenheitRadioButton"},
        {Row::unit, -1, "celsiusRadioButton"},
        {Row::date, 0, "mmDdRadioButton"},
        {Row::date, 1, "ddMmmRadioButton"},
        {Row::date, 2, "ddMmRadioButton"},
        {Row::date, 0, "mmDdRadioButton"},
        {Row::date, 7, "ddMmRadioButton"},
        {Row::date, 1, "ddMmmRadioButton"},
        {Row::date, -1, "ddMmRadioButton"},
        {Row::time, 0, "twelveHourRadioButton"},
        {Row::time, 1, "twentyFourHourRadioButton"},
        {Row::time, 0, "twelveHourRadioButton"},
        {Row::time, 5, "twentyFourHourRadioButton"},
    };
    // Consecutive pushes on a row differ, so each one moves the check. Unit 0 sits between 1 and
    // 2, so the check expected for 2 cannot be one left over from 1.
    for (const auto& row : pushes) {
        push(row.row, row.format);
        EXPECT_TRUE(checked().contains(QString::fromLatin1(row.checked))) << row.checked << " for " << row.format;
    }
    // The pushes alone must leave all three spies empty across the whole table.
    EXPECT_TRUE(sent().isEmpty());
}

// Each row is a group of its own: one button checked per row.
TEST_F(DispModeTest, TheRowsShowTheirFormatsIndependently)
{
    // After these pushes each row holds one check. The clicks then change date and time while unit
    // stays on celsius, and the last push moves date back without touching time.
    page->updateTempDisplayFormat(1);
    page->updateDateDisplayFormat(1);
    page->updateTimeDisplayFormat(0);
    EXPECT_EQ(checked(), (QStringList{QStringLiteral("celsiusRadioButton"), QStringLiteral("ddMmmRadioButton"), QStringLiteral("twelveHourRadioButton")}));
    click("mmDdRadioButton");
    click("twentyFourHourRadioButton");
    EXPECT_EQ(checked(), (QStringList{QStringLiteral("celsiusRadioButton"), QStringLiteral("mmDdRadioButton"), QStringLiteral("twentyFourHourRadioButton")}));
    page->updateDateDisplayFormat(1);
    EXPECT_EQ(checked(), (QStringList{QStringLiteral("celsiusRadioButton"), QStringLiteral("ddMmmRadioButton"), QStringLiteral("twentyFourHourRadioButton")}));
}

TEST_F(DispModeTest, ClickingTheCheckedButtonSendsItsFormatAgain)
{
    // The push already checks celsius, so the click changes nothing on screen yet still emits 1:
    // the emission follows the click, not a change of state.
    page->updateTempDisplayFormat(1);
    click("celsiusRadioButton");
    EXPECT_EQ(sent(), (QMap<Row, QList<int>>{{Row::unit, {1}}}));
}

TEST_F(DispModeTest, BackReturnsToSettings)
{
    // A local spy is enough because only this test watches returnToSettings.
    QSignalSpy returned(page.get(), &dispMode::returnToSettings);
    QTest::mouseClick(page->findChild<QPushButton*>(QStringLiteral("dispModeGoBackPushButton")), Qt::LeftButton);
    EXPECT_EQ(returned.count(), 1);
}

}  // namespace
