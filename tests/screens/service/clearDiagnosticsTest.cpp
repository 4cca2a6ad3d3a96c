/*
 * Checks the clear-diagnostics page: which counter checkboxes it shows for a kiln configuration
 * and aux-relay settings, where they sit in its grid, and what Clear and Back do. Each test gets a
 * fresh page from the fixture, which initializes and shows it and then spies on clearDiags and
 * returnToDiagnostics. showWith feeds the configuration, then the settings, then calls
 * reinitialize, and only after that is the layout read. Confirmation boxes are answered by a
 * handler registered with ModalDriver before the click that opens them.
 */
#include "ModalDriver.h"

#include "screens/service/clearDiagnostics.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QGridLayout>
#include <QJsonObject>
#include <QMessageBox>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <memory>

namespace {

// Every checkbox the page may show. Tests walk this list to count visible boxes and collect
// checked ones, and the "every box" clear cases tick all twelve.
const QStringList allBoxes = {"relayOneCheckBox",   "relayTwoCheckBox",     "relayThreeCheckBox",
                              "auxOneCheckBox",     "auxTwoCheckBox",       "safetyCheckBox",
                              "elementOneCheckBox", "elementTwoCheckBox",   "elementThreeCheckBox",
                              "tcOneCheckBox",      "tcTwoCheckBox",        "tcThreeCheckBox"};

// One of each counter up to three relays, two aux relays, three elements and three thermocouples.
// With bothAux enabling both aux relays, this is the input under which all twelve boxes show.
const QJsonObject fullKiln{{"numRelays", 3}, {"numAuxRelays", 2}, {"numElements", 3}, {"numThermocouples", 3}};
const QJsonObject bothAux{{"aux1RelayEnable", true}, {"aux2RelayEnable", true}};

// One layout expectation: the configuration and settings passed to showWith, and the visible box
// names expected in grid columns 0 and 1.
struct LayoutCase
{
    const char* name;
    QJsonObject configuration;
    QJsonObject settings;
    QStringList firstColumn;   // top to bottom
    QStringList secondColumn;
};

// With no configuration, relay one, safety, element one and thermocouple one still show, and null
// counts give the same four. In the "aux 2 enabled, aux 1 not" row, auxTwoCheckBox sits directly
// after relayTwoCheckBox, so the rows must close up with no gap where aux one would be.
const LayoutCase layoutCases[] = {
    {"every counter applies", fullKiln, bothAux,
     {"relayOneCheckBox", "relayTwoCheckBox", "relayThreeCheckBox", "auxOneCheckBox", "auxTwoCheckBox",
      "safetyCheckBox"},
     {"elementOneCheckBox", "elementTwoCheckBox", "elementThreeCheckBox", "tcOneCheckBox", "tcTwoCheckBox",
      "tcThreeCheckBox"}},
    {"no configuration yet", {}, bothAux, {"relayOneCheckBox", "safetyCheckBox"},
     {"elementOneCheckBox", "tcOneCheckBox"}},
    {"aux 2 enabled, aux 1 not", QJsonObject{{"numRelays", 2}, {"numAuxRelays", 2}},
     QJsonObject{{"aux1RelayEnable", false}, {"aux2RelayEnable", true}},
     {"relayOneCheckBox", "relayTwoCheckBox", "auxTwoCheckBox", "safetyCheckBox"},
     {"elementOneCheckBox", "tcOneCheckBox"}},
    {"one aux relay fitted, two elements and thermocouples",
     QJsonObject{{"numAuxRelays", 1}, {"numElements", 2}, {"numThermocouples", 2}}, bothAux,
     {"relayOneCheckBox", "auxOneCheckBox", "safetyCheckBox"},
     {"elementOneCheckBox", "elementTwoCheckBox", "tcOneCheckBox", "tcTwoCheckBox"}},
    {"null counts read 0", QJsonObject{{"numRelays", QJsonValue()}, {"numElements", QJsonValue()}}, bothAux,
     {"relayOneCheckBox", "safetyCheckBox"}, {"elementOneCheckBox", "tcOneCheckBox"}},
};

// How the confirmation box ends: Yes pressed, No pressed, or the page's confirmTimer fired as
// though nobody answered.
enum class Answer { Yes, No, TimeOut };

// The boxes clicked before Clear, how the confirmation ends, and one clearDiags key list per
// emission; an empty list means nothing was emitted.
struct ClearCase
{
    const char* name;
    QStringList checked;
    Answer answer;
    QList<QStringList> emitted;   // the clearDiags arguments
};

// The aux boxes clear relay4 and relay5 and safety clears relay6, as the "every box" row shows.
// Emitted keys come in relay, element, thermocouple order whatever the click order: clicking tc1
// then relay2 still emits relay2Actuations first. No and time-out emit nothing.
const ClearCase clearCases[] = {
    {"relay 2 and thermocouple 1, Yes", {"tcOneCheckBox", "relayTwoCheckBox"}, Answer::Yes,
     {{"relay2Actuations", "tc1TimeOverTemp"}}},
    {"every box, Yes", allBoxes, Answer::Yes,
     {{"relay1Actuations", "relay2Actuations", "relay3Actuations", "relay4Actuations", "relay5Actuations",
       "relay6Actuations", "element1OnTime", "element2OnTime", "element3OnTime", "tc1TimeOverTemp",
       "tc2TimeOverTemp", "tc3TimeOverTemp"}}},
    {"aux and element boxes, Yes", {"elementThreeCheckBox", "auxTwoCheckBox", "auxOneCheckBox"}, Answer::Yes,
     {{"relay4Actuations", "relay5Actuations", "element3OnTime"}}},
    {"relay 2 and thermocouple 1, No", {"relayTwoCheckBox", "tcOneCheckBox"}, Answer::No, {}},
    {"every box, time-out", allBoxes, Answer::TimeOut, {}},
};

class ClearDiagnosticsTest : public ::testing::Test
{
protected:
    // The spies are created after initialize and show, so anything the page emits while setting up
    // is not counted.
    void SetUp() override
    {
        page = std::make_unique<::clearDiagnostics>();
        page->initialize();
        page->show();
        cleared = std::make_unique<QSignalSpy>(page.get(), &::clearDiagnostics::clearDiags);
        returned = std::make_unique<QSignalSpy>(page.get(), &::clearDiagnostics::returnToDiagnostics);
    }

