/*
 * Declares an empty widget class that has only a parent constructor.
 */
#pragma once

#include <QWidget>

class home : public QWidget
{
    Q_OBJECT

public:
    explicit home(QWidget* parent = nullptr);
};
