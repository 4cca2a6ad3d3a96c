/*
 * Declares an empty widget class that has only a parent constructor.
 */
#pragma once

#include <QWidget>

class executeSplash : public QWidget
{
    Q_OBJECT

public:
    explicit executeSplash(QWidget* parent = nullptr);
};
