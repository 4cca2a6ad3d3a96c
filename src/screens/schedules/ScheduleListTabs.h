#pragma once

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

class QListWidget;
class QListWidgetItem;
class QMessageBox;
class QTabWidget;
class QTimer;
class QWidget;

// The two tabs that the schedule list page and the schedule selector both
// show: the saved schedules and the user's favourites, read afresh on every
// reload, with the selection reminder and the favourites box that go with
// them. A page builds it where its tabs stand and keeps its own buttons,
// boxes and signals; the lists carry the object names by which the page's
// on_<list>_itemDoubleClicked slots find them. Every widget, box and the
// timer are children of the page, which deletes them.
class ScheduleListTabs
{
public:
    // Run when the favourites file could not be written: each page decides
    // how the user hears of it.
    using WriteFailure = std::function<void()>;

    ScheduleListTabs(QWidget* page, WriteFailure favoritesNotSaved);

    // Once, from the page's initialize(): the favourites box, the selection
    // reminder and the page's named message timer they run under, which the
    // page connects to its time-out slot.
    void createBoxes();
    QTimer* messageTimer() const;
    // The message timer ran out: its boxes close as if answered with their
    // escape button.
    void closeBoxes();

    // Nothing stays selected after a reload: a row may now stand for
    // another schedule.
    void reloadSchedules();
    void reloadFavorites();
    void clearListFocus();

    // The current tab decides which list's row counts: the one the user
    // selected on this showing of the page (ListSelection).
    const QListWidgetItem* selectedItem() const;
    QString selectedTitle() const;
    // The selected title; without one the reminder shows and there is none.
    std::optional<QString> selectedTitleOrRemind();
    // The schedule file a row stands for: the listed file's own name, or the
    // file the editors write for a favourite's title.
    static QString fileNameOf(const QListWidgetItem* item);
    void remindToSelect();

    // Whether the Favorites tab, as last read, holds the title.
    bool isListedFavorite(const QString& title) const;
    // The favourites box's two notices, each closing after 5 s.
    void showAlreadyFavorite(const QString& title);
    void showFavoriteAdded(const QString& title);
    // Only Yes removes: an unanswered question changes nothing. The
    // Favorites tab is read again once the removal has been written.
    void askToRemoveFavorite(const QString& title);

    // Run on the page's thread once a change of the favourites file has
    // been written or has failed; a failure has run the page's WriteFailure
    // first.
    using Saved = std::function<void(bool written)>;
    // Appends the title as the last favourite.
    void addFavorite(const QString& title, Saved saved);
    // Drops every line holding the title from the favourites file.
    void removeFavorite(const QString& title, Saved saved);

private:
    // The file is read, changed and written on the writer thread, behind
    // every write queued before, so that a change made while another waits
    // on the disk builds on it.
    void changeFavorites(std::function<void(QStringList&)> change, Saved saved);
    void buildTabs();
    QListWidget* buildList(const QString& objectName, QWidget* tab);
    static void fillList(QListWidget* list, const QStringList& titles, const QStringList& fileNames);
    void showFavoriteNotice(const QString& text);

    QWidget* page;
    WriteFailure favoritesNotSaved;
    QTabWidget* tabWidget = nullptr;
    QListWidget* scheduleListView = nullptr;
    QListWidget* favoriteScheduleListView = nullptr;
    QMessageBox* favoriteBox = nullptr;
    QMessageBox* selectReminder = nullptr;
    QTimer* timer = nullptr;
};
