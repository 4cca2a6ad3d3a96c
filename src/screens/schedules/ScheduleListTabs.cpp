/*
 * Builds the two schedule lists on a host page, fills them from the files, and runs the favourites
 * box and the selection reminder under one shared message timer. The constructor builds the tabs
 * and lists. createBoxes must run before any box or timer call (closeBoxes, remindToSelect and the
 * notices), since those pointers start null. A reload reads through fileIO and refills a list;
 * schedule rows keep their file name in the item's user role, while favourite rows carry none, so
 * fileNameOf derives it from the title. Favourite changes are queued through FileWriter, which
 * reads, changes and writes the file, then reports back to the page.
 */
#include "screens/schedules/ScheduleListTabs.h"

#include "screens/common/ListSelection.h"
#include "screens/common/ModalBox.h"
#include "screens/common/PageConventions.h"
#include "screens/common/PanelFont.h"
#include "storage/FileWriter.h"
#include "storage/fileIO.h"

#include <QListWidget>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>

#include <utility>

namespace {

// The favourite notice closes by itself after this long.
constexpr int favoriteNoticeTimeoutMs = 5000;

// Follows the order in which buildTabs adds the tabs: Schedules at 0, Favorites at 1. selectedItem
// relies on it to pick the list.
constexpr int favoritesTabIndex = 1;
// The file name a listed schedule was read from.
constexpr int fileNameRole = Qt::UserRole;

// fileNameOf appends this to a favourite's title and titleOf strips it from a listed name. This
// lets a favourite map to the same file name a listed schedule carries.
const QString scheduleFileSuffix = QStringLiteral(".txt");
const QString listStyle =
    QStringLiteral("alternate-background-color: rgb(200,200,200); background-color: rgb(255,255,255);");
const QString selectReminderText = QStringLiteral("<p align='center'><b>Select a Schedule</b>"
                                                  "<br><br>Please select a schedule to get started!<br>");

// A schedule file is named after its title; only the suffix the file layer
// adds is taken off, so a title may hold dots of its own.
QString titleOf(const QString& fileName)
{
    // For example, "Glaze.1.txt" becomes "Glaze.1", while a name without the suffix is returned
    // unchanged.
    return fileName.endsWith(scheduleFileSuffix) ? fileName.chopped(scheduleFileSuffix.size()) : fileName;
}

} // namespace

ScheduleListTabs::ScheduleListTabs(QWidget* page, WriteFailure favoritesNotSaved)
    : page(page)
    , favoritesNotSaved(std::move(favoritesNotSaved))
{
    // Only the tabs and lists are built here; the boxes and the timer wait for createBoxes.
    buildTabs();
}

void ScheduleListTabs::buildTabs()
{
    tabWidget = new QTabWidget(page);
    tabWidget->setObjectName(QStringLiteral("tabWidget"));
    tabWidget->setGeometry(199, 45, 271, 187);
    tabWidget->setFont(PanelFont::myriad(16));
    auto* schedulesTab = new QWidget;
    schedulesTab->setObjectName(QStringLiteral("schedulesTab"));
    auto* favoritesTab = new QWidget;
    favoritesTab->setObjectName(QStringLiteral("favoritesTab"));
    tabWidget->addTab(schedulesTab, QStringLiteral("Schedules"));
    tabWidget->addTab(favoritesTab, QStringLiteral("Favorites"));
    scheduleListView = buildList(QStringLiteral("scheduleListView"), schedulesTab);
    favoriteScheduleListView = buildList(QStringLiteral("favoriteScheduleListView"), favoritesTab);
    // The object is not kept: it is parented to the page, and selectedItem asks
    // ListSelection::selectedRow for each list.
    new ListSelection(page, {scheduleListView, favoriteScheduleListView});
    tabWidget->setCurrentIndex(0);
}

QListWidget* ScheduleListTabs::buildList(const QString& objectName, QWidget* tab)
{
    auto* list = new QListWidget(tab);
    list->setObjectName(objectName);
    // The zero-margin layout lets the list fill its whole tab.
    auto* fill = new QVBoxLayout(tab);
    fill->setContentsMargins(0, 0, 0, 0);
    fill->addWidget(list);
    list->setFont(PanelFont::myriad(20));
    list->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Long titles wrap onto a second line rather than losing their ends, so
    // each can be told apart.
    list->setTextElideMode(Qt::ElideNone);
    list->setWordWrap(true);
    list->setSpacing(4);
    return list;
}

void ScheduleListTabs::createBoxes()
{
    favoriteBox = ModalBox::frameless(page, QMessageBox::Ok);
    favoriteBox->setObjectName(QStringLiteral("favoriteBox"));
    // Its text and buttons are set for each use; titles are shown as typed,
    // never read as markup.
    favoriteBox->setTextFormat(Qt::PlainText);
    selectReminder = ModalBox::frameless(page, QMessageBox::Ok);
    selectReminder->setObjectName(QStringLiteral("selectReminder"));
    selectReminder->setText(selectReminderText);
    // Both boxes run under this one timer, so only one of them can be timed at a time.
    timer = new QTimer(page);
    timer->setObjectName(QStringLiteral("messageTimer"));
}

QTimer* ScheduleListTabs::messageTimer() const
{
    return timer;
}

void ScheduleListTabs::closeBoxes()
{
    // Both boxes are closed because either may be the one running under the shared timer.
    timer->stop();
    favoriteBox->close();
    selectReminder->close();
}

