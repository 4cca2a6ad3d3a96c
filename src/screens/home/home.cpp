/*
 * Builds the idle page: Start and Menu image buttons, a large kiln temperature label, a divider, a
 * logo label and a brand line. Five further named labels are created with an empty geometry and
 * collected in hiddenLabels. initialize, run once after construction, hides those five labels,
 * styles the brand line and sets the button icons. updateKilnTemp shows only the first zone's
 * text, after a fixed prefix.
 */
#include "screens/home/home.h"

#include "screens/common/FormParts.h"
#include "screens/common/PanelFont.h"
#include "screens/common/PanelGeometry.h"

#include <QFrame>
#include <QIcon>
#include <QLabel>
#include <QPushButton>

namespace {

constexpr int formWidth = PanelGeometry::width;
constexpr int formHeight = PanelGeometry::height;
const QSize buttonIconSize(98, 72);

const QString buttonStyle = QStringLiteral("border-radius: 4px;");
const QString kilnStyle = QStringLiteral("color: rgb(0, 0, 0);");
const QString brandStyle = QStringLiteral("color: rgb(251, 80, 4);");
const QString kilnPrefix = QStringLiteral("KILN ");

} // namespace

home::home(QWidget* parent)
    : QWidget(parent)
{
    buildForm();
}

void home::initialize()
{
    // The labels are hidden here rather than never created, so children with these object names
    // still exist on the form.
    for (QLabel* label : qAsConst(hiddenLabels))
        label->hide();
    brandLabel->setStyleSheet(brandStyle);
    brandLabel->setText(tr("VARNEL KILNS | Tovik Controller"));
    menuButton->setIcon(QIcon(QStringLiteral(":/resources/varnel/menuButton.png")));
    startButton->setIcon(QIcon(QStringLiteral(":/resources/varnel/startButton.png")));
}

void home::updateKilnTemp(const QList<QString>& kilnTemps)
{
    // value(0) returns an empty string for an empty list, so the label then shows just "KILN " and
    // never fails on a missing index.
    kilnLabel->setText(kilnPrefix + kilnTemps.value(0));
}

void home::buildForm()
{
    setObjectName(QStringLiteral("home"));
    resize(formWidth, formHeight);
    buildButtons();
    buildLabels();
}

void home::buildButtons()
{
    startButton = FormParts::imageButton(QStringLiteral("startPushButton"), QRect(20, 146, 98, 72), buttonIconSize, this);
    startButton->setStyleSheet(buttonStyle);
    menuButton = FormParts::imageButton(QStringLiteral("menuPushButton"), QRect(20, 60, 98, 72), buttonIconSize, this);
    menuButton->setStyleSheet(buttonStyle);
}

void home::buildLabels()
{
    kilnLabel = FormParts::label(QStringLiteral("kilnLabel"), QRect(150, 70, 301, 51), this);
    kilnLabel->setFont(PanelFont::asap(40, true));
    kilnLabel->setStyleSheet(kilnStyle);

    // The theme style sheet paints the divider and the product logo.
    auto* line = new QFrame(this);
    line->setObjectName(QStringLiteral("line"));
    line->setGeometry(128, 60, 3, 158);
    line->setFrameShape(QFrame::VLine);
    line->setFrameShadow(QFrame::Sunken);
    FormParts::label(QStringLiteral("tovikLogo"), QRect(187, 122, 182, 80), this);

    brandLabel = FormParts::label(QStringLiteral("label"), QRect(7, 232, 471, 40), this);
    brandLabel->setFont(PanelFont::asap(24, true));

    // Each of the five names gives one label with an empty QRect; initialize hides them.
    for (const char* name : {"ambientLabel", "ambientTemp", "kilnTemp", "breadcrumb", "label_2"})
        hiddenLabels << FormParts::label(QString::fromLatin1(name), QRect(), this);
}
