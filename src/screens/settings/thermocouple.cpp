/*
 * Builds the thermocouple offset page with a Current and a New field. The New field is registered
 * with KeypadValuePage as one Number: keypad texts, offset and zero patterns, a minus key, a range
 * check by magnitude, and a sender that emits setTcOffset. The host's value comes back through
 * updateTcOffset into the Current field. A finished entry goes to the base page's finishEntry.
 */
#include "screens/settings/thermocouple.h"

#include "data/SettingLimits.h"
#include "screens/common/FormParts.h"
#include "screens/common/PageConventions.h"
#include "screens/common/PanelFont.h"
#include "screens/common/PanelGeometry.h"

#include <QLabel>
#include <QLineEdit>

#include <cstdlib>

namespace {

const QString keypadTitle = QStringLiteral("Please enter Thermocouple Offset");
const QString keypadDetails = QStringLiteral(
    "<p align='left'>Thermocouple Offset can be entered in the following formats:<ul><li>-XX</li><li>XX</li></ul>"
    "Acceptable inputs are values from -50 to 50<br><br>Enter 0 or leave blank to disable offset</p>");
// Whole degrees without leading zeros, or the texts of "off"; the range is
// SettingLimits'.
const QString offsetPattern = QStringLiteral("^$|^([0]{1,5}|-?[1-9]\\d?|Disabled)$");
const QString zeroPattern = QStringLiteral("^$|^([0]{1,5}|Disabled)$");
// Begins with invalidInputTitle, not the format title the life page uses.
const QString refusalText = PageConventions::invalidInputTitle
    + QStringLiteral("<br>Please enter a valid thermocouple offset<br>")
    + QStringLiteral("<br>Example: 10 = +10 Degress<br><br>Acceptable Input: -50 to 50</p>");

} // namespace

thermocouple::thermocouple(QWidget* parent)
    : KeypadValuePage(parent)
{
    buildForm();
    Number number;
    number.current = currentOffset;
    number.entry = newOffset;
    number.keypadTitle = keypadTitle;
    number.keypadDetails = keypadDetails;
    number.mainPattern = offsetPattern;
    number.zeroPattern = zeroPattern;
    number.refusalText = refusalText;
    number.minusKey = true;
    // Checks the magnitude, so one bound covers both signs: "-50" gives 50. The pattern alone lets
    // through -99 to 99; this check narrows that range.
    number.withinRange = [](const QString& text) { return std::abs(text.toInt()) <= SettingLimits::highestTcOffset; };
    number.entrySlot = [this] { offset_editingFinished(); };
    // Reads the text as a double to suit the double signal; worked: "-7" sends -7.0.
    number.send = [this](const QString& text) { emit setTcOffset(text.toDouble()); };
    addNumber(number);
    // Comes after buildForm, so on_thermocoupleGoBackPushButton_clicked finds its button.
    QMetaObject::connectSlotsByName(this);
}

void thermocouple::buildForm()
{
    setObjectName(QStringLiteral("thermocouple"));
    resize(PanelGeometry::width, PanelGeometry::height);
    FormParts::textLabel(QStringLiteral("offsetLabel"), QRect(0, 50, 480, 30), PanelFont::asap(22, true),
                         Qt::AlignCenter, this)
        ->setText(QStringLiteral("Thermocouple Offset"));
    FormParts::textLabel(QStringLiteral("currentOffsetLabel"), QRect(40, 90, 190, 24), PanelFont::myriad(16),
                         Qt::AlignCenter, this)
        ->setText(QStringLiteral("Current"));
    currentOffset = valueField(QStringLiteral("currentOffset"), QRect(40, 116, 190, 40), this);
    FormParts::textLabel(QStringLiteral("newOffsetLabel"), QRect(250, 90, 190, 24), PanelFont::myriad(16),
                         Qt::AlignCenter, this)
        ->setText(QStringLiteral("New"));
    newOffset = valueField(QStringLiteral("newOffset"), QRect(250, 116, 190, 40), this);
    FormParts::backButton(QStringLiteral("thermocoupleGoBackPushButton"), this);
    FormParts::textLabel(QStringLiteral("breadcrumb"), QRect(70, 232, 390, 40), PanelFont::asap(24, true),
                         Qt::AlignRight | Qt::AlignVCenter, this)
        ->setText(QStringLiteral("THERMOCOUPLE"));
}

// Shown as stored: a fraction set from the cloud shows as such.
void thermocouple::updateTcOffset(double offset)
{
    // Uses up to six significant digits. Worked: 2.5 shows as "2.5" and -10 as "-10". 0 shows as
    // "0", not as a disabled text.
    currentOffset->setText(QString::number(offset, 'g', 6));
}

void thermocouple::offset_editingFinished()
{
    // Reached through the entrySlot lambda set in the constructor; the base page's finishEntry
    // takes the New field from here.
    finishEntry(newOffset);
}

void thermocouple::on_thermocoupleGoBackPushButton_clicked()
{
    emit returnToSettings();
}
