#include "app/stackWidget.h"

stackWidget::stackWidget(QWidget* parent)
    : QWidget(parent)
{
}

stackWidget::~stackWidget() = default;
