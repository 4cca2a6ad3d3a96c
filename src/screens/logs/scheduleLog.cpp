/*
 * Builds the schedule log's page at panel size, with only a title and a back button whose click
 * asks to return to the event-log menu.
 */
#include "screens/logs/scheduleLog.h"

#include "screens/common/FormParts.h"
#include "screens/common/PanelFont.h"
#include "screens/common/PanelGeometry.h"

#include <QLabel>
#include <QPushButton>

scheduleLog::scheduleLog(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("scheduleLog"));
    resize(PanelGeometry::width, PanelGeometry::height);
    FormParts::backButton(QStringLiteral("scheduleLogGoBackPushButton"), this);
    FormParts::textLabel(QStringLiteral("breadcrumb"), QRect(70, 232, 390, 40), PanelFont::asap(24, true),
                         Qt::AlignRight | Qt::AlignVCenter, this)
        ->setText(QStringLiteral("SCHEDULE LOG"));
    // Binds the back-button slot by the button's object name, so it must run after the button is
    // made and the two names must match.
    QMetaObject::connectSlotsByName(this);
}

void scheduleLog::initialize()
{
}

void scheduleLog::on_scheduleLogGoBackPushButton_clicked()
{
    emit returnToEventLogs();
}
