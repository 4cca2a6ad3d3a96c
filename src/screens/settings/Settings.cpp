/*
 * Settings page: a ring of twelve image buttons taken from the destinations table and turned by a
 * ButtonCarousel, a themes button kept off the ring, a back button and an access-code keypad for
 * the advanced settings. The constructor builds the form and connects the slots by name;
 * initialize() must follow before use, since it starts the carousel, loads the codes, creates the
 * keypad timer and sets the icons. The advanced button opens a keypad that writes into a hidden
 * password field, and Enter compares the text with the installation's full and limited codes,
 * emitting gotoAdvancedSettings with true or false.
 */
#include "screens/settings/Settings.h"

#include "screens/common/ButtonCarousel.h"
#include "screens/common/FormParts.h"
#include "screens/common/PageConventions.h"
#include "screens/common/PanelFont.h"
#include "screens/common/PanelGeometry.h"
#include "screens/common/keypad.h"
#include "storage/InstallationSettings.h"

#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

#include <iterator>

namespace {

constexpr int formWidth = PanelGeometry::width;
constexpr int formHeight = PanelGeometry::height;
constexpr int destinationPixelSize = 12;
// Used both as the geometry size and as the icon size of every destination button, the themes
// button included.
const QSize imageButtonSize(90, 68);

// Where the themes destination, never part of the ring, waits.
const QPoint hiddenPlace(-290, -110);

const QString buttonStyle = QStringLiteral("border-radius: 4px;");
const QString imageFolder = QStringLiteral(":/resources/varnel/");

struct Destination
{
    // The object name is what connectSlotsByName matches, so renaming the advanced entry detaches
    // on_advancedSettingsPushButton_clicked.
    const char* objectName;
    const char* image;
};

// Carousel order.
const Destination destinations[] = {
    {"auxOutputPushButton", "auxOutputButton.png"},
    {"costPushButton", "costButton.png"},
    {"dateTimePushButton", "dateTimeButton.png"},
    {"displayPushButton", "displayButton.png"},
    {"dispModePushButton", "displaySettingsButton.png"},
    {"fireModePushButton", "fireModeButton.png"},
    {"networkPushButton", "networkButton.png"},
    {"notificationsPushButton", "notificationsButton.png"},
    {"pmmpPushButton", "preventiveMainButton.png"},
    {"thermocouplePushButton", "thermocoupleButton.png"},
    {"currentSettingsPushButton", "currentSettingsButton.png"},
    {"advancedSettingsPushButton", "advancedButton.png"},
};

QIcon editionIcon(const char* file)
{
    // The file name is joined to the resource folder, e.g. ":/resources/varnel/costButton.png".
    return QIcon(imageFolder + QString::fromLatin1(file));
}

} // namespace

Settings::Settings(QWidget* parent)
    : QWidget(parent)
{
    buildForm();
    // Runs after buildForm so that every named child exists when the slots are matched by name.
    QMetaObject::connectSlotsByName(this);
}

void Settings::initialize()
{
    // createCodeEntry creates keypadTimer, so the advanced button must not be used before this has
    // run.
    carousel->start();
    themesButton->hide();
    createCodeEntry();
    applyImages();
}

void Settings::msgBoxTimeout()
{
    // Despite its name this is the keypad timer's slot: an unanswered code keypad closes and
    // nothing is emitted.
    keypadTimer->stop();
    releaseKeypad();
}

void Settings::on_settingsGoBackPushButton_clicked()
{
    emit returnToMenu();
}

void Settings::on_advancedSettingsPushButton_clicked()
{
    // A press while the code keypad is open is ignored, so only one keypad exists at a time.
    if (codeKeypad)
        return;
    // Cleared so that the keypad always starts from an empty code.
    accessCodeField->clear();
    codeKeypad = new keypad(tr("Please Enter Advanced Settings Password"), tr("Press Enter to go back / exit."), this);
    connect(codeKeypad, qOverload<>(&keypad::editingFinished), this, &Settings::password_editingFinished);
    codeKeypad->setLineEdit(accessCodeField);
    codeKeypad->show();
    keypadTimer->start(PageConventions::answerTimeoutMs);
}

