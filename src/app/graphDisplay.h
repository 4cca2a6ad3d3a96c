/*
 * Declares an empty widget class that has only a parent constructor.
 */
#pragma once

#include <QWidget>

class graphDisplay : public QWidget
{
    Q_OBJECT

public:
    explicit graphDisplay(QWidget* parent = nullptr);
};
