/*
 * Declares an empty widget class that has only a parent constructor.
 */
#pragma once

#include <QWidget>

class header : public QWidget
{
    Q_OBJECT

public:
    explicit header(QWidget* parent = nullptr);
};
