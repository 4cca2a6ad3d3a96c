#include "screens/common/FormParts.h"

#include <QLabel>

QLabel* FormParts::label(const QString& objectName, const QRect& geometry, QWidget* parent)
{
    auto* label = new QLabel(parent);
    label->setObjectName(objectName);
    label->setGeometry(geometry);
    return label;
}
