/*
 * Builds the error log page: a clear button, a read-only text area, a back button and a
 * breadcrumb, with the clicked slots wired by object name. initialize must run once before the
 * clear button is used: it creates the confirmation box, a single-shot timer that closes that box,
 * and the button's icon. A clear emits clearErrorLog only when the answer is Yes, and
 * updateErrorLog replaces the whole text with the lines it is given.
 */
#include "screens/logs/errorLog.h"

#include "screens/common/FormParts.h"
#include "screens/common/ModalBox.h"
#include "screens/common/PageConventions.h"
#include "screens/common/PanelFont.h"
#include "screens/common/PanelGeometry.h"

#include <QIcon>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTextEdit>
#include <QTimer>

namespace {


const QRect clearButtonGeometry(20, 102, 90, 68);
const QSize clearIconSize(90, 68);
const QRect summaryGeometry(125, 50, 335, 172);
constexpr int summaryPixelSize = 16;

const QString clearLogImage = QStringLiteral(":/resources/varnel/clearLog.png");
const QString confirmText = QStringLiteral("<p align='center'><b>Confirm Clear Error Log</b></p>");
const QString confirmInformativeText =
    QStringLiteral("<p align='center'>Are you sure you want to clear the Error Log?<br><br>"
                   "<b>Warning:</b> This action cannot be undone!</p>");

}  // namespace

errorLog::errorLog(QWidget* parent)
    : QWidget(parent)
{
    buildForm();
    // Runs after buildForm so that clearLogPushButton and errorLogGoBackPushButton exist when the
    // on_..._clicked slots are matched by name.
    QMetaObject::connectSlotsByName(this);
}

void errorLog::buildForm()
{
    setObjectName(QStringLiteral("errorLog"));
    resize(PanelGeometry::width, PanelGeometry::height);
    FormParts::imageButton(QStringLiteral("clearLogPushButton"), clearButtonGeometry, clearIconSize, this);
    errorLogSummary = new QTextEdit(this);
    errorLogSummary->setObjectName(QStringLiteral("errorLogSummary"));
    errorLogSummary->setGeometry(summaryGeometry);
    errorLogSummary->setFont(PanelFont::myriad(summaryPixelSize));
    // With no focus and no text interaction, a touch neither places a cursor nor selects text, so
    // the area only displays and scrolls.
    errorLogSummary->setFocusPolicy(Qt::NoFocus);
    errorLogSummary->setReadOnly(true);
    errorLogSummary->setTextInteractionFlags(Qt::NoTextInteraction);
    FormParts::backButton(QStringLiteral("errorLogGoBackPushButton"), this);
    FormParts::textLabel(QStringLiteral("breadcrumb"), QRect(70, 232, 390, 40), PanelFont::asap(24, true),
                         Qt::AlignRight | Qt::AlignVCenter, this)
        ->setText(QStringLiteral("ERROR LOG"));
}

void errorLog::initialize()
{
    clearBox = ModalBox::confirmation(this, confirmText, confirmInformativeText);
    msgBoxTimer = new QTimer(this);
    msgBoxTimer->setObjectName(QStringLiteral("msgBoxTimer"));
    // One shot per opening; msgBoxTimeout still stops it so that a late timeout cannot act on a
    // box opened again.
    msgBoxTimer->setSingleShot(true);
    connect(msgBoxTimer, &QTimer::timeout, this, &errorLog::msgBoxTimeout);
    // buildForm keeps no pointer to the button, so it is found by name; the name must match the
    // one used in buildForm or findChild returns null.
    findChild<QPushButton*>(QStringLiteral("clearLogPushButton"))->setIcon(QIcon(clearLogImage));
}

// Plain text, one paragraph per line: a message is shown as written, even
// one that looks like markup.
void errorLog::updateErrorLog(const QStringList& lines)
{
    // For example {"a", "b"} becomes "a\nb", two paragraphs; an empty list empties the area.
    errorLogSummary->setPlainText(lines.join(QLatin1Char('\n')));
}

// The log on screen stays as it is until the host sends the cleared one.
void errorLog::on_clearLogPushButton_clicked()
{
    // Any other result, including the box being closed by the timer, emits nothing.
    if (ModalBox::run(clearBox, msgBoxTimer, PageConventions::answerTimeoutMs) == QMessageBox::Yes)
        emit clearErrorLog();
}

void errorLog::on_errorLogGoBackPushButton_clicked()
{
    emit returnToEventLogs();
}

void errorLog::msgBoxTimeout()
{
    msgBoxTimer->stop();
    // close leaves the box without a Yes answer, so the waiting clear emits nothing.
    clearBox->close();
}
