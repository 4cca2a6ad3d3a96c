/*
 * Shows check boxes for the firing-mode set, Dual Mode and SSR, and sends each click as the
 * setting it produces. Pushed values reach the boxes through the update methods, which only set
 * check states. Clicks reach the on_<objectName>_clicked slots bound by connectSlotsByName. Each
 * click first adjusts the other boxes to the mode rules and then emits the result. Roaster, simple
 * setpoint and salt bath stand alone, while glass, ceramic, knife and metal clay combine freely.
 * Dual Mode forces exactly glass and ceramic. offeredSet reads the boxes back into the mask that
 * is sent.
 */
#include "screens/schedules/advancedFireMode.h"

#include "screens/common/FormParts.h"
#include "screens/common/PanelFont.h"
#include "screens/common/PanelGeometry.h"

#include <QCheckBox>
#include <QLabel>

#include <utility>

namespace {

// The boxes form a three-column grid at x 40, 190 and 340; rows are 36 px high and start at y 84.
constexpr int checkBoxPixelSize = 18;
constexpr int columnWidth = 140;
constexpr int rowHeight = 36;
constexpr int firstRowTop = 84;
const int columnLeft[] = {40, 190, 340};

// For example, cell(0, 2, 2) gives QRect(40, 156, 140, 72), the two-row slot used for the two-line
// "Simple\nSetpoint".
QRect cell(int column, int row, int rows = 1)
{
    return QRect(columnLeft[column], firstRowTop + row * rowHeight, columnWidth, rows * rowHeight);
}

}  // namespace

advancedFireMode::advancedFireMode(QWidget* parent)
    : QWidget(parent)
{
    buildForm();
    // This must come after buildForm so the named children exist when the slots are bound by
    // object name.
    QMetaObject::connectSlotsByName(this);
}

void advancedFireMode::buildForm()
{
    setObjectName(QStringLiteral("advancedFireMode"));
    resize(PanelGeometry::width, PanelGeometry::height);
    FormParts::textLabel(QStringLiteral("firingModeLabel"), QRect(0, 44, PanelGeometry::width, 38),
                         PanelFont::myriad(26, true), Qt::AlignCenter, this)
        ->setText(QStringLiteral("Firing Mode"));
    glass = addCheckBox(QStringLiteral("glassCheckBox"), QStringLiteral("Glass"), cell(0, 0));
    ceramic = addCheckBox(QStringLiteral("ceramicCheckBox"), QStringLiteral("Ceramic"), cell(0, 1));
    simpleSetpoint = addCheckBox(QStringLiteral("simpleSetpointCheckBox"), QStringLiteral("Simple\nSetpoint"),
                                 cell(0, 2, 2));
    knife = addCheckBox(QStringLiteral("knifeCheckBox"), QStringLiteral("Knife"), cell(1, 0));
    metalClay = addCheckBox(QStringLiteral("metalClayCheckBox"), QStringLiteral("Metal Clay"), cell(1, 1));
    saltBath = addCheckBox(QStringLiteral("saltBathCheckBox"), QStringLiteral("Salt Bath"), cell(1, 2));
    roaster = addCheckBox(QStringLiteral("roasterCheckBox"), QStringLiteral("Roaster"), cell(1, 3));
    ssr = addCheckBox(QStringLiteral("ssrCheckBox"), QStringLiteral("SSR"), cell(2, 0));
    dualMode = addCheckBox(QStringLiteral("dualModeCheckBox"), QStringLiteral("Dual Mode"), cell(2, 1));
    // Its object name binds on_advancedFireModeGoBackPushButton_clicked.
    FormParts::backButton(QStringLiteral("advancedFireModeGoBackPushButton"), this);
    FormParts::textLabel(QStringLiteral("breadcrumb"), QRect(70, 232, 390, 40), PanelFont::asap(24, true),
                         Qt::AlignRight | Qt::AlignVCenter, this)
        ->setText(QStringLiteral("FIRE MODE"));
}

// No box takes the focus, whose frame would otherwise stay after a touch.
QCheckBox* advancedFireMode::addCheckBox(const QString& objectName, const QString& text, const QRect& geometry)
{
    auto* box = new QCheckBox(text, this);
    box->setObjectName(objectName);
    box->setGeometry(geometry);
    box->setFont(PanelFont::myriad(checkBoxPixelSize));
    box->setFocusPolicy(Qt::NoFocus);
    return box;
}

