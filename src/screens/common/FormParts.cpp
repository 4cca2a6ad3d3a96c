/*
 * Factory functions that create each widget as a child of the given parent, set its object name
 * and geometry, and return it for the caller to finish. textLabel and backButton build on label
 * and imageButton. key and radioButton always take Qt::NoFocus, with no way for the caller to
 * choose.
 */
#include "screens/common/FormParts.h"

#include <QFont>
#include <QIcon>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>

namespace {

// The 70-pixel square starts 10 pixels left of its parent's edge and reaches down to y 288.
const QRect backGeometry(-10, 218, 70, 70);
const QSize backIconSize(20, 20);
const QString backImage = QStringLiteral(":/resources/returnButton.png");

} // namespace

QLabel* FormParts::label(const QString& objectName, const QRect& geometry, QWidget* parent)
{
    auto* label = new QLabel(parent);
    label->setObjectName(objectName);
    label->setGeometry(geometry);
    return label;
}

QLabel* FormParts::textLabel(const QString& objectName, const QRect& geometry, const QFont& font,
                             Qt::Alignment alignment, QWidget* parent)
{
    QLabel* textLabel = label(objectName, geometry, parent);
    textLabel->setFont(font);
    textLabel->setAlignment(alignment);
    return textLabel;
}

QPushButton* FormParts::imageButton(const QString& objectName, const QRect& geometry, const QSize& iconSize,
                                    QWidget* parent, Qt::FocusPolicy focus)
{
    // Created without text or icon; a caller that wants an image sets the icon afterwards, as
    // backButton does.
    auto* button = new QPushButton(parent);
    button->setObjectName(objectName);
    button->setGeometry(geometry);
    button->setIconSize(iconSize);
    button->setFocusPolicy(focus);
    return button;
}

QPushButton* FormParts::backButton(const QString& objectName, QWidget* parent, Qt::FocusPolicy focus)
{
    QPushButton* back = imageButton(objectName, backGeometry, backIconSize, parent, focus);
    back->setIcon(QIcon(backImage));
    return back;
}

QPushButton* FormParts::key(const QString& objectName, const QString& text, const QRect& geometry, QWidget* parent)
{
    auto* key = new QPushButton(text, parent);
    key->setObjectName(objectName);
    key->setGeometry(geometry);
    key->setFocusPolicy(Qt::NoFocus);
    return key;
}

QWidget* FormParts::optionGroup(const QString& objectName, const QRect& geometry, QWidget* parent)
{
    // A plain QWidget is enough: Qt's radio buttons exclude only siblings under the same parent,
    // so giving each group its own parent keeps the groups apart.
    auto* group = new QWidget(parent);
    group->setObjectName(objectName);
    group->setGeometry(geometry);
    return group;
}

QRadioButton* FormParts::radioButton(const QString& objectName, const QString& text, const QRect& geometry,
                                     const QFont& font, QWidget* group)
{
    auto* button = new QRadioButton(text, group);
    button->setObjectName(objectName);
    button->setGeometry(geometry);
    button->setFont(font);
    button->setFocusPolicy(Qt::NoFocus);
    return button;
}
