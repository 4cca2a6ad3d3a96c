/*
 * Tests for the home menu page: a six-button carousel stepped by left and right arrows, a back
 * button that signals home, and a device-information box whose text comes from an installation
 * file in a scratch sysroot. The fixture writes that file before it builds the page, then
 * initializes and shows the page, and waits for the page label to read "1/6" before any test runs.
 * expectPosition checks the label and the geometry of all six ring buttons against the positions
 * table. ModalDriver callbacks that answer a box are registered before the click that opens it,
 * and the checks after that click find the box already closed.
 */
#include "screens/home/Menu.h"

#include "Eventually.h"
#include "ModalDriver.h"
#include "QStringPrinting.h"
#include "SysrootFixture.h"

#include "storage/InstallationSettings.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTextDocument>
#include <QTimer>

#include <memory>

namespace {

// The six destinations in carousel order. Position k shows ring entries k, k+1 and k+2, wrapping
// modulo 6; the positions table spells this out.
const char* const ring[] = {"schedulesPushButton", "settingsPushButton",   "eventLogPushButton",
                            "diagnosticsPushButton", "swUpdatePushButton", "devInfoPushButton"};

// The left, middle and right slots are each 90x68 and sit 95 px apart. A button that is not shown
// keeps the same size and is moved to offScreen.
const QRect visiblePlaces[] = {{100, 110, 90, 68}, {195, 110, 90, 68}, {290, 110, 90, 68}};
const QRect offScreen(-290, -110, 90, 68);

// One carousel position: the page label and the three buttons shown, left
// to right.
struct Position
{
    const char* label;
    const char* shown[3];
};

// Entry i is the state after i right presses from the start. For example, entry 4 ("5/6") wraps
// around and shows schedules in the right slot.
const Position positions[] = {
    {"1/6", {"schedulesPushButton", "settingsPushButton", "eventLogPushButton"}},
    {"2/6", {"settingsPushButton", "eventLogPushButton", "diagnosticsPushButton"}},
    {"3/6", {"eventLogPushButton", "diagnosticsPushButton", "swUpdatePushButton"}},
    {"4/6", {"diagnosticsPushButton", "swUpdatePushButton", "devInfoPushButton"}},
    {"5/6", {"swUpdatePushButton", "devInfoPushButton", "schedulesPushButton"}},
    {"6/6", {"devInfoPushButton", "schedulesPushButton", "settingsPushButton"}},
};

// The exact rich text expected when the installation file names both the address and the e-mail:
// the maker and address paragraph, the contact paragraph, then the revision and release lines.
const QString deviceInformation = QStringLiteral(
    "<p align='center'><b>Kelvra Industries</b><br>1 Kiln Way, Kelvra Park</p>"
    "<p align='center'>support@kelvra.example</p>"
    "<p align='center'>SW Revision: 7.2<br>SW Release Date: 12/12/2022</p>");

// The page as the window sets it up at start-up, its carousel running, on
// an installation that names the maker's address and e-mail.
class MenuTest : public SysrootFixture
{
protected:
    // The base SetUp runs first so that writeFile lands in the scratch tree. The file is written
    // before the Menu exists so that initialize reads it. An ASSERT inside SetUp ends the test if
    // the label does not reach 1/6 within 5000 ms.
    void SetUp() override
    {
        SysrootFixture::SetUp();
        writeFile(QStringLiteral("/usr/configs/installation.json"),
                  R"({"makerAddress": "1 Kiln Way, Kelvra Park", "makerEmail": "support@kelvra.example"})");
        page = std::make_unique<Menu>();
        page->initialize();
        page->show();
        ASSERT_TRUE(eventually([this] { return pageLabel() == "1/6"; }, 5000));
    }

    // If no child has this name, it records a non-fatal failure naming the button and returns
    // nullptr.
    QPushButton* button(const char* name) const
    {
        auto* found = page->findChild<QPushButton*>(QString::fromLatin1(name));
        EXPECT_NE(found, nullptr) << name;
        return found;
    }

    // Assumes a child named pageLabel exists.
    QString pageLabel() const { return page->findChild<QLabel*>(QStringLiteral("pageLabel"))->text(); }

