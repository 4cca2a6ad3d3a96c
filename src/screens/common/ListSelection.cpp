#include "screens/common/ListSelection.h"

#include <QAbstractItemView>
#include <QEvent>
#include <QItemSelectionModel>
#include <QWidget>

#include <utility>

ListSelection::ListSelection(QWidget* page, QList<QAbstractItemView*> views)
    : QObject(page)
    , views(std::move(views))
{
    page->installEventFilter(this);
}

int ListSelection::selectedRow(const QAbstractItemView* view)
{
    const QItemSelectionModel* selection = view->selectionModel();
    const QModelIndexList selected = selection ? selection->selectedIndexes() : QModelIndexList();
    return selected.isEmpty() ? -1 : selected.first().row();
}

bool ListSelection::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Show)
        forgetSelections();
    return QObject::eventFilter(watched, event);
}

// The view's own setCurrentIndex also keeps it from making a row current
// when the focus comes back, which would draw as if it were chosen.
void ListSelection::forgetSelections()
{
    for (QAbstractItemView* view : qAsConst(views)) {
        view->clearSelection();
        view->setCurrentIndex(QModelIndex());
    }
}