// Runs inside the keypad's Enter handler. The typed code is cleared at once
// so that it stays nowhere once checked.
void Settings::password_editingFinished()
{
    keypadTimer->stop();
    const QString typed = accessCodeField->text();
    accessCodeField->clear();
    // An empty stored code never matches, so an installation without a code cannot be opened by
    // pressing Enter on nothing; if both codes are equal, full access wins because it is tested
    // first.
    if (!fullAccessCode.isEmpty() && typed == fullAccessCode)
        emit gotoAdvancedSettings(true);
    else if (!limitedAccessCode.isEmpty() && typed == limitedAccessCode)
        emit gotoAdvancedSettings(false);
    // A wrong code emits nothing: the keypad closes and the page stays as it is.
    releaseKeypad();
}

void Settings::buildForm()
{
    setObjectName(QStringLiteral("Settings"));
    resize(formWidth, formHeight);
    buildDestinations();
    buildNavigation();
}

// Until the carousel runs, the destinations stand as in its first position.
void Settings::buildDestinations()
{
    // std::size counts the table, twelve entries, so the ring and the table always agree in
    // length.
    const int ringSize = static_cast<int>(std::size(destinations));
    for (int index = 0; index < ringSize; ++index) {
        QPushButton* button = FormParts::imageButton(QString::fromLatin1(destinations[index].objectName),
                                                     ButtonCarousel::place(0, index, ringSize), imageButtonSize, this);
        button->setFont(PanelFont::myriad(destinationPixelSize, true));
        button->setStyleSheet(buttonStyle);
        // The ring keeps the table's order; applyImages depends on ring index i matching
        // destinations[i].
        ring << button;
    }
    themesButton = FormParts::imageButton(QStringLiteral("themesPushButton"), QRect(hiddenPlace, imageButtonSize),
                                          imageButtonSize, this);
    themesButton->setStyleSheet(buttonStyle);
}

void Settings::buildNavigation()
{
    FormParts::textLabel(QStringLiteral("breadcrumb"), QRect(260, 232, 200, 40), PanelFont::asap(24, true),
                         Qt::AlignRight | Qt::AlignVCenter, this)
        ->setText(QStringLiteral("SETTINGS"));
    FormParts::backButton(QStringLiteral("settingsGoBackPushButton"), this);
    // The carousel gets the ring only after every button is built, and it only moves once start()
    // runs in initialize().
    carousel = new ButtonCarousel(ring, this);
}

// The codes belong to the installation, never to the source; the keypad
// writes the typed code into a field that is never shown.
void Settings::createCodeEntry()
{
    const InstallationSettings installation = InstallationSettings::load();
    limitedAccessCode = installation.limitedAccessCode;
    fullAccessCode = installation.fullAccessCode;
    accessCodeField = new QLineEdit(this);
    accessCodeField->setObjectName(QStringLiteral("accessCodeField"));
    // Password echo and hide() together keep the typed code off the screen, even though the keypad
    // writes into this field.
    accessCodeField->setEchoMode(QLineEdit::Password);
    accessCodeField->hide();
    keypadTimer = new QTimer(this);
    keypadTimer->setObjectName(QStringLiteral("keypadTimer"));
    connect(keypadTimer, &QTimer::timeout, this, &Settings::msgBoxTimeout);
}

void Settings::applyImages()
{
    // Index i of the ring gets the image of destinations[i], the pairing set up by
    // buildDestinations.
    for (int index = 0; index < ring.size(); ++index)
        ring.at(index)->setIcon(editionIcon(destinations[index].image));
    themesButton->setIcon(editionIcon("themesButton.png"));
}

// The keypad may still be on the stack (its Enter handler), so it is
// deleted from the event loop.
void Settings::releaseKeypad()
{
    keypad* released = codeKeypad;
    // Emptied before closing, so a repeated call, such as the timer firing after Enter, finds no
    // keypad and returns at once.
    codeKeypad = nullptr;
    if (!released)
        return;
    disconnect(released, nullptr, this, nullptr);
    released->close();
    released->deleteLater();
}
