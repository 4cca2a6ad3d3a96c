/*
 * Exercises the graphical firing display against a scratch data root that holds a firing log and
 * its HTML chart page. Each test opens the page with viewGraph, either for a running firing or a
 * stored one, drives it with pulseReceived, and then reads the breadcrumb label and the web view's
 * text. The checks cover the form's layout, the back signal, the foot-line wording and scrolling,
 * the reload cadence of a running chart, and the refusal of remote network access. A subclass
 * installs the real chart script and template to check drawing and memory use across many reloads.
 */
#include "screens/firing/graphDisplay.h"

#include "Eventually.h"
#include "ModalDriver.h"
#include "QStringPrinting.h"
#include "SysrootFixture.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QLabel>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPushButton>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTest>
#include <QWebFrame>
#include <QWebPage>
#include <QWebView>

#include <unistd.h>

namespace {

// Log titles are a timestamp, an underscore and the schedule name; the foot-line cases expect only
// "Bisque 04" from this title.
const QString bisque = QStringLiteral("20240302_140307_Bisque 04");

QByteArray chartPage(const QString& body)
{
    // The body becomes the frame's plain text, which is what showsText searches.
    return QStringLiteral("<html><body>%1</body></html>").arg(body).toUtf8();
}

// The graph page as the window shows it, over a scratch data root with a
// stored firing log and its chart page.
class GraphDisplayTest : public SysrootFixture
{
protected:
    // The base SetUp runs first so the scratch root exists before anything is written into it. The
    // page is shown because pulses received while hidden are ignored.
    void SetUp() override
    {
        SysrootFixture::SetUp();
        page.initialize();
        page.show();
        writeChart(bisque, QStringLiteral("first chart"));
        writeFile("/usr/firingLogs/" + bisque + ".txt", fileContent({"Bisque 04", "header", "row", "1 day 01:00:00", "$12.34"}));
    }

    // viewGraph finds the page by the same title, as AStoredFiringShowsItsChartPage checks through
    // the frame's base URL.
    void writeChart(const QString& title, const QString& body) const
    {
        writeFile("/usr/html/" + title + ".html", chartPage(body));
    }

    // The tests use mode 6 for the roasting labels and 1 for the firing ones.
    void setFireMode(int mode) { page.updateSettings({{"fireMode", mode}}); }
    // These lookups go by object name without a null check; BuildsTheFormWithABlankWebView asserts
    // that each name exists.
    QString footLine() const { return page.findChild<QLabel*>(QStringLiteral("breadcrumb"))->text(); }
    QWebView* webView() const { return page.findChild<QWebView*>(QStringLiteral("webView")); }
    QString shownText() const { return webView()->page()->mainFrame()->toPlainText(); }
    // The web view loads asynchronously, so this polls. The 200 ms limits in negative checks only
    // bound the wait for a reload that must not happen.
    bool showsText(const QString& text, int limitMs = 2000) const
    {
        return eventually([&] { return shownText().contains(text); }, limitMs);
    }
    // Events are processed once at the end, so a reload triggered by the last pulse can start.
    void pulses(int count)
    {
        for (int i = 0; i < count; ++i)
            page.pulseReceived();
        QCoreApplication::processEvents();
    }

