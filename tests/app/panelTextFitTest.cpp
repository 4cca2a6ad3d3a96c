// Every text of every page of the window fits its field: the window is built
// as the program builds it, fed with long sample values, and each page is
// shown in turn. ctest runs it again at another logical dpi, to show that
// the panel does not depend on the display's.

#include "screens/firing/execute.h"
#include "screens/firing/executeSplash.h"
#include "screens/firing/graphDisplay.h"
#include "screens/common/header.h"
#include "screens/common/PanelFont.h"
#include "app/stackWidget.h"
#include "PanelSamples.h"
#include "SysrootFixture.h"
#include "screens/common/keypad.h"
#include "screens/schedules/scheduleSelector.h"
#include "screens/settings/pidSettings.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QFontMetrics>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QScreen>
#include <QStackedWidget>
#include <QStyleOptionButton>
#include <QTableWidget>
#include <QTest>
#include <QTextDocument>
#include <QTimer>
#include <QtMath>

#include <memory>

namespace {

// Set before the test's main makes the QApplication, as the program's main
// sets it.
const bool resolutionFixed = (PanelFont::fixResolution(), true);

// One row after the first is enough: the test needs the log's title, as
// long as log titles get.
constexpr int logRows = 1;

QString describe(const QWidget* widget, const QString& text, int needed, int room)
{
    return QStringLiteral("%1 \"%2\" (%3) needs %4 px, has %5 px")
        .arg(widget->objectName(), text, QString::fromLatin1(widget->metaObject()->className()))
        .arg(needed)
        .arg(room);
}

int widestLine(const QFontMetrics& metrics, const QString& text)
{
    int widest = 0;
    for (const QString& line : text.split(QLatin1Char('\n')))
        widest = qMax(widest, metrics.horizontalAdvance(line));
    return widest;
}

// QLabel lays its text out in the contents rectangle less its margin on
// both sides and its indent on the aligned side.
int labelRoom(const QLabel* label)
{
    int indent = label->indent();
    if (indent < 0)
        indent = label->frameWidth() > 0 ? label->fontMetrics().horizontalAdvance(QLatin1Char('x')) / 2 : 0;
    const bool centred = label->alignment() & Qt::AlignHCenter;
    return label->contentsRect().width() - 2 * label->margin() - (centred ? 0 : indent);
}

bool isRich(const QLabel* label)
{
    return label->textFormat() == Qt::RichText
        || (label->textFormat() == Qt::AutoText && Qt::mightBeRichText(label->text()));
}

int labelNeed(const QLabel* label)
{
    if (isRich(label)) {
        QTextDocument document;
        document.setDefaultFont(label->font());
        document.setDocumentMargin(0);
        document.setHtml(label->text());
        return qCeil(document.idealWidth());
    }
    return widestLine(label->fontMetrics(), label->text());
}

// A wrapped label breaks its text into lines of its width; it fits when no
// word is wider than that and the lines fit its height.
QString wrappedMisfit(const QLabel* label)
{
    const int width = labelRoom(label);
    const int room = label->contentsRect().height() - 2 * label->margin();
    int neededWidth = 0;
    int neededHeight = 0;
    if (isRich(label)) {
        QTextDocument document;
        document.setDefaultFont(label->font());
        document.setDocumentMargin(0);
        document.setHtml(label->text());
        document.setTextWidth(width);
        neededWidth = qCeil(document.idealWidth());
        neededHeight = qCeil(document.size().height());
    } else {
        const QRect lines = label->fontMetrics().boundingRect(QRect(0, 0, width, room), Qt::TextWordWrap, label->text());
        neededWidth = lines.width();
        neededHeight = lines.height();
    }
    if (neededWidth > width)
        return describe(label, label->text(), neededWidth, width);
    if (neededHeight > room)
        return describe(label, label->text(), neededHeight, room) + QStringLiteral(" in height");
    return QString();
}

// The style's own room for a button's label: inside its padding and border
// (the theme's style sheet included), beside its icon or indicator.
int buttonRoom(const QAbstractButton* button)
{
    QStyleOptionButton option;
    option.initFrom(button);
    option.text = button->text();
    option.icon = button->icon();
    option.iconSize = button->iconSize();
    QStyle::SubElement contents = QStyle::SE_PushButtonContents;
    if (qobject_cast<const QCheckBox*>(button))
        contents = QStyle::SE_CheckBoxContents;
    else if (qobject_cast<const QRadioButton*>(button))
        contents = QStyle::SE_RadioButtonContents;
    int room = button->style()->subElementRect(contents, &option, button).width();
    if (contents == QStyle::SE_PushButtonContents && !button->icon().isNull())
        room -= button->iconSize().width() + 4;
    return room;
}

// Item views elide a cell's text inside its focus frame margins.
void checkTable(const QTableWidget* table, QStringList& misfits)
{
    const int frame = 2 * (table->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, table) + 1);
    for (int row = 0; row < table->rowCount(); ++row) {
        if (table->isRowHidden(row))
            continue;
        for (int column = 0; column < table->columnCount(); ++column) {
            if (table->isColumnHidden(column))
                continue;
            const QTableWidgetItem* item = table->item(row, column);
            if (!item || item->text().isEmpty() || item->data(PanelFont::elidedOnPurposeRole).toBool())
                continue;
            const QFont font = item->data(Qt::FontRole).isValid() ? item->font() : table->font();
            const int needed = widestLine(QFontMetrics(font), item->text());
            const int room = table->columnWidth(column) - frame;
            if (needed > room)
                misfits << describe(table, item->text(), needed, room);
        }
        const QTableWidgetItem* heading = table->verticalHeaderItem(row);
        const QHeaderView* header = table->verticalHeader();
        if (heading && header->isVisible()) {
            const int needed = widestLine(header->fontMetrics(), heading->text());
            const int room = header->width() - frame;
            if (needed > room)
                misfits << describe(header, heading->text(), needed, room);
        }
    }
}

