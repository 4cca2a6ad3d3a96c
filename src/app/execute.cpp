/*
 * Constructs an empty widget; only the parent is passed on.
 */
#include "app/execute.h"

execute::execute(QWidget* parent)
    : QWidget(parent)
{
}
