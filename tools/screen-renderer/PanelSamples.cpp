/*
 * Supplies fixed sample values (a schedule title, date, time, kiln temperatures, settings,
 * configuration and firing data) and pushes them into the window's pages through their update
 * slots. Each show method fetches pages from the stackWidget by type and calls their slots in a
 * set order: settings and configuration first, then the content that depends on them.
 * writeFiringLog and writeSchedule put a sample log and schedule into storage, and main.cpp calls
 * them before the window is built, so the pages that read storage list them. The update folder
 * path comes from SystemRoot::map, so those files follow the chosen system root.
 */
#include "PanelSamples.h"

#include "app/stackWidget.h"
#include "constants/ConfigConstants.h"
#include "engine/firingLogManager.h"
#include "screens/schedules/editSchedule.h"
#include "screens/schedules/newSchedule.h"
#include "screens/schedules/scheduleSelector.h"
#include "screens/schedules/scheduleSummary.h"
#include "screens/schedules/schedules.h"
#include "screens/logs/errorLog.h"
#include "screens/logs/firingLog.h"
#include "screens/service/clearDiagnostics.h"
#include "screens/service/diagnostics.h"
#include "screens/service/network.h"
#include "screens/service/swUpdate.h"
#include "screens/settings/auxiliary.h"
#include "screens/settings/currentSettings.h"
#include "screens/settings/cost.h"
#include "screens/settings/dispMode.h"
#include "screens/settings/maxTemp.h"
#include "screens/settings/notifications.h"
#include "screens/settings/pidSettings.h"
#include "screens/settings/pmmp.h"
#include "screens/settings/tcType.h"
#include "screens/settings/thermocouple.h"
#include "screens/settings/zoneControl.h"
#include "storage/AtomicFile.h"
#include "storage/SystemRoot.h"
#include "storage/fileIO.h"

#include <QDir>

namespace {

// Each log row is 300 s of elapsed time after the one before it. For example, row 40 is logged at
// 12000 s.
constexpr int logRowSeconds = 300;
constexpr double logStartFahrenheit = 70.0;
// The zone 1 temperature of row n is 70 + 36·n °F, so row 40 reads 1510 °F. The chart therefore
// shows a steady rise.
constexpr double logRiseFahrenheit = 36.0;  // per row

} // namespace

QString PanelSamples::scheduleTitle()
{
    return QStringLiteral("MAXIMUM GLAZE CONE 6");
}

QString PanelSamples::date()
{
    return QStringLiteral("28-Dec-26");
}

QString PanelSamples::time()
{
    return QStringLiteral("12:48 PM");
}

QList<double> PanelSamples::kilnTemps()
{
    return {2400.0, 2398.0, 2401.0};
}

QJsonObject PanelSamples::settings()
{
    // Every schedule column on show, so the step tables are at their
    // narrowest.
    return {{ConfigConstants::tempFormatKey, ConfigConstants::fahrenheitFormat},
            {ConfigConstants::zonesKey, 3},
            {ConfigConstants::fireModeKey, ConfigConstants::ceramicMode},
            {ConfigConstants::maxTempKey, 2400},
            {ConfigConstants::alertsEnableKey, true},
            {ConfigConstants::aux1RelayEnableKey, true},
            {ConfigConstants::aux2RelayEnableKey, true}};
}

QJsonObject PanelSamples::config()
{
    // Every relay, element and thermocouple fitted, so every counter shows.
    return {{ConfigConstants::advancedFireModeKey, ConfigConstants::glassBit | ConfigConstants::ceramicBit},
            {ConfigConstants::numRelaysKey, 3},
            {ConfigConstants::numAuxRelaysKey, 2},
            {ConfigConstants::numElementsKey, 3},
            {ConfigConstants::numThermocouplesKey, 3},
            {ConfigConstants::controllerSerialKey, QStringLiteral("1234567890")}};
}