// The texts on show under this widget that are wider than their room.
QStringList misfitsUnder(const QWidget* root, const QWidget* window)
{
    QStringList misfits;
    for (const QLabel* label : root->findChildren<QLabel*>()) {
        if (!label->isVisibleTo(window) || label->text().isEmpty())
            continue;
        if (label->wordWrap()) {
            const QString misfit = wrappedMisfit(label);
            if (!misfit.isEmpty())
                misfits << misfit;
            continue;
        }
        const int needed = labelNeed(label);
        if (needed > labelRoom(label))
            misfits << describe(label, label->text(), needed, labelRoom(label));
    }
    for (const QAbstractButton* button : root->findChildren<QAbstractButton*>()) {
        if (!button->isVisibleTo(window) || button->text().isEmpty())
            continue;
        const int needed = widestLine(button->fontMetrics(), button->text());
        if (needed > buttonRoom(button))
            misfits << describe(button, button->text(), needed, buttonRoom(button));
    }
    for (const QTableWidget* table : root->findChildren<QTableWidget*>()) {
        if (table->isVisibleTo(window))
            checkTable(table, misfits);
    }
    return misfits;
}

class PanelTextFit : public SysrootFixture
{
protected:
    void SetUp() override
    {
        SysrootFixture::SetUp();
        logTitle = PanelSamples::writeFiringLog(logRows);
        ASSERT_TRUE(PanelSamples::writeSchedule());
        window = std::make_unique<stackWidget>();
        window->initializeUIs();
        PanelSamples::showSchedulePages(*window);
        PanelSamples::showSettingPages(*window);
        PanelSamples::showServicePages(*window);
        window->updateDate(PanelSamples::date());
        window->updateTime(PanelSamples::time());
        window->updateWifiQuality(100);
        window->updateConfig(PanelSamples::config());
        window->updateSettings(PanelSamples::settings());
        window->page<execute>()->updateSettings(PanelSamples::settings());
        window->page<execute>()->initializeGUI();
        window->page<graphDisplay>()->updateSettings(PanelSamples::settings());
        window->page<graphDisplay>()->viewGraph(logTitle, true);
        window->updateKiln(PanelSamples::kilnTemps());
        window->show();
    }

    void TearDown() override
    {
        window.reset();
        SysrootFixture::TearDown();
    }

    // The firing splash in its firing layout, or in the simple setpoint
    // mode's, which offers the kiln's temperature as the new setpoint.
    void showSplashLayout(bool setpointEntry)
    {
        if (setpointEntry)
            window->page<executeSplash>()->initializeGUI();
        else
            window->page<executeSplash>()->updateGUI();
    }

