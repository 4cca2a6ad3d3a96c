/*
 * Builds a grid of seven radio buttons, one per fire mode, and keeps modeButtons mapping each mode
 * to its button. A click sends that button's mode at once. When the host pushes a new offered set,
 * updateAdvancedFireMode hides the modes outside it, keeps the checked kiln mode if it is still
 * offered or else checks the first offered one, lets any offered special mode override that, and
 * then sends whichever button ends up checked. appliedMask lets each distinct set through once.
 */
#include "screens/schedules/fireMode.h"

#include "screens/common/FormParts.h"
#include "screens/common/PanelFont.h"
#include "screens/common/PanelGeometry.h"

#include <QLabel>
#include <QRadioButton>

namespace {

constexpr int radioPixelSize = 20;
// Two columns of 200 and four rows of 36 give the 400 by 144 grid.
const QRect gridGeometry(60, 84, 400, 144);
const QSize cellSize(200, 36);

struct ModeOption
{
    const char* objectName;
    const char* text;
    int row;
    int column;
    ConfigConstants::fireMode mode;
};

// row and column pick the grid cell; row 3 holds only Roaster, in column 1.
const ModeOption modeOptions[] = {
    {"glassRadioButton", "Glass", 0, 0, ConfigConstants::glassMode},
    {"knifeRadioButton", "Knife", 0, 1, ConfigConstants::knifeMode},
    {"ceramicRadioButton", "Ceramic", 1, 0, ConfigConstants::ceramicMode},
    {"metalClayRadioButton", "Metal Clay", 1, 1, ConfigConstants::metalClayMode},
    {"simpleSetpointRadioButton", "Simple Setpoint", 2, 0, ConfigConstants::simpleSetpointMode},
    {"saltBathRadioButton", "Salt Bath", 2, 1, ConfigConstants::saltBathMode},
    {"roasterRadioButton", "Roaster", 3, 1, ConfigConstants::roasterMode},
};

// The kiln modes in the order the page prefers them.
const ConfigConstants::fireMode kilnModes[] = {ConfigConstants::glassMode, ConfigConstants::ceramicMode,
                                               ConfigConstants::knifeMode, ConfigConstants::metalClayMode};

// Each later one wins over the earlier ones and over every kiln mode.
const ConfigConstants::fireMode specialModes[] = {ConfigConstants::saltBathMode,
                                                  ConfigConstants::simpleSetpointMode,
                                                  ConfigConstants::roasterMode};

// A mode's value is its bit position in the mask: a mode of 2 is offered when the mask has bit 1
// << 2 = 4 set.
bool offers(int mask, ConfigConstants::fireMode mode)
{
    return mask & (1 << mode);
}

}  // namespace

fireMode::fireMode(QWidget* parent)
    : QWidget(parent)
{
    buildForm();
    QMetaObject::connectSlotsByName(this);
}

void fireMode::buildForm()
{
    setObjectName(QStringLiteral("fireMode"));
    resize(PanelGeometry::width, PanelGeometry::height);
    FormParts::textLabel(QStringLiteral("firingModeLabel"), QRect(0, 44, PanelGeometry::width, 38),
                         PanelFont::myriad(26, true), Qt::AlignCenter, this)
        ->setText(QStringLiteral("Firing Mode"));
    buildModeGrid();
    FormParts::backButton(QStringLiteral("fireModeGoBackPushButton"), this);
    FormParts::textLabel(QStringLiteral("breadcrumb"), QRect(70, 232, 390, 40), PanelFont::asap(24, true),
                         Qt::AlignRight | Qt::AlignVCenter, this)
        ->setText(QStringLiteral("FIRE MODE"));
}

