/*
 * Builds, once, a table from each settings key to a Rule: its kind, its bounds, and whether 0
 * turns the feature off. It then checks JSON values against that table. The table starts from
 * every field's kind through SETTINGS_FIELDS, then replaces the rule of each key that the pages
 * bound more tightly. acceptsSetting and isSetting consult the table, and rangeText prints its
 * bounds. acceptsTcType and acceptsPidSum check values the table does not hold.
 */
#include "data/SettingLimits.h"

#include "constants/ConfigConstants.h"
#include "data/SectionValue.h"

#include <QHash>

#include <climits>
#include <cmath>
#include <limits>

namespace {

// The default bounds, so that a bound a rule leaves unset never refuses a finite value.
constexpr double unbounded = std::numeric_limits<double>::infinity();

// What one settings field accepts.
struct Rule
{
    // Chooses the test in accepts. Number takes any finite JSON number, Whole takes a whole
    // number, Switch takes a boolean or 0/1, and Text takes a string no longer than highest.
    enum Type { Number, Whole, Switch, Text };
    Type type = Number;
    double lowest = -unbounded;
    // For a text, its greatest length.
    double highest = unbounded;
    // 0 switches the feature off, below the range.
    bool zeroTurnsOff = false;
};

// The braces fill the fields in declaration order: type, lowest, highest, zeroTurnsOff.
Rule number(double lowest, double highest, bool zeroTurnsOff = false)
{
    return {Rule::Number, lowest, highest, zeroTurnsOff};
}

Rule whole(double lowest, double highest, bool zeroTurnsOff = false)
{
    return {Rule::Whole, lowest, highest, zeroTurnsOff};
}

// A field no page sets keeps to its kind: any number, a whole number not
// below 0, a switch, a text, or a fire mode.
Rule kindRule(const char* kind)
{
    // kind is the macro argument turned into a string, so the kind is matched by its name. Any
    // kind not listed falls through to a whole number from 0 to INT_MAX.
    const QString name = QString::fromLatin1(kind);
    if (name == QLatin1String("Real"))
        return number(-unbounded, unbounded);
    if (name == QLatin1String("Flag"))
        return {Rule::Switch};
    if (name == QLatin1String("Text"))
        return {Rule::Text, 0, SettingLimits::longestText};
    if (name == QLatin1String("FireMode"))
        return whole(ConfigConstants::glassMode, ConfigConstants::roasterMode);
    return whole(0, INT_MAX);
}

using SL = SettingLimits;
namespace CC = ConfigConstants;

QHash<QString, Rule> buildRules()
{
    QHash<QString, Rule> rules;
// Each field first gets the rule of its kind. The insert calls below overwrite that rule for the
// keys they name, because QHash::insert replaces the value of an existing key.
#define SETTING_LIMITS_KIND(kind, stem, json, Accessor, def, setter) rules.insert(CC::stem##Key, kindRule(#kind));
    SETTINGS_FIELDS(SETTING_LIMITS_KIND)
#undef SETTING_LIMITS_KIND

    const Rule maxTemp = whole(SL::lowestMaxTemp, SL::highestMaxTemp);
    // Symmetric about 0: with a highestTcOffset of 50, this accepts -50 to 50.
    const Rule offset = number(-SL::highestTcOffset, SL::highestTcOffset);
    // With zeroTurnsOff, 0 passes, 50 is refused, and 100 to 100000 pass.
    const Rule power = number(SL::lowestPower, SL::highestPower, true);
    const Rule relayLife = whole(SL::lowestRelayLife, SL::highestRelayLife, true);
    const Rule elementLife = whole(SL::lowestElementLife, SL::highestLife, true);
    const Rule tcLife = whole(SL::lowestTcLife, SL::highestLife, true);
    // A whole-number rule, not a Switch, so these keys are not checked by the Switch rule's
    // boolean test.
    const Rule onOff = whole(0, 1);

    rules.insert(CC::maxTempKey, maxTemp);
    rules.insert(CC::timezoneKey, {Rule::Text, 0, SL::longestTimezone});
    rules.insert(CC::costPerKwhKey, number(0, SL::highestCostPerKwh));
    for (const QString& key : {CC::zone1PowerKey, CC::zone2PowerKey, CC::zone3PowerKey})
        rules.insert(key, power);
    for (const QString& key : {CC::tc1OffsetKey, CC::tc2OffsetKey, CC::tc3OffsetKey})
        rules.insert(key, offset);
    for (const QString& key : {CC::relay1LifeKey, CC::relay2LifeKey, CC::relay3LifeKey, CC::relay4LifeKey,
                               CC::relay5LifeKey, CC::relay6LifeKey})
        rules.insert(key, relayLife);
    for (const QString& key : {CC::element1LifeKey, CC::element2LifeKey, CC::element3LifeKey})
        rules.insert(key, elementLife);
    for (const QString& key : {CC::tc1LifeKey, CC::tc2LifeKey, CC::tc3LifeKey})
        rules.insert(key, tcLife);
    rules.insert(CC::proportionalConstantKey, number(SL::lowestKp, SL::highestPidConstant));
    rules.insert(CC::integralConstantKey, number(SL::lowestKi, SL::highestPidConstant));
    rules.insert(CC::derivativeConstantKey, number(SL::lowestKd, SL::highestPidConstant));
    // The period's bounds are the control loop's own constants, not limits from SettingLimits.
    rules.insert(CC::periodKey, number(CC::minimumControlPeriodSeconds, CC::maximumControlPeriodSeconds));
    rules.insert(CC::zonesKey, whole(1, SL::highestZones));
    rules.insert(CC::tempFormatKey, whole(CC::fahrenheitFormat, CC::celsiusFormat));
    rules.insert(CC::timeFormatKey, onOff);
    rules.insert(CC::dateFormatKey, whole(0, 2));
    rules.insert(CC::brightnessKey, whole(SL::lowestBrightness, SL::highestBrightness));
    for (const QString& key : {CC::pushNotificationsEnableKey, CC::alarmsPushNotificationsEnableKey,
                               CC::setpointAlertsPushNotificationsEnableKey,
                               CC::holdTimeAlertsPushNotificationsEnableKey,
                               CC::firingGeneralPushNotificationsEnableKey})
        rules.insert(key, onOff);
    return rules;
}

const QHash<QString, Rule>& rules()
{
    // A function-local static: it is built on the first call, and C++ makes that initialisation
    // happen once even when several threads call at the same time.
    static const QHash<QString, Rule> table = buildRules();
    return table;
}

bool withinRange(const Rule& rule, double value)
{
    // Tested before the range, so 0 passes even below lowest. For a relay life, 0 passes and 49999
    // is refused.
    if (rule.zeroTurnsOff && value == 0)
        return true;
    return value >= rule.lowest && value <= rule.highest;
}

bool accepts(const Rule& rule, const QJsonValue& value)
{
    switch (rule.type) {
    case Rule::Text:
        // Only highest applies to a text; lowest is not consulted.
        return value.isString() && value.toString().size() <= rule.highest;
    case Rule::Switch:
        return value.isBool() || (SectionValue::isWholeNumber(value) && (value.toInt() == 0 || value.toInt() == 1));
    case Rule::Whole:
        return SectionValue::isWholeNumber(value) && withinRange(rule, value.toDouble());
    case Rule::Number:
        // isDouble holds for any JSON number. isfinite refuses infinity and NaN before the range
        // test.
        return value.isDouble() && std::isfinite(value.toDouble()) && withinRange(rule, value.toDouble());
    }
    return false;
}

}  // namespace

