// The pages' message boxes, answered and timed out headless through the
// test driver that every page test uses.

#include "Eventually.h"
#include "ModalDriver.h"

#include "screens/common/ModalBox.h"

#include <QAbstractButton>
#include <QApplication>
#include <QGuiApplication>
#include <QMessageBox>
#include <QProxyStyle>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

TEST(ModalBoxTest, ConfirmationIsFramelessWithNoAsDefaultAndReturnsTheAnswer)
{
    QWidget page;
    for (const auto& [answer, expected] : {std::pair{"Yes", QMessageBox::Yes}, std::pair{"No", QMessageBox::No}}) {
        QMessageBox* box = ModalBox::confirmation(&page, QStringLiteral("<b>Confirm</b>"), QStringLiteral("Sure?"));
        EXPECT_TRUE(box->windowFlags() & Qt::FramelessWindowHint);
        EXPECT_EQ(box->defaultButton(), box->button(QMessageBox::No));
        ModalDriver::onNextBox([&](QMessageBox* shown) {
            EXPECT_EQ(shown, box);
            EXPECT_EQ(ModalDriver::buttonTexts(shown).size(), 2);
            ModalDriver::press(shown, QString::fromLatin1(answer));
        });
        EXPECT_EQ(ModalBox::run(box), expected) << answer;
        delete box;
    }
}

TEST(ModalBoxTest, TimeOutFiredByTheDriverEndsTheModalRunAndStopsTheTimer)
{
    QWidget page;
    auto* timer = new QTimer(&page);
    timer->setObjectName(QStringLiteral("boxTimer"));
    std::unique_ptr<QMessageBox> box(ModalBox::frameless(nullptr, QMessageBox::Close));
    QObject::connect(timer, &QTimer::timeout, box.get(), &QMessageBox::close);

    ModalDriver::onNextBox([&](QMessageBox*) {
        EXPECT_TRUE(timer->isActive());
        EXPECT_EQ(timer->interval(), 480000);
        ModalDriver::fireTimeout(&page, QStringLiteral("boxTimer"));
    });
    ModalBox::run(box.get(), timer, 480000);

    EXPECT_FALSE(box->isVisible());
    EXPECT_FALSE(timer->isActive());
}

// A panel-sized window placed well inside a display larger than the panel,
// as the program's window is on a desktop or an X server.
class PanelOnLargerDisplayTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        const QRect screen = QGuiApplication::primaryScreen()->geometry();
        ASSERT_GT(screen.width(), 480 + 2 * 40) << "the test needs a display larger than the panel";
        ASSERT_GT(screen.height(), 272 + 2 * 40);
        window.setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
        window.resize(480, 272);
        window.move(screen.right() - 480 - 40, screen.bottom() - 272 - 40);
        window.show();
        ASSERT_TRUE(eventually([this] { return window.isVisible(); }, 5000));
    }

    // Inside the panel, and below the header strip when it fits there.
    void expectOnThePanel(const QMessageBox* box) const
    {
        const QRect panel = window.geometry();
        const QRect placed = box->frameGeometry();
        EXPECT_TRUE(panel.contains(placed)) << "panel " << rectText(panel) << ", box " << rectText(placed);
        if (placed.height() <= panel.height() - 40) {
            EXPECT_GE(placed.top(), panel.top() + 40) << "over the header strip: " << rectText(placed);
        }
    }

    static std::string rectText(const QRect& rect)
    {
        return QStringLiteral("%1,%2 %3x%4").arg(rect.x()).arg(rect.y()).arg(rect.width()).arg(rect.height()).toStdString();
    }

    QWidget window;
};

const QString longText = QStringLiteral(
    "THIS CONTROLLER IS NOT A SAFETY DEVICE. NEVER LEAVE AN OPERATIONAL UNIT UNATTENDED. USE THIS DEVICE AT YOUR "
    "OWN RISK. THE TEXT OF THIS BOX IS FAR WIDER THAN THE PANEL ON ONE LINE.");

struct BoxCase
{
    const char* name;
    std::function<QMessageBox*(QWidget*)> make;
    const char* answer;
};

