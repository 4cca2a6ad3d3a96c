/*
 * Constructs an empty widget; only the parent is passed on.
 */
#include "app/header.h"

header::header(QWidget* parent)
    : QWidget(parent)
{
}
