/*
 * Builds the cost page as two Current/New field pairs side by side, one for the price per kWh and
 * one for the kiln power, and registers each pair with KeypadValuePage as a Number. A Number
 * carries the keypad's title and help text, a pattern for accepted input, a pattern for the zero
 * forms, the refusal text, the slot for a finished entry and a send function. An entry that
 * finishes goes through finishEntry with its field. The host's updateCostKwh and updateCostPower
 * fill the Current fields, and send emits the entered text as a double.
 */
#include "screens/settings/cost.h"

#include "data/SettingLimits.h"
#include "screens/common/FormParts.h"
#include "screens/common/PageConventions.h"
#include "screens/common/PanelFont.h"
#include "screens/common/PanelGeometry.h"

#include <QLabel>
#include <QLineEdit>

namespace {

// Each column takes half the panel; buildColumn insets its fields by columnMargin on both sides.
constexpr int halfWidth = PanelGeometry::width / 2;
constexpr int columnMargin = 20;

const QString kwhCostTitle = QStringLiteral("Please enter Cost per KWh");
const QString kwhCostDetails = QStringLiteral(
    "<p align='left'>Cost can be entered in the following formats:<ul><li>X.XX</li><li>.XX</li></ul>"
    "Acceptable inputs are values from $0.01 to $9.99<br><br>Enter 0 or leave blank to disable cost</p>");
// Accepts empty input, up to five zeros, one digit with up to two decimals, a bare decimal part, a
// single digit, or the word Disabled. Example: "0.15", ".5", "7" and "9.99" match; "10" and
// "1.234" do not.
const QString kwhCostPattern = QStringLiteral("^$|^([0]{1,5}|\\d\\.\\d{0,2}|\\.\\d{0,2}|\\d|Disabled)$");
// The forms of the main pattern whose value is zero, such as "0", "0.00", ".0" and "." as well as
// empty input and Disabled.
const QString kwhCostZeroPattern = QStringLiteral("^$|^([0]{1,5}|[0]\\.[0]{0,2}|\\.[0]{0,2}|Disabled)$");
const QString kwhCostRefusal = PageConventions::invalidInputFormatTitle
    + QStringLiteral("<br>Please enter a valid Utility Cost in Dollars<br>")
    + QStringLiteral("<br>Example: 0.15<br><br>Acceptable Input: 0 - 9.99</p>");

const QString powerTitle = QStringLiteral("Please enter Kiln Power<br>in Watts");
const QString powerDetails = QStringLiteral(
    "<p align='left'>Power can be entered in the following format:<ul><li>XXXX</li></ul>"
    "Acceptable inputs are values from 100 - 100,000<br><br>Enter 0 or leave blank to disable cost</p>");
// Whole watts without leading zeros; the range is SettingLimits'.
const QString powerPattern = QStringLiteral("^$|^([0]{1,5}|[1-9]\\d{0,5}|Disabled)$");
// Only empty input, zeros or Disabled count as zero here; "100" fails this pattern and so counts
// as a non-zero entry.
const QString powerZeroPattern = QStringLiteral("^$|^([0]{1,5}|Disabled)$");
const QString powerRefusal = PageConventions::invalidInputFormatTitle
    + QStringLiteral("<br>Please enter a valid Power Rating in Watts<br>")
    + QStringLiteral("<br>Example: 10KW = 10000 Watts<br><br>Acceptable Input: 100-100000</p>");

} // namespace

cost::cost(QWidget* parent)
    : KeypadValuePage(parent)
{
    buildForm();
    // These run after buildForm because each Number takes the field pointers that buildColumn
    // filled in.
    addKwhCost();
    addPower();
    QMetaObject::connectSlotsByName(this);
}

