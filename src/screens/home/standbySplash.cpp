/*
 * Builds a full-screen black page: a splash-image frame that starts hidden, a large centred kiln
 * temperature, a brand line and a one-line instruction, all children of one background widget.
 * updateKilnTemp shows the first zone's text with no prefix. A press anywhere on the page emits
 * returnToHome and then wakeup, in that order.
 */
#include "screens/home/standbySplash.h"

#include "screens/common/FormParts.h"
#include "screens/common/PanelFont.h"
#include "screens/common/PanelGeometry.h"

#include <QFrame>
#include <QLabel>

namespace {

constexpr int formWidth = PanelGeometry::width;
constexpr int formHeight = PanelGeometry::height;

const QString backgroundStyle = QStringLiteral("background-color: rgb(0, 0, 0);");
const QString kilnTempStyle = QStringLiteral(
    "color: rgb(255,255,255); font-family: Arial; font: Bold 68px; qproperty-alignment: AlignCenter;");
const QString logoStyle = QStringLiteral(
    "color: rgb(251, 80, 4);font-family: Arial; font: Bold 48px; qproperty-alignment: AlignCenter;");
const QString instructionStyle = QStringLiteral("color: rgb(255,255,255);");
const QString splashImageStyle = QStringLiteral("border-image: url(:/resources/defaultSplash.png);");

} // namespace

standbySplash::standbySplash(QWidget* parent)
    : QWidget(parent)
{
    buildForm();
}

void standbySplash::updateKilnTemp(const QList<QString>& kilnTemps)
{
    // An empty list leaves the label blank, because value(0) returns an empty string instead of
    // reading past the end.
    kilnTempLabel->setText(kilnTemps.value(0));
}

// Labels do not take presses, so a touch anywhere on the splash lands here.
void standbySplash::mousePressEvent(QMouseEvent*)
{
    // Emitted before wakeup, so with direct connections the page switch is handled before the
    // wake-up.
    emit returnToHome();
    emit wakeup();
}

// Created bottom to top inside the black background.
void standbySplash::buildForm()
{
    setObjectName(QStringLiteral("standbySplash"));
    resize(formWidth, formHeight);

    auto* background = new QWidget(this);
    background->setObjectName(QStringLiteral("standbySplashBG"));
    background->setGeometry(0, 0, formWidth, formHeight);
    background->setStyleSheet(backgroundStyle);

    auto* splashImage = new QFrame(background);
    splashImage->setObjectName(QStringLiteral("backgroundFrame"));
    splashImage->setGeometry(0, 0, formWidth, formHeight);
    splashImage->setStyleSheet(splashImageStyle);
    splashImage->setFrameShape(QFrame::StyledPanel);
    splashImage->setFrameShadow(QFrame::Raised);
    // Hidden so the black background shows behind the labels; its style sheet still carries the
    // image if it is ever shown.
    splashImage->hide();

    // Created after the frame, so it is stacked above it among the background's children.
    kilnTempLabel = FormParts::label(QStringLiteral("kilnTempLabel"), QRect(53, 97, 374, 72), background);
    kilnTempLabel->setAlignment(Qt::AlignCenter);
    kilnTempLabel->setStyleSheet(kilnTempStyle);
    QLabel* logo = FormParts::label(QStringLiteral("logoLabel"), QRect(30, 25, 420, 72), background);
    logo->setAlignment(Qt::AlignCenter);
    logo->setStyleSheet(logoStyle);
    logo->setText(QStringLiteral("VARNEL KILNS"));
    QLabel* instruction = FormParts::textLabel(QStringLiteral("instructionLabel"), QRect(26, 240, 428, 20),
                                               PanelFont::asap(18), Qt::AlignCenter, background);
    instruction->setStyleSheet(instructionStyle);
    instruction->setText(QStringLiteral("Touch Screen to Return Home"));
}