bool SettingLimits::isReadByFiring(const QString& key)
{
    return key == CC::zonesKey || key == CC::periodKey || key == CC::tc1TypeKey || key == CC::tc2TypeKey
        || key == CC::tc3TypeKey;
}

bool SettingLimits::isSetting(const QString& key)
{
    return rules().contains(key);
}

bool SettingLimits::acceptsSetting(const QString& key, const QJsonValue& value)
{
    const auto rule = rules().constFind(key);
    // A key with no rule is refused, whatever its value.
    return rule != rules().constEnd() && accepts(*rule, value);
}

QString SettingLimits::rangeText(const QString& key)
{
    // value() returns the rule itself, a copy. For a zone power this gives "0, or 100 to 100000".
    const Rule rule = rules().value(key);
    const QString range = QString::number(rule.lowest) + QStringLiteral(" to ") + QString::number(rule.highest);
    return rule.zeroTurnsOff ? QStringLiteral("0, or ") + range : range;
}

bool SettingLimits::acceptsPidSum(double kp, double kd, double period)
{
    // Strictly below: a Kp of 20, a Kd of 10 and a period of 30 give a sum of 30, which is
    // refused.
    return kp + kd < period;
}

bool SettingLimits::acceptsTcType(const QJsonValue& value)
{
    // A temporary Whole rule from typeK to typeS, checked like any table rule.
    return accepts(whole(ConfigConstants::typeK, ConfigConstants::typeS), value);
}
