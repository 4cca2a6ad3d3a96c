#pragma once

#include "constants/ConfigConstants.h"

#include <QWidget>

// Stand-in for the fire mode page until the page itself is built: the
// buttons, operations and signals that the top-level window wires, with
// nothing behind them yet.
class fireMode : public QWidget
{
    Q_OBJECT

public:
    explicit fireMode(QWidget* parent = nullptr);

public slots:
    void updateFireMode(ConfigConstants::fireMode mode);
    void updateAdvancedFireMode(ConfigConstants::advancedFireMode mask);

signals:
    void returnToSettings();
    void setFireMode(ConfigConstants::fireMode mode);
};