void ScheduleListTabs::reloadSchedules()
{
    // These are file names, not titles: each row shows the title and keeps its file name under
    // fileNameRole.
    const QStringList fileNames = fileIO().readScheduleTitles();
    QStringList titles;
    for (const QString& fileName : fileNames)
        titles.append(titleOf(fileName));
    fillList(scheduleListView, titles, fileNames);
}

void ScheduleListTabs::reloadFavorites()
{
    // No file names are passed, so favourite rows get no fileNameRole and fileNameOf builds the
    // name from the row's text.
    fillList(favoriteScheduleListView, fileIO().readFavorites(), {});
}

void ScheduleListTabs::fillList(QListWidget* list, const QStringList& titles, const QStringList& fileNames)
{
    list->clear();
    for (int row = 0; row < titles.size(); ++row) {
        auto* item = new QListWidgetItem(titles.at(row), list);
        // The guard covers a shorter file-name list, such as the empty one given for favourites.
        if (row < fileNames.size())
            item->setData(fileNameRole, fileNames.at(row));
    }
    list->setAlternatingRowColors(true);
    list->setStyleSheet(listStyle);
    list->setCurrentRow(-1);
}

void ScheduleListTabs::clearListFocus()
{
    scheduleListView->clearFocus();
}

const QListWidgetItem* ScheduleListTabs::selectedItem() const
{
    const QListWidget* list =
        tabWidget->currentIndex() == favoritesTabIndex ? favoriteScheduleListView : scheduleListView;
    // A negative row means nothing was selected on this list, which gives nullptr.
    const int row = ListSelection::selectedRow(list);
    return row >= 0 ? list->item(row) : nullptr;
}

QString ScheduleListTabs::selectedTitle() const
{
    const QListWidgetItem* item = selectedItem();
    return item ? item->text() : QString();
}

std::optional<QString> ScheduleListTabs::selectedTitleOrRemind()
{
    if (const QListWidgetItem* item = selectedItem())
        return item->text();
    remindToSelect();
    return std::nullopt;
}

QString ScheduleListTabs::fileNameOf(const QListWidgetItem* item)
{
    const QString listed = item->data(fileNameRole).toString();
    // A favourite "Bisque" gives "Bisque.txt"; a listed schedule returns the name it was read
    // from.
    return listed.isEmpty() ? item->text() + scheduleFileSuffix : listed;
}

void ScheduleListTabs::remindToSelect()
{
    ModalBox::run(selectReminder, timer, PageConventions::answerTimeoutMs);
}

bool ScheduleListTabs::isListedFavorite(const QString& title) const
{
    // The match is exact and case-sensitive, so "bisque" does not find "Bisque".
    return !favoriteScheduleListView->findItems(title, Qt::MatchExactly | Qt::MatchCaseSensitive).isEmpty();
}

void ScheduleListTabs::showAlreadyFavorite(const QString& title)
{
    showFavoriteNotice(title + QStringLiteral(" is already a favorite"));
}

void ScheduleListTabs::showFavoriteAdded(const QString& title)
{
    showFavoriteNotice(QStringLiteral("Schedule ") + title + QStringLiteral(" has been added to your favorites"));
}

void ScheduleListTabs::showFavoriteNotice(const QString& text)
{
    // The buttons are reset on every notice because askToRemoveFavorite leaves Yes and No on this
    // same box.
    favoriteBox->setStandardButtons(QMessageBox::Ok);
    favoriteBox->setText(text);
    ModalBox::run(favoriteBox, timer, favoriteNoticeTimeoutMs);
}

void ScheduleListTabs::askToRemoveFavorite(const QString& title)
{
    favoriteBox->setStandardButtons(QMessageBox::Yes | QMessageBox::No);
    // No is the default, so an accidental Enter removes nothing.
    favoriteBox->setDefaultButton(QMessageBox::No);
    favoriteBox->setText(QStringLiteral("Are you sure you want to remove ") + title
                         + QStringLiteral(" from your favorites?"));
    if (ModalBox::run(favoriteBox, timer, PageConventions::answerTimeoutMs) != QMessageBox::Yes)
        return;
    // The result is ignored: the tab is read again whether or not the write succeeded, and a
    // failure has already run favoritesNotSaved.
    removeFavorite(title, [this](bool) { reloadFavorites(); });
}

void ScheduleListTabs::addFavorite(const QString& title, Saved saved)
{
    // The title is appended whether or not the file already holds it.
    changeFavorites([title](QStringList& favorites) { favorites.append(title); }, std::move(saved));
}

void ScheduleListTabs::removeFavorite(const QString& title, Saved saved)
{
    // removeAll drops every line equal to the title, so duplicates go too.
    changeFavorites([title](QStringList& favorites) { favorites.removeAll(title); }, std::move(saved));
}

void ScheduleListTabs::changeFavorites(std::function<void(QStringList&)> change, Saved saved)
{
    FileWriter::queue(
        page,
        [change = std::move(change)] {
            // A new reader is made inside the job, so the list it changes is the file as it stands
            // when this write's turn comes.
            const fileIO files;
            QStringList favorites = files.readFavorites();
            change(favorites);
            return files.writeFavorites(favorites);
        },
        [this, saved = std::move(saved)](bool written) {
            // The page's failure handler runs before the caller's callback, in that order.
            if (!written)
                favoritesNotSaved();
            saved(written);
        });
}
