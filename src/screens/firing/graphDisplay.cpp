#include "screens/firing/graphDisplay.h"

#include "screens/firing/LocalFilesOnly.h"
#include "screens/common/FormParts.h"
#include "screens/common/PanelFont.h"
#include "screens/common/PanelGeometry.h"
#include "constants/ConfigConstants.h"
#include "storage/PathUtils.h"
#include "storage/fileIO.h"

#include <QFrame>
#include <QLabel>
#include <QUrl>
#include <QWebPage>
#include <QWebSettings>
#include <QWebView>

namespace {

constexpr int formWidth = PanelGeometry::width;
constexpr int formHeight = PanelGeometry::height;
constexpr int reloadPulses = 60;
constexpr int scheduleTitlePart = 2;
constexpr int scrollMargin = 5;

} // namespace

graphDisplay::graphDisplay(QWidget* parent)
    : QWidget(parent)
{
    buildForm();
    QMetaObject::connectSlotsByName(this);
}

void graphDisplay::buildForm()
{
    setObjectName(QStringLiteral("graphDisplay"));
    resize(formWidth, formHeight);

    FormParts::backButton(QStringLiteral("viewGraphicallyGoBackPushButton"), this);

    breadcrumb = FormParts::textLabel(QStringLiteral("breadcrumb"), QRect(65, 232, 395, 40), PanelFont::asap(18, true),
                                      Qt::AlignRight | Qt::AlignVCenter, this);
    breadcrumb->setText(QStringLiteral("GRAPHICAL DISPLAY"));

    buildWebView();
}

void graphDisplay::buildWebView()
{
    auto* frame = new QFrame(this);
    frame->setObjectName(QStringLiteral("webViewFrame"));
    frame->setGeometry(19, 45, 445, 180);
    frame->setFrameShape(QFrame::StyledPanel);
    frame->setFrameShadow(QFrame::Raised);

    webView = new QWebView(frame);
    webView->setObjectName(QStringLiteral("webView"));
    webView->setGeometry(2, 2, 441, 176);
    webView->page()->setNetworkAccessManager(new LocalFilesOnly(webView->page()));
    webView->settings()->setAttribute(QWebSettings::DnsPrefetchEnabled, false);
    connect(webView, &QWebView::loadFinished, this, &graphDisplay::releaseReplacedPages, Qt::QueuedConnection);
    webView->setUrl(QUrl(QStringLiteral("about:blank")));
}

// WebKit keeps a replaced chart page (its document, script objects, compiled
// code and canvas) in its memory cache and JavaScript heap until its garbage
// collector, paced by allocation rather than time, gets to it; with a reload
// every minute the firing's process would grow for hours. The web view is
// the program's only one, so emptying WebKit's caches once the new page has
// loaded costs nothing but the next load's re-reading of the chart script.
// Queued, so that it runs from the event loop rather than inside WebKit.
void graphDisplay::releaseReplacedPages()
{
    QWebSettings::clearMemoryCaches();
}

void graphDisplay::initialize()
{
    titleWindow = 24;
    pulseCount = 0;
    isTitleScrolling = false;
    scheduleTitle.clear();
}

void graphDisplay::updateSettings(const QJsonObject& newSettings)
{
    settings = newSettings;
}

void graphDisplay::viewGraph(const QString& newLogTitle, bool firing)
{
    isFiring = firing;
    logTitle = newLogTitle;
    scheduleTitle = logTitle.section(QLatin1Char('_'), scheduleTitlePart, scheduleTitlePart);
    isTitleScrolling = scheduleTitle.size() > titleWindow;
    if (isFiring)
        showScheduleTitle();
    else
        showCost();
    drawChart();
}

// The firing log's last line is the firing's formatted cost.
void graphDisplay::showCost()
{
    const QStringList lines = fileIO().readFiringLog(logTitle);
    const QString cost = lines.isEmpty() ? QString() : lines.last();
    breadcrumb->setText((isRoasting() ? QStringLiteral("Roasting Cost - ") : QStringLiteral("Firing Cost - ")) + cost);
}

void graphDisplay::showScheduleTitle()
{
    if (!isTitleScrolling) {
        breadcrumb->setText((isRoasting() ? QStringLiteral("ROAST - ") : QStringLiteral("EXECUTE - ")) + scheduleTitle);
        return;
    }
    const QString margin(scrollMargin, QLatin1Char(' '));
    scrollText = margin + scheduleTitle + margin;
    scrollStep();
}

void graphDisplay::scrollStep()
{
    scrollText = scrollText.mid(1) + scrollText.left(1);
    breadcrumb->setText((isRoasting() ? QStringLiteral("ROAST - ") : QStringLiteral("EXECUTE - "))
                        + scrollText.left(titleWindow));
}

// The base address puts the page in the html folder, where its relative
// references (the chart script among them) resolve.
void graphDisplay::drawChart()
{
    const QString html = fileIO().readHtmlFiringLogAsString(logTitle);
    webView->setHtml(html, QUrl::fromLocalFile(PathUtils::htmlLogsDirPath() + QLatin1Char('/') + logTitle
                                               + QStringLiteral(".html")));
}

// The count carries over between openings; a count already past the reload
// point, left by a stored firing's viewing, reloads at once instead of never.
void graphDisplay::pulseReceived()
{
    if (!isVisible())
        return;
    if (!isFiring) {
        ++pulseCount;
        return;
    }
    if (isTitleScrolling)
        scrollStep();
    if (pulseCount >= reloadPulses) {
        drawChart();
        pulseCount = 1;
    } else {
        ++pulseCount;
    }
}

void graphDisplay::on_viewGraphicallyGoBackPushButton_clicked()
{
    emit returnFromGraphicalView();
}

bool graphDisplay::isRoasting() const
{
    return settings.value(ConfigConstants::fireModeKey).toInt() > ConfigConstants::simpleSetpointMode;
}