    graphDisplay page;
};

struct WidgetGeometry
{
    const char* name;
    QRect geometry;
};

TEST_F(GraphDisplayTest, BuildsTheFormWithABlankWebView)
{
    EXPECT_EQ(page.objectName(), "graphDisplay");
    EXPECT_EQ(page.size(), QSize(480, 272));
    const WidgetGeometry widgets[] = {
        {"viewGraphicallyGoBackPushButton", {-10, 218, 70, 70}},
        {"breadcrumb", {65, 232, 395, 40}},
        {"webViewFrame", {19, 45, 445, 180}},
        {"webView", {2, 2, 441, 176}},
    };
    for (const WidgetGeometry& each : widgets) {
        // An ASSERT inside the loop ends the whole test at the first missing widget, and the trace
        // names that widget.
        SCOPED_TRACE(each.name);
        const auto* widget = page.findChild<QWidget*>(each.name);
        ASSERT_NE(widget, nullptr);
        EXPECT_EQ(widget->geometry(), each.geometry);
    }
    auto* back = page.findChild<QPushButton*>(QStringLiteral("viewGraphicallyGoBackPushButton"));
    EXPECT_EQ(back->text(), "");
    EXPECT_EQ(back->iconSize(), QSize(20, 20));
    EXPECT_EQ(back->focusPolicy(), Qt::NoFocus);
    EXPECT_EQ(footLine(), "GRAPHICAL DISPLAY");
    EXPECT_EQ(webView()->url(), QUrl(QStringLiteral("about:blank")));
}

TEST_F(GraphDisplayTest, TheBackButtonLeavesThePage)
{
    QSignalSpy left(&page, &graphDisplay::returnFromGraphicalView);
    QTest::mouseClick(page.findChild<QPushButton*>(QStringLiteral("viewGraphicallyGoBackPushButton")), Qt::LeftButton);
    EXPECT_EQ(left.count(), 1);
}

struct FootCase
{
    const char* name;
    QString logTitle;
    bool isFiring;
    int fireMode;
    QString footLine;
};

// A running firing shows the mode label and the name after the timestamp, cut at the next
// underscore. A stored firing shows the cost from its log, or Read Error when the log is absent.
// Up to 24 characters fit without scrolling.
TEST_F(GraphDisplayTest, TheFootLineNamesTheRunningScheduleOrTheStoredFiringsCost)
{
    const QString missing = QStringLiteral("20240101_080000_Gone");
    const FootCase cases[] = {
        {"running", bisque, true, 1, "EXECUTE - Bisque 04"},
        {"running roast", bisque, true, 6, "ROAST - Bisque 04"},
        {"title with an underscore", "20240302_140307_Cone_6 slow", true, 1, "EXECUTE - Cone"},
        {"title of 24 characters", "20240302_140307_" + QString(24, 'A'), true, 1, "EXECUTE - " + QString(24, 'A')},
        {"stored", bisque, false, 1, "Firing Cost - $12.34"},
        {"stored roast", bisque, false, 6, "Roasting Cost - $12.34"},
        {"stored, log missing", missing, false, 1, "Firing Cost - Read Error"},
        {"stored roast, log missing", missing, false, 6, "Roasting Cost - Read Error"},
    };
    for (const FootCase& each : cases) {
        SCOPED_TRACE(each.name);
        setFireMode(each.fireMode);
        page.viewGraph(each.logTitle, each.isFiring);
        EXPECT_EQ(footLine(), each.footLine);
        // Three pulses on a line that fits must leave it unchanged.
        pulses(3);
        EXPECT_EQ(footLine(), each.footLine) << "a line that fits does not scroll";
    }
}

TEST_F(GraphDisplayTest, AStoredFiringShowsItsChartPage)
{
    page.viewGraph(bisque, false);
    // On failure the page's text is printed with the message.
    EXPECT_TRUE(showsText("first chart")) << shownText().toStdString();
    EXPECT_EQ(webView()->page()->mainFrame()->baseUrl(),
              QUrl::fromLocalFile(rooted("/usr/html/" + bisque + ".html")));
}

TEST_F(GraphDisplayTest, AMissingChartPageShowsReadError)
{
    page.viewGraph(QStringLiteral("20240101_080000_Gone"), false);
    EXPECT_TRUE(showsText("Read Error")) << shownText().toStdString();
}

// A title of 26 characters does not fit in the 24-character window, so the foot line scrolls.
TEST_F(GraphDisplayTest, ALongTitleScrollsOneCharacterPerVisiblePulse)
{
    const QString title = QStringLiteral("Slow Bisque With Long Hold");
    ASSERT_EQ(title.size(), 26);
    writeChart("20240302_140307_" + title, "chart");
    // The padded text is 36 characters: 5 spaces, the 26-character title, then 5 more spaces.
    const QString text = QString(5, ' ') + title + QString(5, ' ');
    const auto window = [&](int shift) {
        // window(shift) rotates the text left by shift and keeps 24 characters. For example,
        // window(3) starts at the title's first letter after two remaining spaces.
        return "EXECUTE - " + (text.mid(shift) + text.left(shift)).left(24);
    };

    page.viewGraph("20240302_140307_" + title, true);
    // Opening the page already applies the first shift of one.
    EXPECT_EQ(footLine(), window(1));
    // The loop runs to shift 38, so it checks the wrap: shift 36 gives window(0) and shift 37
    // gives window(1).
    for (int shift = 2; shift <= text.size() + 2; ++shift) {
        page.pulseReceived();
        ASSERT_EQ(footLine(), window(shift % text.size())) << shift;
    }

    const QString before = footLine();
    // While the page is hidden, five pulses must not move the text.
    page.hide();
    pulses(5);
    EXPECT_EQ(footLine(), before);
}

TEST_F(GraphDisplayTest, TheRunningFiringsChartReloadsEverySixtyPulses)
{
    page.viewGraph(bisque, true);
    ASSERT_TRUE(showsText("first chart"));

    writeChart(bisque, QStringLiteral("second chart"));
    // No pulses came before opening, so the first reload lands on the 61st pulse.
    pulses(60);
    EXPECT_FALSE(showsText("second chart", 200)) << "reloaded before the 61st pulse after start-up";
    pulses(1);
    EXPECT_TRUE(showsText("second chart"));

    writeChart(bisque, QStringLiteral("third chart"));
    // After that first reload, each later reload comes every 60 pulses: 59 pulses are not enough
    // and the 60th reloads.
    pulses(59);
    EXPECT_FALSE(showsText("third chart", 200));
    pulses(1);
    EXPECT_TRUE(showsText("third chart"));
}

TEST_F(GraphDisplayTest, PulsesWhileHiddenCountForNothing)
{
    page.viewGraph(bisque, true);
    ASSERT_TRUE(showsText("first chart"));
    writeChart(bisque, QStringLiteral("second chart"));
    page.hide();
    // The 200 hidden pulses leave the count untouched, so after showing the page the 61st pulse is
    // again the first to reload.
    pulses(200);
    page.show();
    pulses(60);
    EXPECT_FALSE(showsText("second chart", 200));
    pulses(1);
    EXPECT_TRUE(showsText("second chart"));
}

TEST_F(GraphDisplayTest, AStoredFiringsChartIsNeverReloaded)
{
    page.viewGraph(bisque, false);
    ASSERT_TRUE(showsText("first chart"));
    writeChart(bisque, QStringLiteral("second chart"));
    // Even 200 pulses never reload a stored firing's page.
    pulses(200);
    EXPECT_FALSE(showsText("second chart", 200));
}

// The pulse count carries over between openings; one left past the reload
// point by a long look at a stored firing must not stop the live reloads.
TEST_F(GraphDisplayTest, TheCountCarriesOverAndALongStoredViewingReloadsTheLiveChartAtOnce)
{
    page.viewGraph(bisque, false);
    pulses(40);
    // The 40 pulses spent on the stored view count, so 21 more reach the 61st pulse.
    page.viewGraph(bisque, true);
    ASSERT_TRUE(showsText("first chart"));
    writeChart(bisque, QStringLiteral("second chart"));
    pulses(20);
    EXPECT_FALSE(showsText("second chart", 200));
    pulses(1);
    EXPECT_TRUE(showsText("second chart"));

    page.viewGraph(bisque, false);
    // These 100 pulses carry the count well past the reload point.
    pulses(100);
    page.viewGraph(bisque, true);
    writeChart(bisque, QStringLiteral("third chart"));
    // A single pulse after switching to the live view reloads at once.
    pulses(1);
    EXPECT_TRUE(showsText("third chart"));
}

// A chart page that names remote resources loads, but nothing it names
// leaves the machine: the loopback listener standing in for a remote
// server is never contacted.
TEST_F(GraphDisplayTest, TheWebViewRefusesEveryRemoteAddress)
{
    QTcpServer remote;
    // The loopback listener stands in for a remote host; any connection attempt would show up in
    // waitForNewConnection.
    ASSERT_TRUE(remote.listen(QHostAddress::LocalHost));
    const QString address = QStringLiteral("http://127.0.0.1:%1/").arg(remote.serverPort());
    writeChart(bisque, QStringLiteral("remote page<script src='%1chart.js'></script><img src='%1logo.png'>"
                                      "<iframe src='%1frame.html'></iframe>").arg(address));
    QSignalSpy loaded(webView(), &QWebView::loadFinished);

    page.viewGraph(bisque, false);
    // The page still finishes loading; its text appears while the script, image and frame never
    // reach the listener.
    ASSERT_TRUE(loaded.wait(5000));
    EXPECT_TRUE(showsText("remote page"));
    EXPECT_FALSE(remote.waitForNewConnection(300));

    // A request sent directly through the page's own access manager is refused as well, and the
    // listener stays silent.
    QNetworkAccessManager* access = webView()->page()->networkAccessManager();
    std::unique_ptr<QNetworkReply> refused(access->get(QNetworkRequest(QUrl(address + "data"))));
    ASSERT_TRUE(eventually([&] { return refused->isFinished(); }, 5000));
    EXPECT_NE(refused->error(), QNetworkReply::NoError);
    EXPECT_FALSE(remote.waitForNewConnection(100));

    // The same manager still serves the local chart file, so the refusal does not extend to this
    // file URL.
    std::unique_ptr<QNetworkReply> local(
        access->get(QNetworkRequest(QUrl::fromLocalFile(rooted("/usr/html/" + bisque + ".html")))));
    ASSERT_TRUE(eventually([&] { return local->isFinished(); }, 5000));
    EXPECT_EQ(local->error(), QNetworkReply::NoError);
    EXPECT_TRUE(local->readAll().contains("remote page"));
}

// The project's chart script, installed where the chart pages look for it,
// draws a stored firing's "Actual" series from the real template, and the
// template's legend handler hides and shows it again.
class ChartScriptTest : public GraphDisplayTest
{
protected:
    void SetUp() override
    {
        GraphDisplayTest::SetUp();
        // CHART_SCRIPT and CHART_TEMPLATE are paths supplied by the build. The script is copied to
        // the place where the template's pages look for it.
        QFile script(QStringLiteral(CHART_SCRIPT));
        ASSERT_TRUE(script.open(QIODevice::ReadOnly));
        writeFile("/usr/html/canvasJS/canvasjs.min.js", script.readAll());
        // writeTemplateChart asserts inside a void helper, which returns only from the helper;
        // this wrapper stops SetUp too. The four points fall at 0:00, 0:01, 0:30 and 1:02:05.
        ASSERT_NO_FATAL_FAILURE(writeTemplateChart("{ x: new Date(0,0,0,0,0,0), y: 72.5 },\n"
                                                   "{ x: new Date(0,0,0,0,1,0), y: 80.25 },\n"
                                                   "{ x: new Date(0,0,0,0,30,0), y: 400 },\n"
                                                   "{ x: new Date(0,0,0,1,2,5), y: 900 },\n"));
    }

