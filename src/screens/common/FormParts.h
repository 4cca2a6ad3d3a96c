#pragma once

#include <QRect>
#include <QSize>
#include <QString>
#include <Qt>

class QFont;
class QLabel;
class QPushButton;
class QRadioButton;
class QWidget;

// Small pieces the pages build their forms from in code.
class FormParts
{
public:
    // An empty label with its object name at its place on the page.
    static QLabel* label(const QString& objectName, const QRect& geometry, QWidget* parent);

    // An empty label for text in the given font and alignment.
    static QLabel* textLabel(const QString& objectName, const QRect& geometry, const QFont& font,
                             Qt::Alignment alignment, QWidget* parent);

    // A button that shows only an image of the given size. By default it
    // never takes the focus, which would otherwise leave an entry line.
    static QPushButton* imageButton(const QString& objectName, const QRect& geometry, const QSize& iconSize,
                                    QWidget* parent, Qt::FocusPolicy focus = Qt::NoFocus);

    // The Back button in the bottom left corner of a page.
    static QPushButton* backButton(const QString& objectName, QWidget* parent,
                                   Qt::FocusPolicy focus = Qt::NoFocus);

    // A key of an on-screen keypad or keyboard, labelled with the text it
    // stands for; it never takes the focus from the entry line.
    static QPushButton* key(const QString& objectName, const QString& text, const QRect& geometry,
                            QWidget* parent);

    // A container of its own for a group of radio buttons: the buttons in it
    // exclude each other and no button of another group.
    static QWidget* optionGroup(const QString& objectName, const QRect& geometry, QWidget* parent);

    // A radio button of a group, in the given font; it never takes the focus,
    // whose frame would otherwise stay on the panel after a touch.
    static QRadioButton* radioButton(const QString& objectName, const QString& text, const QRect& geometry,
                                     const QFont& font, QWidget* group);
};
