/*
 * Turns the wear counters of the diagnostics section and the lives set in the settings into
 * warning texts, one per thermocouple, element and relay, and emits them together as one object.
 * checkDiagnosticsThreshold picks the components by the zone count and calls one check for each.
 * The checks hand a table of member-function pointers to timedWarning, relayShare or auxWarning,
 * which read the life, pick a counter by the life type and compare the two. An empty text means no
 * warning; a life of 0 turns a check off.
 */
#include "engine/diagnosticsMonitor.h"

#include "constants/ConfigConstants.h"
#include "data/configMgr.h"

namespace {

// Times are counted in seconds, as the diagnostics page shows them; lives
// are set in hours.
constexpr double secondsPerHour = 3600;
// A relay's actuation count is compared with its life per 60 actuations.
constexpr int actuationsPerLifeUnit = 60;
// Each life-type setting is compared with this: in timedWarning a match selects the on-time
// counter over time over temperature, in relayShare it selects the actuation count over the
// on-time.
constexpr int onTimeLifeType = 0;
// Warning levels: above these shares of the life, strictly.
constexpr double highShare = 0.95;
constexpr double lowShare = 0.8;
// The warning names the level crossed, not the exact share: 97% of a life reads as 95%.
constexpr double highPercent = 95;
constexpr double lowPercent = 80;

QString percentText(double percent)
{
    // Six significant digits without trailing zeros, so 95 becomes "95%".
    return QString::number(percent, 'g', 6) + QStringLiteral("%");
}

// The share passed, or the empty text when neither level is.
QString passedShare(double measure, int life)
{
    // Strictly above: with a life of 1000 hours, 960 gives 95%, 850 gives 80%, and exactly 800
    // gives no text.
    if (measure > life * highShare)
        return percentText(highPercent);
    if (measure > life * lowShare)
        return percentText(lowPercent);
    return QString();
}

// Both place markers in one pass, so a text never takes a second
// substitution.
QString numberedWarning(const QString& messageTemplate, const QString& number, const QString& share)
{
    // The template's lowest-numbered marker takes the component number, the next the share.
    return share.isEmpty() ? QString() : messageTemplate.arg(number, share);
}

}  // namespace

// Keeps the two section pointers taken from the configuration; config itself stays for the aux
// relay count.
diagnosticsMonitor::diagnosticsMonitor(configMgr* config, QObject* parent)
    : QObject(parent)
    , diagnostics(config->diagnostics)
    , settings(config->settings)
    , config(config)
{
}

void diagnosticsMonitor::checkDiagnosticsThreshold()
{
    using namespace ConfigConstants;
    // A zone count outside 1 to 3 emits an empty object; otherwise zone 1's parts, the safety
    // relay and both aux relays are always checked, and each higher zone adds its thermocouple,
    // element and relay.
    const int zones = settings->getZones();
    QJsonObject messages;
    if (zones == 3) {
        messages[tc3ThresholdMessageKey] = checkTc3Threshold();
        messages[element3ThresholdMessageKey] = checkElement3Threshold();
        messages[relay3ThresholdMessageKey] = checkRelay3Threshold();
    }
    if (zones == 3 || zones == 2) {
        messages[tc2ThresholdMessageKey] = checkTc2Threshold();
        messages[element2ThresholdMessageKey] = checkElement2Threshold();
        messages[relay2ThresholdMessageKey] = checkRelay2Threshold();
    }
    if (zones >= 1 && zones <= 3) {
        messages[tc1ThresholdMessageKey] = checkTc1Threshold();
        messages[element1ThresholdMessageKey] = checkElement1Threshold();
        messages[relay1ThresholdMessageKey] = checkRelay1Threshold();
        messages[relay6ThresholdMessageKey] = checkSafetyThreshold();
        messages[relay4ThresholdMessageKey] = checkAux1Threshold();
        messages[relay5ThresholdMessageKey] = checkAux2Threshold();
    }
    // Keys of zones not in use are absent from the object, not empty.
    emit diagnosticsMessageBufferUpdated(messages);
}

QString diagnosticsMonitor::checkTc1Threshold()
{
    return timedWarning({&settingsData::getTc1Life, &settingsData::getTc1LifeType,
                         &diagnosticsData::getTc1OnTime, &diagnosticsData::getTc1TimeOverTemp},
                        ConfigConstants::tcUsableLifeMessage, QStringLiteral("1"));
}

QString diagnosticsMonitor::checkTc2Threshold()
{
    return timedWarning({&settingsData::getTc2Life, &settingsData::getTc2LifeType,
                         &diagnosticsData::getTc2OnTime, &diagnosticsData::getTc2TimeOverTemp},
                        ConfigConstants::tcUsableLifeMessage, QStringLiteral("2"));
}

QString diagnosticsMonitor::checkTc3Threshold()
{
    return timedWarning({&settingsData::getTc3Life, &settingsData::getTc3LifeType,
                         &diagnosticsData::getTc3OnTime, &diagnosticsData::getTc3TimeOverTemp},
                        ConfigConstants::tcUsableLifeMessage, QStringLiteral("3"));
}

