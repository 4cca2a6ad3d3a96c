#include "screens/service/swUpdate.h"

#include "constants/ConfigConstants.h"
#include "screens/common/FormParts.h"
#include "screens/common/ListSelection.h"
#include "screens/common/ModalBox.h"
#include "screens/common/PageConventions.h"
#include "screens/common/PanelFont.h"
#include "screens/common/PanelGeometry.h"
#include "screens/common/TimedBoxes.h"
#include "storage/BackgroundWork.h"
#include "storage/CommandRunner.h"
#include "storage/SoftwareInstall.h"
#include "storage/SystemRoot.h"
#include "storage/fileIO.h"

#include <QIcon>
#include <QLabel>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

#include <memory>

namespace {

const QString updateFolder = QStringLiteral("/usr/swUpdate/");
const QString programFile = QStringLiteral("/opt/controller/controller");
const QString rebootCommand = QStringLiteral("reboot");

const QRect versionLabelGeometry(20, 46, 250, 30);
const QRect versionGeometry(270, 46, 90, 30);
const QRect listLabelGeometry(20, 78, 250, 26);
const QRect listGeometry(20, 106, 330, 110);
const QRect installButtonGeometry(370, 127, 90, 68);
const QSize installIconSize(90, 68);
constexpr int listSpacing = 3;
const QString installImage = QStringLiteral(":/resources/varnel/updateSoftwareButton.png");

const QString failedText = QStringLiteral("<p align = 'center'><b>Software Update Failed</b></p>");
const QString failedInformativeText =
    QStringLiteral("<p align='center'>%1<br>The current software is unchanged.</p>");
const QString restartFailedText = QStringLiteral("<p align = 'center'><b>Restart Failed</b></p>");
const QString restartFailedInformativeText =
    QStringLiteral("<p align='center'>The new software is installed. Turn the kiln off and on to start it.</p>");

QString reasonOf(SoftwareInstall::Result result)
{
    switch (result) {
    case SoftwareInstall::Result::UnreadableSource:
        return QStringLiteral("The update file could not be read.");
    case SoftwareInstall::Result::EmptySource:
        return QStringLiteral("The update file is empty.");
    case SoftwareInstall::Result::Mismatch:
        return QStringLiteral("The copy did not match the update file.");
    case SoftwareInstall::Result::NotWritten:
    case SoftwareInstall::Result::Installed:
        break;
    }
    return QStringLiteral("The program folder could not be written.");
}

}  // namespace

// What the install found, handed to the GUI thread once it has ended.
struct swUpdate::InstallRun
{
    SoftwareInstall::Result result = SoftwareInstall::Result::NotWritten;
    bool restarted = false;
};

swUpdate::swUpdate(QWidget* parent)
    : QWidget(parent)
{
    buildForm();
    QMetaObject::connectSlotsByName(this);
}

swUpdate::~swUpdate()
{
    if (installThread)
        installThread->wait();
}

void swUpdate::buildForm()
{
    setObjectName(QStringLiteral("swUpdate"));
    resize(PanelGeometry::width, PanelGeometry::height);
    FormParts::textLabel(QStringLiteral("label"), versionLabelGeometry, PanelFont::asap(18, true),
                         Qt::AlignLeft | Qt::AlignVCenter, this)
        ->setText(QStringLiteral("Current Software Version:"));
    FormParts::textLabel(QStringLiteral("softwareVer"), versionGeometry, PanelFont::asap(18, true),
                         Qt::AlignLeft | Qt::AlignVCenter, this)
        ->setTextFormat(Qt::RichText);
    FormParts::textLabel(QStringLiteral("label_2"), listLabelGeometry, PanelFont::asap(16, true),
                         Qt::AlignLeft | Qt::AlignVCenter, this)
        ->setText(QStringLiteral("Available Versions:"));
    buildList();
    installButton = FormParts::imageButton(QStringLiteral("pushButton"), installButtonGeometry, installIconSize, this);
    backButton = FormParts::backButton(QStringLiteral("swUpdateGoBackPushButton"), this);
    FormParts::textLabel(QStringLiteral("breadcrumb"), QRect(70, 232, 390, 40), PanelFont::asap(24, true),
                         Qt::AlignRight | Qt::AlignVCenter, this)
        ->setText(QStringLiteral("SOFTWARE UPDATE"));
}