    // Every destination is either in its visible place or off the screen.
    void expectPosition(const Position& expected) const
    {
        EXPECT_EQ(pageLabel(), expected.label);
        // Each button's index in expected.shown picks its slot, and a button that is absent from
        // it must be off the screen. For example, at "2/6" eventLogPushButton is index 1 and must
        // sit at {195, 110, 90, 68}.
        for (const char* name : ring) {
            const auto* shown = std::find_if(std::begin(expected.shown), std::end(expected.shown),
                                             [name](const char* entry) { return qstrcmp(entry, name) == 0; });
            const bool visible = shown != std::end(expected.shown);
            const QRect place = visible ? visiblePlaces[shown - std::begin(expected.shown)] : offScreen;
            EXPECT_EQ(button(name)->geometry(), place) << expected.label << ' ' << name;
        }
    }

    // Clicks the arrow synchronously, so the geometry can be checked straight after.
    void turn(const char* arrow) const { button(arrow)->click(); }

    // The Menu is destroyed before the base teardown, so the page is gone before the scratch
    // sysroot is.
    void TearDown() override
    {
        page.reset();
        SysrootFixture::TearDown();
    }

    std::unique_ptr<Menu> page;
};

TEST_F(MenuTest, StartsAtTheFirstPositionWithTheArrowsBesideIt)
{
    expectPosition(positions[0]);
    EXPECT_EQ(button("rightButton")->geometry(), QRect(385, 110, 90, 68));
    EXPECT_EQ(button("leftButton")->geometry(), QRect(5, 110, 90, 68));
    EXPECT_EQ(button("menuGoBackPushButton")->geometry(), QRect(-10, 218, 70, 70));
    for (const char* name : ring) {
        EXPECT_TRUE(button(name)->text().isEmpty()) << name;
        EXPECT_EQ(button(name)->focusPolicy(), Qt::NoFocus) << name;
        EXPECT_EQ(button(name)->iconSize(), QSize(90, 68)) << name;
    }
}

TEST_F(MenuTest, RightArrowTurnsThroughEveryPositionAndBackToTheFirst)
{
    // After press n the carousel stands at index n % 6, so the sixth press brings it back to index
    // 0.
    for (int press = 1; press <= 6; ++press) {
        turn("rightButton");
        expectPosition(positions[press % 6]);
    }
}

TEST_F(MenuTest, LeftArrowTurnsFromTheFirstToTheLastAndOnBackwards)
{
    for (int press = 1; press <= 6; ++press) {
        turn("leftButton");
        // Going left from index 0, press 1 gives (6 - 1) % 6 = 5 ("6/6"), and press 6 gives 0
        // again.
        expectPosition(positions[(6 - press) % 6]);
    }
}

TEST_F(MenuTest, TurnsBothWaysFromWhereverItStands)
{
    // Right, right, left ends at index 1. The two further lefts then wrap past 0 to index 5.
    turn("rightButton");
    turn("rightButton");
    turn("leftButton");
    expectPosition(positions[1]);
    turn("leftButton");
    turn("leftButton");
    expectPosition(positions[5]);
}

TEST_F(MenuTest, KeepsItsPositionWhileAwayFromThePage)
{
    turn("rightButton");
    turn("rightButton");
    // Hiding and showing again must not reset the carousel to 1/6.
    page->hide();
    page->show();
    expectPosition(positions[2]);
}

TEST_F(MenuTest, BackButtonReturnsHome)
{
    QSignalSpy home(page.get(), &Menu::returnToHome);
    button("menuGoBackPushButton")->click();
    EXPECT_EQ(home.count(), 1);
}

TEST_F(MenuTest, DeviceInformationBoxShowsTheMakerAndRevisionAndClosesOnClose)
{
    // The timer is found before the box opens. While the box is up it must be running at 480000
    // ms, and after Close it must be stopped.
    auto* timer = page->findChild<QTimer*>(QStringLiteral("deviceInfoTimer"));
    ASSERT_NE(timer, nullptr);
    // Registered before the click, so it runs while the box is showing and closes it through its
    // only button.
    ModalDriver::onNextBox([&](QMessageBox* box) {
        EXPECT_EQ(box->text(), deviceInformation);
        EXPECT_EQ(ModalDriver::buttonTexts(box), QStringList{QStringLiteral("Close")});
        EXPECT_TRUE(box->windowFlags().testFlag(Qt::FramelessWindowHint));
        EXPECT_TRUE(box->isModal());
        EXPECT_TRUE(timer->isActive());
        EXPECT_EQ(timer->interval(), 480000);
        ModalDriver::press(box, QStringLiteral("Close"));
    });
    button("devInfoPushButton")->click();

    EXPECT_TRUE(ModalDriver::visibleBoxes().isEmpty());
    EXPECT_FALSE(timer->isActive());
}

// The lines of a box's text as the panel shows them.
QStringList shownLines(const QString& richText)
{
    // Renders the rich text and splits on both newline and U+2028. Each paragraph, and each line
    // break inside one, therefore becomes its own entry.
    QTextDocument document;
    document.setHtml(richText);
    return document.toPlainText().split(QRegularExpression(QStringLiteral("[\\n\\x{2028}]")));
}

struct Installation
{
    const char* name;
    const char* json;
    QStringList lines;
};

const QString revisionLine = QStringLiteral("SW Revision: 7.2");
const QString releaseLine = QStringLiteral("SW Release Date: 12/12/2022");

// An installation that leaves a value empty gets no blank line for it; the
// box sits on the panel below the header.
TEST_F(MenuTest, DeviceInformationShowsOnlyTheLinesThatHaveAValueBelowTheHeader)
{
    // An empty value and a whitespace-only value ("  ") both drop their line rather than leave a
    // blank one.
    const Installation installations[] = {
        {"both", R"({"makerAddress": "1 Kiln Way", "makerEmail": "support@kelvra.example"})",
         {"Kelvra Industries", "1 Kiln Way", "support@kelvra.example", revisionLine, releaseLine}},
        {"no address", R"({"makerAddress": "", "makerEmail": "support@kelvra.example"})",
         {"Kelvra Industries", "support@kelvra.example", revisionLine, releaseLine}},
        {"no e-mail", R"({"makerAddress": "1 Kiln Way", "makerEmail": "  "})",
         {"Kelvra Industries", "1 Kiln Way", revisionLine, releaseLine}},
        {"neither", R"({"makerAddress": "", "makerEmail": ""})", {"Kelvra Industries", revisionLine, releaseLine}},
    };
    for (const Installation& installation : installations) {
        SCOPED_TRACE(installation.name);
        // Each case rewrites the file and builds a fresh Menu so that initialize reads the new
        // values.
        writeFile(QStringLiteral("/usr/configs/installation.json"), installation.json);
        Menu menu;
        menu.initialize();
        menu.show();
        ModalDriver::onNextBox([&](QMessageBox* box) {
            EXPECT_EQ(shownLines(box->text()), installation.lines);
            // The box's frame must lie inside the menu's geometry and start at least 40 px below
            // its top.
            const QRect panel = menu.geometry();
            EXPECT_TRUE(panel.contains(box->frameGeometry()));
            EXPECT_GE(box->frameGeometry().top(), panel.top() + 40) << "over the header";
            ModalDriver::press(box, QStringLiteral("Close"));
        });
        menu.findChild<QPushButton*>(QStringLiteral("devInfoPushButton"))->click();
    }
}

TEST_F(MenuTest, DeviceInformationBoxClosesItselfAtItsTimeoutAndOpensAgain)
{
    // A second opening checks that the box still opens after a timeout has closed it.
    for (int opening = 1; opening <= 2; ++opening) {
        QMessageBox* shown = nullptr;
        ModalDriver::onNextBox([&](QMessageBox* box) {
            shown = box;
            // Fires the timer from inside the callback while the box is showing, instead of
            // waiting 480000 ms.
            ModalDriver::fireTimeout(page.get(), QStringLiteral("deviceInfoTimer"));
        });
        button("devInfoPushButton")->click();

        ASSERT_NE(shown, nullptr) << opening;
        EXPECT_FALSE(shown->isVisible()) << opening;
        EXPECT_FALSE(page->findChild<QTimer*>(QStringLiteral("deviceInfoTimer"))->isActive()) << opening;
    }
}

} // namespace
