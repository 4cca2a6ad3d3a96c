#pragma once

#include <QRect>
#include <QString>

class QLabel;
class QWidget;

// Small pieces the pages build their forms from in code.
class FormParts
{
public:
    // An empty label with its object name at its place on the page.
    static QLabel* label(const QString& objectName, const QRect& geometry, QWidget* parent);
};
