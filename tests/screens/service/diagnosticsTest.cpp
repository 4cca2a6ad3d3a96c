/*
 * Checks the diagnostics page's read-only summary: which counter lines it prints for a
 * configuration, aux-relay settings and a diagnostics object, and how counts and times are
 * formatted. The fixture builds, initializes and shows a fresh page. Summary rows feed
 * updateConfig, updateSettings and updateDiagnostics in that order and compare the text edit's
 * plain text. A separate test shows that only updateDiagnostics redraws the summary, so a new
 * configuration or new settings appear with the next diagnostics.
 */
#include "screens/service/diagnostics.h"

#include <gtest/gtest.h>

#include <QJsonObject>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTextEdit>

#include <memory>

namespace {

// Every counter of the diagnostics object, each with its own value, plus the
// keys the summary passes over.
QJsonObject allCounters()
{
    // relay1OnTime, element1TimeOverTemp, tc1TimeOverTemp and firingCount have values but no line
    // in fullSummary, so they check that such keys are passed over. Thermocouple exposure comes
    // from tcNOnTime: 61 seconds prints as 00:01:01.
    return QJsonObject{
        {"relay1Actuations", 11}, {"relay2Actuations", 22}, {"relay3Actuations", 33},
        {"relay4Actuations", 44}, {"relay5Actuations", 55}, {"relay6Actuations", 66},
        {"relay1OnTime", 7.0},   {"element1OnTime", 1.0},  {"element2OnTime", 2.0},
        {"element3OnTime", 3.0}, {"element1TimeOverTemp", 9.0}, {"tc1OnTime", 61.0},
        {"tc2OnTime", 62.0},     {"tc3OnTime", 63.0},      {"tc1TimeOverTemp", 8.0},
        {"firingCount", 5},
    };
}

QJsonObject fullKiln()
{
    return QJsonObject{{"numRelays", 3}, {"numAuxRelays", 2}, {"numElements", 3}, {"numThermocouples", 3}};
}

// Lines come as elements, relays, aux 1 and 2 (relay4 and relay5), safety (relay6), then
// thermocouples, whatever the key order of the object.
const QString fullSummary = QStringLiteral(
    "Element 1 On Time: 00:00:01\n"
    "Element 2 On Time: 00:00:02\n"
    "Element 3 On Time: 00:00:03\n"
    "Relay 1 Actuations: 11\n"
    "Relay 2 Actuations: 22\n"
    "Relay 3 Actuations: 33\n"
    "Auxiliary 1 Relay Actuations: 44\n"
    "Auxiliary 2 Relay Actuations: 55\n"
    "Safety Relay Actuations: 66\n"
    "Thermocouple 1 Exposure Time: 00:01:01\n"
    "Thermocouple 2 Exposure Time: 00:01:02\n"
    "Thermocouple 3 Exposure Time: 00:01:03\n");

// The lines printed whatever the counts say: first element, first relay, safety and first
// thermocouple.
const QString alwaysShownSummary = QStringLiteral(
    "Element 1 On Time: 00:00:01\n"
    "Relay 1 Actuations: 11\n"
    "Safety Relay Actuations: 66\n"
    "Thermocouple 1 Exposure Time: 00:01:01\n");

struct SummaryCase
{
    const char* name;
    QJsonObject configuration;   // an empty object: none has arrived
    QJsonObject settings;
    QJsonObject diagnostics;
    QString expected;
};

const QJsonObject bothAux{{"aux1RelayEnable", true}, {"aux2RelayEnable", true}};

// Aux lines need both a count and the matching enable, so empty settings give none even with two
// fitted. A text count such as "3" reads 0. Only present keys print, and null or text values read
// 0. Counts print with six significant digits, so 1234567 becomes 1.23457e+06. Times truncate to
// whole seconds: 90061.7 gives 1 day plus 3661 s, that is 01:01:01. 1e300 stops at 2147483647 s,
// which is 24855 days 03:14:07, and −5 prints 00:00:00.
const SummaryCase summaryCases[] = {
    {"every counter applies", fullKiln(), bothAux, allCounters(), fullSummary},
    {"no configuration yet", {}, bothAux, allCounters(), alwaysShownSummary},
    {"counts of one read as one of each", QJsonObject{{"numRelays", 1}, {"numAuxRelays", 2}, {"numElements", 1},
                                                      {"numThermocouples", 1}},
     QJsonObject{}, allCounters(), alwaysShownSummary},
    {"null or text counts read 0",
     QJsonObject{{"numRelays", QJsonValue()}, {"numAuxRelays", QJsonValue()}, {"numElements", "3"},
                 {"numThermocouples", QJsonValue()}},
     bothAux, allCounters(), alwaysShownSummary},
    {"two of each", QJsonObject{{"numRelays", 2}, {"numElements", 2}, {"numThermocouples", 2}}, bothAux,
     allCounters(),
     QStringLiteral("Element 1 On Time: 00:00:01\nElement 2 On Time: 00:00:02\nRelay 1 Actuations: 11\n"
                    "Relay 2 Actuations: 22\nSafety Relay Actuations: 66\n"
                    "Thermocouple 1 Exposure Time: 00:01:01\nThermocouple 2 Exposure Time: 00:01:02\n")},
    {"aux 2 enabled, aux 1 not", QJsonObject{{"numAuxRelays", 2}},
     QJsonObject{{"aux1RelayEnable", false}, {"aux2RelayEnable", true}}, allCounters(),
     QStringLiteral("Element 1 On Time: 00:00:01\nRelay 1 Actuations: 11\nAuxiliary 2 Relay Actuations: 55\n"
                    "Safety Relay Actuations: 66\nThermocouple 1 Exposure Time: 00:01:01\n")},
    {"one aux relay fitted, both enabled", QJsonObject{{"numAuxRelays", 1}}, bothAux, allCounters(),
     QStringLiteral("Element 1 On Time: 00:00:01\nRelay 1 Actuations: 11\nAuxiliary 1 Relay Actuations: 44\n"
                    "Safety Relay Actuations: 66\nThermocouple 1 Exposure Time: 00:01:01\n")},
    {"aux relays fitted, none enabled", QJsonObject{{"numAuxRelays", 2}}, QJsonObject{}, allCounters(),
     alwaysShownSummary},
    {"absent keys give no line", fullKiln(), bothAux,
     QJsonObject{{"relay2Actuations", 3}, {"tc3OnTime", 0.0}},
     QStringLiteral("Relay 2 Actuations: 3\nThermocouple 3 Exposure Time: 00:00:00\n")},
    {"cleared keys hold null and read 0", fullKiln(), bothAux,
     QJsonObject{{"relay1Actuations", QJsonValue()}, {"element1OnTime", QJsonValue()}, {"relay6Actuations", "x"}},
     QStringLiteral("Element 1 On Time: 00:00:00\nRelay 1 Actuations: 0\nSafety Relay Actuations: 0\n")},
    {"counts print with six significant digits", fullKiln(), bothAux,
     QJsonObject{{"relay1Actuations", 999999}, {"relay2Actuations", 2500000}, {"relay3Actuations", 1234567}},
     QStringLiteral("Relay 1 Actuations: 999999\nRelay 2 Actuations: 2.5e+06\nRelay 3 Actuations: 1.23457e+06\n")},
    {"times truncate to whole seconds and count days", fullKiln(), bothAux,
     QJsonObject{{"element1OnTime", 59.99}, {"element2OnTime", 90061.7}, {"element3OnTime", 86399.0},
                 {"tc1OnTime", 200000.0}, {"tc2OnTime", 86400.0}, {"tc3OnTime", 172800.0}},
     QStringLiteral("Element 1 On Time: 00:00:59\nElement 2 On Time: 1 day 01:01:01\n"
                    "Element 3 On Time: 23:59:59\nThermocouple 1 Exposure Time: 2 days 07:33:20\n"
                    "Thermocouple 2 Exposure Time: 1 day 00:00:00\n"
                    "Thermocouple 3 Exposure Time: 2 days 00:00:00\n")},
    {"out of range times do not wrap", fullKiln(), bothAux,
     QJsonObject{{"element1OnTime", 1e300}, {"element2OnTime", -5.0}},
     QStringLiteral("Element 1 On Time: 24855 days 03:14:07\nElement 2 On Time: 00:00:00\n")},
};

class DiagnosticsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        page = std::make_unique<::diagnostics>();
        page->initialize();
        page->show();
    }

    QString summaryText() const
    {
        return page->findChild<QTextEdit*>(QStringLiteral("diagnosticsSummary"))->toPlainText();
    }

    std::unique_ptr<::diagnostics> page;
};

