/*
 * Builds the standby splash as an empty QWidget under the given parent.
 */
#include "app/standbySplash.h"

standbySplash::standbySplash(QWidget* parent)
    : QWidget(parent)
{
}