// A name too long for its row wraps rather than losing its release number
// off the edge.
void swUpdate::buildList()
{
    softwareListView = new QListWidget(this);
    softwareListView->setObjectName(QStringLiteral("softwareListView"));
    softwareListView->setGeometry(listGeometry);
    softwareListView->setFont(PanelFont::myriad(16));
    softwareListView->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    softwareListView->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    softwareListView->setEditTriggers(QAbstractItemView::NoEditTriggers);
    softwareListView->setTextElideMode(Qt::ElideNone);
    softwareListView->setSpacing(listSpacing);
    softwareListView->setWordWrap(true);
    new ListSelection(this, {softwareListView});
}

void swUpdate::initialize()
{
    findChild<QLabel*>(QStringLiteral("softwareVer"))->setText(ConfigConstants::softwareRevision);
    msgBox = ModalBox::confirmation(this, QString(), QString());
    msgBoxTimer = new QTimer(this);
    msgBoxTimer->setObjectName(QStringLiteral("msgBoxTimer"));
    connect(msgBoxTimer, &QTimer::timeout, this, &swUpdate::msgBoxTimeout);
    boxes = new TimedBoxes(msgBoxTimer);
    installButton->setIcon(QIcon(installImage));
}

void swUpdate::getSoftwareList()
{
    updateSoftwareList(fileIO().readSoftwareTitles());
}

void swUpdate::updateSoftwareList(const QStringList& names)
{
    softwareListView->clear();
    softwareListView->addItems(names);
    softwareListView->setCurrentRow(-1);
    softwareListView->clearFocus();
}

// The name is taken when the box opens: the list may be refilled while the
// box waits, and the install must be of the file the user was asked about.
void swUpdate::on_pushButton_clicked()
{
    const int row = ListSelection::selectedRow(softwareListView);
    if (row < 0)
        return;
    const QString name = softwareListView->item(row)->text();
    if (confirmed(name))
        updateSoftware(name);
}

bool swUpdate::confirmed(const QString& name)
{
    msgBox->setText(tr("<p align='center'><b>Software Update<br></b>")
                    + tr("Are you sure you'd like to update to:<br> %1").arg(name.toHtmlEscaped()));
    return boxes->run(msgBox) == QMessageBox::Yes;
}

// The install runs as background work. Writing and flushing a program of a
// few MB to the board's SD card, reading it back and flushing again takes
// seconds, more while the logs thread is writing (a stalled card holds a
// flush for minutes), and the header with the firing's state must go on
// being drawn meanwhile. The page's buttons wait for the outcome; the page
// keeps the thread as its child, to wait for it when it goes.
void swUpdate::updateSoftware(const QString& name)
{
    setInstalling(true);
    installThread = BackgroundWork::start<InstallRun>(
        this, [name] { return runInstall(name); },
        [this](const InstallRun& run) {
            installThread = nullptr;
            installFinished(run);
        },
        QStringLiteral("installThread"));
    installThread->setParent(this);
}

// Off the GUI thread. The other update files go only once the chosen one is
// in place: after a failure the folder is as it was.
swUpdate::InstallRun swUpdate::runInstall(const QString& name)
{
    InstallRun run;
    run.result = SoftwareInstall::install(SystemRoot::map(updateFolder + name), SystemRoot::map(programFile));
    if (run.result != SoftwareInstall::Result::Installed)
        return run;
    removeOtherUpdates(name);
    run.restarted = CommandRunner::succeeds(rebootCommand);
    return run;
}

void swUpdate::removeOtherUpdates(const QString& kept)
{
    const fileIO files;
    for (const QString& name : files.readSoftwareTitles()) {
        if (name != kept)
            files.deleteDownload(name);
    }
}

// After the restart has begun the page stays as it is until the board goes
// down.
void swUpdate::installFinished(const InstallRun& run)
{
    const SoftwareInstall::Result result = run.result;
    if (result == SoftwareInstall::Result::Installed && run.restarted)
        return;
    setInstalling(false);
    if (result == SoftwareInstall::Result::Installed)
        report(restartFailedText, restartFailedInformativeText);
    else
        report(failedText, failedInformativeText.arg(reasonOf(result)));
}

void swUpdate::report(const QString& text, const QString& informativeText)
{
    const std::unique_ptr<QMessageBox> box(ModalBox::notice(this, text, informativeText));
    boxes->run(box.get());
}

void swUpdate::setInstalling(bool installing)
{
    softwareListView->setEnabled(!installing);
    installButton->setEnabled(!installing);
    backButton->setEnabled(!installing);
}

void swUpdate::on_swUpdateGoBackPushButton_clicked()
{
    emit returnToMenu();
}

void swUpdate::msgBoxTimeout()
{
    boxes->closeOpen();
}
