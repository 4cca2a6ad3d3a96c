/*
 * Builds the notifications page from two EnableSwitch rows, alerts and alarms, each with an
 * enabled and a disabled button. Clicks map to setAlertsEnable or setAlarmsEnable, and pushed
 * values go to the matching switch's show.
 */
#include "screens/settings/notifications.h"

#include "screens/common/FormParts.h"
#include "screens/common/PanelFont.h"
#include "screens/common/PanelGeometry.h"

#include <QLabel>

notifications::notifications(QWidget* parent)
    : QWidget(parent)
{
    buildForm();
    QMetaObject::connectSlotsByName(this);
}

void notifications::buildForm()
{
    setObjectName(QStringLiteral("notifications"));
    resize(PanelGeometry::width, PanelGeometry::height);
    // The switches are built in place inside their optionals before connectSlotsByName runs, so
    // the on_..._clicked slots find their buttons by these names. The alarms row sits 88 pixels
    // below the alerts row.
    alerts.emplace(EnableSwitch::Names{QStringLiteral("alertsGroup"), QStringLiteral("label_2"),
                                       QStringLiteral("alertsEnabledButton"), QStringLiteral("alertsDisabledButton")},
                   QStringLiteral("Alerts"), QPoint(40, 50), this);
    alarms.emplace(EnableSwitch::Names{QStringLiteral("alarmsGroup"), QStringLiteral("label_3"),
                                       QStringLiteral("alarmsEnabledButton"), QStringLiteral("alarmsDisabledButton")},
                   QStringLiteral("Alarms"), QPoint(40, 138), this);
    FormParts::backButton(QStringLiteral("notificationsGoBackPushButton"), this);
    FormParts::textLabel(QStringLiteral("breadcrumb"), QRect(70, 232, 390, 40), PanelFont::asap(24, true),
                         Qt::AlignRight | Qt::AlignVCenter, this)
        ->setText(QStringLiteral("NOTIFICATIONS"));
}

void notifications::updateAlarmsEnable(bool on)
{
    // Both optionals are filled by buildForm in the constructor, so they are set whenever a slot
    // runs.
    alarms->show(on);
}

void notifications::updateAlertsEnable(bool on)
{
    alerts->show(on);
}

void notifications::on_alertsEnabledButton_clicked()
{
    emit setAlertsEnable(true);
}

void notifications::on_alertsDisabledButton_clicked()
{
    emit setAlertsEnable(false);
}

void notifications::on_alarmsEnabledButton_clicked()
{
    emit setAlarmsEnable(true);
}

void notifications::on_alarmsDisabledButton_clicked()
{
    emit setAlarmsEnable(false);
}

void notifications::on_notificationsGoBackPushButton_clicked()
{
    emit returnToSettings();
}
