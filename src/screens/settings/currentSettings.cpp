/*
 * Shows a read-only text summary of the kiln's settings and configuration. The host pushes two
 * JSON objects. updateConfig only stores the configuration, while updateSettings stores the
 * settings and rebuilds the whole text, so a new configuration first appears at the next settings
 * update. summaryText reads stored numbers through SectionValue and turns each into a display
 * name, a value with its unit, or "Disabled", using fallbacks for numbers it does not know.
 */
#include "screens/settings/currentSettings.h"

#include "constants/ConfigConstants.h"
#include "data/SectionValue.h"
#include "screens/common/FormParts.h"
#include "screens/common/PanelFont.h"
#include "screens/common/PanelGeometry.h"
#include "storage/utilities.h"

#include <QLabel>
#include <QPushButton>
#include <QTextEdit>

namespace {

// Applied only in initialize, so the summary has no place on the page before that call.
const QRect summaryGeometry(18, 72, 441, 138);
constexpr int summaryPixelSize = 14;

const QString disabledText = QStringLiteral("Disabled");
const QString enabledText = QStringLiteral("Enabled");
const QString serialTagText = QStringLiteral("Found on IO Board Serial Tag");

// Indexed by the stored number; the configuration's type 1 reads "E Type"
// on this page.
const QStringList tcTypeNames = {QStringLiteral("K Type"), QStringLiteral("E Type"), QStringLiteral("J Type"),
                                 QStringLiteral("N Type"), QStringLiteral("R Type"), QStringLiteral("S Type")};
const QStringList fireModeNames = {QStringLiteral("Glass"), QStringLiteral("Ceramic"), QStringLiteral("Knife"),
                                   QStringLiteral("Metal Clay"), QStringLiteral("Salt Bath")};

// Guards both ends, so a negative or too-large stored number gives the fallback instead of
// reaching at() out of range.
QString nameOf(const QStringList& names, int index, const QString& otherwise)
{
    return index >= 0 && index < names.size() ? names.at(index) : otherwise;
}

QString disabledOr(int value, const QString& unit)
{
    // Example: 0 gives "Disabled", and 5000 with " Hours" gives "5000 Hours".
    return value == 0 ? disabledText : QString::number(value) + unit;
}

QString dateFormatName(int format)
{
    // 0 and 1 have their own names; every other value reads DD/MM/YY.
    if (format == 0)
        return QStringLiteral("MM/DD/YY");
    if (format == 1)
        return QStringLiteral("DD-MMM-YY");
    return QStringLiteral("DD/MM/YY");
}

QString costText(double costPerKwh)
{
    // Same format as the cost page's Current field: 0.15 becomes "0.15" and 0 becomes "Disabled".
    return costPerKwh == 0.0 ? disabledText : QStringLiteral("%L1").arg(costPerKwh, 3, 'f', 2, QLatin1Char('0'));
}

}  // namespace

currentSettings::currentSettings(QWidget* parent)
    : QWidget(parent)
{
    buildForm();
    QMetaObject::connectSlotsByName(this);
}

void currentSettings::buildForm()
{
    setObjectName(QStringLiteral("currentSettings"));
    resize(PanelGeometry::width, PanelGeometry::height);
    settingsSummary = new QTextEdit(this);
    settingsSummary->setObjectName(QStringLiteral("settingsSummary"));
    settingsSummary->setFont(PanelFont::myriad(summaryPixelSize));
    // No focus and no text interaction keep the summary from being selected or edited on the
    // panel.
    settingsSummary->setFocusPolicy(Qt::NoFocus);
    settingsSummary->setReadOnly(true);
    settingsSummary->setTextInteractionFlags(Qt::NoTextInteraction);
    FormParts::backButton(QStringLiteral("currentSettingsGoBackPushButton"), this);
    FormParts::textLabel(QStringLiteral("breadcrumb"), QRect(70, 232, 390, 40), PanelFont::asap(24, true),
                         Qt::AlignRight | Qt::AlignVCenter, this)
        ->setText(QStringLiteral("CURRENT SETTINGS"));
}

void currentSettings::initialize()
{
    settingsSummary->setGeometry(summaryGeometry);
}

void currentSettings::updateConfig(const QJsonObject& configuration)
{
    this->configuration = configuration;
}

void currentSettings::updateSettings(const QJsonObject& settings)
{
    this->settings = settings;
    updateCurrentSettings();
}

void currentSettings::updateCurrentSettings()
{
    settingsSummary->setPlainText(summaryText());
}

