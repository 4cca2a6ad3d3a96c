/*
 * Runs the schedule list page: four image tiles and a back button around a ScheduleListTabs object
 * that owns both lists, the favourites and reminder boxes and the message timer. initialize must
 * run before any tile is used, because it creates the delete question and the failure box that the
 * slots and the favourites failure callback use. Summary and edit emit the selected title. Delete
 * asks under the shared timer and queues the file removal through FileWriter; then scheduleRemoved
 * emits deleteSchedule, drops the title from the favourites and reloads both lists.
 */
#include "screens/schedules/schedules.h"

#include "screens/common/FormParts.h"
#include "screens/common/ModalBox.h"
#include "screens/common/PageConventions.h"
#include "screens/common/PanelFont.h"
#include "screens/common/PanelGeometry.h"
#include "screens/schedules/ScheduleListTabs.h"
#include "storage/FileWriter.h"
#include "storage/fileIO.h"

#include <QIcon>
#include <QLabel>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

#include <optional>

namespace {

constexpr int formWidth = PanelGeometry::width;
constexpr int formHeight = PanelGeometry::height;
// The icon fills the whole 90 by 68 tile.
const QSize tileIcon(90, 68);


// %1 receives the HTML-escaped title, since the box shows rich text.
const QString deleteQuestionTemplate =
    QStringLiteral("<p align='center'><b>DELETE SCHEDULE?</b>"
                   "<br><br>Are you sure you want to delete the selected schedule %1?<br>"
                   "<br><br>This operation cannot be undone!</p>");
const QString favoritesFailureText =
    QStringLiteral("The favorites could not be saved. The disk may be full or read-only.");

} // namespace

schedules::schedules(QWidget* parent)
    : QWidget(parent)
{
    buildForm();
    // Runs after buildForm, so the tiles and the back button already carry the object names that
    // the on_..._clicked slots are matched by.
    QMetaObject::connectSlotsByName(this);
}

schedules::~schedules() = default;

void schedules::buildForm()
{
    setObjectName(QStringLiteral("schedules"));
    resize(formWidth, formHeight);
    buildButtons();
    // Favourite writes that fail are reported through reportFailure, which needs the failure box
    // made in initialize.
    lists = std::make_unique<ScheduleListTabs>(this, [this] { reportFailure(favoritesFailureText); });
    FormParts::textLabel(QStringLiteral("breadcrumb"), QRect(260, 232, 200, 40), PanelFont::asap(24, true),
                         Qt::AlignRight | Qt::AlignVCenter, this)
        ->setText(QStringLiteral("SCHEDULES"));
}

void schedules::buildButtons()
{
    summaryPushButton = FormParts::imageButton(QStringLiteral("summaryPushButton"), QRect(10, 45, 90, 68), tileIcon, this);
    deletePushButton = FormParts::imageButton(QStringLiteral("deletePushButton"), QRect(100, 45, 90, 68), tileIcon, this);
    editSchedulePushButton = FormParts::imageButton(QStringLiteral("editSchedulePushButton"), QRect(10, 115, 90, 68), tileIcon, this);
    newSchedulePushButton = FormParts::imageButton(QStringLiteral("newSchedulePushButton"), QRect(100, 115, 90, 68), tileIcon, this);
    // Default images, replaced by setEditionImages during initialize.
    summaryPushButton->setIcon(QIcon(QStringLiteral(":/resources/scheduleSummary.png")));
    deletePushButton->setIcon(QIcon(QStringLiteral(":/resources/deleteSchedule.png")));
    editSchedulePushButton->setIcon(QIcon(QStringLiteral(":/resources/editSchedule.png")));
    newSchedulePushButton->setIcon(QIcon(QStringLiteral(":/resources/newSchedule.png")));
    FormParts::backButton(QStringLiteral("schedulesGoBackPushButton"), this);
}

void schedules::initialize()
{
    createBoxes();
    setEditionImages();
}

void schedules::createBoxes()
{
    // No is the default button.
    deleteQuestion = ModalBox::frameless(this, QMessageBox::Yes | QMessageBox::No, QMessageBox::No);
    lists->createBoxes();
    failureBox = ModalBox::titled(this, PageConventions::fileWriteErrorTitle);
    // One timer, owned by lists, closes every box on this page when it runs out.
    connect(lists->messageTimer(), &QTimer::timeout, this, &schedules::msgBoxTimeout);
}

void schedules::setEditionImages()
{
    summaryPushButton->setIcon(QIcon(QStringLiteral(":/resources/varnel/scheduleSummaryButton.png")));
    editSchedulePushButton->setIcon(QIcon(QStringLiteral(":/resources/varnel/editScheduleButton.png")));
    newSchedulePushButton->setIcon(QIcon(QStringLiteral(":/resources/varnel/newScheduleButton.png")));
    deletePushButton->setIcon(QIcon(QStringLiteral(":/resources/varnel/deleteScheduleButton.png")));
}

