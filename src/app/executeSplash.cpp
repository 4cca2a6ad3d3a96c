/*
 * Constructs an empty widget; only the parent is passed on.
 */
#include "app/executeSplash.h"

executeSplash::executeSplash(QWidget* parent)
    : QWidget(parent)
{
}
