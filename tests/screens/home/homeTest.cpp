/*
 * Tests for the home page after initialize: the place and look of its start and menu image
 * buttons, which labels are shown and which are hidden, and the kiln label that updateKilnTemp
 * fills. The fixture owns one page and initializes it in SetUp. child<T> finds a named child and
 * records a failure naming it when it is absent.
 */
#include "screens/home/home.h"

#include "QStringPrinting.h"

#include <gtest/gtest.h>

#include <QFrame>
#include <QLabel>
#include <QPushButton>

namespace {

// The degree sign, built from its code point U+00B0, followed by the unit letter.
const QString degreeF = QString(QChar(0x00B0)) + QStringLiteral("F");
const QString degreeC = QString(QChar(0x00B0)) + QStringLiteral("C");

class HomeTest : public ::testing::Test
{
protected:
    void SetUp() override { page.initialize(); }

    template <typename T>
    T* child(const char* name) const
    {
        auto* found = page.findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(found, nullptr) << name;
        return found;
    }

    QString kilnText() const { return child<QLabel>("kilnLabel")->text(); }

    home page;
};

TEST_F(HomeTest, StartAndMenuAreImageButtonsWithoutTextOrFocus)
{
    EXPECT_EQ(page.objectName(), "home");
    EXPECT_EQ(page.size(), QSize(480, 272));
    // Both buttons share width, height and x; they differ only in their vertical place.
    const std::pair<const char*, QRect> buttons[] = {
        {"startPushButton", {20, 146, 98, 72}},
        {"menuPushButton", {20, 60, 98, 72}},
    };
    for (const auto& [name, geometry] : buttons) {
        auto* button = child<QPushButton>(name);
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(button->geometry(), geometry) << name;
        EXPECT_TRUE(button->text().isEmpty()) << name;
        EXPECT_EQ(button->focusPolicy(), Qt::NoFocus) << name;
        EXPECT_EQ(button->iconSize(), QSize(98, 72)) << name;
    }
}

TEST_F(HomeTest, InitializeShowsTheBrandLineAndHidesTheUnusedLabels)
{
    // A child's isVisible is false while its top-level is hidden, so the page must be shown before
    // the visibility checks.
    page.show();
    auto* brand = child<QLabel>("label");
    EXPECT_EQ(brand->text(), "VARNEL KILNS | Tovik Controller");
    EXPECT_EQ(brand->styleSheet(), "color: rgb(251, 80, 4);");
    EXPECT_EQ(brand->geometry(), QRect(7, 232, 471, 40));
    EXPECT_TRUE(brand->isVisible());

    for (const char* name : {"ambientLabel", "ambientTemp", "kilnTemp", "breadcrumb", "label_2"}) {
        auto* label = child<QLabel>(name);
        ASSERT_NE(label, nullptr);
        EXPECT_FALSE(label->isVisible()) << name;
    }
    for (const char* name : {"kilnLabel", "tovikLogo"})
        EXPECT_TRUE(child<QLabel>(name)->isVisible()) << name;
    auto* line = child<QFrame>("line");
    EXPECT_EQ(line->geometry(), QRect(128, 60, 3, 158));
    EXPECT_EQ(line->frameShape(), QFrame::VLine);
}

struct KilnCase
{
    QList<QString> texts;
    QString shown;
};

TEST_F(HomeTest, KilnLabelIsKilnFollowedByTheZoneOneTextUnchanged)
{
    // Only the first entry reaches the label, and it passes unchanged. For example, "NO TC" stays
    // as it is and a Celsius reading keeps its unit.
    const KilnCase cases[] = {
        {{QStringLiteral("1234") + degreeF, QStringLiteral("NO TC"), QStringLiteral("-40") + degreeF},
         QStringLiteral("KILN 1234") + degreeF},
        {{QStringLiteral("NO TC"), QStringLiteral("70") + degreeF, QStringLiteral("71") + degreeF},
         QStringLiteral("KILN NO TC")},
        {{QStringLiteral("-40") + degreeC, QStringLiteral("NO TC"), QStringLiteral("NO TC")},
         QStringLiteral("KILN -40") + degreeC},
    };
    for (const KilnCase& kiln : cases) {
        page.updateKilnTemp(kiln.texts);
        EXPECT_EQ(kilnText(), kiln.shown);
    }
}

// The window feeds the page on every reading, whichever page is shown.
TEST_F(HomeTest, FollowsEveryReadingWhileHidden)
{
    // The page is hidden, yet each reading still updates it. The second reading replaces the
    // first.
    page.hide();
    page.updateKilnTemp({QStringLiteral("1500") + degreeF, QString(), QString()});
    page.updateKilnTemp({QStringLiteral("1501") + degreeF, QString(), QString()});
    EXPECT_EQ(kilnText(), QStringLiteral("KILN 1501") + degreeF);
}

} // namespace