void currentSettings::on_currentSettingsGoBackPushButton_clicked()
{
    emit returnToSettings();
}

QString currentSettings::summaryText() const
{
    using namespace ConfigConstants;
    // Any format value other than fahrenheitFormat counts as Celsius.
    const bool celsius = settingsNumber(tempFormatKey) != fahrenheitFormat;
    // Each line is a label followed by a display value. A fire mode outside the list reads as
    // Glass, the first name, and any non-zero time format reads as 24 Hour. The cost is read as a
    // fractional number, while the other values are read as whole numbers.
    const QStringList lines = {
        QStringLiteral("Thermocouple Type: ") + thermocoupleType(),
        QStringLiteral("Max Temperature: ") + maxTemperature(),
        QStringLiteral("Temperature Format: ") + (celsius ? QStringLiteral("Celsius") : QStringLiteral("Fahrenheit")),
        QStringLiteral("Date Format: ") + dateFormatName(settingsNumber(dateFormatKey)),
        QStringLiteral("Time Format: ")
            + (settingsNumber(timeFormatKey) != 0 ? QStringLiteral("24 Hour") : QStringLiteral("12 Hour")),
        QStringLiteral("Firing Mode: ") + nameOf(fireModeNames, settingsNumber(fireModeKey), fireModeNames.first()),
        QStringLiteral("Relay Life Expectancy: ")
            + disabledOr(settingsNumber(relay1LifeKey), QStringLiteral(" Actuations")),
        QStringLiteral("Element Life Expectancy: ")
            + disabledOr(settingsNumber(element1LifeKey), QStringLiteral(" Hours")),
        QStringLiteral("Thermocouple Life Expectancy: ")
            + disabledOr(settingsNumber(tc1LifeKey), QStringLiteral(" Hours")),
        QStringLiteral("Cost per KWh: $") + costText(SectionValue::number(settings.value(costPerKwhKey))),
        QStringLiteral("Kiln Power: ") + disabledOr(settingsNumber(zone1PowerKey), QStringLiteral(" Watts")),
        QStringLiteral("Auxiliary 1 Output: ") + (settingsSwitch(aux1RelayEnableKey) ? enabledText : disabledText),
        QStringLiteral("Alerts: ") + (settingsSwitch(alertsEnableKey) ? enabledText : disabledText),
        QStringLiteral("Alarms: ") + (settingsSwitch(alarmsEnableKey) ? enabledText : disabledText),
        QStringLiteral("Thermocouple Offset: ") + QString::number(settingsNumber(tc1OffsetKey)),
        QStringLiteral("Serial Number: ") + serialNumber(),
    };
    return lines.join(QLatin1Char('\n'));
}

// An unknown type shows nothing rather than a guess.
QString currentSettings::thermocoupleType() const
{
    return nameOf(tcTypeNames, SectionValue::wholeNumber(configuration.value(ConfigConstants::tc1TypeKey)),
                  QString());
}

// Stored in °F; shown in the user's unit without one.
QString currentSettings::maxTemperature() const
{
    const int fahrenheit = settingsNumber(ConfigConstants::maxTempKey);
    if (settingsNumber(ConfigConstants::tempFormatKey) == ConfigConstants::fahrenheitFormat)
        return QString::number(fahrenheit);
    // Every other format value gets the Celsius conversion, matching summaryText's celsius test;
    // the resulting double prints with up to six significant digits.
    return QString::number(utilities::convertToC(double(fahrenheit)));
}

// Only a plausible number is shown, as stored: the factory value "0" and
// anything unreadable send the user to the board's tag.
QString currentSettings::serialNumber() const
{
    const QString serial = SectionValue::text(configuration.value(ConfigConstants::controllerSerialKey));
    bool isNumber = false;
    // Example: "00123" reads as 123 and is shown as "00123"; both "0" and "12A" give the tag text.
    const int number = serial.toInt(&isNumber, 10);
    return isNumber && number != 0 ? serial : serialTagText;
}

int currentSettings::settingsNumber(const QString& key) const
{
    return SectionValue::wholeNumber(settings.value(key));
}

// Written as a boolean by this system, as 0 or 1 by older ones.
bool currentSettings::settingsSwitch(const QString& key) const
{
    const QJsonValue value = settings.value(key);
    // Example: true or 1 gives true; false, 0 or 2 gives false.
    return value.isBool() ? value.toBool() : SectionValue::wholeNumber(value) == 1;
}
