#include "screens/logs/firingLog.h"

#include "screens/common/FormParts.h"
#include "screens/common/ListSelection.h"
#include "screens/common/ModalBox.h"
#include "screens/common/PageConventions.h"
#include "screens/common/PanelFont.h"
#include "screens/common/PanelGeometry.h"
#include "storage/PathUtils.h"

#include <QIcon>
#include <QLabel>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

namespace {

// The file name a row was listed from.
constexpr int fileNameRole = Qt::UserRole;

const QRect clearButtonGeometry(20, 58, 90, 68);
const QRect viewButtonGeometry(20, 144, 90, 68);
const QSize buttonIconSize(90, 68);
const QRect summaryGeometry(125, 50, 335, 172);
constexpr int summaryPixelSize = 20;
constexpr int summarySpacing = 2;

// A log title is "yyyyMMdd_hhmmss_" and the schedule title.
constexpr int titlePrefixParts = 2;
const QChar breakOpportunity(0x200B);  // zero-width space

const QString clearLogImage = QStringLiteral(":/resources/varnel/clearLog.png");
const QString viewLogImage = QStringLiteral(":/resources/varnel/viewLogButton.png");
const QString listStyle =
    QStringLiteral("alternate-background-color: rgb(200,200,200); background-color: rgb(255,255,255);");

const QString clearOneText = QStringLiteral("<p align = 'center'><b>Confirm Clear Firing Log</b></p>");
const QString clearOneInformativeTemplate =
    QStringLiteral("<p align='center'>Are you sure you want to erase this Firing Log %1?<br><br>"
                   "<b>Warning:</b> This action cannot be undone!</p>");
const QString clearAllText = QStringLiteral("<p align = 'center'><b>Confirm Clear Firing Logs</b></p>");
const QString clearAllInformativeText =
    QStringLiteral("<p align='center'>Are you sure you want to erase ALL Firing Logs?<br><br>"
                   "<b>Warning:</b> This action cannot be undone!</p>");

// A schedule title without spaces would otherwise run off the right edge
// after the date and time, the list wrapping only between words.
QString shownTitle(const QString& title)
{
    const int prefixEnd = title.section(QLatin1Char('_'), 0, titlePrefixParts - 1).size() + 1;
    if (prefixEnd >= title.size())
        return title;
    return title.left(prefixEnd) + breakOpportunity + title.mid(prefixEnd);
}

}  // namespace

firingLog::firingLog(QWidget* parent)
    : QWidget(parent)
{
    buildForm();
    QMetaObject::connectSlotsByName(this);
}

void firingLog::buildForm()
{
    setObjectName(QStringLiteral("firingLog"));
    resize(PanelGeometry::width, PanelGeometry::height);
    FormParts::imageButton(QStringLiteral("clearLogPushButton"), clearButtonGeometry, buttonIconSize, this);
    FormParts::imageButton(QStringLiteral("viewLogPushButton"), viewButtonGeometry, buttonIconSize, this);
    buildList();
    FormParts::backButton(QStringLiteral("firingLogGoBackPushButton"), this);
    FormParts::textLabel(QStringLiteral("breadcrumb"), QRect(70, 232, 390, 40), PanelFont::asap(24, true),
                         Qt::AlignRight | Qt::AlignVCenter, this)
        ->setText(QStringLiteral("FIRING LOGS"));
}

void firingLog::buildList()
{
    firingLogSummary = new QListWidget(this);
    firingLogSummary->setObjectName(QStringLiteral("firingLogSummary"));
    firingLogSummary->setGeometry(summaryGeometry);
    firingLogSummary->setFont(PanelFont::myriad(summaryPixelSize));
    firingLogSummary->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    firingLogSummary->setEditTriggers(QAbstractItemView::NoEditTriggers);
    firingLogSummary->setAlternatingRowColors(true);
    // Long schedule titles wrap rather than lose their ends, so that logs of
    // one day can be told apart.
    firingLogSummary->setTextElideMode(Qt::ElideNone);
    firingLogSummary->setSpacing(summarySpacing);
    firingLogSummary->setWordWrap(true);
    new ListSelection(this, {firingLogSummary});
}

void firingLog::initialize()
{
    firingLogSummary->setStyleSheet(listStyle);
    clearBox = ModalBox::confirmation(this, QString(), QString());
    msgBoxTimer = new QTimer(this);
    msgBoxTimer->setObjectName(QStringLiteral("msgBoxTimer"));
    msgBoxTimer->setSingleShot(true);
    connect(msgBoxTimer, &QTimer::timeout, this, &firingLog::msgBoxTimeout);
    findChild<QPushButton*>(QStringLiteral("clearLogPushButton"))->setIcon(QIcon(clearLogImage));
    findChild<QPushButton*>(QStringLiteral("viewLogPushButton"))->setIcon(QIcon(viewLogImage));
}

// Names begin with the firing's start date and time, so the last in name
// order is the newest and goes on top.
void firingLog::updateLogTitles(const QStringList& titles)
{
    firingLogSummary->clear();
    for (auto name = titles.crbegin(); name != titles.crend(); ++name) {
        auto* item = new QListWidgetItem(shownTitle(PathUtils::titleOfListedFile(*name)), firingLogSummary);
        item->setData(fileNameRole, *name);
    }
    firingLogSummary->setCurrentRow(-1);
}

void firingLog::on_viewLogPushButton_clicked()
{
    const QListWidgetItem* item = selectedItem();
    if (!item)
        return;
    emit viewLogGraphical(titleOf(item), false);
    emit viewGraphical();
}

// The log is named when the box opens: the list may be refilled while the
// box waits (a new firing, thinning, a remote delete), and the erase must
// still reach the log the user was asked about, or none.
void firingLog::on_clearLogPushButton_clicked()
{
    const QListWidgetItem* item = selectedItem();
    if (!item) {
        if (confirmed(clearAllText, clearAllInformativeText))
            emit clearFiringLog(-1);
        return;
    }
    const QString title = titleOf(item);
    if (confirmed(clearOneText, clearOneInformativeTemplate.arg(item->text().toHtmlEscaped())))
        emit deleteFiringLog(title);
}

void firingLog::on_firingLogGoBackPushButton_clicked()
{
    emit returnToEventLogs();
}

void firingLog::msgBoxTimeout()
{
    msgBoxTimer->stop();
    clearBox->close();
}

bool firingLog::confirmed(const QString& text, const QString& informativeText)
{
    clearBox->setText(text);
    clearBox->setInformativeText(informativeText);
    return ModalBox::run(clearBox, msgBoxTimer, PageConventions::answerTimeoutMs) == QMessageBox::Yes;
}

const QListWidgetItem* firingLog::selectedItem() const
{
    const int row = ListSelection::selectedRow(firingLogSummary);
    return row >= 0 ? firingLogSummary->item(row) : nullptr;
}

QString firingLog::titleOf(const QListWidgetItem* item)
{
    return PathUtils::titleOfListedFile(item->data(fileNameRole).toString());
}
