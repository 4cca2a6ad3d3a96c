/*
 * Holds X-macro tables. Each list macro calls the caller's X once per field row, so one table can
 * become key constants, getter and setter declarations or their definitions, depending on which X
 * is passed in. The numbered helper macros build one part's rows from its number, and the section
 * lists splice them in for relays 1 to 6, elements 1 to 3 and tc 1 to 3. Row order is expansion
 * order, so inserting or moving a row moves everything generated from it. The kind column is
 * pasted into names such as SECTION_TYPE_##kind, so every kind used here needs a matching macro.
 */
#pragma once

// The fields of the configuration file's three sections, one row each, in
// the order of their key constants. The key constants (ConfigConstants.h)
// and the typed accessors of the section objects are generated from these
// rows, so a key, its kind, its accessor names and its default are written
// once.
//
// Row: X(kind, stem, "json key", Accessor, default, setter)
//   kind      how the value is stored and read (see the section classes)
//   stem      the key constant is stem##Key
//   Accessor  the getter is get##Accessor, the setter set##Accessor
//   setter    Generated, or Own where the class writes the setter itself,
//             or None where there is no setter

#define SETTINGS_FIELDS(X) \
    X(Real,    tc1Offset, "tc1Offset", Tc1Offset, 0.0, Generated) \
    X(Real,    tc2Offset, "tc2Offset", Tc2Offset, 0.0, Generated) \
    X(Real,    tc3Offset, "tc3Offset", Tc3Offset, 0.0, Generated) \
    X(Integer, tc1Life, "tc1Life", Tc1Life, 0, Generated) \
    X(Integer, tc2Life, "tc2Life", Tc2Life, 0, Generated) \
    X(Integer, tc3Life, "tc3Life", Tc3Life, 0, Generated) \
    X(Integer, tc1LifeType, "tc1LifeType", Tc1LifeType, 0, Generated) \
    X(Integer, tc2LifeType, "tc2LifeType", Tc2LifeType, 0, Generated) \
    X(Integer, tc3LifeType, "tc3LifeType", Tc3LifeType, 0, Generated) \
    X(Integer, tc1LifeTempThreshold, "tc1LifeTempThreshold", Tc1LifeTempThreshold, 0, Generated) \
    X(Integer, tc2LifeTempThreshold, "tc2LifeTempThreshold", Tc2LifeTempThreshold, 0, Generated) \
    X(Integer, tc3LifeTempThreshold, "tc3LifeTempThreshold", Tc3LifeTempThreshold, 0, Generated) \
    X(Integer, tempFormat, "tempFormat", TempDisplayFormat, 0, Generated) \
    X(Integer, timeFormat, "timeFormat", TimeDisplayFormat, 0, Generated) \
    X(Integer, dateFormat, "dateFormat", DateDisplayFormat, 0, Generated) \
    X(Integer, brightness, "brightness", Brightness, 0, Generated) \
    X(FireMode, fireMode, "fireMode", FireMode, 0, Own) \
    X(Real,    costPerKwh, "costPerKwh", CostKWh, 0.0, Generated) \
    X(Real,    zone1Power, "zone1Power", Zone1Power, 0.0, Generated) \
    X(Real,    zone2Power, "zone2Power", Zone2Power, 0.0, Generated) \
    X(Real,    zone3Power, "zone3Power", Zone3Power, 0.0, Generated) \
    X(Integer, zones, "zones", Zones, 1, Own) \
    X(Flag,    aux1RelayEnable, "aux1RelayEnable", Aux1RelayEnable, false, Generated) \
    X(Flag,    aux2RelayEnable, "aux2RelayEnable", Aux2RelayEnable, false, Generated) \
    X(Flag,    alertsEnable, "alertsEnable", AlertsEnable, false, Generated) \
    X(Flag,    alarmsEnable, "alarmsEnable", AlarmsEnable, true, Generated) \
    X(Integer, pushNotificationsEnable, "pushNotificationsEnable", PushNotificationsEnable, 0, Generated) \
    X(Integer, alarmsPushNotificationsEnable, "alarmsPushNotificationsEnable", AlarmsPushNotificationsEnable, 0, Generated) \
    X(Integer, setpointAlertsPushNotificationsEnable, "setpointAlertsPushNotificationsEnable", SetpointAlertsPushNotificationsEnable, 0, Generated) \
    X(Integer, holdTimeAlertsPushNotificationsEnable, "holdTimeAlertsPushNotificationsEnable", HoldTimeAlertsPushNotificationsEnable, 0, Generated) \
    X(Integer, firingGeneralPushNotificationsEnable, "firingGeneralPushNotificationsEnable", FiringGeneralPushNotificationsEnable, 0, Generated) \
    X(Integer, maxTemp, "maxTemp", MaxTemp, 2300, Generated) \
    X(Flag,    maxTempManualEntry, "maxTempManualEntry", MaxTempManualEntry, false, Generated) \
    X(Integer, relay1Life, "relay1Life", Relay1Life, 0, Generated) \
    X(Integer, relay1LifeType, "relay1LifeType", Relay1LifeType, 0, Generated) \
    X(Integer, relay2Life, "relay2Life", Relay2Life, 0, Generated) \
    X(Integer, relay2LifeType, "relay2LifeType", Relay2LifeType, 0, Generated) \
    X(Integer, relay3Life, "relay3Life", Relay3Life, 0, Generated) \
    X(Integer, relay3LifeType, "relay3LifeType", Relay3LifeType, 0, Generated) \
    X(Integer, relay4Life, "relay4Life", Relay4Life, 0, Generated) \
    X(Integer, relay4LifeType, "relay4LifeType", Relay4LifeType, 0, Generated) \
    X(Integer, relay5Life, "relay5Life", Relay5Life, 0, Generated) \
    X(Integer, relay5LifeType, "relay5LifeType", Relay5LifeType, 0, Generated) \
    X(Integer, relay6Life, "relay6Life", Relay6Life, 0, Generated) \
    X(Integer, relay6LifeType, "relay6LifeType", Relay6LifeType, 0, Generated) \
    X(Integer, element1Life, "element1Life", Element1Life, 0, Generated) \
    X(Integer, element1LifeType, "element1LifeType", Element1LifeType, 0, Generated) \
    X(Integer, element1LifeThreshold, "element1LifeThreshold", Element1LifeThreshold, 0, Generated) \
    X(Integer, element2Life, "element2Life", Element2Life, 0, Generated) \
    X(Integer, element2LifeType, "element2LifeType", Element2LifeType, 0, Generated) \
    X(Integer, element2LifeThreshold, "element2LifeThreshold", Element2LifeThreshold, 0, Generated) \
    X(Integer, element3Life, "element3Life", Element3Life, 0, Generated) \
    X(Integer, element3LifeType, "element3LifeType", Element3LifeType, 0, Generated) \
    X(Integer, element3LifeThreshold, "element3LifeThreshold", Element3LifeThreshold, 0, Generated) \
    X(Real,    proportionalConstant, "proportionalConstant", ProportionalConstant, 0.25, Generated) \
    X(Real,    derivativeConstant, "derivativeConstant", DerivativeConstant, 0.25, Generated) \
    X(Real,    integralConstant, "integralConstant", IntegralConstant, 0.05, Generated) \
    X(Real,    period, "period", Period, 4.0, Generated) \
    X(Integer, antiWindupHigh, "antiWindupHigh", AntiWindupHigh, 16, Generated) \
    X(Integer, antiWindupLow, "antiWindupLow", AntiWindupLow, 16, Generated) \
    X(Integer, controllerRefreshRate, "controllerRefreshRate", ControllerRefreshRate, 60, Generated) \
    X(Text,    timezone, "timezone", Timezone, "0", Generated)

