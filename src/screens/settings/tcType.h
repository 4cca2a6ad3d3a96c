#pragma once

#include "constants/ConfigConstants.h"

#include <QWidget>

// Stand-in for the thermocouple type page until the page itself is built: the
// buttons, operations and signals that the top-level window wires, with
// nothing behind them yet.
class tcType : public QWidget
{
    Q_OBJECT

public:
    explicit tcType(QWidget* parent = nullptr);

public slots:
    void updateTcType(ConfigConstants::tcType type);

signals:
    void returnToSettings();
    void setTcType(ConfigConstants::tcType type);
};
