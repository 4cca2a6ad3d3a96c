/*
 * Shows the stored maximum temperature and takes a new one through the keypad machinery of
 * KeypadValuePage, with a single entry field. The entry's pattern and refusal text are switched to
 * the display unit whenever settings are pushed. A °C text must also convert into the °F limits
 * before it is sent, and it is always sent as whole °F. The Manual Entry check box sends its state
 * when clicked and shows the value the host pushes.
 */
#include "screens/settings/maxTemp.h"

#include "constants/ConfigConstants.h"
#include "data/SettingLimits.h"
#include "screens/common/FormParts.h"
#include "screens/common/PageConventions.h"
#include "screens/common/PanelFont.h"
#include "screens/common/PanelGeometry.h"
#include "storage/utilities.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>

namespace {

const QString keypadTitle = QStringLiteral("Please enter Maximum<br>Temperature");
const QString keypadDetails = QStringLiteral(
    "<p align='left'>Maximum Temperature can be entered in the following format:</p><ul><li>XXXX</li></ul>"
    "Acceptable inputs are values from 200F (93C) to the TC Type maximum allowable temperature</p>");
const QString fahrenheitPattern =
    QStringLiteral("^$|^([0]{1,5}|[2-9]{1}\\d{2}|[1-2]{1}\\d{3}|[3]{1}[0-1]{1}\\d{2}|3200)$");
// Whole degrees without leading zeros; the range is checked on the °F value.
const QString celsiusPattern = QStringLiteral("^[1-9]\\d{1,3}$");
const QString refusalStart = PageConventions::invalidInputFormatTitle +
                             QStringLiteral("<br>Please enter a valid Max Temperature Rating<br>") +
                             QStringLiteral("<br>Example: 1750<br><br>Acceptable Input: ");
const QString fahrenheitAcceptable = QStringLiteral("200-3200</p>");
// 200 °F is 93.3 °C, so 93 °C would store 199 °F.
const QString celsiusAcceptable = QStringLiteral("94-1760</p>");

} // namespace

maxTemp::maxTemp(QWidget* parent)
    : KeypadValuePage(parent)
{
    buildForm();
    // The page's one keypad entry: the current and new fields, the keypad texts, and three
    // callbacks for finishing, checking the range and sending, all handed to KeypadValuePage.
    Number number;
    number.current = currentSettingLineEdit;
    number.entry = newSettingLineEdit;
    number.keypadTitle = keypadTitle;
    number.keypadDetails = keypadDetails;
    number.entrySlot = [this] { newSettingLineEdit_editingFinished(); };
    number.withinRange = [this](const QString& text) { return withinRange(text); };
    number.send = [this](const QString& text) { send(text); };
    addNumber(number);
    // applyUnit must follow addNumber, because it looks the entry up by its field. Before any
    // settings push it works from an empty settings object.
    applyUnit();
    QMetaObject::connectSlotsByName(this);
}

void maxTemp::buildForm()
{
    setObjectName(QStringLiteral("maxTemp"));
    resize(PanelGeometry::width, PanelGeometry::height);
    FormParts::textLabel(QStringLiteral("label"), QRect(0, 50, 480, 30), PanelFont::asap(22, true), Qt::AlignCenter,
                         this)
        ->setText(QStringLiteral("Max Temperature"));
    FormParts::textLabel(QStringLiteral("label_2"), QRect(40, 90, 190, 24), PanelFont::myriad(16), Qt::AlignCenter,
                         this)
        ->setText(QStringLiteral("Current"));
    currentSettingLineEdit = valueField(QStringLiteral("currentSettingLineEdit"), QRect(40, 116, 190, 40), this);
    FormParts::textLabel(QStringLiteral("label_3"), QRect(250, 90, 190, 24), PanelFont::myriad(16), Qt::AlignCenter,
                         this)
        ->setText(QStringLiteral("New"));
    newSettingLineEdit = valueField(QStringLiteral("newSettingLineEdit"), QRect(250, 116, 190, 40), this);
    manualEntryCheckBox = new QCheckBox(QStringLiteral("Manual Entry"), this);
    manualEntryCheckBox->setObjectName(QStringLiteral("manualEntryCheckBox"));
    manualEntryCheckBox->setGeometry(170, 172, 160, 36);
    manualEntryCheckBox->setFont(PanelFont::myriad(16));
    manualEntryCheckBox->setFocusPolicy(Qt::NoFocus);
    FormParts::backButton(QStringLiteral("maxTempGoBackPushButton"), this);
    FormParts::textLabel(QStringLiteral("breadcrumb"), QRect(70, 232, 390, 40), PanelFont::asap(24, true),
                         Qt::AlignRight | Qt::AlignVCenter, this)
        ->setText(QStringLiteral("MAX TEMPERATURE"));
}

void maxTemp::updateSettings(const QJsonObject& newSettings)
{
    settings = newSettings;
    // Only the entry's pattern and refusal text follow a unit change. The current field keeps its
    // old text until the next updateMaxTemp.
    applyUnit();
}

// The entry follows the shown unit: a °C text must match its own expression
// and convert into the °F range.
void maxTemp::applyUnit()
{
    Number* number = numberOf(newSettingLineEdit);
    number->mainPattern = celsius() ? celsiusPattern : fahrenheitPattern;
    number->refusalText = refusalStart + (celsius() ? celsiusAcceptable : fahrenheitAcceptable);
}

void maxTemp::updateMaxTemp(int temp)
{
    // temp arrives in °F. In °C it is shown converted, with up to six significant digits.
    if (celsius())
        currentSettingLineEdit->setText(QString::number(utilities::convertToC(double(temp)), 'g', 6));
    else
        currentSettingLineEdit->setText(QString::number(temp));
}

void maxTemp::updateMaxTempManualEntry(bool on)
{
    // setChecked does not emit clicked, so a pushed value does not send setMaxTempManualEntry
    // back.
    manualEntryCheckBox->setChecked(on);
}

void maxTemp::newSettingLineEdit_editingFinished()
{
    finishEntry(newSettingLineEdit);
}

void maxTemp::on_maxTempGoBackPushButton_clicked()
{
    emit returnToSettings();
}

void maxTemp::on_manualEntryCheckBox_clicked(bool checked)
{
    emit setMaxTempManualEntry(checked);
}

// Any unit but Fahrenheit shows and enters in Celsius.
bool maxTemp::celsius() const
{
    // An absent format key reads as 0 and is compared like any other value.
    return settings.value(ConfigConstants::tempFormatKey).toInt() != ConfigConstants::fahrenheitFormat;
}

// The °F expression states the °F range; a °C text must convert into it.
bool maxTemp::withinRange(const QString& text) const
{
    if (!celsius())
        return true;
    // The truncated °F value is compared against the stored limits, both ends inclusive.
    const int fahrenheit = toFahrenheit(text);
    return fahrenheit >= SettingLimits::lowestMaxTemp && fahrenheit <= SettingLimits::highestMaxTemp;
}

void maxTemp::send(const QString& text)
{
    // The stored value is whole °F either way; a °C entry is sent as its truncated °F value.
    emit setMaxTemp(celsius() ? toFahrenheit(text) : text.toInt());
}

// The whole-number part of the °F value, as stored.
int maxTemp::toFahrenheit(const QString& celsiusText)
{
    // int() truncates toward zero, so a converted text of 201.2 stores 201. A converted text that
    // is not a number gives 0.
    return int(utilities::convertToF(celsiusText).toDouble());
}