// Four text rows for relay n. With n = 2, relay##n##Type pastes to relay2Type, and "relay" #n
// "Type" becomes the adjacent literals "relay" "2" "Type", which join into "relay2Type", so stem
// and JSON key stay equal. n must be a single token such as 2, because an expression would not
// paste into one name. The Type row defaults to Mechanical and the other three to the text 0.
#define CONFIGURATION_RELAY_FIELDS(X, n) \
    X(Text, relay##n##Type, "relay" #n "Type", Relay##n##Type, "Mechanical", Generated) \
    X(Text, relay##n##Mfg, "relay" #n "Mfg", Relay##n##Mfg, "0", Generated) \
    X(Text, relay##n##Model, "relay" #n "Model", Relay##n##Model, "0", Generated) \
    X(Text, relay##n##InstallDate, "relay" #n "InstallDate", Relay##n##InstallDate, "0", Generated)

// Five text rows for element n, built the same way as the relay rows, every default being the text
// 0. A row added here appears for all three elements at once, since CONFIGURATION_FIELDS expands
// this macro for n = 1, 2 and 3.
#define CONFIGURATION_ELEMENT_FIELDS(X, n) \
    X(Text, element##n##Mfg, "element" #n "Mfg", Element##n##Mfg, "0", Generated) \
    X(Text, element##n##Model, "element" #n "Model", Element##n##Model, "0", Generated) \
    X(Text, element##n##Voltage, "element" #n "Voltage", Element##n##Voltage, "0", Generated) \
    X(Text, element##n##Resistance, "element" #n "Resistance", Element##n##Resistance, "0", Generated) \
    X(Text, element##n##InstallDate, "element" #n "InstallDate", Element##n##InstallDate, "0", Generated)

// Four rows for tc n. Unlike its neighbours, the Type row has the TcType kind, so its getter and
// setter use ConfigConstants::tcType rather than QString, and its default is the number 0 rather
// than the text.
#define CONFIGURATION_TC_FIELDS(X, n) \
    X(Text, tc##n##Mfg, "tc" #n "Mfg", Tc##n##Mfg, "0", Generated) \
    X(Text, tc##n##Model, "tc" #n "Model", Tc##n##Model, "0", Generated) \
    X(TcType, tc##n##Type, "tc" #n "Type", Tc##n##Type, 0, Generated) \
    X(Text, tc##n##InstallDate, "tc" #n "InstallDate", Tc##n##InstallDate, "0", Generated)

// Rows of the configuration section: the general rows first, then the relay groups 1 to 6, the
// element groups, the tc groups, and last the zone, latch, switch, monitor and limit rows.
// controllerUid is the only row here whose stem differs from its JSON key, uid. controllerModel
// gets no setter (None), while dualMode and advancedFireMode write their own (Own). dmConfig and
// mbConfig use board kinds whose getter returns int but whose setter takes the board text as
// QString.
#define CONFIGURATION_FIELDS(X) \
    X(Text,    kilnName, "kilnName", KilnName, "0", Generated) \
    X(Text,    controllerModel, "controllerModel", ControllerModel, "Tovik", None) \
    X(Text,    cmConfig, "cmConfig", CmConfig, "0", Generated) \
    X(DisplayBoard, dmConfig, "dmConfig", DmConfig, 0, Generated) \
    X(MainBoard, mbConfig, "mbConfig", MbConfig, 0, Generated) \
    X(Text,    controllerMfgDate, "controllerMfgDate", ControllerMfgDate, "0", Generated) \
    X(Text,    controllerSerial, "controllerSerial", ControllerSerial, "0", Generated) \
    X(Text,    controllerUid, "uid", ControllerUid, "0", Generated) \
    X(Text,    kilnMfgName, "kilnMfgName", KilnMfgName, "0", Generated) \
    X(Text,    kilnMfgInfo, "kilnMfgInfo", KilnMfgInfo, "0", Generated) \
    X(Text,    kilnSerial, "kilnSerial", KilnSerial, "0", Generated) \
    X(Text,    kilnModel, "kilnModel", KilnModel, "0", Generated) \
    X(Text,    kilnMfgDate, "kilnMfgDate", KilnMfgDate, "0", Generated) \
    X(Text,    kilnVoltage, "kilnVoltage", KilnVoltage, "0", Generated) \
    X(Text,    kilnPower, "kilnPower", KilnPower, "0", Generated) \
    X(Text,    kilnManualUrl, "kilnManualUrl", KilnManualUrl, "0", Generated) \
    X(Integer, numRelays, "numRelays", NumRelays, 0, Generated) \
    X(Integer, numAuxRelays, "numAuxRelays", NumAuxRelays, 0, Generated) \
    X(Integer, numSafetyRelays, "numSafetyRelays", NumSafetyRelays, 0, Generated) \
    X(Integer, numElements, "numElements", NumElements, 0, Generated) \
    X(Integer, numThermocouples, "numThermocouples", NumThermocouples, 0, Generated) \
    X(Flag,    dualMode, "dualMode", DualMode, false, Own) \
    CONFIGURATION_RELAY_FIELDS(X, 1) \
    CONFIGURATION_RELAY_FIELDS(X, 2) \
    CONFIGURATION_RELAY_FIELDS(X, 3) \
    CONFIGURATION_RELAY_FIELDS(X, 4) \
    CONFIGURATION_RELAY_FIELDS(X, 5) \
    CONFIGURATION_RELAY_FIELDS(X, 6) \
    CONFIGURATION_ELEMENT_FIELDS(X, 1) \
    CONFIGURATION_ELEMENT_FIELDS(X, 2) \
    CONFIGURATION_ELEMENT_FIELDS(X, 3) \
    CONFIGURATION_TC_FIELDS(X, 1) \
    CONFIGURATION_TC_FIELDS(X, 2) \
    CONFIGURATION_TC_FIELDS(X, 3) \
    X(Text,    zone1Config, "zone1Config", Zone1Config, "0", Generated) \
    X(Text,    zone2Config, "zone2Config", Zone2Config, "0", Generated) \
    X(Text,    zone3Config, "zone3Config", Zone3Config, "0", Generated) \
    X(Text,    doorLatchPresent, "doorLatchPresent", DoorLatchPresent, "0", Generated) \
    X(Text,    doorLatchMfg, "doorLatchMfg", DoorLatchMfg, "0", Generated) \
    X(Text,    doorLatchModel, "doorLatchModel", DoorLatchModel, "0", Generated) \
    X(Text,    lidSwitchPresent, "lidSwitchPresent", LidSwitchPresent, "0", Generated) \
    X(Text,    lidSwitchMfg, "lidSwitchMfg", LidSwitchMfg, "0", Generated) \
    X(Text,    lidSwitchModel, "lidSwitchModel", LidSwitchModel, "0", Generated) \
    X(Text,    powerMonitorPresent, "powerMonitorPresent", PowerMonitorPresent, "0", Generated) \
    X(Text,    powerMonitorMfg, "powerMonitorMfg", PowerMonitorMfg, "0", Generated) \
    X(Text,    powerMonitorModel, "powerMonitorModel", PowerMonitorModel, "0", Generated) \
    X(Integer, maxSchedules, "maxSchedules", MaxSchedules, 16, Generated) \
    X(Integer, maxSegments, "maxSegments", MaxSegments, 16, Generated) \
    X(AdvancedFireMode, advancedFireMode, "advancedFireMode", AdvancedFireMode, 1, Own)

// Two rows for relay n: a Count, typed int, for actuations and a Time, typed double, for on time,
// whose default is written 0.0 to match that type. Expanded for relays 1 to 6, giving twelve rows.
#define DIAGNOSTICS_RELAY_FIELDS(X, n) \
    X(Count, relay##n##Actuations, "relay" #n "Actuations", Relay##n##Actuations, 0, Generated) \
    X(Time,  relay##n##OnTime, "relay" #n "OnTime", Relay##n##OnTime, 0.0, Generated)

// Element n keeps two Time rows, OnTime and TimeOverTemp. Three elements give six rows.
#define DIAGNOSTICS_ELEMENT_FIELDS(X, n) \
    X(Time, element##n##OnTime, "element" #n "OnTime", Element##n##OnTime, 0.0, Generated) \
    X(Time, element##n##TimeOverTemp, "element" #n "TimeOverTemp", Element##n##TimeOverTemp, 0.0, Generated)

// The same two Time rows for tc n. Twelve relay rows, six element rows and six tc rows make the 24
// values that the comment below counts.
#define DIAGNOSTICS_TC_FIELDS(X, n) \
    X(Time, tc##n##OnTime, "tc" #n "OnTime", Tc##n##OnTime, 0.0, Generated) \
    X(Time, tc##n##TimeOverTemp, "tc" #n "TimeOverTemp", Tc##n##TimeOverTemp, 0.0, Generated)

// The 24 accumulated values; "firingCount" is a key of the object too but
// has no accessor (ConfigConstants::numFiringsKey).
#define DIAGNOSTICS_FIELDS(X) \
    DIAGNOSTICS_RELAY_FIELDS(X, 1) \
    DIAGNOSTICS_RELAY_FIELDS(X, 2) \
    DIAGNOSTICS_RELAY_FIELDS(X, 3) \
    DIAGNOSTICS_RELAY_FIELDS(X, 4) \
    DIAGNOSTICS_RELAY_FIELDS(X, 5) \
    DIAGNOSTICS_RELAY_FIELDS(X, 6) \
    DIAGNOSTICS_ELEMENT_FIELDS(X, 1) \
    DIAGNOSTICS_ELEMENT_FIELDS(X, 2) \
    DIAGNOSTICS_ELEMENT_FIELDS(X, 3) \
    DIAGNOSTICS_TC_FIELDS(X, 1) \
    DIAGNOSTICS_TC_FIELDS(X, 2) \
    DIAGNOSTICS_TC_FIELDS(X, 3)
