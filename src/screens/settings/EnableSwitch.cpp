/*
 * Builds one heading and an Enabled/Disabled radio pair inside a group widget placed on the page,
 * and keeps pointers to the three so that the page can check the button for a stored value or hide
 * the switch.
 */
#include "screens/settings/EnableSwitch.h"

#include "screens/common/FormParts.h"
#include "screens/common/PanelFont.h"

#include <QLabel>
#include <QRadioButton>

namespace {

const QSize groupSize(400, 80);
const QRect headingGeometry(0, 0, 400, 32);
const QRect enabledGeometry(60, 38, 140, 38);
const QRect disabledGeometry(220, 38, 140, 38);
constexpr int headingPixelSize = 22;
constexpr int radioPixelSize = 20;

}  // namespace

EnableSwitch::EnableSwitch(const Names& names, const QString& headingText, const QPoint& place, QWidget* page)
{
    // The group gets the fixed 400 by 80 size at the given place; the heading and button
    // geometries below are relative to it, so moving the switch takes only a new place.
    QWidget* group = FormParts::optionGroup(names.group, QRect(place, groupSize), page);
    heading = FormParts::textLabel(names.heading, headingGeometry, PanelFont::myriad(headingPixelSize, true),
                                   Qt::AlignCenter, group);
    heading->setText(headingText);
    const QFont radioFont = PanelFont::myriad(radioPixelSize);
    enabled = FormParts::radioButton(names.enabled, QStringLiteral("Enabled"), enabledGeometry, radioFont, group);
    disabled = FormParts::radioButton(names.disabled, QStringLiteral("Disabled"), disabledGeometry, radioFont, group);
}

// Qt radio buttons sharing a parent are auto-exclusive, so checking one button of the pair
// unchecks the other.
void EnableSwitch::show(bool on)
{
    (on ? enabled : disabled)->setChecked(true);
}

// Only the three children are hidden; the group widget itself stays where it is.
void EnableSwitch::setVisible(bool visible)
{
    heading->setVisible(visible);
    enabled->setVisible(visible);
    disabled->setVisible(visible);
}
