/*
 * Builds the zone control page: a row of three radio buttons for one, two and three zones, a label
 * with the wiring for the chosen count, the back button and a breadcrumb. A click sends its count
 * at once through setZones. When the host sends the count, updateZoneControl checks the matching
 * button and sets the wiring text through updateInstruction. Until that first push, the label
 * shows firstInstruction.
 */
#include "screens/settings/zoneControl.h"

#include "screens/common/FormParts.h"
#include "screens/common/PanelFont.h"
#include "screens/common/PanelGeometry.h"

#include <QLabel>
#include <QRadioButton>

namespace {

constexpr int radioPixelSize = 22;
constexpr int instructionPixelSize = 16;
const QRect rowGeometry(55, 55, 420, 40);
const QSize radioSize(140, 40);
const QRect instructionGeometry(10, 105, 460, 110);

// Shown from build until the host's first count arrives; its wording differs from
// singleZoneInstruction.
const QString firstInstruction = QStringLiteral("For Single Zone, use Thermocouple 1 Input \nand Outputs 1, 2, and 3");
const QString singleZoneInstruction = QStringLiteral("For Single Zone, use Thermocouple 1 Input.\n"
                                                     "Outputs 1, 2, and 3 respond to TC1");
const QString dualZoneInstruction = QStringLiteral("For Dual Zone, use Thermocouple 1 and 3 Inputs.\n"
                                                   "Outputs 1 and 2 respond to TC1\n"
                                                   "Output 3 responds to TC3");
const QString triZoneInstruction = QStringLiteral("For Three Zones, use Thermocouple 1, 2, and 3 Inputs.\n"
                                                  "Output 1 responds to TC1\n"
                                                  "Output 2 responds to TC2\n"
                                                  "Output 3 responds to TC3");

}  // namespace

zoneControl::zoneControl(QWidget* parent)
    : QWidget(parent)
{
    buildForm();
    // Comes after buildForm, so each on_..._clicked slot finds its button by object name.
    QMetaObject::connectSlotsByName(this);
}

void zoneControl::buildForm()
{
    setObjectName(QStringLiteral("zoneControl"));
    resize(PanelGeometry::width, PanelGeometry::height);
    buildZoneRow();
    instruction = FormParts::textLabel(QStringLiteral("zoneInstructionLabel"), instructionGeometry,
                                       PanelFont::myriad(instructionPixelSize), Qt::AlignCenter, this);
    instruction->setText(firstInstruction);
    FormParts::backButton(QStringLiteral("zoneControlGoBackPushButton"), this);
    FormParts::textLabel(QStringLiteral("breadcrumb"), QRect(70, 232, 390, 40), PanelFont::asap(24, true),
                         Qt::AlignRight | Qt::AlignVCenter, this)
        ->setText(QStringLiteral("ZONE CONTROL"));
}

void zoneControl::buildZoneRow()
{
    // The three buttons share one parent, and radio buttons are auto-exclusive by default, so
    // checking one unchecks the others. They sit at x 0, 140 and 280, filling the 420-wide row.
    QWidget* row = FormParts::optionGroup(QStringLiteral("zoneGroup"), rowGeometry, this);
    const QFont font = PanelFont::myriad(radioPixelSize);
    singleZoneButton = FormParts::radioButton(QStringLiteral("singleZoneRadioButton"), QStringLiteral("1 Zone"),
                                              QRect(QPoint(0, 0), radioSize), font, row);
    dualZoneButton = FormParts::radioButton(QStringLiteral("dualZoneRadioButton"), QStringLiteral("2 Zone"),
                                            QRect(QPoint(radioSize.width(), 0), radioSize), font, row);
    triZoneButton = FormParts::radioButton(QStringLiteral("triZoneRadioButton"), QStringLiteral("3 Zone"),
                                           QRect(QPoint(2 * radioSize.width(), 0), radioSize), font, row);
}

// A count the controller cannot drive shows as a single zone.
void zoneControl::updateZoneControl(int zones)
{
    // Worked: 0 or 5 becomes 1, which checks singleZoneButton and shows the single-zone wiring. 2
    // is kept and checks dualZoneButton.
    if (zones < 1 || zones > 3)
        zones = 1;
    QRadioButton* const buttons[] = {singleZoneButton, dualZoneButton, triZoneButton};
    // After the clamp, zones - 1 is always 0, 1 or 2. setChecked emits no clicked, so nothing is
    // sent back to the host.
    buttons[zones - 1]->setChecked(true);
    updateInstruction(zones);
}

void zoneControl::updateInstruction(int zones)
{
    // Any count other than 2 or 3 gets the single-zone text, so a direct call with an out-of-range
    // count matches what updateZoneControl shows.
    switch (zones) {
    case 2:
        instruction->setText(dualZoneInstruction);
        break;
    case 3:
        instruction->setText(triZoneInstruction);
        break;
    default:
        instruction->setText(singleZoneInstruction);
        break;
    }
}

void zoneControl::on_singleZoneRadioButton_clicked()
{
    // Sends the count without changing the label; the wiring text changes only when the host
    // pushes the count back.
    emit setZones(1);
}

void zoneControl::on_dualZoneRadioButton_clicked()
{
    emit setZones(2);
}

void zoneControl::on_triZoneRadioButton_clicked()
{
    emit setZones(3);
}

void zoneControl::on_zoneControlGoBackPushButton_clicked()
{
    emit returnToSettings();
}
