#pragma once

// The settings the pages change, one row each, in the order in which the
// engine host pushes their values to the pages. The host's request
// connections (backend::connectSettingRequests), its push of the values
// (backend::pushSettingValues), the window's relays between the pages and
// the host (stackWidget::connectSettingRelays) and the host's test of the
// push are loops over these rows, so a row left out shows in every one of
// them at once. The signals themselves are declared in backend.h and in the
// pages.
//
// Row: X(Type, request, valueSignal, key, section, (Members), Page, (pageSlots))
//   Type         the value as the signals carry it
//   request      the host's request signal; the page's request signal has
//                the same name
//   valueSignal  the host's signal carrying the stored value to the pages
//   key          the first member's key constant is key##Key: a change a
//                running firing must not see (SettingLimits::isReadByFiring)
//                is refused by it
//   section      the configMgr section that stores the value
//   Members      the section's accessors, get##Member and set##Member: one
//                page value may stand for several stored ones, which the
//                request sets in this order; the value pushed is the first's
//   Page         the page class that emits the request
//   pageSlots    the slots that receive the value, in connection order

#define SETTING_RELAYS(X) \
    X(ConfigConstants::advancedFireMode, setAdvancedFireMode, advancedFireModeUpdated, advancedFireMode, \
      configuration, (AdvancedFireMode), advancedFireMode, \
      (&advancedFireMode::updateAdvancedFireMode, &fireMode::updateAdvancedFireMode)) \
    X(bool, setDualMode, dualModeUpdated, dualMode, configuration, (DualMode), advancedFireMode, \
      (&advancedFireMode::updateDualMode)) \
    X(bool, setSsr, ssrUpdated, relay1Type, configuration, (Ssr), advancedFireMode, (&advancedFireMode::updateSsr)) \
    X(bool, setAux1RelayEnable, aux1RelayEnableUpdated, aux1RelayEnable, settings, (Aux1RelayEnable), auxiliary, \
      (&auxiliary::updateAux1RelayEnable)) \
    X(bool, setAux2RelayEnable, aux2RelayEnableUpdated, aux2RelayEnable, settings, (Aux2RelayEnable), auxiliary, \
      (&auxiliary::updateAux2RelayEnable)) \
    X(int, saveBrightnessSetting, brightnessUpdated, brightness, settings, (Brightness), displayDimmer, \
      (&displayDimmer::updateBrightness)) \
    X(int, setTempDisplayFormat, tempDisplayFormatUpdated, tempFormat, settings, (TempDisplayFormat), dispMode, \
      (&stackWidget::updateTempDisplayFormat, &dispMode::updateTempDisplayFormat)) \
    X(int, setDateDisplayFormat, dateDisplayFormatUpdated, dateFormat, settings, (DateDisplayFormat), dispMode, \
      (&dispMode::updateDateDisplayFormat)) \
    X(int, setTimeDisplayFormat, timeDisplayFormatUpdated, timeFormat, settings, (TimeDisplayFormat), dispMode, \
      (&dispMode::updateTimeDisplayFormat)) \
    X(double, setCostKwh, costKwhUpdated, costPerKwh, settings, (CostKWh), cost, (&cost::updateCostKwh)) \
    X(double, setCostPower, costPowerUpdated, zone1Power, settings, (CostPower), cost, (&cost::updateCostPower)) \
    X(ConfigConstants::fireMode, setFireMode, fireModeUpdated, fireMode, settings, (FireMode), fireMode, \
      (&fireMode::updateFireMode)) \
    X(int, setMaxTemp, maxTempUpdated, maxTemp, settings, (MaxTemp), maxTemp, (&maxTemp::updateMaxTemp)) \
    X(bool, setMaxTempManualEntry, maxTempManualEntryUpdated, maxTempManualEntry, settings, (MaxTempManualEntry), \
      maxTemp, (&maxTemp::updateMaxTempManualEntry)) \
    X(bool, setAlertsEnable, alertsEnableUpdated, alertsEnable, settings, (AlertsEnable), notifications, \
      (&notifications::updateAlertsEnable)) \
    X(bool, setAlarmsEnable, alarmsEnableUpdated, alarmsEnable, settings, (AlarmsEnable), notifications, \
      (&notifications::updateAlarmsEnable)) \
    X(double, setProportionalConstant, proportionalConstantUpdated, proportionalConstant, settings, \
      (ProportionalConstant), pidSettings, (&pidSettings::updateProportionalConstant)) \
    X(double, setIntegralConstant, integralConstantUpdated, integralConstant, settings, (IntegralConstant), \
      pidSettings, (&pidSettings::updateIntegralConstant)) \
    X(double, setDerivativeConstant, derivativeConstantUpdated, derivativeConstant, settings, \
      (DerivativeConstant), pidSettings, (&pidSettings::updateDerivativeConstant)) \
    X(double, setPeriod, periodUpdated, period, settings, (Period), pidSettings, (&pidSettings::updatePeriod)) \
    X(int, setRelayLife, relayLifeUpdated, relay1Life, settings, \
      (Relay1Life, Relay2Life, Relay3Life, Relay4Life, Relay5Life, Relay6Life), pmmp, (&pmmp::updateRelayLife)) \
    X(int, setElementLife, elementLifeUpdated, element1Life, settings, (Element1Life, Element2Life, Element3Life), \
      pmmp, (&pmmp::updateElementLife)) \
    X(int, setTcLife, tcLifeUpdated, tc1Life, settings, (Tc1Life, Tc2Life, Tc3Life), pmmp, (&pmmp::updateTcLife)) \
    X(ConfigConstants::tcType, setTcType, tcTypeUpdated, tc1Type, configuration, (Tc1Type, Tc2Type, Tc3Type), \
      tcType, (&tcType::updateTcType)) \
    X(double, setTcOffset, tcOffsetUpdated, tc1Offset, settings, (Tc1Offset, Tc2Offset, Tc3Offset), thermocouple, \
      (&thermocouple::updateTcOffset)) \
    X(int, setZones, zonesUpdated, zones, settings, (Zones), zoneControl, (&zoneControl::updateZoneControl))