void cost::buildForm()
{
    setObjectName(QStringLiteral("cost"));
    resize(PanelGeometry::width, PanelGeometry::height);
    buildColumn(0, QStringLiteral("costLabel"), QStringLiteral("Cost per KWh ($)"), QStringLiteral("KwhCost"),
                currentKwhCost, newKwhCost);
    buildColumn(halfWidth, QStringLiteral("powerLabel"), QStringLiteral("Power (W)"), QStringLiteral("CostPower"),
                currentCostPower, newCostPower);
    FormParts::backButton(QStringLiteral("costGoBackPushButton"), this);
    FormParts::textLabel(QStringLiteral("breadcrumb"), QRect(70, 232, 390, 40), PanelFont::asap(24, true),
                         Qt::AlignRight | Qt::AlignVCenter, this)
        ->setText(QStringLiteral("COST"));
}

void cost::buildColumn(int x, const QString& titleName, const QString& title, const QString& stem,
                       QLineEdit*& current, QLineEdit*& entry)
{
    // The fields start columnMargin in from the column's left edge and give up a margin on each
    // side, so the two columns never touch.
    const int left = x + columnMargin;
    const int width = halfWidth - 2 * columnMargin;
    FormParts::textLabel(titleName, QRect(x, 48, halfWidth, 30), PanelFont::asap(20, true), Qt::AlignCenter, this)
        ->setText(title);
    FormParts::textLabel(QStringLiteral("current") + stem + QStringLiteral("Label"), QRect(left, 80, width, 22),
                         PanelFont::myriad(16), Qt::AlignCenter, this)
        ->setText(QStringLiteral("Current"));
    current = valueField(QStringLiteral("current") + stem, QRect(left, 102, width, 36), this);
    FormParts::textLabel(QStringLiteral("new") + stem + QStringLiteral("Label"), QRect(left, 144, width, 22),
                         PanelFont::myriad(16), Qt::AlignCenter, this)
        ->setText(QStringLiteral("New"));
    entry = valueField(QStringLiteral("new") + stem, QRect(left, 166, width, 36), this);
}

void cost::addKwhCost()
{
    Number number;
    number.current = currentKwhCost;
    number.entry = newKwhCost;
    number.keypadTitle = kwhCostTitle;
    number.keypadDetails = kwhCostDetails;
    number.mainPattern = kwhCostPattern;
    number.zeroPattern = kwhCostZeroPattern;
    number.refusalText = kwhCostRefusal;
    number.entrySlot = [this] { newKwhCost_editingFinished(); };
    number.send = [this](const QString& text) { emit setCostKwh(text.toDouble()); };
    addNumber(number);
}

void cost::addPower()
{
    Number number;
    number.current = currentCostPower;
    number.entry = newCostPower;
    number.keypadTitle = powerTitle;
    number.keypadDetails = powerDetails;
    number.mainPattern = powerPattern;
    number.zeroPattern = powerZeroPattern;
    // Narrows what the pattern lets through (up to six digits, 999999 at most) to the range in
    // SettingLimits.
    number.withinRange = [](const QString& text) {
        const int watts = text.toInt();
        return watts >= SettingLimits::lowestPower && watts <= SettingLimits::highestPower;
    };
    number.refusalText = powerRefusal;
    number.entrySlot = [this] { newCostPower_editingFinished(); };
    number.send = [this](const QString& text) { emit setCostPower(text.toDouble()); };
    addNumber(number);
}

void cost::updateCostKwh(double kwhCost)
{
    // 0 shows as Disabled. Any other value gets two decimals in the locale's format, at least
    // three characters wide and padded with zeros, so 0.5 gives "0.50" and 1.2 gives "1.20".
    currentKwhCost->setText(kwhCost == 0 ? disabledText
                                         : QStringLiteral("%L1").arg(kwhCost, 3, 'f', 2, QLatin1Char('0')));
}

void cost::updateCostPower(double power)
{
    // Six significant digits print every whole number up to 999999 in full, so 10000 shows as
    // "10000".
    currentCostPower->setText(power == 0 ? disabledText : QString::number(power, 'g', 6));
}

void cost::newKwhCost_editingFinished()
{
    finishEntry(newKwhCost);
}

void cost::newCostPower_editingFinished()
{
    finishEntry(newCostPower);
}

void cost::on_costGoBackPushButton_clicked()
{
    emit returnToSettings();
}
