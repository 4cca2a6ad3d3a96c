#include "screens/logs/eventLog.h"

#include "data/SettingLimits.h"
#include "screens/common/FormParts.h"
#include "screens/common/ModalBox.h"
#include "screens/common/PageConventions.h"
#include "screens/common/PageWork.h"
#include "screens/common/PanelFont.h"
#include "screens/common/PanelGeometry.h"
#include "screens/common/TimedBoxes.h"
#include "screens/common/keyboard.h"
#include "storage/BackgroundWork.h"
#include "storage/CommandRunner.h"
#include "storage/FileWriter.h"
#include "storage/LogExport.h"

#include <QAbstractButton>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QTimer>

#include <memory>

namespace {

const QSize imageButtonSize(90, 68);
const QRect workLineGeometry(64, 212, 406, 20);

struct ImageButton
{
    const char* objectName;
    QRect geometry;
    const char* image;
};

const ImageButton imageButtons[] = {
    {"firingLogPushButton", {141, 62, 90, 68}, ":/resources/varnel/firingLogButton.png"},
    {"errorLogPushButton", {249, 62, 90, 68}, ":/resources/varnel/errorLogButton.png"},
    {"offloadLogsPushButton", {141, 146, 90, 68}, ":/resources/varnel/offloadLogs.png"},
    {"clearAllLogsPushButton", {249, 146, 90, 68}, ":/resources/varnel/clearAllLogsButton.png"},
};

const QString copyingText = QStringLiteral("Copying the logs to the USB stick. Leave it in.");
const QString mailingText = QStringLiteral("E-mailing the logs.");
const QString emailScript = QStringLiteral("/usr/scripts/emailLogs.sh");
const QString keyboardTitle = QStringLiteral("Please Enter your Email Address");

const QString clearText = QStringLiteral("<p align = 'center'><b>Confirm Clear All Logs</b></p>");
const QString clearInformativeText =
    QStringLiteral("<p align='center'>Are you sure you want to clear All Logs?<br><br>"
                   "<b>Warning:</b> This action cannot be undone!</p>");
const QString offloadText = QStringLiteral("<p align = 'center'><b>Confirm Offload Logs</b></p>");
const QString offloadInformativeText = QStringLiteral("<p align='center'>Offload via Email or Flash Drive?</p>");
const QString transferredText = QStringLiteral("<p align = 'center'><b>Transfer Complete</b></p>");
const QString transferredInformativeText = QStringLiteral("<p align='center'>Logs have been transferred.</p>");
const QString transferFailedText = QStringLiteral("<p align = 'center'><b>Transfer Failed</b></p>");
const QString notAddressText = QStringLiteral("<p align = 'center'><b>Invalid Address</b></p>");
const QString notAddressInformativeText =
    QStringLiteral("<p align='center'>What was typed is not an e-mail address. Nothing was sent.</p>");
const QString sentText = QStringLiteral("<p align = 'center'><b>Logs Sent</b></p>");
const QString sentInformativeText = QStringLiteral("<p align='center'>The logs have been e-mailed to %1.</p>");
const QString mailFailedText = QStringLiteral("<p align = 'center'><b>Email Failed</b></p>");
const QString mailFailedInformativeText =
    QStringLiteral("<p align='center'>The logs could not be e-mailed. Check the address and the network.</p>");
const QString noMailAccountInformativeText = QStringLiteral(
    "<p align='center'>No mail account is set up, so nothing was sent. The installer sets it in the installation "
    "file /usr/configs/installation.json (mailServer, mailUser, mailPassword).</p>");
// The mailing script's exit status when the installation file holds no
// mail account.
constexpr int noMailAccount = 3;

QString centred(const QString& text)
{
    return QStringLiteral("<p align='center'>") + text.toHtmlEscaped() + QStringLiteral("</p>");
}

}  // namespace

eventLog::eventLog(QWidget* parent)
    : QWidget(parent)
{
    buildForm();
    QMetaObject::connectSlotsByName(this);
}

void eventLog::buildForm()
{
    setObjectName(QStringLiteral("eventLog"));
    resize(PanelGeometry::width, PanelGeometry::height);
    for (const ImageButton& button : imageButtons)
        FormParts::imageButton(QString::fromLatin1(button.objectName), button.geometry, imageButtonSize, this);
    FormParts::backButton(QStringLiteral("eventLogGoBackPushButton"), this);
    FormParts::textLabel(QStringLiteral("breadcrumb"), QRect(70, 232, 390, 40), PanelFont::asap(24, true),
                         Qt::AlignRight | Qt::AlignVCenter, this)
        ->setText(QStringLiteral("EVENT LOGS"));
    offloadWork = new PageWork(this, workLineGeometry);
}

void eventLog::initialize()
{
    msgBox = ModalBox::frameless(this, QMessageBox::NoButton);
    addressField = new QLineEdit(this);
    addressField->setObjectName(QStringLiteral("emailLineEdit"));
    addressField->hide();
    createTimers();
    for (const ImageButton& button : imageButtons)
        findChild<QPushButton*>(QString::fromLatin1(button.objectName))->setIcon(QIcon(QString::fromLatin1(button.image)));
}

