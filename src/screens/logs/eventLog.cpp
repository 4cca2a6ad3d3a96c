#include "screens/logs/eventLog.h"

#include <QLabel>
#include <QPushButton>

eventLog::eventLog(QWidget* parent)
    : QWidget(parent)
{
    auto* title = new QLabel(QStringLiteral("event log"), this);
    title->setObjectName(QStringLiteral("breadcrumb"));
    title->setGeometry(10, 45, 460, 30);
    const QStringList buttonNames = {
        QStringLiteral("firingLogPushButton"),
        QStringLiteral("errorLogPushButton"),
    };
    int row = 0;
    for (const QString& name : buttonNames) {
        auto* button = new QPushButton(QString(name).remove(QStringLiteral("PushButton")), this);
        button->setObjectName(name);
        button->setGeometry(10 + (row / 6) * 235, 80 + (row % 6) * 31, 225, 28);
        ++row;
    }
}

void eventLog::initialize()
{
}
