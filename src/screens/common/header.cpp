#include "screens/common/header.h"

#include "screens/common/FormParts.h"
#include "screens/common/PanelFont.h"

#include <QLabel>

namespace {

constexpr int formWidth = 480;
constexpr int formHeight = 40;
constexpr int valuePixelSize = 14;
constexpr int captionPixelSize = 15;

constexpr Qt::Alignment valueAlignment = Qt::AlignRight | Qt::AlignTop;
constexpr Qt::Alignment captionAlignment = Qt::AlignRight | Qt::AlignBottom;

QLabel* makeTextLabel(const QString& objectName, const QRect& geometry, const QString& text, bool caption,
                      QWidget* parent)
{
    QLabel* label = FormParts::label(objectName, geometry, parent);
    label->setFont(caption ? PanelFont::asap(captionPixelSize, true) : PanelFont::asap(valuePixelSize, false));
    label->setAlignment(caption ? captionAlignment : valueAlignment);
    label->setText(text);
    return label;
}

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
    dateField = makeTextLabel(QStringLiteral("date"), QRect(225, 18, 81, 20), QStringLiteral("12/12/12"), false, this);
    makeTextLabel(QStringLiteral("dateLabel"), QRect(238, 3, 68, 20), QStringLiteral("Date"), true, this);
    wifiField = FormParts::label(QStringLiteral("wifiQuality"), QRect(189, 7, 33, 25), this);
    timeField = makeTextLabel(QStringLiteral("time"), QRect(304, 18, 81, 20), QStringLiteral("12:12 PM"), false, this);
    makeTextLabel(QStringLiteral("timeLabel"), QRect(317, 3, 68, 20), QStringLiteral("Time"), true, this);
    statusField = makeTextLabel(QStringLiteral("sysStatus"), QRect(391, 18, 68, 20), QStringLiteral("textLabel"), false, this);
    statusField->setMinimumSize(0, 0);
    makeTextLabel(QStringLiteral("sysStatusLabel"), QRect(391, 3, 68, 20), QStringLiteral("Status"), true, this);
}