void eventLog::createTimers()
{
    msgBoxTimer = new QTimer(this);
    msgBoxTimer->setObjectName(QStringLiteral("msgBoxTimer"));
    connect(msgBoxTimer, &QTimer::timeout, this, &eventLog::msgBoxTimeout);
    // A box may open over another (the mail's report over a question).
    boxes = new TimedBoxes(msgBoxTimer);
    keyboardTimer = new QTimer(this);
    keyboardTimer->setObjectName(QStringLiteral("keyboardTimer"));
    connect(keyboardTimer, &QTimer::timeout, this, &eventLog::keyboardTimeout);
}

bool eventLog::isEmailAddress(const QString& address)
{
    static const QRegularExpression pattern(QStringLiteral("\\A[A-Za-z0-9._%+-]+@[A-Za-z0-9._%+-]+\\z"));
    return address.size() <= SettingLimits::longestEmailAddress && pattern.match(address).hasMatch();
}

void eventLog::on_eventLogGoBackPushButton_clicked()
{
    emit returnToMenu();
}

// The logs go shortly after the box closes: the request crosses to the
// host's thread.
void eventLog::on_clearAllLogsPushButton_clicked()
{
    clearButtons();
    msgBox->setStandardButtons(QMessageBox::Yes | QMessageBox::No);
    msgBox->setDefaultButton(QMessageBox::No);
    msgBox->setText(clearText);
    msgBox->setInformativeText(clearInformativeText);
    if (boxes->run(msgBox) == QMessageBox::Yes)
        emit clearAllLogs();
}

// Drive is the only button with the reject role, so a box left alone
// closes as Drive.
void eventLog::on_offloadLogsPushButton_clicked()
{
    clearButtons();
    msgBox->addButton(tr("Drive"), QMessageBox::RejectRole);
    QAbstractButton* email = msgBox->addButton(tr("Email"), QMessageBox::AcceptRole);
    msgBox->setText(offloadText);
    msgBox->setInformativeText(offloadInformativeText);
    boxes->run(msgBox);
    if (msgBox->clickedButton() == email)
        run_keyboard_lineEdit(addressField);
    else
        offloadToDrive();
}

// Runs on the writer thread, stick commands and "sync" included, where no
// log row is appended while the logs are copied; the box tells the outcome
// once the copy has ended (only then may the stick be pulled out), and until
// then the page says that it copies and its buttons take no press.
void eventLog::offloadToDrive()
{
    offloadWork->begin(copyingText);
    FileWriter::queueFor<QString>(this, &LogExport::toUsbStick, [this](const QString& failure) {
        offloadWork->end();
        reportOffload(failure);
    });
}

void eventLog::reportOffload(const QString& failure)
{
    clearButtons();
    msgBox->setStandardButtons(QMessageBox::Ok);
    msgBox->setDefaultButton(QMessageBox::Ok);
    if (failure.isEmpty()) {
        msgBox->setText(transferredText);
        msgBox->setInformativeText(transferredInformativeText);
    } else {
        msgBox->setText(transferFailedText);
        msgBox->setInformativeText(centred(failure));
    }
    boxes->run(msgBox);
}

void eventLog::run_keyboard_lineEdit(QLineEdit* target)
{
    emailKeyboard = new keyboard(true, keyboardTitle, this);
    connect(emailKeyboard, &keyboard::editingFinished, this, &eventLog::email_editingFinished);
    emailKeyboard->setLineEdit(target);
    emailKeyboard->show();
    keyboardTimer->start(PageConventions::answerTimeoutMs);
}

void eventLog::email_editingFinished()
{
    if (keyboard* finished = retireKeyboard())
        finished->deleteLater();
    const QString address = addressField->text();
    if (isEmailAddress(address))
        sendLogs(address);
    else
        report(notAddressText, notAddressInformativeText);
}

void eventLog::keyboardTimeout()
{
    if (keyboard* retired = retireKeyboard())
        retired->deleteLater();
    setFocus();
}

keyboard* eventLog::retireKeyboard()
{
    keyboardTimer->stop();
    keyboard* retired = emailKeyboard;
    emailKeyboard = nullptr;
    if (retired) {
        disconnect(retired, nullptr, this, nullptr);
        retired->close();
    }
    return retired;
}

// The script waits on the mail server, so it runs as background work and
// the screen stays live; the page's buttons wait until it has ended. The
// work belongs to no page, so it may outlive this one.
void eventLog::sendLogs(const QString& address)
{
    offloadWork->begin(mailingText);
    BackgroundWork::start<int>(
        this, [address] { return CommandRunner::run(emailScript, {address}, mailLimitMs); },
        [this, address](int result) { mailFinished(address, result); });
}

void eventLog::mailFinished(const QString& address, int result)
{
    offloadWork->end();
    if (result == 0)
        report(sentText, sentInformativeText.arg(address.toHtmlEscaped()));
    else if (result == noMailAccount)
        report(mailFailedText, noMailAccountInformativeText);
    else
        report(mailFailedText, mailFailedInformativeText);
}

// A box of its own: the mail's end may come while the shared box is open.
void eventLog::report(const QString& text, const QString& informativeText)
{
    const std::unique_ptr<QMessageBox> box(ModalBox::notice(this, text, informativeText));
    boxes->run(box.get());
}

// The box is shared by every dialog of the page: whatever it offered last
// goes, custom buttons included.
void eventLog::clearButtons()
{
    for (QAbstractButton* button : msgBox->buttons()) {
        msgBox->removeButton(button);
        delete button;
    }
}

void eventLog::msgBoxTimeout()
{
    boxes->closeOpen();
}
