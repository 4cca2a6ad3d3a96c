#pragma once

#include <QList>
#include <QObject>

class QAbstractItemView;
class QEvent;
class QWidget;

// What a list page's buttons act on: only a row the user selected while the
// page has been on show. A list makes its first row current when it gets the
// focus back (after another page or a box was over it) without selecting
// it, and a row chosen on an earlier visit may since stand for something
// else; neither counts as the user's choice. The pages ask selectedRow(),
// never the list's current row, and every showing of the page starts with
// nothing selected.
class ListSelection : public QObject
{
public:
    // Watches the page as its child: each time it is shown, the views'
    // selections and current rows are cleared.
    ListSelection(QWidget* page, QList<QAbstractItemView*> views);

    // The row the user selected in the view, -1 when none.
    static int selectedRow(const QAbstractItemView* view);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void forgetSelections();

    QList<QAbstractItemView*> views;
};
