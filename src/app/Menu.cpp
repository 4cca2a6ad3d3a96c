/*
 * An empty widget whose constructor only hands the parent to QWidget.
 */
#include "app/Menu.h"

Menu::Menu(QWidget* parent)
    : QWidget(parent)
{
}
