/*
 * Builds the advanced settings page and runs the page's own two actions, copying every schedule to
 * a USB stick and deleting every schedule, on the writer thread. Seven image buttons sit in two
 * layout rows. The back, copy and delete buttons reach this page's slots through
 * connectSlotsByName. Both actions hand their work to FileWriter and tell the outcome through
 * report(), which runs a QMessageBox through the shared TimedBoxes so that msgBoxTimer can close
 * it. initialize has to run after construction, because only it puts the edition's images on the
 * buttons.
 */
#include "screens/settings/advancedSettings.h"

#include "screens/common/FormParts.h"
#include "screens/common/ModalBox.h"
#include "screens/common/PageConventions.h"
#include "screens/common/PageWork.h"
#include "screens/common/PanelFont.h"
#include "screens/common/PanelGeometry.h"
#include "screens/common/TimedBoxes.h"
#include "storage/ScheduleCopy.h"
#include "storage/FileWriter.h"
#include "storage/fileIO.h"

#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include <memory>

namespace {

// The area the two button rows are laid out in; the layouts place the buttons inside it, not fixed
// rectangles.
const QRect buttonArea(20, 45, 440, 170);
const QSize actionButtonSize(90, 68);
const QRect workLineGeometry(64, 212, 406, 20);

// The Transfer Complete box waits for OK.
constexpr int noTimeout = 0;

const QString schedulesLeftText = QStringLiteral("Not every schedule could be deleted.");
const QString favoritesLeftText = QStringLiteral("The favorites could not be cleared.");
const QString deleteQuestion = QStringLiteral("Delete all %1 and the favourites?");
const QString deleteOneQuestion = QStringLiteral("Delete the %1 and the favourites?");
const QString deletedTitle = QStringLiteral("Schedules Deleted");
const QString deletedText = QStringLiteral("%1 and the favourites were deleted.");
const QString transferCompleteTitle = QStringLiteral("Transfer Complete");
const QString transferCompleteText = QStringLiteral("Schedules have been transferred");
const QString transferFailedTitle = QStringLiteral("Transfer Failed");
const QString copyingText = QStringLiteral("Copying the schedules to the USB stick. Leave it in.");

// "1 schedule", "2 schedules".
QString countedSchedules(int count)
{
    // A count of 1 gets no "s"; 0 reads "0 schedules" and 3 reads "3 schedules".
    return QStringLiteral("%1 schedule%2").arg(count).arg(count == 1 ? QString() : QStringLiteral("s"));
}

// Pairs a button's object name with the resource image that initialize sets as its icon.
struct EditionImage
{
    const char* buttonName;
    const char* image;
};

const EditionImage editionImages[] = {
    {"maxTempPushButton", ":/resources/varnel/maxTempButton.png"},
    {"tcTypePushButton", ":/resources/varnel/thermocoupleTypeButton.png"},
    {"advancedFiringModePushButton", ":/resources/varnel/fireModeButton.png"},
    {"deleteSchedulesPushButton", ":/resources/varnel/deleteScheduleButton.png"},
    {"zoneControlPushButton", ":/resources/varnel/zoneControl.png"},
    {"PIDsettingsPushButton", ":/resources/varnel/pidButton.png"},
    {"copySchedulesPushButton", ":/resources/varnel/copySchedules.png"},
};

}  // namespace

advancedSettings::advancedSettings(QWidget* parent)
    : QWidget(parent)
{
    buildForm();
    // Runs after buildForm so every named child already exists; it joins the on_<name>_clicked
    // slots to the back, copy and delete buttons.
    QMetaObject::connectSlotsByName(this);
}

void advancedSettings::buildForm()
{
    setObjectName(QStringLiteral("advancedSettings"));
    resize(PanelGeometry::width, PanelGeometry::height);
    buildButtonRows();
    FormParts::backButton(QStringLiteral("advancedSettingsGoBackPushButton"), this);
    FormParts::textLabel(QStringLiteral("breadcrumb"), QRect(70, 232, 390, 40), PanelFont::asap(24, true),
                         Qt::AlignRight | Qt::AlignVCenter, this)
        ->setText(QStringLiteral("ADVANCED SETTINGS"));
    // A single-shot timer shared by every box this page opens; its timeout closes the open box
    // through msgBoxTimeout.
    msgBoxTimer = new QTimer(this);
    msgBoxTimer->setObjectName(QStringLiteral("msgBoxTimer"));
    msgBoxTimer->setSingleShot(true);
    connect(msgBoxTimer, &QTimer::timeout, this, &advancedSettings::msgBoxTimeout);
    boxes = new TimedBoxes(msgBoxTimer);
    // Shows the copying text on the line at workLineGeometry while a copy runs; begin and end
    // bracket each copy.
    copyWork = new PageWork(this, workLineGeometry);
}

// Two rows in one column; a hidden button takes no room, so its row closes
// up. The second row sits centred between two stretches.
void advancedSettings::buildButtonRows()
{
    auto* area = new QWidget(this);
    area->setObjectName(QStringLiteral("buttonArea"));
    area->setGeometry(buttonArea);
    auto* firstRow = new QHBoxLayout;
    // Four buttons go in the first row and three in the second; maxTemp and tcType are both in the
    // first row, so the limited level leaves two buttons there.
    firstRow->addWidget(maxTempPushButton = actionButton(QStringLiteral("maxTempPushButton")));
    firstRow->addWidget(tcTypePushButton = actionButton(QStringLiteral("tcTypePushButton")));
    firstRow->addWidget(advancedFiringModePushButton = actionButton(QStringLiteral("advancedFiringModePushButton")));
    firstRow->addWidget(deleteSchedulesPushButton = actionButton(QStringLiteral("deleteSchedulesPushButton")));
    auto* secondRow = new QHBoxLayout;
    secondRow->addStretch();
    secondRow->addWidget(zoneControlPushButton = actionButton(QStringLiteral("zoneControlPushButton")));
    secondRow->addWidget(PIDsettingsPushButton = actionButton(QStringLiteral("PIDsettingsPushButton")));
    secondRow->addWidget(copySchedulesPushButton = actionButton(QStringLiteral("copySchedulesPushButton")));
    secondRow->addStretch();
    auto* rows = new QVBoxLayout(area);
    rows->addLayout(firstRow);
    rows->addLayout(secondRow);
}