// The boxes show the stored set as it is, so that a set changed elsewhere
// leaves no withdrawn mode checked for the next click to send again.
void advancedFireMode::updateAdvancedFireMode(ConfigConstants::advancedFireMode mask)
{
    // Dual Mode and SSR are not in the mask; they get their own updates. setChecked does not emit
    // clicked, so an update sends nothing back.
    const std::pair<QCheckBox*, int> boxes[] = {
        {glass, ConfigConstants::glassBit},
        {ceramic, ConfigConstants::ceramicBit},
        {knife, ConfigConstants::knifeBit},
        {metalClay, ConfigConstants::metalClayBit},
        {saltBath, ConfigConstants::saltBathBit},
        {simpleSetpoint, ConfigConstants::simpleSetpointBit},
        {roaster, ConfigConstants::roasterBit},
    };
    for (const auto& [box, bit] : boxes)
        box->setChecked(mask & bit);
}

void advancedFireMode::updateDualMode(bool on)
{
    dualMode->setChecked(on);
}

void advancedFireMode::updateSsr(bool on)
{
    ssr->setChecked(on);
}

// One special mode alone, or any mix of the kiln modes.
ConfigConstants::advancedFireMode advancedFireMode::offeredSet() const
{
    // The specials are tested in this order, so if several are checked the first wins: roaster and
    // salt bath together give roasterBit alone.
    if (roaster->isChecked())
        return ConfigConstants::roasterBit;
    if (simpleSetpoint->isChecked())
        return ConfigConstants::simpleSetpointBit;
    if (saltBath->isChecked())
        return ConfigConstants::saltBathBit;
    // Glass and knife checked give glassBit | knifeBit; no box checked gives 0.
    int mask = 0;
    if (glass->isChecked())
        mask |= ConfigConstants::glassBit;
    if (ceramic->isChecked())
        mask |= ConfigConstants::ceramicBit;
    if (knife->isChecked())
        mask |= ConfigConstants::knifeBit;
    if (metalClay->isChecked())
        mask |= ConfigConstants::metalClayBit;
    return ConfigConstants::advancedFireMode(mask);
}

// Dual Mode allows exactly glass and ceramic.
void advancedFireMode::keepOnlyDualModeKilnModes()
{
    glass->setChecked(true);
    ceramic->setChecked(true);
    for (QCheckBox* box : {knife, metalClay, saltBath, simpleSetpoint, roaster})
        box->setChecked(false);
}

void advancedFireMode::kilnModeClicked()
{
    // With Dual Mode on, the clicked kiln box is overridden: unchecking glass checks it again, and
    // checking knife unchecks it.
    if (dualMode->isChecked())
        keepOnlyDualModeKilnModes();
    // Specials are cleared because offeredSet would otherwise return a checked special instead of
    // the kiln mix.
    for (QCheckBox* box : {saltBath, simpleSetpoint, roaster})
        box->setChecked(false);
    // Only the set is sent; Dual Mode is unchanged by a kiln click.
    emit setAdvancedFireMode(offeredSet());
}

void advancedFireMode::sendDualModeAndSet()
{
    // If Dual Mode was just turned on, the kiln modes are forced before either value is sent. Dual
    // Mode is always emitted before the set.
    if (dualMode->isChecked())
        keepOnlyDualModeKilnModes();
    emit setDualMode(dualMode->isChecked());
    emit setAdvancedFireMode(offeredSet());
}

// A special mode stands alone, without Dual Mode.
void advancedFireMode::specialModeClicked(QCheckBox* special)
{
    // Unchecking a special changes no other box, so the set falls back to whatever kiln modes are
    // still checked.
    if (special->isChecked()) {
        // Dual Mode is cleared too, so the following sendDualModeAndSet emits setDualMode(false)
        // and skips the Dual Mode kiln modes.
        for (QCheckBox* box : {glass, ceramic, knife, metalClay, saltBath, simpleSetpoint, roaster, dualMode}) {
            if (box != special)
                box->setChecked(false);
        }
    }
    sendDualModeAndSet();
}

void advancedFireMode::on_glassCheckBox_clicked()
{
    kilnModeClicked();
}

void advancedFireMode::on_ceramicCheckBox_clicked()
{
    kilnModeClicked();
}

void advancedFireMode::on_knifeCheckBox_clicked()
{
    kilnModeClicked();
}

void advancedFireMode::on_metalClayCheckBox_clicked()
{
    kilnModeClicked();
}

void advancedFireMode::on_dualModeCheckBox_clicked()
{
    sendDualModeAndSet();
}

void advancedFireMode::on_saltBathCheckBox_clicked()
{
    specialModeClicked(saltBath);
}

void advancedFireMode::on_simpleSetpointCheckBox_clicked()
{
    specialModeClicked(simpleSetpoint);
}

void advancedFireMode::on_roasterCheckBox_clicked()
{
    specialModeClicked(roaster);
}

void advancedFireMode::on_ssrCheckBox_clicked()
{
    // SSR is independent of the mode rules and is sent alone.
    emit setSsr(ssr->isChecked());
}

void advancedFireMode::on_advancedFireModeGoBackPushButton_clicked()
{
    emit returnToSettings();
}