void schedules::updateScheduleList()
{
    lists->reloadSchedules();
}

void schedules::updateFavoriteList()
{
    lists->reloadFavorites();
}

void schedules::reloadLists()
{
    updateScheduleList();
    updateFavoriteList();
}

void schedules::on_summaryPushButton_clicked()
{
    // Emits only when a title comes back; otherwise nothing is emitted.
    if (const std::optional<QString> title = lists->selectedTitleOrRemind())
        emit updateScheduleSummary(*title);
}

void schedules::on_editSchedulePushButton_clicked()
{
    if (const std::optional<QString> title = lists->selectedTitleOrRemind())
        emit scheduleEditor(*title);
}

void schedules::on_newSchedulePushButton_clicked()
{
    emit newScheduleCreator();
}

void schedules::on_schedulesGoBackPushButton_clicked()
{
    lists->clearListFocus();
    emit returnToMenu();
}

void schedules::on_deletePushButton_clicked()
{
    const QListWidgetItem* item = lists->selectedItem();
    if (!item) {
        lists->remindToSelect();
        // Both lists are read again even when nothing was selected.
        reloadLists();
        return;
    }
    const QString title = item->text();
    // The title and file name are copied before the box runs; only these copies reach
    // removeSchedule.
    const QString fileName = ScheduleListTabs::fileNameOf(item);
    deleteQuestion->setText(deleteQuestionTemplate.arg(title.toHtmlEscaped()));
    // A time-out answers No: an unanswered question deletes nothing.
    if (ModalBox::run(deleteQuestion, lists->messageTimer(), PageConventions::answerTimeoutMs) == QMessageBox::Yes)
        removeSchedule(title, fileName);
    else
        reloadLists();
}

void schedules::on_scheduleListView_itemDoubleClicked(QListWidgetItem* item)
{
    // A double-click on a saved schedule makes it a favourite; a double-click on a favourite asks
    // to remove it.
    addFavorite(item->text());
}

void schedules::on_favoriteScheduleListView_itemDoubleClicked(QListWidgetItem* item)
{
    lists->askToRemoveFavorite(item->text());
}

void schedules::msgBoxTimeout()
{
    lists->closeBoxes();
    // Both boxes are closed whether or not they are open.
    deleteQuestion->close();
    failureBox->close();
}

void schedules::reportFailure(const QString& text)
{
    // Each failure replaces the previous text in the one shared box.
    failureBox->setInformativeText(text);
    ModalBox::run(failureBox, lists->messageTimer(), PageConventions::answerTimeoutMs);
}

// The title joins the favourites once the notice has closed, however it
// closed; a write that fails is reported in a box of its own.
void schedules::addFavorite(const QString& title)
{
    // Checked against the favourites file as read now, so a duplicate only shows the notice and
    // writes nothing.
    if (fileIO().readFavorites().contains(title)) {
        lists->showAlreadyFavorite(title);
        return;
    }
    lists->showFavoriteAdded(title);
    // The write's result is not used here; the favourites list is read again either way.
    lists->addFavorite(title, [this](bool) { updateFavoriteList(); });
}

// The file goes first: a schedule that stays on the disk stays a favourite
// and is not deleted in the cloud. One already gone counts as deleted. The
// lists are read again once the disk has answered.
void schedules::removeSchedule(const QString& title, const QString& fileName)
{
    // The deletion runs as a queued job; its boolean result comes back to scheduleRemoved with the
    // title and file name copied into the callback.
    FileWriter::queue(
        this, [fileName] { return fileIO().deleteSchedule(fileName); },
        [this, title, fileName](bool deleted) { scheduleRemoved(title, fileName, deleted); });
}

void schedules::scheduleRemoved(const QString& title, const QString& fileName, bool deleted)
{
    const fileIO files;
    // Example: deleted is false and readScheduleTitles still contains fileName, so the failure box
    // shows and the lists reload; if it no longer contains it, the code goes on as after a
    // success.
    if (!deleted && files.readScheduleTitles().contains(fileName)) {
        reportFailure(QStringLiteral("The schedule ") + title + QStringLiteral(" could not be deleted."));
        reloadLists();
        return;
    }
    // Emitted before the favourites are touched, whether or not the title is a favourite.
    emit deleteSchedule(title);
    // For a favourite the lists reload in the removal's callback, whatever the write returns;
    // otherwise they reload at once.
    if (files.readFavorites().contains(title))
        lists->removeFavorite(title, [this](bool) { reloadLists(); });
    else
        reloadLists();
}