TEST_F(DiagnosticsTest, SummaryShowsTheCountersThatApply)
{
    // Every row reuses one page, so each expected text depends only on that row's three updates.
    for (const SummaryCase& row : summaryCases) {
        SCOPED_TRACE(row.name);
        page->updateConfig(row.configuration);
        page->updateSettings(row.settings);
        page->updateDiagnostics(row.diagnostics);
        EXPECT_EQ(summaryText(), row.expected);
    }
}

TEST_F(DiagnosticsTest, NewConfigurationShowsOnlyWithTheNextDiagnostics)
{
    // Diagnostics arrive before any configuration, so the summary holds only the always-shown
    // lines. The configuration and settings that follow do not redraw it; the next
    // updateDiagnostics does.
    page->updateDiagnostics(allCounters());
    page->updateConfig(fullKiln());
    page->updateSettings(bothAux);
    EXPECT_EQ(summaryText(), alwaysShownSummary);

    page->updateDiagnostics(allCounters());
    EXPECT_EQ(summaryText(), fullSummary);
}

TEST_F(DiagnosticsTest, SummaryIsReadOnlyAndBackReturnsToMenu)
{
    auto* summary = page->findChild<QTextEdit*>(QStringLiteral("diagnosticsSummary"));
    page->updateDiagnostics(allCounters());
    // The summary can't be edited, selected or focused.
    EXPECT_TRUE(summary->isReadOnly());
    EXPECT_EQ(summary->textInteractionFlags(), Qt::NoTextInteraction);
    EXPECT_EQ(summary->focusPolicy(), Qt::NoFocus);

    QSignalSpy back(page.get(), &::diagnostics::returnToMenu);
    QTest::mouseClick(page->findChild<QPushButton*>(QStringLiteral("diagnosticsGoBackPushButton")), Qt::LeftButton);
    EXPECT_EQ(back.count(), 1);
    // Back emits returnToMenu once, and the page also carries a button for the clear page.
    EXPECT_NE(page->findChild<QPushButton*>(QStringLiteral("clearDiagnosticsPushButton")), nullptr);
}

}  // namespace