    // Configuration goes in before settings, and reinitialize comes last, so the page lays out
    // from both.
    void showWith(const QJsonObject& configuration, const QJsonObject& settings)
    {
        page->updateConfig(configuration);
        page->updateSettings(settings);
        page->reinitialize();
    }

    // findChild returns null when no child has the name, and callers use the result directly, so
    // every name in allBoxes must exist on the page.
    QCheckBox* box(const QString& name) const { return page->findChild<QCheckBox*>(name); }

    // The visible boxes of one grid column, by row.
    QStringList column(int wanted) const
    {
        auto* grid = page->findChild<QGridLayout*>(QStringLiteral("gridLayout"));
        QMap<int, QString> byRow;
        for (const QString& name : allBoxes) {
            const int index = grid->indexOf(box(name));
            if (index < 0 || box(name)->isHidden())
                continue;
            int row, column, rowSpan, columnSpan;
            grid->getItemPosition(index, &row, &column, &rowSpan, &columnSpan);
            if (column == wanted)
                byRow.insert(row, name);
        }
        // Rows run from 0 with no gap exactly when the last row equals size − 1. For example, rows
        // {0,1,3} give 3 against 2 and fail. An empty column compares -1 with -1 and passes.
        EXPECT_EQ(byRow.keys().isEmpty() ? -1 : byRow.lastKey(), byRow.size() - 1) << "rows with gaps";
        // QMap yields values in ascending key order, so the list reads top to bottom.
        return byRow.values();
    }

    QStringList checkedBoxes() const
    {
        // Collected in allBoxes order, not click order.
        QStringList names;
        for (const QString& name : allBoxes) {
            if (box(name)->isChecked())
                names << name;
        }
        return names;
    }

    void clickClear()
    {
        QTest::mouseClick(page->findChild<QPushButton*>(QStringLiteral("clearDiagsPushButton")), Qt::LeftButton);
    }

