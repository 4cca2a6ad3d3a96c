#pragma once

#include <QStackedWidget>

// The classes of the pages in the rows below.
#include "screens/firing/execute.h"
#include "screens/firing/executeSplash.h"
#include "screens/firing/graphDisplay.h"
#include "screens/home/Menu.h"
#include "screens/home/home.h"
#include "screens/home/standbySplash.h"
#include "screens/logs/errorLog.h"
#include "screens/logs/eventLog.h"
#include "screens/logs/firingLog.h"
#include "screens/logs/scheduleLog.h"
#include "screens/schedules/advancedFireMode.h"
#include "screens/schedules/editSchedule.h"
#include "screens/schedules/fireMode.h"
#include "screens/schedules/newSchedule.h"
#include "screens/schedules/scheduleSelector.h"
#include "screens/schedules/scheduleSummary.h"
#include "screens/schedules/schedules.h"
#include "screens/service/advancedNetwork.h"
#include "screens/service/clearDiagnostics.h"
#include "screens/service/diagnostics.h"
#include "screens/service/displayDimmer.h"
#include "screens/service/network.h"
#include "screens/service/swUpdate.h"
#include "screens/settings/Settings.h"
#include "screens/settings/advancedSettings.h"
#include "screens/settings/auxiliary.h"
#include "screens/settings/cost.h"
#include "screens/settings/currentSettings.h"
#include "screens/settings/dateTime.h"
#include "screens/settings/dispMode.h"
#include "screens/settings/maxTemp.h"
#include "screens/settings/notifications.h"
#include "screens/settings/pidSettings.h"
#include "screens/settings/pmmp.h"
#include "screens/settings/tcType.h"
#include "screens/settings/thermocouple.h"
#include "screens/settings/zoneControl.h"

// The window's pages, one row each in stack order: the row's place is the
// page's stack index, index 0 is shown first.
//
// Row: X(Class, index, "objectName", initialize)
//   Class       the page's class; the stack makes it without a parent
//   index       the name of its stack index in PageStack::Page
//   objectName  the page object's name, by which the tests find it
//   initialize  Initialized when the window calls the page's initialize()
//               at start-up (in the order of the class names), else None
#define STACK_PAGES(X) \
    X(home, homeIndex, "homeScreen", Initialized) \
    X(Menu, menuIndex, "mainMenu", Initialized) \
    X(Settings, settingsIndex, "settingsMenu", Initialized) \
    X(tcType, tcTypeIndex, "tcTypeSetting", None) \
    X(maxTemp, maxTempIndex, "maxTempSetting", Initialized) \
    X(dispMode, dispModeIndex, "dispModeSetting", None) \
    X(cost, costIndex, "costSetting", Initialized) \
    X(pmmp, pmmpIndex, "pmmpSetting", Initialized) \
    X(auxiliary, auxiliaryIndex, "auxiliarySetting", Initialized) \
    X(notifications, notificationsIndex, "notificationsSetting", None) \
    X(diagnostics, diagnosticsIndex, "diagnosticsMenu", Initialized) \
    X(currentSettings, currentSettingsIndex, "currentSettingsPage", Initialized) \
    X(schedules, schedulesIndex, "schedulesPage", Initialized) \
    X(scheduleSummary, scheduleSummaryIndex, "scheduleSummaryPage", Initialized) \
    X(newSchedule, newScheduleIndex, "newSchedulePage", Initialized) \
    X(graphDisplay, graphDisplayIndex, "graphicalDisplayPage", Initialized) \
    X(editSchedule, editScheduleIndex, "editSchedulePage", Initialized) \
    X(firingLog, firingLogIndex, "firingLogPage", Initialized) \
    X(scheduleLog, scheduleLogIndex, "scheduleLogPage", Initialized) \
    X(errorLog, errorLogIndex, "errorLogPage", Initialized) \
    X(swUpdate, swUpdateIndex, "swUpdatePage", Initialized) \
    X(execute, executeIndex, "executePage", Initialized) \
    X(scheduleSelector, scheduleSelectorIndex, "scheduleSelectorPage", Initialized) \
    X(eventLog, eventLogIndex, "eventLogPage", Initialized) \
    X(network, networkIndex, "networkPage", Initialized) \
    X(clearDiagnostics, clearDiagnosticsIndex, "clearDiagnosticsPage", Initialized) \
    X(dateTime, dateTimeIndex, "dateTimePage", None) \
    X(advancedSettings, advancedSettingsIndex, "advancedSettingsPage", Initialized) \
    X(fireMode, fireModeIndex, "fireModePage", None) \
    X(advancedFireMode, advancedFireModeIndex, "advancedFireModePage", None) \
    X(executeSplash, executeSplashIndex, "executeSplashPage", None) \
    X(standbySplash, standbySplashIndex, "standbySplashPage", None) \
    X(thermocouple, thermocoupleIndex, "thermocouplePage", Initialized) \
    X(pidSettings, pidSettingsIndex, "pidSettingsPage", Initialized) \
    X(zoneControl, zoneControlIndex, "zoneControlPage", None) \
    X(advancedNetwork, advancedNetworkIndex, "advancedNetworkPage", None) \
    X(displayDimmer, displayDimmerIndex, "displayBrightnessPage", None)

// The stack of the window's pages ("stackedWidget"), built from the rows
// above: each page is found by its class or its index.
class PageStack : public QStackedWidget
{
    Q_OBJECT

public:
#define STACK_PAGE_INDEX(Class, index, objectName, initialize) index,
    enum Page { STACK_PAGES(STACK_PAGE_INDEX) pageCount };
#undef STACK_PAGE_INDEX

    // Makes every page, in index order.
    explicit PageStack(QWidget* parent = nullptr);

    template <typename Class>
    static constexpr Page indexOfPage();

    template <typename Class>
    Class* page() const
    {
        return static_cast<Class*>(widget(indexOfPage<Class>()));
    }

    // Calls initialize() of every page that has one, in the order of the
    // class names.
    void initializePages();
};

#define STACK_PAGE_INDEX_OF(Class, index, objectName, initialize) \
    template <> \
    constexpr PageStack::Page PageStack::indexOfPage<Class>() \
    { \
        return index; \
    }
STACK_PAGES(STACK_PAGE_INDEX_OF)
#undef STACK_PAGE_INDEX_OF
