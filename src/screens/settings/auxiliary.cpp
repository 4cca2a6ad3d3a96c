/*
 * Builds the auxiliary output page from two EnableSwitch groups and relays values between them and
 * the host. A click on output 1's buttons emits setAux1RelayEnable at once. The host's
 * updateAux1RelayEnable and updateAux2RelayEnable calls set what each switch shows. Output 2 has
 * no click slots here, so its switch only follows those updates.
 */
#include "screens/settings/auxiliary.h"

#include "screens/common/FormParts.h"
#include "screens/common/PanelFont.h"
#include "screens/common/PanelGeometry.h"

#include <QLabel>

auxiliary::auxiliary(QWidget* parent)
    : QWidget(parent)
{
    buildForm();
    // Runs after buildForm so the radio and back buttons already carry their names when the
    // on_<name>_clicked slots are joined.
    QMetaObject::connectSlotsByName(this);
}

void auxiliary::buildForm()
{
    setObjectName(QStringLiteral("auxiliary"));
    resize(PanelGeometry::width, PanelGeometry::height);
    // Both switches are built the same way at the same x, output 2 sitting 88 pixels lower; only
    // initialize treats output 2 differently.
    aux1.emplace(EnableSwitch::Names{QStringLiteral("aux1Group"), QStringLiteral("aux1OutputLabel"),
                                     QStringLiteral("aux1EnabledRadioButton"), QStringLiteral("aux1DisabledRadioButton")},
                 QStringLiteral("Auxiliary Output 1"), QPoint(40, 50), this);
    aux2.emplace(EnableSwitch::Names{QStringLiteral("aux2Group"), QStringLiteral("aux2OutputLabel"),
                                     QStringLiteral("aux2EnabledRadioButton"), QStringLiteral("aux2DisabledRadioButton")},
                 QStringLiteral("Auxiliary Output 2"), QPoint(40, 138), this);
    FormParts::backButton(QStringLiteral("auxiliaryGoBackPushButton"), this);
    FormParts::textLabel(QStringLiteral("breadcrumb"), QRect(70, 232, 390, 40), PanelFont::asap(24, true),
                         Qt::AlignRight | Qt::AlignVCenter, this)
        ->setText(QStringLiteral("AUXILIARY OUTPUT"));
}

// Output 2 is not offered: its switch stays out of sight, showing off until
// the host pushes its stored value.
void auxiliary::initialize()
{
    aux2->setVisible(false);
    aux2->show(false);
}

void auxiliary::updateAux1RelayEnable(bool on)
{
    aux1->show(on);
}

void auxiliary::updateAux2RelayEnable(bool on)
{
    aux2->show(on);
}

void auxiliary::on_aux1EnabledRadioButton_clicked()
{
    emit setAux1RelayEnable(true);
}

void auxiliary::on_aux1DisabledRadioButton_clicked()
{
    emit setAux1RelayEnable(false);
}

void auxiliary::on_auxiliaryGoBackPushButton_clicked()
{
    emit returnToSettings();
}