// One container for all seven, so that checking one unchecks the others.
void fireMode::buildModeGrid()
{
    QWidget* grid = FormParts::optionGroup(QStringLiteral("layoutWidget"), gridGeometry, this);
    for (const ModeOption& option : modeOptions) {
        // Example: Metal Clay at row 1, column 1 gets a 200 by 36 cell at (200, 36); Roaster at
        // row 3, column 1 gets one at (200, 108).
        const QRect cell(QPoint(option.column * cellSize.width(), option.row * cellSize.height()), cellSize);
        // A QMap walks its keys in ascending order, so showOffered and sendCheckedMode visit the
        // modes in enum order, not grid order.
        modeButtons.insert(option.mode,
                           FormParts::radioButton(QString::fromLatin1(option.objectName),
                                                  QString::fromLatin1(option.text), cell,
                                                  PanelFont::myriad(radioPixelSize), grid));
    }
}

// A mode outside the known ones leaves the buttons as they are.
void fireMode::updateFireMode(ConfigConstants::fireMode mode)
{
    // setChecked emits no clicked signal, so a pushed mode is never sent back to the host.
    if (QRadioButton* button = modeButtons.value(mode))
        button->setChecked(true);
}

// Each offered set is answered once: the page's own pick makes the host push
// every value again, the same set included, which must not answer again.
void fireMode::updateAdvancedFireMode(ConfigConstants::advancedFireMode mask)
{
    if (mask == appliedMask)
        return;
    // Stored before the picks, because the setFireMode sent below leads the host to push the set
    // again.
    appliedMask = mask;
    showOffered(mask);
    pickKilnMode(mask);
    pickSpecialMode(mask);
    sendCheckedMode();
}

// A hidden button keeps its checked state, so an empty set keeps the mode.
void fireMode::showOffered(int mask)
{
    for (auto it = modeButtons.cbegin(); it != modeButtons.cend(); ++it)
        it.value()->setVisible(offers(mask, it.key()));
}

void fireMode::pickKilnMode(int mask)
{
    // The checked kiln mode is kept while the set still offers it.
    for (ConfigConstants::fireMode mode : kilnModes) {
        if (modeButtons.value(mode)->isChecked() && offers(mask, mode))
            return;
    }
    // Otherwise the first offered one in kilnModes order is checked. Example: glass checked, set
    // offering ceramic and knife only: ceramic is checked.
    for (ConfigConstants::fireMode mode : kilnModes) {
        if (offers(mask, mode)) {
            modeButtons.value(mode)->setChecked(true);
            return;
        }
    }
}

void fireMode::pickSpecialMode(int mask)
{
    // Every offered special mode is checked in turn; as the radios exclude one another, the last
    // offered one in specialModes stays checked.
    for (ConfigConstants::fireMode mode : specialModes) {
        if (offers(mask, mode))
            modeButtons.value(mode)->setChecked(true);
    }
}

void fireMode::sendCheckedMode()
{
    // The radios are exclusive, so at most one is checked; when none is, nothing is sent.
    for (auto it = modeButtons.cbegin(); it != modeButtons.cend(); ++it) {
        if (it.value()->isChecked()) {
            emit setFireMode(it.key());
            return;
        }
    }
}

void fireMode::on_glassRadioButton_clicked()
{
    emit setFireMode(ConfigConstants::glassMode);
}

void fireMode::on_ceramicRadioButton_clicked()
{
    emit setFireMode(ConfigConstants::ceramicMode);
}

void fireMode::on_knifeRadioButton_clicked()
{
    emit setFireMode(ConfigConstants::knifeMode);
}

void fireMode::on_metalClayRadioButton_clicked()
{
    emit setFireMode(ConfigConstants::metalClayMode);
}

void fireMode::on_saltBathRadioButton_clicked()
{
    emit setFireMode(ConfigConstants::saltBathMode);
}

void fireMode::on_simpleSetpointRadioButton_clicked()
{
    emit setFireMode(ConfigConstants::simpleSetpointMode);
}

void fireMode::on_roasterRadioButton_clicked()
{
    emit setFireMode(ConfigConstants::roasterMode);
}

void fireMode::on_fireModeGoBackPushButton_clicked()
{
    emit returnToSettings();
}
