#pragma once

#include <QObject>
#include <QString>

// The engine host's disk-space hook, called at start and before each
// firing. No space is measured yet, so the alert is never raised.
class diskMgr : public QObject
{
    Q_OBJECT

public:
    explicit diskMgr(QObject* parent = nullptr);

    void checkAvailableSpace();

signals:
    void diskSpaceAlert(QString title, QString text);
};
