/*
 * Tests the header strip: the fixed geometry, placeholder texts and fonts of its labels; that each
 * update method writes only its own label; and that the Wi-Fi pixmap it is given is the one shown.
 * Each test builds a fresh header. The label() helper finds a QLabel by objectName, records a
 * non-fatal failure when the name is missing and then returns null.
 */
#include "screens/common/header.h"

#include "QStringPrinting.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QPixmap>

#include <functional>

namespace {

class HeaderTest : public ::testing::Test
{
protected:
    QLabel* label(const char* name) const
    {
        auto* found = strip.findChild<QLabel*>(QString::fromLatin1(name));
        EXPECT_NE(found, nullptr) << name;
        return found;
    }

    header strip;
};

// Expected form of one label. The bold flag also picks the expected pixel size: 15 for bold
// captions and 14 for values.
struct LabelForm
{
    const char* name;
    QRect geometry;
    const char* text;
    Qt::Alignment alignment;
    bool bold;
};

TEST_F(HeaderTest, IsTheStripOverTheTopOfTheScreenWithItsPlaceholders)
{
    EXPECT_EQ(strip.objectName(), "header");
    EXPECT_EQ(strip.size(), QSize(480, 40));

    // Captions at y 3 align to the bottom and values at y 18 align to the top, so the two sit one
    // above the other in right-aligned columns.
    const Qt::Alignment value = Qt::AlignRight | Qt::AlignTop;
    const Qt::Alignment caption = Qt::AlignRight | Qt::AlignBottom;
    const LabelForm labels[] = {
        {"date", {225, 18, 81, 20}, "12/12/12", value, false},
        {"dateLabel", {238, 3, 68, 20}, "Date", caption, true},
        {"time", {304, 18, 81, 20}, "12:12 PM", value, false},
        {"timeLabel", {317, 3, 68, 20}, "Time", caption, true},
        {"sysStatus", {391, 18, 68, 20}, "textLabel", value, false},
        {"sysStatusLabel", {391, 3, 68, 20}, "Status", caption, true},
    };
    // The ASSERT ends the whole test at the first missing label, so the checks that follow never
    // touch a null pointer.
    for (const LabelForm& form : labels) {
        QLabel* found = label(form.name);
        ASSERT_NE(found, nullptr);
        EXPECT_EQ(found->geometry(), form.geometry) << form.name;
        EXPECT_EQ(found->text(), form.text) << form.name;
        EXPECT_EQ(found->alignment(), form.alignment) << form.name;
        EXPECT_EQ(found->font().bold(), form.bold) << form.name;
        EXPECT_EQ(found->font().pixelSize(), form.bold ? 15 : 14) << form.name;
    }
    EXPECT_EQ(label("kelvraLogo")->geometry(), QRect(5, 5, 180, 30));
    EXPECT_TRUE(label("kelvraLogo")->hasScaledContents());
    EXPECT_EQ(label("wifiQuality")->geometry(), QRect(189, 7, 33, 25));
}

struct TextUpdate
{
    const char* field;
    std::function<void(header&, const QString&)> update;
};

TEST_F(HeaderTest, EachUpdateShowsItsLatestTextInItsOwnField)
{
    // Each member function pointer converts to a std::function that takes the header by reference
    // as its first argument.
    const TextUpdate updates[] = {
        {"date", &header::updateDate},
        {"time", &header::updateTime},
        {"sysStatus", &header::updateMode},
    };
    // Each field first gets "stale" and then its own name plus " text". If a method wrote another
    // field or ignored a repeated call, a wrong text would remain once all three have run.
    for (const TextUpdate& update : updates) {
        update.update(strip, QStringLiteral("stale"));
        update.update(strip, QString::fromLatin1(update.field) + QStringLiteral(" text"));
    }
    for (const TextUpdate& update : updates)
        EXPECT_EQ(label(update.field)->text(), QString::fromLatin1(update.field) + QStringLiteral(" text"));
}

TEST_F(HeaderTest, StatusFollowsTheControllerStatusTexts)
{
    // Standby appears twice, so the test also checks a return to an earlier status.
    for (const char* status : {"Standby", "Execute", "Admin", "Standby"}) {
        strip.updateMode(QString::fromLatin1(status));
        EXPECT_EQ(label("sysStatus")->text(), status);
    }
}

TEST_F(HeaderTest, AnEmptyDateLeavesTheDateFieldBlankAndTheCaptionInPlace)
{
    // A real date is set first so that clearing it is a visible change. Time is never updated, so
    // it must keep its placeholder.
    strip.updateDate(QStringLiteral("03/12/24"));
    strip.updateDate(QString());

    EXPECT_TRUE(label("date")->text().isEmpty());
    EXPECT_EQ(label("dateLabel")->text(), "Date");
    EXPECT_EQ(label("time")->text(), "12:12 PM");
}

TEST_F(HeaderTest, ShowsTheWifiImageItIsGiven)
{
    // A flat green 33x25 image, the size of the wifiQuality label. The centre pixel (16, 12) of
    // the shown pixmap must read back as green.
    QPixmap image(33, 25);
    image.fill(Qt::green);
    strip.updateWifiQuality(image);

    const QPixmap* shown = label("wifiQuality")->pixmap();
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->size(), QSize(33, 25));
    EXPECT_EQ(shown->toImage().pixelColor(16, 12), QColor(Qt::green));
}

} // namespace
