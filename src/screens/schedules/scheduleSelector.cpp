#include "screens/schedules/scheduleSelector.h"

#include "screens/common/FormParts.h"
#include "screens/common/ModalBox.h"
#include "screens/common/PageConventions.h"
#include "screens/common/PanelFont.h"
#include "screens/common/PanelGeometry.h"
#include "screens/common/keypad.h"
#include "screens/schedules/ScheduleListTabs.h"
#include "storage/LogCategories.h"
#include "storage/utilities.h"

#include <QDebug>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTimer>

#include <optional>

namespace {

constexpr int formWidth = PanelGeometry::width;
constexpr int formHeight = PanelGeometry::height;
const QSize actionIconSize(90, 68);


const QString buttonStyle = QStringLiteral("border-radius: 4px;");
const QString delayQuestionTemplate = QStringLiteral("<p align='center'><b>DELAY START?</b>")
    + QStringLiteral("<br><br>Would you like to add a delayed start to %1?<br>")
    + QStringLiteral("<br><br>This delay start will only apply to this firing!</p>");
const QString delayKeypadTitle = QStringLiteral("Please Enter Delay Start Time");
const QString delayKeypadDetails = QStringLiteral(
    "Valid Entries: Minutes or Hours.Minutes<br>For Example: 2.45 is equivalent to 2 hours and 45 minutes.");

} // namespace

scheduleSelector::scheduleSelector(QWidget* parent)
    : QWidget(parent)
{
    buildForm();
    QMetaObject::connectSlotsByName(this);
}

scheduleSelector::~scheduleSelector() = default;

void scheduleSelector::initialize()
{
    createBoxes();
    createDelayKeypad();
    createTimers();
    setEditionImages();
}

void scheduleSelector::buildForm()
{
    setObjectName(QStringLiteral("scheduleSelector"));
    resize(formWidth, formHeight);
    buildButtons();
    lists = std::make_unique<ScheduleListTabs>(
        this, [] { qCWarning(screensLog) << "scheduleSelector: the favourites file could not be written"; });
    FormParts::textLabel(QStringLiteral("breadcrumb"), QRect(130, 232, 330, 40), PanelFont::asap(24, true),
                         Qt::AlignRight | Qt::AlignVCenter, this)
        ->setText(QStringLiteral("SCHEDULE SELECTOR"));
    FormParts::backButton(QStringLiteral("scheduleSelectorGoBackPushButton"), this);
    // The delay keypad's target: the keypad shows the entry itself.
    delayStartLineEdit = new QLineEdit(this);
    delayStartLineEdit->setObjectName(QStringLiteral("delayStartLineEdit"));
    delayStartLineEdit->hide();
}

// Laid out as the schedule list page, Start in place of Delete. The form's
// plain images stand until initialize() sets the edition's.
void scheduleSelector::buildButtons()
{
    const auto action = [this](const char* name, const QRect& geometry, const char* image) {
        QPushButton* button = FormParts::imageButton(QString::fromLatin1(name), geometry, actionIconSize, this);
        button->setStyleSheet(buttonStyle);
        button->setIcon(QIcon(QString::fromLatin1(image)));
        return button;
    };
    summaryPushButton = action("summaryPushButton", QRect(10, 45, 90, 68), ":/resources/scheduleSummary.png");
    executePushButton = action("executePushButton", QRect(100, 45, 90, 68), ":/resources/startButton.png");
    editSchedulePushButton = action("editSchedulePushButton", QRect(10, 115, 90, 68), ":/resources/editSchedule.png");
    newSchedulePushButton = action("newSchedulePushButton", QRect(100, 115, 90, 68), ":/resources/newSchedule.png");
}

void scheduleSelector::createBoxes()
{
    lists->createBoxes();
    delayQuestion = ModalBox::frameless(this, QMessageBox::Yes | QMessageBox::No, QMessageBox::No);
    delayQuestion->setObjectName(QStringLiteral("delayQuestion"));
}

// No timer closes this keypad: once the user has chosen to delay, the
// firing waits for the delay to be entered.
void scheduleSelector::createDelayKeypad()
{
    delayKeypad = new keypad(delayKeypadTitle, delayKeypadDetails, this);
    delayKeypad->setObjectName(QStringLiteral("delayStartKeypad"));
    delayKeypad->setLineEdit(delayStartLineEdit, delayStartLineEdit->text());
}