    // The real template with these points in its "Actual" series, where the
    // firing log manager puts them.
    void writeTemplateChart(const QByteArray& points) const
    {
        QFile chartTemplate(QStringLiteral(CHART_TEMPLATE));
        ASSERT_TRUE(chartTemplate.open(QIODevice::ReadOnly));
        QByteArray html = chartTemplate.readAll();
        const QByteArray marker("dataPoints: [\n");
        // indexOf finds the first marker, or returns -1 when there is none, which stops the
        // helper.
        const int at = html.indexOf(marker);
        ASSERT_GE(at, 0);
        // The marker is 14 characters including its newline, so a marker at offset 100 puts the
        // points at offset 114, the series' first entries.
        html.insert(at + marker.size(), points);
        writeFile("/usr/html/" + bisque + ".html", html);
    }

    // The script runs in the chart page's main frame, and its result comes back as a QVariant.
    QVariant evaluate(const QString& script) const { return webView()->page()->mainFrame()->evaluateJavaScript(script); }
};

TEST_F(ChartScriptTest, DrawsTheActualSeriesAndTheLegendHandlerTogglesIt)
{
    QSignalSpy loaded(webView(), &QWebView::loadFinished);
    page.viewGraph(bisque, false);
    ASSERT_TRUE(loaded.wait(5000));
    // Waits until the script has defined CanvasJS and built exactly one chart.
    ASSERT_TRUE(eventually([&] { return evaluate("window.CanvasJS && CanvasJS.charts.length").toInt() == 1; }, 5000))
        << "the chart script did not load";

    EXPECT_EQ(evaluate("CanvasJS.charts[0].drawnSeries.length").toInt(), 1) << "the empty series draws nothing";
    EXPECT_EQ(evaluate("CanvasJS.charts[0].drawnSeries[0].name").toString(), "Actual");
    EXPECT_EQ(evaluate("CanvasJS.charts[0].drawnSeries[0].points").toInt(), 4);
    EXPECT_EQ(evaluate("document.querySelector('#chartContainer canvas').height").toInt(), 168);

    // Some pixel of the canvas has the series' colour.
    const QString seriesPixels = QStringLiteral(
        "(function () {"
        "  var c = document.querySelector('#chartContainer canvas');"
        "  var d = c.getContext('2d').getImageData(0, 0, c.width, c.height).data;"
        "  var n = 0;"
        "  for (var i = 0; i < d.length; i += 4)"
        "    if (d[i] === 0x33 && d[i + 1] === 0x99 && d[i + 2] === 0xff) n++;"
        "  return n;"
        "})()");
    // The loop steps four bytes per RGBA pixel and ignores alpha; more than 20 matching pixels
    // means the line was drawn.
    EXPECT_GT(evaluate(seriesPixels).toInt(), 20);

    // The legend handler is called directly with an event shaped as CanvasJS passes it; each call
    // toggles the series.
    const QString clickActual =
        QStringLiteral("(function () { var c = CanvasJS.charts[0];"
                       " c.options.legend.itemclick({ chart: c, dataSeries: c.options.data[0], dataSeriesIndex: 0 });"
                       " return c.drawnSeries.length; })()");
    // The first call hides the series, so no pixel keeps its colour. The second call draws it
    // again.
    EXPECT_EQ(evaluate(clickActual).toInt(), 0);
    EXPECT_EQ(evaluate(seriesPixels).toInt(), 0);
    EXPECT_EQ(evaluate(clickActual).toInt(), 1);
}

// 600 points is ten hours at one point a minute.
constexpr int tenHourPoints = 600;
constexpr int warmUpReloads = 10;
// 4 × 1024 kB allows four megabytes of resident growth over all measured reloads.
constexpr long allowedGrowthKb = 4 * 1024;
// AddressSanitizer holds freed memory back in its quarantine, which would
// count as growth here: this program runs with the quarantine off under it
// (see its CMakeLists.txt).
constexpr int measuredReloads = 300;

// A ten-hour firing's chart: one point a minute, in the firing log
// manager's line form.
QByteArray tenHourFiringPoints()
{
    QByteArray points;
    // For minute 125 the line is Date(0,0,0,2,5,0) with y = 72.5 + 125 × 3.25 = 478.75.
    for (int minute = 0; minute < tenHourPoints; ++minute)
        points += QStringLiteral("{ x: new Date(0,0,0,%1,%2,0), y: %3 },\n")
                      .arg(minute / 60)
                      .arg(minute % 60)
                      .arg(72.5 + minute * 3.25)
                      .toUtf8();
    return points;
}

long residentKb()
{
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return -1;
    const QList<QByteArray> pages = statm.readAll().split(' ');
    // The second field of statm counts resident pages. With 4096-byte pages, 5000 pages give 20000
    // kB. The function returns -1 when the file can't be read or has too few fields.
    return pages.size() > 1 ? pages.at(1).toLong() * (sysconf(_SC_PAGESIZE) / 1024) : -1;
}

// Every reload replaces the whole chart page. Reloaded a few hundred times,
// driven by the pulses as the engine host drives it, the page leaves the
// process's resident memory where it was after a warm-up, and no reply of
// an earlier load is left under its network access. Replaced pages that
// WebKit keeps grow it here by tens of megabytes, a megabyte or two a reload.
TEST_F(ChartScriptTest, ReloadingTheRunningFiringsChartKeepsMemoryFlat)
{
    ASSERT_NO_FATAL_FAILURE(writeTemplateChart(tenHourFiringPoints()));
    int loads = 0;
    // Counts finished loads so each step can tell that a new reload happened.
    QObject::connect(webView(), &QWebView::loadFinished, [&loads] { ++loads; });
    // Between two reloads the event loop has a minute to itself.
    const auto reloadsAfter = [&](int pulseCount) {
        const int before = loads;
        pulses(pulseCount);
        // A new load must finish within five seconds. After it, the chart must draw all 600
        // points, so a page that is only partly built does not count.
        const bool reloaded = eventually([&] { return loads > before; }, 5000);
        QCoreApplication::processEvents();
        return reloaded && evaluate("CanvasJS.charts[0].drawnSeries[0].points").toInt() == tenHourPoints;
    };
    const auto reloadTimes = [&](int count) {
        for (int i = 0; i < count; ++i) {
            // reloadTimes stops at the first reload that fails to happen.
            if (!reloadsAfter(60))
                return false;
        }
        return true;
    };

    page.viewGraph(bisque, true);
    ASSERT_TRUE(reloadsAfter(61)) << "the first reload comes at the 61st pulse";
    // Ten warm-up reloads come before the baseline reading, so the first-load allocations are not
    // counted as growth.
    ASSERT_TRUE(reloadTimes(warmUpReloads));
    const long warm = residentKb();
    ASSERT_TRUE(reloadTimes(measuredReloads));
    const long grown = residentKb() - warm;

    // findChildren searches recursively, so replies left over from any earlier load would be
    // counted here.
    EXPECT_LE(webView()->page()->networkAccessManager()->findChildren<QNetworkReply*>().size(), 1);
    // A -1 from residentKb fails here rather than making the growth figure meaningless.
    ASSERT_GT(warm, 0);
    EXPECT_LT(grown, allowedGrowthKb) << "resident memory grew by " << grown << " kB in " << measuredReloads
                                      << " reloads";
}

} // namespace