// Phase only decides isHoldActive. The hold time remaining always equals the full 5999 s hold. The
// elapsed time is 172800 + 82800 + 3540 = 259140 s, one minute short of three days.
QJsonObject PanelSamples::firingData(const QString& logTitle, Phase phase, bool complete)
{
    using namespace ConfigConstants;
    return {{firingCompleteKey, complete},
            {scheduleTitleKey, scheduleTitle()},
            {currentStepKey, 12},
            {totalStepsKey, 12},
            {setpointKey, 2400.0},
            {interimSetpointKey, 2388.0},
            {rampRateKey, 1500.0},
            {holdTimeKey, 5999},
            {holdTimeRemainingKey, 5999},
            {isHoldActiveKey, phase == Phase::Hold},
            {elapsedTimeKey, 2 * 86400 + 23 * 3600 + 59 * 60},
            {delayStartRemainingKey, 0},
            {isDelayStartCompleteKey, true},
            {zone1TempKey, 2400.0},
            {zone2TempKey, 2398.0},
            {zone3TempKey, 2401.0},
            {cumCostKey, 1234.56},
            {currentFiringLogTitleKey, logTitle}};
}

QString PanelSamples::writeFiringLog(int rows)
{
    // The log starts from the ramp-phase sample with an empty log title. Only elapsed time and
    // zone 1 temperature change from row to row, and every other field keeps its sample value.
    QJsonObject data = firingData(QString(), Phase::Ramp, false);
    firingLogManager logs;
    data.insert(ConfigConstants::elapsedTimeKey, 0);
    data.insert(ConfigConstants::zone1TempKey, logStartFahrenheit);
    // Row 0 is written at 0 s and 70 °F. updateFiringLog is then called once per row, and
    // finalizeTxtLog is called once at the end, with the last row's data.
    logs.initializeFiringLog(data);
    for (int row = 1; row <= rows; ++row) {
        data.insert(ConfigConstants::elapsedTimeKey, row * logRowSeconds);
        data.insert(ConfigConstants::zone1TempKey, logStartFahrenheit + row * logRiseFahrenheit);
        logs.updateFiringLog(data);
    }
    logs.finalizeTxtLog(data);
    // The title is read after finalizing and becomes the log that the graph page is told to view.
    return logs.getCurrentFiringLogTitle();
}

bool PanelSamples::writeSchedule()
{
    // The record holds the title, then "0", then seven fields for each step. Twelve steps give 2 +
    // 84 = 86 entries.
    QStringList record{scheduleTitle(), QStringLiteral("0")};
    for (int step = 1; step <= 12; ++step) {
        // Even steps use the rate 9999 and odd steps use 2500, so both entries appear in the step
        // table.
        const bool asFastAsPossible = step % 2 == 0;
        record << (asFastAsPossible ? QStringLiteral("9999") : QStringLiteral("2500")) << QStringLiteral("2400")
               << QStringLiteral("999.99") << QStringLiteral("Yes") << QStringLiteral("Yes") << QStringLiteral("Yes")
               << QStringLiteral("Yes");
    }
    // Because of the short-circuit &&, the favourites are written only if the schedule write
    // succeeds. Either failure returns false.
    return fileIO().writeSchedule(record) && fileIO().writeFavorites({scheduleTitle()});
}

void PanelSamples::showSchedulePages(stackWidget& window)
{
    // These lists read stored schedules, so the sample appears only if writeSchedule ran first.
    window.page<schedules>()->updateScheduleList();
    window.page<schedules>()->updateFavoriteList();
    window.page<scheduleSelector>()->updateScheduleList();
    window.page<scheduleSelector>()->updateFavoriteList();
    // The engine host hands the settings to these pages itself.
    window.page<scheduleSummary>()->updateSettings(settings());
    // Settings are handed over before the summary and editors load the schedule, the same order
    // the host uses.
    window.page<newSchedule>()->updateSettings(settings());
    window.page<editSchedule>()->updateSettings(settings());
    window.page<scheduleSummary>()->updateSummary(scheduleTitle());
    window.page<newSchedule>()->initializeUI();
    window.page<editSchedule>()->initializeGUI();
    // The editor is initialized first, then told the title, then filled from storage.
    window.page<editSchedule>()->updateFiringSchedule(scheduleTitle());
    window.page<editSchedule>()->populateSchedule();
    window.page<editSchedule>()->setEditable(0, false);
}

