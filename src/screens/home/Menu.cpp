/*
 * Builds the menu page: one image button per row of the destination table, a breadcrumb, a back
 * button and a ButtonCarousel over those buttons, with the two clicked slots wired by object name.
 * The constructor only builds the widgets; initialize must run once afterwards to create the
 * device information box and its timer, start the carousel and set each button's icon. The icons
 * are looked up by ring position in the same table, so the ring and the table must stay in the
 * same order. Pressing the device information button opens the box through ModalBox::run, and
 * msgBoxTimeout closes it when the timer fires.
 */
#include "screens/home/Menu.h"

#include "constants/ConfigConstants.h"
#include "screens/common/ButtonCarousel.h"
#include "screens/common/FormParts.h"
#include "screens/common/ModalBox.h"
#include "screens/common/PageConventions.h"
#include "screens/common/PanelFont.h"
#include "screens/common/PanelGeometry.h"
#include "storage/InstallationSettings.h"

#include <QIcon>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QStringList>
#include <QTimer>

namespace {

constexpr int formWidth = PanelGeometry::width;
constexpr int formHeight = PanelGeometry::height;
constexpr int destinationPixelSize = 12;
// Matches the 90 by 68 size of every table row, so each icon fills its button.
const QSize imageButtonSize(90, 68);

const QString buttonStyle = QStringLiteral("border-radius: 4px;");
const QString releaseDate = QStringLiteral("12/12/2022");

struct Destination
{
    const char* objectName;
    QRect formGeometry;
    const char* image;
};

// Carousel order; the form's own geometry is replaced once the carousel runs.
const Destination destinations[] = {
    {"schedulesPushButton", {191, 62, 90, 68}, ":/resources/varnel/schedulesButton.png"},
    {"settingsPushButton", {299, 62, 90, 68}, ":/resources/varnel/settingsButton.png"},
    {"eventLogPushButton", {245, 146, 90, 68}, ":/resources/varnel/eventLogsButton.png"},
    {"diagnosticsPushButton", {83, 62, 90, 68}, ":/resources/varnel/diagnosticsButton.png"},
    {"swUpdatePushButton", {353, 146, 90, 68}, ":/resources/varnel/softwareUpdateButton.png"},
    {"devInfoPushButton", {137, 146, 90, 68}, ":/resources/varnel/developerInfoButton.png"},
};

// A centred paragraph of the lines that have a value; none if none has.
QString paragraph(const QStringList& lines)
{
    // Lines that are only whitespace are dropped. For example {"a", "  "} gives "<p
    // align='center'>a</p>", while {"", " "} gives an empty string rather than an empty paragraph.
    QStringList shown;
    for (const QString& line : lines) {
        if (!line.trimmed().isEmpty())
            shown << line;
    }
    if (shown.isEmpty())
        return QString();
    return QStringLiteral("<p align='center'>") + shown.join(QStringLiteral("<br>")) + QStringLiteral("</p>");
}

// The maker's contact lines belong to the installation, not the source; a
// value the installation leaves empty leaves no blank line.
QString deviceInformation()
{
    const InstallationSettings installation = InstallationSettings::load();
    // Installation values are HTML-escaped because the box text is rich text; the translated
    // strings are not, since they carry their own bold markup. The result is three paragraphs in
    // this order: name and address, e-mail, then revision and release date.
    return paragraph({Menu::tr("<b>Kelvra Industries</b>"), installation.makerAddress.toHtmlEscaped()})
        + paragraph({installation.makerEmail.toHtmlEscaped()})
        + paragraph({Menu::tr("SW Revision: ") + ConfigConstants::softwareRevision, Menu::tr("SW Release Date: ") + releaseDate});
}

} // namespace

Menu::Menu(QWidget* parent)
    : QWidget(parent)
{
    buildForm();
    // Runs after buildForm so that the buttons named devInfoPushButton and menuGoBackPushButton
    // already exist when their on_..._clicked slots are matched.
    QMetaObject::connectSlotsByName(this);
}

void Menu::initialize()
{
    createDeviceInfoBox();
    // The carousel already holds the ring built in the constructor; starting it here replaces the
    // table geometries.
    carousel->start();
    applyImages();
}

void Menu::msgBoxTimeout()
{
    deviceInfoTimer->stop();
    // The timer is stopped first so that a later timeout cannot close a box that has been opened
    // again.
    deviceInfoBox->close();
}

void Menu::on_devInfoPushButton_clicked()
{
    // The timer created in createDeviceInfoBox bounds how long the box stays open, so this slot
    // needs initialize to have run first.
    ModalBox::run(deviceInfoBox, deviceInfoTimer, PageConventions::answerTimeoutMs);
}

void Menu::on_menuGoBackPushButton_clicked()
{
    emit returnToHome();
}

void Menu::buildForm()
{
    setObjectName(QStringLiteral("Menu"));
    resize(formWidth, formHeight);
    buildDestinations();
    buildNavigation();
}

void Menu::buildDestinations()
{
    // Each table row appends exactly one button, so ring index i always corresponds to
    // destinations[i].
    for (const Destination& destination : destinations) {
        QPushButton* button = FormParts::imageButton(QString::fromLatin1(destination.objectName),
                                                     destination.formGeometry, imageButtonSize, this);
        button->setFont(PanelFont::myriad(destinationPixelSize, true));
        button->setStyleSheet(buttonStyle);
        ring << button;
    }
}

void Menu::buildNavigation()
{
    FormParts::textLabel(QStringLiteral("breadcrumb"), QRect(260, 232, 200, 40), PanelFont::asap(24, true),
                         Qt::AlignRight | Qt::AlignVCenter, this)
        ->setText(QStringLiteral("MENU"));
    // The arrows and Back keep a push button's default focus, as they always had.
    goBackButton = FormParts::backButton(QStringLiteral("menuGoBackPushButton"), this, Qt::StrongFocus);
    // Built last, because the carousel takes the ring, which must already be filled.
    carousel = new ButtonCarousel(ring, this, Qt::StrongFocus);
}

void Menu::createDeviceInfoBox()
{
    deviceInfoBox = ModalBox::frameless(this, QMessageBox::Close);
    deviceInfoBox->setText(deviceInformation());
    deviceInfoTimer = new QTimer(this);
    deviceInfoTimer->setObjectName(QStringLiteral("deviceInfoTimer"));
    connect(deviceInfoTimer, &QTimer::timeout, this, &Menu::msgBoxTimeout);
}

void Menu::applyImages()
{
    // The loop is bounded by ring.size(), which equals the table's length because
    // buildDestinations adds one button per row.
    for (int index = 0; index < ring.size(); ++index)
        ring.at(index)->setIcon(QIcon(QString::fromLatin1(destinations[index].image)));
}
