/*
 * Constructs an empty widget; only the parent is passed on.
 */
#include "app/home.h"

home::home(QWidget* parent)
    : QWidget(parent)
{
}
