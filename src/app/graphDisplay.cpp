/*
 * Constructs an empty widget; only the parent is passed on.
 */
#include "app/graphDisplay.h"

graphDisplay::graphDisplay(QWidget* parent)
    : QWidget(parent)
{
}
