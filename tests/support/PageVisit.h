#pragma once

#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QStackedWidget>
#include <QTest>

#include <functional>
#include <memory>

// A page in a page stack beside one other page, as the window holds its
// pages, shown and active: a row is chosen with a finger, and leaving the
// page and coming back gives the focus back the way the window's stack does
// (which makes a list's first row current, selecting nothing). The page is
// the test's: it is taken out of the stack again when the visit ends.
class PageVisit
{
public:
    explicit PageVisit(QWidget* page)
        : page(page)
    {
        // The other page takes the focus while the page is away, as the
        // summary's table or an editor's field does.
        auto* otherPage = new QWidget;
        new QLineEdit(otherPage);
        stack->addWidget(page);
        stack->addWidget(otherPage);
        stack->setCurrentWidget(page);
        stack->show();
        activate();
    }

    ~PageVisit()
    {
        stack->removeWidget(page);
        page->setParent(nullptr);
    }

    PageVisit(const PageVisit&) = delete;
    PageVisit& operator=(const PageVisit&) = delete;

    // A finger on the row: it is selected and the list has the focus. The
    // list lays its rows out late; their places are taken once it has.
    static void touchRow(QListWidget* list, int row)
    {
        QListWidgetItem* item = list->item(row);
        ASSERT_NE(item, nullptr) << row;
        list->doItemsLayout();
        list->scrollToItem(item);
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(item).center());
        ASSERT_EQ(list->selectedItems(), QList<QListWidgetItem*>{item}) << row;
    }

    // The page is left for the other one; meanwhile runs while it is away
    // (the window reloads a list there), then the page comes back. The
    // window is active, as on the panel once a box over it has closed.
    void leaveAndComeBack(const std::function<void()>& meanwhile = {})
    {
        activate();
        stack->setCurrentIndex(otherIndex);
        if (meanwhile)
            meanwhile();
        stack->setCurrentWidget(page);
    }

private:
    static constexpr int otherIndex = 1;

    void activate()
    {
        QApplication::setActiveWindow(stack.get());
        EXPECT_TRUE(QTest::qWaitForWindowActive(stack.get()));
    }

    QWidget* page;
    std::unique_ptr<QStackedWidget> stack = std::make_unique<QStackedWidget>();
};
