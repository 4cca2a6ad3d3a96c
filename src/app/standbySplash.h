/*
 * Declares the standby splash, a QWidget with only a parent-taking constructor.
 */
#pragma once

#include <QWidget>

class standbySplash : public QWidget
{
    Q_OBJECT

public:
    explicit standbySplash(QWidget* parent = nullptr);
};