// A parenthesised column without its parentheses.
#define SETTING_UNWRAP(...) __VA_ARGS__

// The first member's getter, as get##Member.
#define SETTING_GETTER(members) SETTING_GETTER_OF(SETTING_FIRST members)
#define SETTING_FIRST(...) SETTING_FIRST_OF(__VA_ARGS__, ~)
#define SETTING_FIRST_OF(first, ...) first
#define SETTING_GETTER_OF(Member) SETTING_PASTE_GET(Member)
#define SETTING_PASTE_GET(Member) get##Member

// M(object, Member) for each member of a Members column, of up to six.
#define SETTING_EACH(M, object, members) SETTING_EACH_OF(M, object, SETTING_UNWRAP members)
#define SETTING_EACH_OF(M, object, ...) \
    SETTING_EACH_PICK(__VA_ARGS__, SETTING_EACH6, SETTING_EACH5, SETTING_EACH4, SETTING_EACH3, SETTING_EACH2, \
                      SETTING_EACH1)(M, object, __VA_ARGS__)
#define SETTING_EACH_PICK(_1, _2, _3, _4, _5, _6, each, ...) each
#define SETTING_EACH1(M, object, a) M(object, a)
#define SETTING_EACH2(M, object, a, ...) M(object, a) SETTING_EACH1(M, object, __VA_ARGS__)
#define SETTING_EACH3(M, object, a, ...) M(object, a) SETTING_EACH2(M, object, __VA_ARGS__)
#define SETTING_EACH4(M, object, a, ...) M(object, a) SETTING_EACH3(M, object, __VA_ARGS__)
#define SETTING_EACH5(M, object, a, ...) M(object, a) SETTING_EACH4(M, object, __VA_ARGS__)
#define SETTING_EACH6(M, object, a, ...) M(object, a) SETTING_EACH5(M, object, __VA_ARGS__)
