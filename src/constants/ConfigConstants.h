#pragma once

#include "constants/SectionFields.h"

#include <QMetaType>
#include <QString>

// The system's shared names and numbers: board pins, the JSON key of every
// field of the configuration file and of the live objects, and the
// usable-life message templates. Components name these constants instead of
// spelling a key, so the file, the live objects and the cloud bodies agree.
// Each constant has internal linkage; the copies are built before main in
// the order listed here.
namespace ConfigConstants {

enum tcType { typeK = 0, typeT = 1, typeJ = 2, typeN = 3, typeR = 4, typeS = 5 };

enum fireMode {
    glassMode = 0,
    ceramicMode = 1,
    knifeMode = 2,
    metalClayMode = 3,
    saltBathMode = 4,
    simpleSetpointMode = 5,
    roasterMode = 6
};

// The settings' tempFormat: the unit temperatures are shown and entered in.
// Stored temperatures are always °F.
enum tempDisplayFormat { fahrenheitFormat = 0, celsiusFormat = 1 };

// The fire modes offered to the user: bit (1 << fireMode) per mode.
enum advancedFireMode {
    glassBit = 1 << glassMode,
    ceramicBit = 1 << ceramicMode,
    knifeBit = 1 << knifeMode,
    metalClayBit = 1 << metalClayMode,
    saltBathBit = 1 << saltBathMode,
    simpleSetpointBit = 1 << simpleSetpointMode,
    roasterBit = 1 << roasterMode
};

// Board numbers: sysfs GPIO numbers and PWM channels.
const QString relay1Pin = QStringLiteral("51");
const QString relay2Pin = QStringLiteral("52");
const QString relay3Pin = QStringLiteral("53");
const QString relay4Pin = QStringLiteral("54");   // auxiliary output 1
const QString relay5Pin = QStringLiteral("55");   // auxiliary output 2
const QString relay6Pin = QStringLiteral("56");   // safety relay
const QString relay1FbPin = QStringLiteral("64");
const QString relay2FbPin = QStringLiteral("66");
const QString relay3FbPin = QStringLiteral("68");
const QString relay4FbPin = QStringLiteral("70");
const QString relay5FbPin = QStringLiteral("72");
const QString relay6FbPin = QStringLiteral("80");
const QString buzzerPwmPin = QStringLiteral("2");
const QString dimmerPwmPin = QStringLiteral("3");

// Sections of the configuration file.
const QString companyKey = QStringLiteral("company");
const QString configurationKey = QStringLiteral("configuration");
const QString settingsKey = QStringLiteral("settings");
const QString diagnosticsKey = QStringLiteral("diagnostics");

// Cloud posts.
const QString internalIpKey = QStringLiteral("internalIP");
const QString kilnStatusKey = QStringLiteral("kilnStatus");
const QString swVersionKey = QStringLiteral("swVersion");
// The software's revision: the menu's About box shows it, the cloud gets it
// as swVersion.
const QString softwareRevision = QStringLiteral("7.2");

// Live firing values: firing data, relay positions, inputs and PID terms.
const QString firingCompleteKey = QStringLiteral("firingComplete");
const QString scheduleTitleKey = QStringLiteral("currentFiringSchedule");
const QString currentStepKey = QStringLiteral("currentFiringStep");
const QString totalStepsKey = QStringLiteral("totalSteps");
const QString delayStartKey = QStringLiteral("delayStart");
const QString delayStartRemainingKey = QStringLiteral("currentFiringDelayStartTime");
const QString isDelayStartCompleteKey = QStringLiteral("delayStartComplete");
const QString rampRateKey = QStringLiteral("currentRampRate");
const QString setpointKey = QStringLiteral("currentSetPoint");
const QString holdTimeKey = QStringLiteral("currentHoldTime");
const QString holdTimeRemainingKey = QStringLiteral("holdTimeRemaining");
const QString isHoldActiveKey = QStringLiteral("isHoldActive");
const QString setpointAlertKey = QStringLiteral("currentSetpointAlert");
const QString holdTimeAlertKey = QStringLiteral("currentHoldTimeAlert");
const QString elapsedTimeKey = QStringLiteral("currentFiringElapsedTime");
const QString zone1TempKey = QStringLiteral("tc1Temp");
const QString zone2TempKey = QStringLiteral("tc2Temp");
const QString zone3TempKey = QStringLiteral("tc3Temp");
const QString previousZone1TempKey = QStringLiteral("previousTc1Temp");
const QString previousZone2TempKey = QStringLiteral("previousTc2Temp");
const QString previousZone3TempKey = QStringLiteral("previousTc3Temp");
const QString boardTempKey = QStringLiteral("boardTemp");
const QString interimSetpointKey = QStringLiteral("interimSetpoint");
const QString relay1PositionKey = QStringLiteral("relay1Position");
const QString relay2PositionKey = QStringLiteral("relay2Position");
const QString relay3PositionKey = QStringLiteral("relay3Position");
const QString relay4PositionKey = QStringLiteral("currentAux1Enable");
const QString relay5PositionKey = QStringLiteral("currentAux2Enable");
const QString relay6PositionKey = QStringLiteral("relay6Position");
const QString relay1ActualPositionKey = QStringLiteral("relay1ActualPosition");
const QString relay2ActualPositionKey = QStringLiteral("relay2ActualPosition");
const QString relay3ActualPositionKey = QStringLiteral("relay3ActualPosition");
const QString relay4ActualPositionKey = QStringLiteral("relay4ActualPosition");
const QString relay5ActualPositionKey = QStringLiteral("relay5ActualPosition");
const QString relay6ActualPositionKey = QStringLiteral("relay6ActualPosition");
const QString relay1CumOnKey = QStringLiteral("relay1CumOnTime");
const QString relay2CumOnKey = QStringLiteral("relay2CumOnTime");
const QString relay3CumOnKey = QStringLiteral("relay3CumOnTime");
const QString relay4CumOnKey = QStringLiteral("relay4CumOnTime");
const QString relay5CumOnKey = QStringLiteral("relay5CumOnTime");
const QString relay6CumOnKey = QStringLiteral("relay6CumOnTime");
const QString zone1CostKey = QStringLiteral("zone1Cost");
const QString zone2CostKey = QStringLiteral("zone2Cost");
const QString zone3CostKey = QStringLiteral("zone3Cost");
const QString cumCostKey = QStringLiteral("currentFiringCumCost");
const QString kpKey = QStringLiteral("kp");
const QString kiKey = QStringLiteral("ki");
const QString kdKey = QStringLiteral("kd");
const QString zone1DeltaTKey = QStringLiteral("zone1DeltaTemp");
const QString zone2DeltaTKey = QStringLiteral("zone2DeltaTemp");
const QString zone3DeltaTKey = QStringLiteral("zone3DeltaTemp");
const QString zone1IntegralKey = QStringLiteral("zone1Integral");
const QString zone2IntegralKey = QStringLiteral("zone2Integral");
const QString zone3IntegralKey = QStringLiteral("zone3Integral");
const QString zone1DerivativeKey = QStringLiteral("zone1Derivative");
const QString zone2DerivativeKey = QStringLiteral("zone2Derivative");
const QString zone3DerivativeKey = QStringLiteral("zone3Derivative");
const QString zone1OutputKey = QStringLiteral("zone1Output");
const QString zone2OutputKey = QStringLiteral("zone2Output");
const QString zone3OutputKey = QStringLiteral("zone3Output");
const QString currentFiringLogTitleKey = QStringLiteral("currentFiringLogTitle");

// The converter codes behind zones 1 to 3 in the input data object. They
// serve the safety checks only and never enter the firing data object.
const QString zone1CodeKey = QStringLiteral("tc1Code");
const QString zone2CodeKey = QStringLiteral("tc2Code");
const QString zone3CodeKey = QStringLiteral("tc3Code");

// Diagnostics object.
const QString numFiringsKey = QStringLiteral("firingCount");
#define CONFIG_CONSTANTS_KEY(kind, stem, json, Accessor, def, setter) \
    const QString stem##Key = QStringLiteral(json);
DIAGNOSTICS_FIELDS(CONFIG_CONSTANTS_KEY)

// Usable-life message templates: %1 the component's number, %2 the share
// of its life (the safety relay's only placeholder is the share).
const QString tcUsableLifeMessage = QStringLiteral("Thermocouple %1 has exceeded %2 of its usable life.");
const QString elementUsableLifeMessage = QStringLiteral("Element %1 has exceeded %2 of its usable life.");
const QString relayUsableLifeMessage = QStringLiteral("Relay %1 has exceeded %2 of its usable life.");
const QString safetyUsableLifeMessage = QStringLiteral("Safety Relay has exceeded %1 of its usable life.");
const QString auxUsableLifeMessage = QStringLiteral("Aux Relay %1 has exceeded %2 of its usable life.");

// The title of the alert a driver raises when its device file cannot be
// read or written.
const QString fileReadErrorTitle = QStringLiteral("File Read Error");
// Ends the text of every file-read error box: the board needs its maker.
const QString fileReadErrorEnding = QStringLiteral(":\n\nPlease contact Kelvra Industries.");

// Diagnostics message object.
const QString tc3ThresholdMessageKey = QStringLiteral("tc3ThresholdMessage");
const QString tc2ThresholdMessageKey = QStringLiteral("tc2ThresholdMessage");
const QString tc1ThresholdMessageKey = QStringLiteral("tc1ThresholdMessage");
const QString element3ThresholdMessageKey = QStringLiteral("element3ThresholdMessage");
const QString element2ThresholdMessageKey = QStringLiteral("element2ThresholdMessage");
const QString element1ThresholdMessageKey = QStringLiteral("element1ThresholdMessage");
const QString relay1ThresholdMessageKey = QStringLiteral("relay1ThresholdMessage");
const QString relay2ThresholdMessageKey = QStringLiteral("relay2ThresholdMessage");
const QString relay3ThresholdMessageKey = QStringLiteral("relay3ThresholdMessage");
const QString relay4ThresholdMessageKey = QStringLiteral("relay4ThresholdMessage");
const QString relay5ThresholdMessageKey = QStringLiteral("relay5ThresholdMessage");
const QString relay6ThresholdMessageKey = QStringLiteral("relay6ThresholdMessage");

// What a temperature reading that failed reads as, wherever it travels:
// converters, input controller, firing data, safety checks, logs.
constexpr double failedReading = -9999.0;
// The control periods the engine fires with. Below a second the period
// would run the checks and outputs several times a tick, and at 0 never. The
// safety checks run once a period and the counted ones fire after 121
// periods in a row: beyond a minute the kiln would go unwatched for hours,
// and beyond any relay's cycle.
constexpr double minimumControlPeriodSeconds = 1.0;
constexpr double maximumControlPeriodSeconds = 60.0;
// A ramp rate of 9999 is "as fast as possible" and a hold of 9999 endless,
// in the schedule files and in the firing data.
constexpr int unlimited = 9999;
const QString unlimitedText = QStringLiteral("9999");
// How the pages show an unlimited ramp; an editor's "AFAP" is stored as
// unlimitedText.
const QString unlimitedRampText = QStringLiteral("AFAP");

// Configuration object, then settings object.
CONFIGURATION_FIELDS(CONFIG_CONSTANTS_KEY)
SETTINGS_FIELDS(CONFIG_CONSTANTS_KEY)
#undef CONFIG_CONSTANTS_KEY

}  // namespace ConfigConstants

Q_DECLARE_METATYPE(ConfigConstants::tcType)
Q_DECLARE_METATYPE(ConfigConstants::fireMode)
Q_DECLARE_METATYPE(ConfigConstants::advancedFireMode)