    void showFiring(bool complete)
    {
        const QJsonObject firing = PanelSamples::firingData(logTitle, PanelSamples::Phase::Hold, complete);
        window->page<execute>()->updateFiringData(firing);
        window->page<executeSplash>()->updateFiringData(firing);
    }

    // Shows every page as the window shows it (the splashes without the
    // header) and collects the misfits, each under its page's name.
    QStringList walkPages(QStringList& walked)
    {
        QStringList misfits;
        QStackedWidget* stack = window->stackedWidget;
        for (int index = 0; index < stack->count(); ++index) {
            const bool splash = index == PageStack::executeSplashIndex || index == PageStack::standbySplashIndex;
            window->headerBar->setVisible(!splash);
            window->showPage(index);
            QApplication::processEvents();
            const QString page = stack->widget(index)->objectName();
            walked << page;
            QStringList found = misfitsUnder(stack->widget(index), window.get());
            if (!splash)
                found += misfitsUnder(window->headerBar, window.get());
            for (const QString& misfit : found)
                misfits << page + QStringLiteral(": ") + misfit;
        }
        return misfits;
    }

    QString logTitle;
    std::unique_ptr<stackWidget> window;
};

struct FiringState
{
    const char* name;
    bool complete;
    bool setpointEntry;
    const char* status;  // the header's
};

void PrintTo(const FiringState& state, std::ostream* os)
{
    *os << state.name;
}

class PanelTextFitInState : public PanelTextFit, public ::testing::WithParamInterface<FiringState>
{
};

TEST_P(PanelTextFitInState, EveryTextOfEveryPageFitsItsField)
{
    showSplashLayout(GetParam().setpointEntry);
    showFiring(GetParam().complete);
    window->headerBar->updateMode(QString::fromLatin1(GetParam().status));
    QStringList walked;
    const QStringList misfits = walkPages(walked);
    EXPECT_EQ(walked.size(), int(PageStack::pageCount));
    EXPECT_TRUE(misfits.isEmpty()) << "at " << QGuiApplication::primaryScreen()->logicalDotsPerInch()
                                   << " dpi, texts wider than their fields:\n  "
                                   << misfits.join(QStringLiteral("\n  ")).toStdString()
                                   << "\npages walked: " << walked.join(QStringLiteral(", ")).toStdString();
}

INSTANTIATE_TEST_SUITE_P(Firing, PanelTextFitInState,
                         ::testing::Values(FiringState{"running", false, false, "Execute"},
                                           FiringState{"complete", true, false, "Standby"},
                                           FiringState{"setpointEntry", false, true, "Admin"}),
                         [](const ::testing::TestParamInfo<FiringState>& info) { return info.param.name; });

// The PID page's keypad states the limits of the value entered: for each
// field, its title and its details fit the keypad's wrapped labels.
TEST_F(PanelTextFit, ThePidKeypadsStatementOfTheLimitsFitsIt)
{
    pidSettings* page = window->page<pidSettings>();
    window->showPage(window->stackedWidget->indexOf(page));
    QApplication::setActiveWindow(window.get());
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    QStringList misfits;
    for (const char* name : {"proportionalLineEdit", "integralLineEdit", "derivativeLineEdit", "periodLineEdit"}) {
        page->findChild<QLineEdit*>(QString::fromLatin1(name))->setFocus();
        const keypad* pad = page->findChild<keypad*>();
        ASSERT_TRUE(pad != nullptr && pad->isVisible()) << name;
        for (const QString& misfit : misfitsUnder(pad, pad))
            misfits << QString::fromLatin1(name) + QStringLiteral(": ") + misfit;
        QMetaObject::invokeMethod(page->findChild<QTimer*>(QStringLiteral("keypadTimer")), "timeout");
        ASSERT_FALSE(pad->isVisible()) << name;
    }
    EXPECT_TRUE(misfits.isEmpty()) << "at " << QGuiApplication::primaryScreen()->logicalDotsPerInch()
                                   << " dpi, texts wider or taller than their fields:\n  "
                                   << misfits.join(QStringLiteral("\n  ")).toStdString();
}

} // namespace