const BoxCase boxCases[] = {
    {"short text", [](QWidget* page) {
         QMessageBox* box = ModalBox::frameless(page, QMessageBox::Ok);
         box->setText(QStringLiteral("Saved"));
         return box;
     }, "OK"},
    {"text wider than the panel", [](QWidget* page) {
         QMessageBox* box = ModalBox::frameless(page, QMessageBox::Close);
         box->setText(longText);
         return box;
     }, "Close"},
    {"titled, long message", [](QWidget* page) {
         QMessageBox* box = ModalBox::titled(page, QStringLiteral("WARNING"));
         box->setInformativeText(longText);
         return box;
     }, "OK"},
    {"confirmation", [](QWidget* page) {
         return ModalBox::confirmation(page, QStringLiteral("<b>Confirm ABORT</b>"), longText);
     }, "No"},
};

TEST_F(PanelOnLargerDisplayTest, EveryKindOfBoxSitsOnThePanelOfItsWindow)
{
    for (const BoxCase& each : boxCases) {
        SCOPED_TRACE(each.name);
        // Opened from a page of the window, as the pages open theirs.
        QWidget page(&window);
        const std::unique_ptr<QMessageBox> box(each.make(&page));
        ModalDriver::onNextBox([&](QMessageBox* shown) {
            EXPECT_EQ(shown->parentWidget()->window(), &window);
            expectOnThePanel(shown);
            ModalDriver::press(shown, QString::fromLatin1(each.answer));
        });
        ModalBox::run(box.get());
    }
}

// On a display wider than about 1000 pixels Qt lets a box grow to 500
// pixels before it wraps the text; on this display it wraps at 400, so a
// narrower window stands for the panel.
TEST_F(PanelOnLargerDisplayTest, ATextWiderThanThePanelIsWrappedToItsWidth)
{
    window.resize(360, 272);
    const std::unique_ptr<QMessageBox> box(ModalBox::frameless(&window, QMessageBox::Ok));
    box->setText(longText);
    ModalDriver::onNextBox([&](QMessageBox* shown) {
        EXPECT_EQ(shown->width(), 360);
        expectOnThePanel(shown);
        ModalDriver::press(shown, QStringLiteral("OK"));
    });
    ModalBox::run(box.get());
}

// A box that stays up while its text changes (the live firing page's error
// box) is fitted again to the new text.
TEST_F(PanelOnLargerDisplayTest, ABoxStaysOnThePanelWhenItsTextGrowsWhileUp)
{
    const std::unique_ptr<QMessageBox> box(ModalBox::frameless(&window, QMessageBox::Ok));
    box->setText(QStringLiteral("<b>Saved</b>"));
    box->show();
    QTest::qWait(50);
    expectOnThePanel(box.get());

    box->setText(QStringLiteral("<b>") + longText + QStringLiteral("</b>"));
    QTest::qWait(50);
    expectOnThePanel(box.get());
    box->hide();
}

// A desktop style, which puts its icons on the standard buttons of boxes.
class DesktopButtonsStyle : public QProxyStyle
{
public:
    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* returnData) const override
    {
        if (hint == SH_DialogButtonBox_ButtonsHaveIcons)
            return 1;
        return QProxyStyle::styleHint(hint, option, widget, returnData);
    }
};

// The panel has no keyboard and its own look: no shortcut letters (Qt's
// "&Yes", "&No") and no desktop icons on any button, whatever the style.
TEST(ModalBoxTest, ButtonsShowNeitherShortcutLettersNorDesktopIcons)
{
    const QString appStyle = QApplication::style()->objectName();
    QApplication::setStyle(new DesktopButtonsStyle);
    QWidget page;
    const std::unique_ptr<QMessageBox> box(
        ModalBox::confirmation(&page, QStringLiteral("<b>Confirm</b>"), QStringLiteral("Sure?")));
    ASSERT_FALSE(box->button(QMessageBox::Yes)->icon().isNull()) << "the style gives the buttons icons";
    ModalDriver::onNextBox([&](QMessageBox* shown) {
        EXPECT_EQ(shown->icon(), QMessageBox::NoIcon);
        for (QAbstractButton* button : shown->buttons()) {
            EXPECT_FALSE(button->text().contains(QLatin1Char('&'))) << button->text().toStdString();
            EXPECT_TRUE(button->icon().isNull()) << button->text().toStdString();
        }
        ModalDriver::press(shown, QStringLiteral("No"));
    });
    ModalBox::run(box.get());
    QApplication::setStyle(appStyle);
}
