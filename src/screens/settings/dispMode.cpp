/*
 * Builds the display page as three labelled rows of radio buttons, each row inside its own group
 * container so that its buttons are exclusive only among themselves. A user click emits a fixed
 * format code. The update slots map the same codes back to a checked button, and
 * connectSlotsByName ties each button to its handler through the object names set here.
 */
#include "screens/settings/dispMode.h"

#include "screens/common/FormParts.h"
#include "screens/common/PanelFont.h"
#include "screens/common/PanelGeometry.h"

#include <QLabel>
#include <QRadioButton>

namespace {

constexpr int headingPixelSize = 18;
constexpr int radioPixelSize = 18;
constexpr int firstRowTop = 45;
constexpr int rowPitch = 60;
const QRect headingGeometry(10, 0, 200, 24);
const QSize rowSize(PanelGeometry::width, 26);
const QSize radioSize(150, 26);

// Columns sit 150 pixels apart starting at x 20: column 0 at 20, column 1 at 170 and column 2 at
// 320. Each button is 26 pixels high at y 0 inside its row container.
QRect radioPlace(int column)
{
    return QRect(QPoint(20 + column * radioSize.width(), 0), radioSize);
}

}  // namespace

dispMode::dispMode(QWidget* parent)
    : QWidget(parent)
{
    buildForm();
    // The on_<name>_clicked slots are found by object name, so buildForm must run first and the
    // names given there must match the slot names.
    QMetaObject::connectSlotsByName(this);
}

void dispMode::buildForm()
{
    setObjectName(QStringLiteral("dispMode"));
    resize(PanelGeometry::width, PanelGeometry::height);
    const QFont font = PanelFont::myriad(radioPixelSize);

    // Rows start at y 45 and step by 60. The heading is 24 pixels high and the button row starts 4
    // pixels below it, so the buttons sit at y 73, 133 and 193.
    QWidget* unit = buildRow(QStringLiteral("tempFormatGroup"), QStringLiteral("label"),
                             QStringLiteral("Display Mode"), firstRowTop);
    fahrenheitButton = FormParts::radioButton(QStringLiteral("fahrenheitRadioButton"), QStringLiteral("Fahrenheit"),
                                              radioPlace(0), font, unit);
    celsiusButton = FormParts::radioButton(QStringLiteral("celsiusRadioButton"), QStringLiteral("Celsius"),
                                           radioPlace(1), font, unit);

    QWidget* date = buildRow(QStringLiteral("dateFormatGroup"), QStringLiteral("label_2"),
                             QStringLiteral("Date Format"), firstRowTop + rowPitch);
    mmDdButton = FormParts::radioButton(QStringLiteral("mmDdRadioButton"), QStringLiteral("MM/DD/YY"), radioPlace(0),
                                        font, date);
    ddMmmButton = FormParts::radioButton(QStringLiteral("ddMmmRadioButton"), QStringLiteral("DD-MMM-YY"),
                                         radioPlace(1), font, date);
    ddMmButton = FormParts::radioButton(QStringLiteral("ddMmRadioButton"), QStringLiteral("DD/MM/YY"), radioPlace(2),
                                        font, date);

    QWidget* time = buildRow(QStringLiteral("timeFormatGroup"), QStringLiteral("label_3"),
                             QStringLiteral("Time Format"), firstRowTop + 2 * rowPitch);
    twelveHourButton = FormParts::radioButton(QStringLiteral("twelveHourRadioButton"), QStringLiteral("12 Hour"),
                                              radioPlace(0), font, time);
    twentyFourHourButton = FormParts::radioButton(QStringLiteral("twentyFourHourRadioButton"),
                                                  QStringLiteral("24 Hour"), radioPlace(1), font, time);

    FormParts::backButton(QStringLiteral("dispModeGoBackPushButton"), this);
    FormParts::textLabel(QStringLiteral("breadcrumb"), QRect(70, 232, 390, 40), PanelFont::asap(24, true),
                         Qt::AlignRight | Qt::AlignVCenter, this)
        ->setText(QStringLiteral("DISPLAY"));
}

// The heading over its row; the row's container keeps its buttons
// exclusive among themselves only.
QWidget* dispMode::buildRow(const QString& groupName, const QString& headingName, const QString& heading, int top)
{
    FormParts::textLabel(headingName, headingGeometry.translated(0, top), PanelFont::myriad(headingPixelSize, true),
                         Qt::AlignLeft | Qt::AlignVCenter, this)
        ->setText(heading);
    return FormParts::optionGroup(groupName, QRect(QPoint(0, top + headingGeometry.height() + 4), rowSize), this);
}

// Any format other than 0 checks Celsius. setChecked does not emit clicked, so showing a pushed
// value sends nothing back to the host.
void dispMode::updateTempDisplayFormat(int format)
{
    (format == 0 ? fahrenheitButton : celsiusButton)->setChecked(true);
}

void dispMode::updateDateDisplayFormat(int format)
{
    // 0 selects MM/DD/YY and 1 selects DD-MMM-YY; every other value, 2 or not, selects DD/MM/YY.
    QRadioButton* button = format == 0 ? mmDdButton : format == 1 ? ddMmmButton
                                                                  : ddMmButton;
    button->setChecked(true);
}

void dispMode::updateTimeDisplayFormat(int format)
{
    (format == 0 ? twelveHourButton : twentyFourHourButton)->setChecked(true);
}

// The codes sent here are the ones the update slots read, 0 for Fahrenheit and 1 for Celsius, so a
// round trip through the host checks the same button.
void dispMode::on_fahrenheitRadioButton_clicked()
{
    emit setTempDisplayFormat(0);
}

void dispMode::on_celsiusRadioButton_clicked()
{
    emit setTempDisplayFormat(1);
}

void dispMode::on_mmDdRadioButton_clicked()
{
    emit setDateDisplayFormat(0);
}

void dispMode::on_ddMmmRadioButton_clicked()
{
    emit setDateDisplayFormat(1);
}

void dispMode::on_ddMmRadioButton_clicked()
{
    emit setDateDisplayFormat(2);
}

void dispMode::on_twelveHourRadioButton_clicked()
{
    // Time codes follow the same pairing: 0 is 12 hour and 1 is 24 hour, as
    // updateTimeDisplayFormat reads them.
    emit setTimeDisplayFormat(0);
}

void dispMode::on_twentyFourHourRadioButton_clicked()
{
    emit setTimeDisplayFormat(1);
}

void dispMode::on_dispModeGoBackPushButton_clicked()
{
    emit returnToSettings();
}
