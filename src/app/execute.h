/*
 * Declares an empty widget class that has only a parent constructor.
 */
#pragma once

#include <QWidget>

class execute : public QWidget
{
    Q_OBJECT

public:
    explicit execute(QWidget* parent = nullptr);
};