    std::unique_ptr<::clearDiagnostics> page;
    std::unique_ptr<QSignalSpy> cleared;
    std::unique_ptr<QSignalSpy> returned;
};

TEST_F(ClearDiagnosticsTest, ShowsTheBoxesThatApplyInTwoColumnsWithoutGaps)
{
    // Every row reuses the same page, so each layout must come from that row's showWith alone.
    for (const LayoutCase& row : layoutCases) {
        SCOPED_TRACE(row.name);
        showWith(row.configuration, row.settings);
        EXPECT_EQ(column(0), row.firstColumn);
        EXPECT_EQ(column(1), row.secondColumn);
        // Counting isVisible over all boxes catches a box shown outside columns 0 and 1, which
        // column() would never see.
        int shown = 0;
        for (const QString& name : allBoxes)
            shown += box(name)->isVisible() ? 1 : 0;
        EXPECT_EQ(shown, row.firstColumn.size() + row.secondColumn.size());
    }
}

TEST_F(ClearDiagnosticsTest, ConfirmedChoicesAreClearedAndEveryAnswerReturns)
{
    showWith(fullKiln, bothAux);
    for (const ClearCase& row : clearCases) {
        SCOPED_TRACE(row.name);
        // The spies are emptied per row. The checks at the end of each row also leave every box
        // unchecked, so the next row starts clean.
        cleared->clear();
        returned->clear();
        for (const QString& name : row.checked)
            box(name)->click();
        // Each click must have ticked a box; a name listed twice would untick it and fail here.
        ASSERT_EQ(checkedBoxes().size(), row.checked.size());

        QString shownText;
        // Registered before clickClear so the handler is in place when the confirmation box
        // appears.
        ModalDriver::onNextBox([&](QMessageBox* shown) {
            shownText = shown->text() + QLatin1Char('|') + shown->informativeText();
            // No is the default button and confirmTimer runs while the box is open; its time-out
            // emits nothing, just as No does.
            EXPECT_EQ(shown->defaultButton(), shown->button(QMessageBox::No));
            EXPECT_TRUE(page->findChild<QTimer*>(QStringLiteral("confirmTimer"))->isActive());
            if (row.answer == Answer::Yes)
                ModalDriver::press(shown, QStringLiteral("Yes"));
            else if (row.answer == Answer::No)
                ModalDriver::press(shown, QStringLiteral("No"));
            else
                ModalDriver::fireTimeout(page.get(), QStringLiteral("confirmTimer"));
        });
        clickClear();

        // Text and informative text are joined with '|' so one comparison covers both.
        EXPECT_EQ(shownText, QStringLiteral("<b>Confirm Clear Diagnostics</b>|"
                                            "Are you sure you want to clear the selected diagnostics?"));
        QList<QStringList> emitted;
        // Each spy entry is one emission's argument list, and argument 0 holds the counter keys.
        for (const QList<QVariant>& arguments : *cleared)
            emitted << arguments.at(0).toStringList();
        EXPECT_EQ(emitted, row.emitted);
        // Yes, No and time-out alike return once, untick every box, stop the timer and close the
        // box.
        EXPECT_EQ(returned->count(), 1);
        EXPECT_TRUE(checkedBoxes().isEmpty());
        EXPECT_FALSE(page->findChild<QTimer*>(QStringLiteral("confirmTimer"))->isActive());
        EXPECT_TRUE(ModalDriver::visibleBoxes().isEmpty());
    }
}

TEST_F(ClearDiagnosticsTest, ClearWithNothingCheckedDoesNothing)
{
    showWith(fullKiln, bothAux);
    // With nothing ticked, Clear opens no box, emits no clear and does not return.
    clickClear();
    EXPECT_TRUE(ModalDriver::visibleBoxes().isEmpty());
    EXPECT_EQ(cleared->count(), 0);
    EXPECT_EQ(returned->count(), 0);
}

TEST_F(ClearDiagnosticsTest, BackUnchecksEveryBoxAndReturns)
{
    showWith(fullKiln, bothAux);
    for (const QString& name : allBoxes)
        box(name)->click();
    // Back after ticking all twelve boxes unticks them and returns once without clearing anything.
    QTest::mouseClick(page->findChild<QPushButton*>(QStringLiteral("goBackPushButton")), Qt::LeftButton);
    EXPECT_TRUE(checkedBoxes().isEmpty());
    EXPECT_EQ(returned->count(), 1);
    EXPECT_EQ(cleared->count(), 0);
}

}  // namespace
