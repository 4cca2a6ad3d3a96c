#pragma once

#include <QWidget>

// Stand-in for the zone control page until the page itself is built: the
// buttons, operations and signals that the top-level window wires, with
// nothing behind them yet.
class zoneControl : public QWidget
{
    Q_OBJECT

public:
    explicit zoneControl(QWidget* parent = nullptr);

public slots:
    void updateZoneControl(int zones);

signals:
    void returnToSettings();
    void setZones(int zones);
};