QPushButton* advancedSettings::actionButton(const QString& objectName)
{
    // The empty rectangle leaves placement to the layout, and the fixed size keeps each button 90
    // by 68 however much room the row offers.
    QPushButton* button = FormParts::imageButton(objectName, QRect(), actionButtonSize, this);
    button->setFixedSize(actionButtonSize);
    return button;
}

void advancedSettings::initialize()
{
    // A name with no matching child is skipped, so a table entry without a button has no effect.
    for (const EditionImage& edition : editionImages) {
        if (auto* button = findChild<QPushButton*>(QString::fromLatin1(edition.buttonName)))
            button->setIcon(QIcon(QString::fromLatin1(edition.image)));
    }
    setFocus();
}

// Each pass through the access gate sets the level afresh, whatever the
// one before was.
void advancedSettings::configureDisplay(bool fullAccess)
{
    maxTempPushButton->setVisible(fullAccess);
    tcTypePushButton->setVisible(fullAccess);
}

void advancedSettings::msgBoxTimeout()
{
    boxes->closeOpen();
}

void advancedSettings::on_advancedSettingsGoBackPushButton_clicked()
{
    emit returnToSettings();
}

// Runs on the writer thread, stick commands and "sync" included; the box
// tells the outcome once the copy has ended (only then may the stick be
// pulled out), and until then the page says that it copies and its buttons
// take no press.
void advancedSettings::on_copySchedulesPushButton_clicked()
{
    copyWork->begin(copyingText);
    // The work returns the failure text from ScheduleCopy::toUsbStick, and an empty string means
    // success. copyWork->end() runs first, so the copying notice is gone before the outcome box
    // opens.
    FileWriter::queueFor<QString>(this, &ScheduleCopy::toUsbStick, [this](const QString& failure) {
        copyWork->end();
        if (failure.isEmpty())
            report(transferCompleteTitle, transferCompleteText, noTimeout);
        else
            report(transferFailedTitle, failure, PageConventions::answerTimeoutMs);
    });
}

// The button sits behind an access code, yet one touch must not wipe every
// schedule: the deletion waits for Yes, and No or the time-out keeps all.
void advancedSettings::on_deleteSchedulesPushButton_clicked()
{
    // This count is taken only to word the question; the writer thread counts again when it
    // deletes. Example: 1 gives "Delete the 1 schedule and the favourites?", and 3 gives "Delete
    // all 3 schedules and the favourites?".
    const int schedules = fileIO().readScheduleTitles().size();
    const QString question = (schedules == 1 ? deleteOneQuestion : deleteQuestion).arg(countedSchedules(schedules));
    // The unique_ptr owns the box and deletes it when the slot returns, whichever answer closed
    // it.
    const std::unique_ptr<QMessageBox> box(ModalBox::confirmation(this, question, QString()));
    if (boxes->run(box.get()) == QMessageBox::Yes)
        deleteAllSchedules();
}

// Nothing goes to the cloud; the schedule list shows the result when it
// next reads its folder. The outcome is told once the disk has answered.
void advancedSettings::deleteAllSchedules()
{
    // The first lambda runs on the writer thread with its own fileIO and returns a Deletion by
    // value; the second lambda gets that Deletion and reports it.
    FileWriter::queueFor<Deletion>(
        this,
        [] {
            const fileIO files;
            Deletion deletion;
            const int before = files.readScheduleTitles().size();
            files.deleteAllSchedules();
            // The remaining schedules are counted after the delete rather than assumed to be zero,
            // so any that stayed get reported. Example: 5 before and 1 left gives 4 deleted and 1
            // left.
            deletion.schedulesLeft = files.readScheduleTitles().size();
            deletion.schedulesDeleted = before - deletion.schedulesLeft;
            // The empty favourites list is written whatever happened to the schedules; the write's
            // result decides whether the favourites count as cleared.
            deletion.favoritesCleared = files.writeFavorites({});
            return deletion;
        },
        [this](const Deletion& deletion) { reportDeletion(deletion); });
}

void advancedSettings::reportDeletion(const Deletion& deletion)
{
    // Schedules left come first: a failed favourites write is reported only when every schedule
    // went, and success only when both held.
    if (deletion.schedulesLeft > 0)
        report(PageConventions::fileWriteErrorTitle, schedulesLeftText, PageConventions::answerTimeoutMs);
    else if (!deletion.favoritesCleared)
        report(PageConventions::fileWriteErrorTitle, favoritesLeftText, PageConventions::answerTimeoutMs);
    else
        report(deletedTitle, deletedText.arg(countedSchedules(deletion.schedulesDeleted)),
               PageConventions::answerTimeoutMs);
}

void advancedSettings::report(const QString& title, const QString& text, int timeoutMs)
{
    // The box is owned the same way as the delete question and is freed once run returns.
    const std::unique_ptr<QMessageBox> box(ModalBox::titled(this, title));
    box->setInformativeText(text);
    boxes->run(box.get(), timeoutMs);
}