void PanelSamples::showSettingPages(stackWidget& window)
{
    window.page<tcType>()->updateTcType(ConfigConstants::typeS);
    window.page<tcType>()->updateReadableTypes(QStringLiteral("K, N, R and S"));
    window.page<notifications>()->updateAlertsEnable(true);
    window.page<notifications>()->updateAlarmsEnable(false);
    window.page<auxiliary>()->updateAux1RelayEnable(true);
    window.page<auxiliary>()->updateAux2RelayEnable(false);
    window.page<zoneControl>()->updateZoneControl(3);
    window.page<dispMode>()->updateTempDisplayFormat(ConfigConstants::fahrenheitFormat);
    window.page<dispMode>()->updateDateDisplayFormat(1);
    window.page<dispMode>()->updateTimeDisplayFormat(0);
    window.page<maxTemp>()->updateSettings(settings());
    window.page<maxTemp>()->updateMaxTemp(2400);
    window.page<maxTemp>()->updateMaxTempManualEntry(true);
    window.page<cost>()->updateCostKwh(9.99);
    window.page<cost>()->updateCostPower(100000);
    window.page<thermocouple>()->updateTcOffset(-50);
    window.page<pmmp>()->updateRelayLife(10000000);
    window.page<pmmp>()->updateElementLife(7500);
    window.page<pmmp>()->updateTcLife(7500);
    // Within the page's limits (Kp + Kd below the period), at the most
    // digits a field shows.
    window.page<pidSettings>()->updateProportionalConstant(0.00123457);
    // The gains stay within the page's limit: Kp + Kd = 12.3468 is below the period of 60.
    window.page<pidSettings>()->updateIntegralConstant(0.05);
    window.page<pidSettings>()->updateDerivativeConstant(12.3456);
    window.page<pidSettings>()->updatePeriod(60);
}

void PanelSamples::showServicePages(stackWidget& window)
{
    // Counts of many digits and on-times of days.
    QJsonObject counters;
    // Each of six relays gets a seven-digit actuation count.
    for (int relay = 1; relay <= 6; ++relay)
        counters.insert(QStringLiteral("relay%1Actuations").arg(relay), 9999999);
    for (int part = 1; part <= 3; ++part) {
        // 99·86400 + 86399 = 8639999 s is one second short of 100 days, the widest day count of
        // two digits.
        counters.insert(QStringLiteral("element%1OnTime").arg(part), 99 * 86400 + 86399);
        counters.insert(QStringLiteral("tc%1OnTime").arg(part), 99 * 86400 + 86399);
        counters.insert(QStringLiteral("tc%1TimeOverTemp").arg(part), 99 * 86400 + 86399);
    }
    // Each page gets the configuration and settings before its counters or its reinitialize call.
    window.page<currentSettings>()->updateConfig(config());
    window.page<currentSettings>()->updateSettings(settings());
    window.page<diagnostics>()->updateConfig(config());
    window.page<diagnostics>()->updateSettings(settings());
    window.page<diagnostics>()->updateDiagnostics(counters);
    window.page<clearDiagnostics>()->updateConfig(config());
    window.page<clearDiagnostics>()->updateSettings(settings());
    window.page<clearDiagnostics>()->reinitialize();
    window.page<errorLog>()->updateErrorLog(
        {QStringLiteral("[2026-September-28 23:59] Thermocouple 1 reading failed during ") + scheduleTitle(),
         QStringLiteral("[2026-December-28 12:48] Firing aborted: kiln temperature above the maximum")});
    // The second title has the widest schedule title. The third has a dot inside its name as well
    // as before the extension.
    window.page<firingLog>()->updateLogTitles({QStringLiteral("20261201_090000_Bisque.txt"),
                                           QStringLiteral("20261212_101500_") + scheduleTitle() + QStringLiteral(".txt"),
                                           QStringLiteral("20261213_070000_Cone 6.5.txt")});
    // This is a copy of the sample configuration with a UID added. config() itself stays
    // unchanged.
    QJsonObject identity = config();
    identity.insert(ConfigConstants::controllerUidKey, QStringLiteral("3f2a9c1e-7b44-4d0e-9a61-5c8e2b7d0f13"));
    window.page<network>()->updateUID(identity);
    window.page<network>()->updateIP(QStringLiteral("192.168.100.123"));
    // The folder is created and both update files are written before getSoftwareList runs, so the
    // page finds them when it reads the folder.
    const QString updates = SystemRoot::map(QStringLiteral("/usr/swUpdate/"));
    QDir().mkpath(updates);
    for (const QString& update : {QStringLiteral("20261201_Tovik_controller_R72"), QStringLiteral("20261212_Tovik_controller_R73")})
        AtomicFile::write(updates + update, QByteArray("update"));
    window.page<swUpdate>()->getSoftwareList();
}
