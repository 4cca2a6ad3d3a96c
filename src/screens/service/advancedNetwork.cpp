/*
 * Builds the advanced network page: a title and a back button whose click emits
 * returnToNetworkSettings.
 */
#include "screens/service/advancedNetwork.h"

#include "screens/common/FormParts.h"
#include "screens/common/PanelFont.h"
#include "screens/common/PanelGeometry.h"

#include <QLabel>
#include <QPushButton>

advancedNetwork::advancedNetwork(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("advancedNetwork"));
    resize(PanelGeometry::width, PanelGeometry::height);
    FormParts::backButton(QStringLiteral("advancedNetworkGoBackPushButton"), this);
    FormParts::textLabel(QStringLiteral("breadcrumb"), QRect(70, 232, 390, 40), PanelFont::asap(24, true),
                         Qt::AlignRight | Qt::AlignVCenter, this)
        ->setText(QStringLiteral("ADVANCED NETWORK"));
    // Runs after the back button exists, so its object name matches
    // on_advancedNetworkGoBackPushButton_clicked.
    QMetaObject::connectSlotsByName(this);
}

void advancedNetwork::on_advancedNetworkGoBackPushButton_clicked()
{
    emit returnToNetworkSettings();
}