void scheduleSelector::createTimers()
{
    connect(lists->messageTimer(), &QTimer::timeout, this, &scheduleSelector::msgBoxTimeout);
    delayStartTimer = new QTimer(this);
    delayStartTimer->setObjectName(QStringLiteral("delayStartTimer"));
    connect(delayStartTimer, &QTimer::timeout, this, &scheduleSelector::delayStartTimeout);
}

void scheduleSelector::setEditionImages()
{
    summaryPushButton->setIcon(QIcon(QStringLiteral(":/resources/varnel/scheduleSummaryButton.png")));
    executePushButton->setIcon(QIcon(QStringLiteral(":/resources/varnel/startButton.png")));
    editSchedulePushButton->setIcon(QIcon(QStringLiteral(":/resources/varnel/editScheduleButton.png")));
    newSchedulePushButton->setIcon(QIcon(QStringLiteral(":/resources/varnel/newScheduleButton.png")));
}

void scheduleSelector::updateScheduleList()
{
    lists->reloadSchedules();
}

void scheduleSelector::updateFavoriteList()
{
    lists->reloadFavorites();
}

// The page keeps no copy of the configuration; the window passes it on to
// every page that might.
void scheduleSelector::updateConfig(const QJsonObject&)
{
}

void scheduleSelector::on_summaryPushButton_clicked()
{
    if (const std::optional<QString> title = lists->selectedTitleOrRemind())
        emit updateScheduleSummary(*title);
}

void scheduleSelector::on_editSchedulePushButton_clicked()
{
    if (const std::optional<QString> title = lists->selectedTitleOrRemind())
        emit scheduleEditor(*title);
}

void scheduleSelector::on_newSchedulePushButton_clicked()
{
    emit newScheduleCreator();
}

void scheduleSelector::on_scheduleSelectorGoBackPushButton_clicked()
{
    lists->clearListFocus();
    emit returnToHome();
}

// No, or no answer within the time-out, starts the firing at once; Yes
// leaves the start to the keypad's Enter. The question names the schedule.
void scheduleSelector::on_executePushButton_clicked()
{
    const std::optional<QString> title = lists->selectedTitleOrRemind();
    if (!title)
        return;
    delayQuestion->setText(delayQuestionTemplate.arg(title->toHtmlEscaped()));
    if (ModalBox::run(delayQuestion, delayStartTimer, PageConventions::answerTimeoutMs) == QMessageBox::Yes) {
        enterDelay();
        return;
    }
    emit executeFiring(*title, 0);
}

// Connected only while the delay is being entered, so that the keypad's
// Enter starts nothing at any other time.
void scheduleSelector::enterDelay()
{
    connect(delayKeypad, qOverload<>(&keypad::editingFinished), this,
            &scheduleSelector::delayStartLineEdit_editingFinished, Qt::UniqueConnection);
    delayKeypad->show();
    delayStartTimer->stop();
}

void scheduleSelector::leaveDelayEntry()
{
    disconnect(delayKeypad, qOverload<>(&keypad::editingFinished), this,
               &scheduleSelector::delayStartLineEdit_editingFinished);
    delayStartTimer->stop();
    delayKeypad->hide();
}

// The delay is taken as entered: minutes, or hours.minutes; what is not a
// whole number counts 0, and a delay beyond the request's range is capped.
void scheduleSelector::delayStartLineEdit_editingFinished()
{
    leaveDelayEntry();
    const QString delayText = delayStartLineEdit->text();
    emit executeFiring(lists->selectedTitle(), utilities::programTimeToSec(delayText));
}

void scheduleSelector::delayStartTimeout()
{
    leaveDelayEntry();
    delayQuestion->close();
}

void scheduleSelector::msgBoxTimeout()
{
    lists->closeBoxes();
}

// The title joins the favourites once the notice has closed, however it
// closed; a failed write is only logged here.
void scheduleSelector::on_scheduleListView_itemDoubleClicked(QListWidgetItem* item)
{
    const QString title = item->text();
    if (lists->isListedFavorite(title)) {
        lists->showAlreadyFavorite(title);
        return;
    }
    lists->showFavoriteAdded(title);
    lists->addFavorite(title, [this](bool) { updateFavoriteList(); });
}

void scheduleSelector::on_favoriteScheduleListView_itemDoubleClicked(QListWidgetItem* item)
{
    lists->askToRemoveFavorite(item->text());
}
