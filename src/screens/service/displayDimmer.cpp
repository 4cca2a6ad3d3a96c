/*
 * Shows one brightness slider whose floor depends on the display module named in the
 * configuration. Each updateConfig calls initialize, which sets the range and connects the slider
 * to setBrightness the first time it runs. Every slider move after that goes out as setBrightness,
 * including moves made through updateBrightness. Back emits saveBrightnessSetting with the current
 * value, then returnToSettings.
 */
#include "screens/service/displayDimmer.h"

#include "constants/ConfigConstants.h"
#include "data/SettingLimits.h"
#include "screens/common/FormParts.h"
#include "screens/common/PanelFont.h"
#include "screens/common/PanelGeometry.h"

#include <QLabel>
#include <QSlider>

namespace {

const QString revisionEDisplay = QStringLiteral("4720916-1 Rev E");
// On the dimmer's pulse-width scale, the same as the stored brightness.
constexpr int revisionEMinimum = 2750000;
constexpr int otherMinimum = SettingLimits::lowestBrightness;
constexpr int sliderMaximum = SettingLimits::highestBrightness;
// A touch drag moves the slider a step of about one pixel on this scale.
constexpr int sliderPageStep = 100000;

}  // namespace

displayDimmer::displayDimmer(QWidget* parent)
    : QWidget(parent)
{
    buildForm();
    QMetaObject::connectSlotsByName(this);
}

void displayDimmer::buildForm()
{
    setObjectName(QStringLiteral("displayDimmer"));
    resize(PanelGeometry::width, PanelGeometry::height);
    FormParts::textLabel(QStringLiteral("brightnessLabel"), QRect(0, 40, PanelGeometry::width, 40),
                         PanelFont::myriad(26, true), Qt::AlignCenter, this)
        ->setText(QStringLiteral("Display Brightness"));
    slider = new QSlider(Qt::Horizontal, this);
    slider->setObjectName(QStringLiteral("brightnessSlider"));
    slider->setGeometry(60, 110, 360, 50);
    slider->setPageStep(sliderPageStep);
    FormParts::backButton(QStringLiteral("displayGoBackPushButton"), this);
    FormParts::textLabel(QStringLiteral("breadcrumb"), QRect(70, 232, 390, 40), PanelFont::asap(24, true),
                         Qt::AlignRight | Qt::AlignVCenter, this)
        ->setText(QStringLiteral("DISPLAY"));
}

void displayDimmer::updateConfig(const QJsonObject& newConfiguration)
{
    configuration = newConfiguration;
    initialize();
}

void displayDimmer::initialize()
{
    // The higher floor is used only on an exact string match; a missing key gives an empty string
    // and the SettingLimits floor.
    const bool revisionE = configuration.value(ConfigConstants::dmConfigKey).toString() == revisionEDisplay;
    minimum = revisionE ? revisionEMinimum : otherMinimum;
    maximum = sliderMaximum;
    // Narrowing the range clamps the current value, and once the slider is connected that clamp
    // also reaches the backlight through valueChanged.
    slider->setMinimum(minimum);
    slider->setMaximum(maximum);
    // Connected only now, so that pulling the initial value into the first
    // range does not reach the backlight.
    if (!relayingLevel) {
        connect(slider, &QSlider::valueChanged, this, &displayDimmer::setBrightness);
        relayingLevel = true;
    }
}

void displayDimmer::updateBrightness(int value)
{
    // Before initialize has connected the slider, this only positions it; afterwards the value is
    // also relayed as setBrightness. Out-of-range values are clamped by the slider.
    slider->setValue(value);
}

void displayDimmer::on_displayGoBackPushButton_clicked()
{
    // The setting is saved before the page is left, using whatever value the slider holds, clamped
    // or not.
    emit saveBrightnessSetting(slider->value());
    emit returnToSettings();
}
