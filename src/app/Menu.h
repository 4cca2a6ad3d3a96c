/*
 * Menu is a QWidget subclass with only a constructor that takes a parent.
 */
#pragma once

#include <QWidget>

class Menu : public QWidget
{
    Q_OBJECT

public:
    explicit Menu(QWidget* parent = nullptr);
};