QString diagnosticsMonitor::checkElement1Threshold()
{
    return timedWarning({&settingsData::getElement1Life, &settingsData::getElement1LifeType,
                         &diagnosticsData::getElement1OnTime, &diagnosticsData::getElement1TimeOverTemp},
                        ConfigConstants::elementUsableLifeMessage, QStringLiteral("1"));
}

QString diagnosticsMonitor::checkElement2Threshold()
{
    return timedWarning({&settingsData::getElement2Life, &settingsData::getElement2LifeType,
                         &diagnosticsData::getElement2OnTime, &diagnosticsData::getElement2TimeOverTemp},
                        ConfigConstants::elementUsableLifeMessage, QStringLiteral("2"));
}

QString diagnosticsMonitor::checkElement3Threshold()
{
    return timedWarning({&settingsData::getElement3Life, &settingsData::getElement3LifeType,
                         &diagnosticsData::getElement3OnTime, &diagnosticsData::getElement3TimeOverTemp},
                        ConfigConstants::elementUsableLifeMessage, QStringLiteral("3"));
}

QString diagnosticsMonitor::checkRelay1Threshold()
{
    return numberedWarning(ConfigConstants::relayUsableLifeMessage, QStringLiteral("1"),
                           relayShare({&settingsData::getRelay1Life, &settingsData::getRelay1LifeType,
                                       &diagnosticsData::getRelay1Actuations, &diagnosticsData::getRelay1OnTime}));
}

QString diagnosticsMonitor::checkRelay2Threshold()
{
    return numberedWarning(ConfigConstants::relayUsableLifeMessage, QStringLiteral("2"),
                           relayShare({&settingsData::getRelay2Life, &settingsData::getRelay2LifeType,
                                       &diagnosticsData::getRelay2Actuations, &diagnosticsData::getRelay2OnTime}));
}

QString diagnosticsMonitor::checkRelay3Threshold()
{
    return numberedWarning(ConfigConstants::relayUsableLifeMessage, QStringLiteral("3"),
                           relayShare({&settingsData::getRelay3Life, &settingsData::getRelay3LifeType,
                                       &diagnosticsData::getRelay3Actuations, &diagnosticsData::getRelay3OnTime}));
}

QString diagnosticsMonitor::checkSafetyThreshold()
{
    // Same life and counter rules as the element relays; only the message differs.
    const QString share = relayShare({&settingsData::getRelay6Life, &settingsData::getRelay6LifeType,
                                      &diagnosticsData::getRelay6Actuations, &diagnosticsData::getRelay6OnTime});
    // The safety relay's only place marker is the share.
    return share.isEmpty() ? QString() : ConfigConstants::safetyUsableLifeMessage.arg(share);
}

QString diagnosticsMonitor::checkAux1Threshold()
{
    return auxWarning({&settingsData::getRelay4Life, &settingsData::getRelay4LifeType,
                       &diagnosticsData::getRelay4Actuations, &diagnosticsData::getRelay4OnTime},
                      QStringLiteral("1"));
}

QString diagnosticsMonitor::checkAux2Threshold()
{
    return auxWarning({&settingsData::getRelay5Life, &settingsData::getRelay5LifeType,
                       &diagnosticsData::getRelay5Actuations, &diagnosticsData::getRelay5OnTime},
                      QStringLiteral("2"));
}

QString diagnosticsMonitor::timedWarning(const TimedComponent& component, const QString& messageTemplate, const QString& number)
{
    // Example: a life of 1000 hours with 3,456,000 counted seconds is 960 hours, above 950, so the
    // text names 95%.
    const int life = (settings->*component.life)();
    if (life == 0)
        return QString();
    // Only the counter the life type names is read.
    const double seconds = (settings->*component.lifeType)() == onTimeLifeType
                               ? (diagnostics->*component.onTime)()
                               : (diagnostics->*component.timeOverTemp)();
    return numberedWarning(messageTemplate, number, passedShare(seconds / secondsPerHour, life));
}

QString diagnosticsMonitor::auxWarning(const SwitchedComponent& component, const QString& number)
{
    // Without any aux relay in the configuration there is no aux warning, whatever the counters
    // hold.
    if ((settings->*component.life)() == 0 || config->configuration->getNumAuxRelays() == 0)
        return QString();
    return numberedWarning(ConfigConstants::auxUsableLifeMessage, number, relayShare(component));
}

QString diagnosticsMonitor::relayShare(const SwitchedComponent& component)
{
    // Example: a life of 100 with 5760 actuations is 96 units of 60, above 95, so 95% is passed;
    // with the other life type, on-time seconds are compared in hours.
    const int life = (settings->*component.life)();
    if (life == 0)
        return QString();
    // Life type 0 counts actuations, in whole units of 60.
    const double measure = (settings->*component.lifeType)() == onTimeLifeType
                               ? (diagnostics->*component.actuations)() / actuationsPerLifeUnit
                               : (diagnostics->*component.onTime)() / secondsPerHour;
    return passedShare(measure, life);
}
