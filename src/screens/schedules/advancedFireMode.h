#pragma once

#include "constants/ConfigConstants.h"

#include <QWidget>

// Stand-in for the advanced fire mode page until the page itself is built: the
// buttons, operations and signals that the top-level window wires, with
// nothing behind them yet.
class advancedFireMode : public QWidget
{
    Q_OBJECT

public:
    explicit advancedFireMode(QWidget* parent = nullptr);

public slots:
    void updateAdvancedFireMode(ConfigConstants::advancedFireMode mask);
    void updateDualMode(bool on);
    void updateSsr(bool on);

signals:
    void returnToSettings();
    void setAdvancedFireMode(ConfigConstants::advancedFireMode mask);
    void setDualMode(bool on);
    void setSsr(bool on);
};
