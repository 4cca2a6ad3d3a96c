#pragma once

#include <gtest/gtest.h>

#include <QRadioButton>
#include <QStringList>
#include <QTest>
#include <QWidget>

// A page's radio buttons, touched and read by their object names.
namespace RadioButtons {

inline void click(QWidget* page, const char* objectName)
{
    auto* button = page->findChild<QRadioButton*>(QString::fromLatin1(objectName));
    ASSERT_NE(button, nullptr) << objectName;
    QTest::mouseClick(button, Qt::LeftButton);
}

// The names of the checked buttons, in the page's child order.
inline QStringList checked(const QWidget* page)
{
    QStringList names;
    for (const QRadioButton* button : page->findChildren<QRadioButton*>()) {
        if (button->isChecked())
            names << button->objectName();
    }
    return names;
}

}  // namespace RadioButtons
