/*
 * Builds a 480×40 strip, as wide as the panel, holding a logo, a wifi picture, and date, time and
 * status values under bold captions. All labels sit at fixed pixel positions with placeholder text
 * until the first update. Each update method keeps the latest value in a member and shows it in
 * its label.
 */
#include "screens/common/header.h"

#include "screens/common/FormParts.h"
#include "screens/common/PanelFont.h"
#include "screens/common/PanelGeometry.h"

#include <QLabel>

namespace {

constexpr int formWidth = PanelGeometry::width;
constexpr int formHeight = 40;
// The caption's box (y 3 to 23) overlaps its value's box (18 to 38); bottom and top alignment keep
// the two texts from overlapping.
constexpr int valuePixelSize = 14;
constexpr int captionPixelSize = 15;

constexpr Qt::Alignment valueAlignment = Qt::AlignRight | Qt::AlignTop;
constexpr Qt::Alignment captionAlignment = Qt::AlignRight | Qt::AlignBottom;

} // namespace

header::header(QWidget* parent)
    : QWidget(parent)
{
    buildForm();
}

void header::updateDate(const QString& date)
{
    lastDate = date;
    dateField->setText(date);
}

void header::updateTime(const QString& time)
{
    lastTime = time;
    timeField->setText(time);
}

void header::updateMode(const QString& status)
{
    lastStatus = status;
    statusField->setText(status);
}

void header::updateWifiQuality(const QPixmap& image)
{
    lastWifi = image;
    wifiField->setPixmap(image);
}

// Created in stacking order: later labels lie on top of earlier ones.
void header::buildForm()
{
    setObjectName(QStringLiteral("header"));
    setWindowTitle(QStringLiteral("Form"));
    resize(formWidth, formHeight);

    // The theme style sheet paints the logo into the label.
    FormParts::label(QStringLiteral("kelvraLogo"), QRect(5, 5, 180, 30), this)->setScaledContents(true);
    const QFont valueFont = PanelFont::asap(valuePixelSize, false);
    const QFont captionFont = PanelFont::asap(captionPixelSize, true);
    // Each value shares its right edge with its caption: the date ends at 225+81 = 306 and its
    // caption at 238+68 = 306; both time boxes end at 385 and both status boxes at 459.
    dateField = FormParts::textLabel(QStringLiteral("date"), QRect(225, 18, 81, 20), valueFont, valueAlignment, this);
    dateField->setText(QStringLiteral("12/12/12"));
    FormParts::textLabel(QStringLiteral("dateLabel"), QRect(238, 3, 68, 20), captionFont, captionAlignment, this)
        ->setText(QStringLiteral("Date"));
    // Stays empty until updateWifiQuality() gives it a pixmap.
    wifiField = FormParts::label(QStringLiteral("wifiQuality"), QRect(189, 7, 33, 25), this);
    timeField = FormParts::textLabel(QStringLiteral("time"), QRect(304, 18, 81, 20), valueFont, valueAlignment, this);
    timeField->setText(QStringLiteral("12:12 PM"));
    FormParts::textLabel(QStringLiteral("timeLabel"), QRect(317, 3, 68, 20), captionFont, captionAlignment, this)
        ->setText(QStringLiteral("Time"));
    statusField = FormParts::textLabel(QStringLiteral("sysStatus"), QRect(391, 18, 68, 20), valueFont, valueAlignment, this);
    statusField->setText(QStringLiteral("textLabel"));
    statusField->setMinimumSize(0, 0);
    FormParts::textLabel(QStringLiteral("sysStatusLabel"), QRect(391, 3, 68, 20), captionFont, captionAlignment, this)
        ->setText(QStringLiteral("Status"));
}
